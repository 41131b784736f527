#include "ports/qt/QtSettingsStore.h"

#include "platform/ByteOrder.h"
#include "ports/qt/SettingsFileCache.h"
#include "ports/qt/TextConversion.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velsker {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

bool isKeyPathChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.';
}

bool isSoftware(std::string_view component)
{
    constexpr std::string_view Software = "SOFTWARE";
    return std::equal(component.begin(), component.end(), Software.begin(), Software.end(),
        [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; });
}

// Whether a key path component may name a folder or a group.
bool isComponent(std::string_view component)
{
    return !component.empty() && component != "." && component != ".." &&
        std::all_of(component.begin(), component.end(), isKeyPathChar);
}

// The key path's components after a leading SOFTWARE, or none when the path
// is rejected.
std::optional<std::vector<std::string_view>> componentsOf(std::string_view keyPath)
{
    std::vector<std::string_view> components;
    for (std::size_t start = 0;;) {
        const std::size_t end = keyPath.find('\\', start);
        components.push_back(keyPath.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (isSoftware(components.front())) {
        components.erase(components.begin());
    }
    if (components.size() < 2) {
        return std::nullopt;
    }
    if (!std::all_of(components.begin(), components.end(), isComponent)) {
        return std::nullopt;
    }
    return components;
}

std::optional<QString> keyName(std::string_view name)
{
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
        return std::nullopt;
    }
    return fromWindows1252(name);
}

QString hexOf(const std::uint8_t* bytes, std::size_t size)
{
    QString out;
    out.reserve(static_cast<qsizetype>(2 * size));
    for (std::size_t i = 0; i < size; ++i) {
        out += QLatin1Char(HexDigits[bytes[i] >> 4]);
        out += QLatin1Char(HexDigits[bytes[i] & 15]);
    }
    return out;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

std::optional<std::vector<std::uint8_t>> bytesOfHex(QStringView hex)
{
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(hex.size() / 2));
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::optional<QString> storedForm(const SettingValue& value)
{
    const auto& bytes = value.bytes;
    switch (value.type) {
    case SettingType::Number: {
        if (bytes.size() != 4) {
            return std::nullopt;
        }
        const std::uint32_t n = byteorder::loadU32LE(bytes, 0);
        return QStringLiteral("number:") + QString::number(n);
    }
    case SettingType::Text: {
        const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
        if (!bytes.empty() && zero == bytes.end() - 1) {
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
            return QStringLiteral("text:") + fromWindows1252(text);
        }
        return QStringLiteral("text-hex:") + hexOf(bytes.data(), bytes.size());
    }
    case SettingType::Binary: return QStringLiteral("binary:") + hexOf(bytes.data(), bytes.size());
    }
    return std::nullopt;
}

// A number from its unsigned decimal digits, 0 to 4294967295.
std::optional<SettingValue> numberOf(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const unsigned long long n = digits.toULongLong();
    if (n > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    SettingValue value{SettingType::Number, {}};
    for (int shift = 0; shift < 32; shift += 8) {
        value.bytes.push_back(static_cast<std::uint8_t>(n >> shift));
    }
    return value;
}

std::optional<SettingValue> valueOf(const QVariant& stored)
{
    if (stored.metaType().id() != QMetaType::QString) {
        return std::nullopt; // absent, a list or another of QSettings' own forms
    }
    const QString form = stored.toString();
    const qsizetype colon = form.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        // Digits alone, as a number is written by hand.
        return numberOf(form);
    }
    const QStringView type = QStringView(form).left(colon);
    const QStringView rest = QStringView(form).mid(colon + 1);
    if (type == u"number") {
        return numberOf(rest);
    }
    if (type == u"text") {
        const std::string text = toWindows1252(rest.toString());
        if (fromWindows1252(text) != rest) {
            return std::nullopt; // a character Windows-1252 cannot hold
        }
        SettingValue value{SettingType::Text, std::vector<std::uint8_t>(text.begin(), text.end())};
        value.bytes.push_back(0);
        return value;
    }
    const SettingType hexType = type == u"binary" ? SettingType::Binary : SettingType::Text;
    if (type != u"binary" && type != u"text-hex") {
        return std::nullopt;
    }
    auto bytes = bytesOfHex(rest);
    if (!bytes) {
        return std::nullopt;
    }
    return SettingValue{hexType, std::move(*bytes)};
}

// Whether a key of the file, "group/name" as QSettings gives it, is one the
// store can reach: its group is made of key path components and its name is
// Windows-1252. A key outside every group or in a group no key path names
// can never be read.
bool isReachable(const QString& fullKey)
{
    const qsizetype slash = fullKey.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return false;
    }
    for (const QString& component : fullKey.left(slash).split(QLatin1Char('/'))) {
        const QByteArray latin = component.toLatin1();
        if (QString::fromLatin1(latin) != component || !isComponent(std::string_view(latin.data(), latin.size()))) {
            return false;
        }
    }
    const QString name = fullKey.mid(slash + 1);
    return keyName(toWindows1252(name)) == name;
}

// Whether the file QSettings just saved is whole. QSaveFile does not see a
// write that fails when its buffer is flushed (a full disk, QTBUG-75077) and
// puts a file cut short in place. QSettings writes one line per key, every
// control character escaped, and ends the file with a line end, so a file
// cut short either lacks that end or some key lines.
bool holdsEveryKey(const QString& fileName, qsizetype keyCount)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError || !data.endsWith('\n')) {
        return false;
    }
    qsizetype keyLines = 0;
    for (const QByteArray& line : data.split('\n')) {
        const QByteArray text = line.trimmed();
        keyLines += !text.isEmpty() && !text.startsWith('[') ? 1 : 0;
    }
    return keyLines == keyCount;
}

// Drops every key the store cannot read, so that a write leaves only what
// the store reads: damage, junk and comments go with the next write. The
// readable keys are set again after clearing, since removing a key would
// also remove the keys below it.
void dropUnreadable(QSettings& settings)
{
    QVariantMap readable;
    bool unreadable = false;
    for (const QString& fullKey : settings.allKeys()) {
        if (const QVariant stored = isReachable(fullKey) ? settings.value(fullKey) : QVariant(); valueOf(stored)) {
            readable.insert(fullKey, stored);
        } else {
            unreadable = true;
        }
    }
    if (!unreadable) {
        return;
    }
    settings.clear();
    for (auto i = readable.cbegin(); i != readable.cend(); ++i) {
        settings.setValue(i.key(), i.value());
    }
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : QtSettingsStore(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

QtSettingsStore::QtSettingsStore(QString configDirectory)
    : configDirectory_(std::move(configDirectory))
{
}

std::optional<QtSettingsStore::Location> QtSettingsStore::locate(std::string_view keyPath) const
{
    const auto components = componentsOf(keyPath);
    if (!components || configDirectory_.isEmpty()) {
        return std::nullopt;
    }
    Location location;
    location.folder = QDir(configDirectory_).filePath(QString::fromLatin1(components->front()));
    location.file = QDir(location.folder).filePath(QString::fromLatin1(FileName));
    for (std::size_t i = 1; i < components->size(); ++i) {
        if (i > 1) {
            location.group += QLatin1Char('/');
        }
        location.group += QString::fromLatin1((*components)[i]);
    }
    return location;
}

bool QtSettingsStore::openKey(std::string_view keyPath)
{
    const auto location = locate(keyPath);
    if (!location || !QDir().mkpath(location->folder) || !QFileInfo(location->folder).isDir()) {
        return false;
    }
    const QFileInfo file(location->file);
    return !file.exists() || file.isFile();
}

std::optional<SettingValue> QtSettingsStore::read(std::string_view keyPath, std::string_view name)
{
    const auto location = locate(keyPath);
    const auto key = keyName(name);
    if (!location || !key) {
        return std::nullopt;
    }
    return valueOf(SettingsFileCache::instance().value(location->file, location->group + QLatin1Char('/') + *key));
}

bool QtSettingsStore::write(std::string_view keyPath, std::string_view name, const SettingValue& value)
{
    const auto location = locate(keyPath);
    const auto key = keyName(name);
    const auto form = storedForm(value);
    // QSettings would create a missing folder; a key that was never opened
    // is not written.
    if (!location || !key || !form || !QFileInfo(location->folder).isDir()) {
        return false;
    }
    // An object's status keeps the first error it met, and a line QSettings
    // cannot parse (it drops it at this write) is a FormatError. Reading
    // everything through one object first leaves the status of a second,
    // which shares the parsed file, to tell about the write alone.
    const QSettings reader(location->file, QSettings::IniFormat);
    static_cast<void>(reader.allKeys());
    if (reader.status() == QSettings::AccessError) {
        return false;
    }
    QSettings settings(location->file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return false;
    }
    const QString fullKey = location->group + QLatin1Char('/') + *key;
    const QVariant previous = settings.value(fullKey);
    dropUnreadable(settings);
    settings.setValue(fullKey, *form);
    settings.sync();
    if (settings.status() == QSettings::NoError && holdsEveryKey(location->file, settings.allKeys().size())) {
        SettingsFileCache::instance().update(location->file, settings);
        return true;
    }
    SettingsFileCache::instance().forget(location->file);
    // QSettings keeps a change it could not save in the copy of the file it
    // shares between its objects, so later reads in this process would see
    // it. Put back what was there and save once more, which mends a file cut
    // short. Removing a key also removes the keys below it, which are put
    // back as they are.
    if (previous.isValid()) {
        settings.setValue(fullKey, previous);
    } else {
        QVariantMap below;
        settings.beginGroup(fullKey);
        for (const QString& subkey : settings.allKeys()) {
            below.insert(subkey, settings.value(subkey));
        }
        settings.endGroup();
        settings.remove(fullKey);
        for (auto i = below.cbegin(); i != below.cend(); ++i) {
            settings.setValue(fullKey + QLatin1Char('/') + i.key(), i.value());
        }
    }
    settings.sync();
    return false;
}

} // namespace velsker
