/*
 * Runs QtSettingsStore against real files in a temporary directory, and then SettingsKey on top of
 * it. Values go in through a store and are checked from two sides: through a store again, often a
 * second one on the same directory, and as raw lines of settings.ini read without QSettings. A key
 * path has to be opened before it can be written, and opening is also what creates the folder, so
 * tests that edit the file by hand open a key first. The later tests make saving fail in different
 * ways and check what can still be read.
 */
#include "platform/ByteOrder.h"
#include "ports/qt/QtSettingsStore.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {
namespace {

using namespace std::literals;

// A leading SOFTWARE is dropped, the next part names the folder and the rest names the group. Both
// keys therefore end up in vembo/settings.ini, under [Velsker_Vidurezar] and [ComputerID].
constexpr std::string_view GameKey = "SOFTWARE\\vembo\\Velsker_Vidurezar";
constexpr std::string_view IdKey = "SOFTWARE\\vembo\\ComputerID";

// A number is held as four bytes, lowest first: number(1) is 01 00 00 00.
SettingValue number(std::uint32_t n)
{
    SettingValue value{SettingType::Number, {}};
    byteorder::appendU32LE(value.bytes, n);
    return value;
}
// Adds no terminating zero. The caller puts it into the literal, and the s suffix keeps it:
// "ab\0"s is three bytes, while a plain "ab\0" would arrive as two.
SettingValue text(const std::string& bytes)
{
    return {SettingType::Text, {bytes.begin(), bytes.end()}};
}
SettingValue binary(const std::string& bytes)
{
    return {SettingType::Binary, {bytes.begin(), bytes.end()}};
}

// The lines of a settings file by group.
using Groups = std::map<std::string, std::vector<std::string>>;

// Sixteen bytes, the first of them zero. Without the s suffix the string would end there and be
// empty.
const std::string ComputerId = "\x00\xff\x10\x32\x54\x76\x98\xba\xdc\xfe\x01\x23\x45\x67\x89\xab"s;

class QtSettingsStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // directory.
    void SetUp() override { ASSERT_TRUE(config.isValid()); }

    QString folder() const { return config.filePath("vembo"); }
    // Spelled out here instead of asked from locate(), so a store that keeps its file elsewhere
    // fails the tests.
    QString file() const { return config.filePath("vembo/settings.ini"); }
    QStringList folderEntries() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // Blank lines left out.
    Groups groups() const
    {
        // EXPECT, because ASSERT returns without a value and cannot stand in a function that
        // returns one. If the file does not open, the result is an empty map. Lines keep their
        // file order, lines before the first header go under the empty name, and a header without
        // lines leaves no entry.
        QFile in(file());
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        Groups result;
        std::string group;
        for (const QByteArray& line : in.readAll().split('\n')) {
            if (line.startsWith('[') && line.endsWith(']')) {
                group = line.mid(1, line.size() - 2).toStdString();
            } else if (!line.isEmpty()) {
                result[group].push_back(line.toStdString());
            }
        }
        return result;
    }
    // An edit from outside. QSettings sees a change on disk by the file's
    // size and time, so every edit gets a time of its own, seconds apart as
    // a person's edits are.
    void writeFile(const QByteArray& content)
    {
        // Opening for writing creates the file but not its folder, so openKey() must have come
        // first.
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
        // The bytes must be on their way to the file before its time is set; a later write of
        // buffered data would move the time back to the present.
        ASSERT_TRUE(out.flush());
        // The first edit is dated one second ahead of the clock, the second two seconds, and so
        // on. Edits made within the same moment still differ in time, even when their sizes are
        // equal.
        ASSERT_TRUE(
            out.setFileTime(QDateTime::currentDateTimeUtc().addSecs(++edits), QFileDevice::FileModificationTime));
    }

    QTemporaryDir config;
    // Must stay below config, whose path it takes when it is initialized. Members are destroyed in
    // reverse, so the store is gone before the directory is removed.
    QtSettingsStore store{config.path()};
    int edits = 0;
};

// Text that ends in its only zero is stored readably, without that zero. Text with no zero at the
// end, or with one inside, goes as hex so that its exact length comes back: the six bytes of
// "ab\0cd\0" become 616200636400.
TEST_F(QtSettingsStoreTest, EveryTypeRoundTripsAndTheCommonOnesReadWell)
{
    struct Case {
        const char* name;
        SettingValue value;
        const char* line; // as it stands in the file, when it matters
    };
    std::string everyByte;
    // Starts at 1, since a zero inside the text would turn it into the hex form; the closing zero
    // is added in the table. The counter is an int because an eight-bit one could not reach 256.
    for (int byte = 1; byte < 256; ++byte) {
        everyByte.push_back(static_cast<char>(byte));
    }
    const Case cases[] = {
        {"language", number(1), "language=number:1"},
        {"time", number(0xFFFFFFFF), "time=number:4294967295"},
        {"lastLogin", text("me@example.org\0"s), "lastLogin=text:me@example.org"},
        {"empty", text("\0"s), "empty=text:"},
        {"odd", text("  \xe9=;#\nx,y \"q\" \\ [g] \0"s), nullptr},
        {"everyByte", text(everyByte + '\0'), nullptr},
        {"noZero", text("abc"), "noZero=text-hex:616263"},
        {"innerZero", text("ab\0cd\0"s), "innerZero=text-hex:616200636400"},
        {"noBytes", text(""), "noBytes=text-hex:"},
        {"ID", binary(ComputerId), "ID=binary:00ff1032547698badcfe0123456789ab"},
        {"nothing", binary(""), "nothing=binary:"},
        {"h\xe9st name", number(3), "h%E9st%20name=number:3"},
    };
    ASSERT_TRUE(store.openKey(GameKey));
    for (const Case& c : cases) {
        EXPECT_TRUE(store.write(GameKey, c.name, c.value)) << c.name;
    }
    QtSettingsStore again(config.path());
    for (const Case& c : cases) {
        EXPECT_EQ(again.read(GameKey, c.name), c.value) << c.name;
    }
    const auto lines = groups()["Velsker_Vidurezar"];
    // Twelve values must give twelve lines. A line break inside a value, as in "odd", must be
    // escaped, or it would add a line here.
    ASSERT_EQ(lines.size(), std::size(cases)) << "one line per value";
    for (const Case& c : cases) {
        if (c.line) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
        }
    }
    EXPECT_EQ(again.read(GameKey, "absent"), std::nullopt);
}

TEST_F(QtSettingsStoreTest, BothKeysShareOneFileInGroupsOfTheirOwn)
{
    ASSERT_TRUE(store.openKey(GameKey));
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(file())) << "the file comes with the first write";
    ASSERT_TRUE(store.openKey(IdKey));
    ASSERT_TRUE(store.write(GameKey, "language", number(1)));
    ASSERT_TRUE(store.write(GameKey, "lastLogin", text("me@example.org\0"s)));
    ASSERT_TRUE(store.write(IdKey, "ID", binary(ComputerId)));

    EXPECT_EQ(groups(),
        (Groups{{"Velsker_Vidurezar", {"language=number:1", "lastLogin=text:me@example.org"}},
            {"ComputerID", {"ID=binary:00ff1032547698badcfe0123456789ab"}}}));
    EXPECT_EQ(folderEntries(), QStringList{"settings.ini"});
    // The name exists in the other group of the same file and must not be found from this one.
    EXPECT_EQ(store.read(IdKey, "language"), std::nullopt);

    struct Case {
        std::string_view keyPath;
        const char* folder;
        const char* group;
    };
    // SOFTWARE is dropped in either letter case, but only at the start: in x\SOFTWARE\y it stays
    // as part of the group. Parts after the folder are joined with slashes, so d_1\e.f becomes the
    // group d_1/e.f.
    for (const Case c : {Case{GameKey, "vembo", "Velsker_Vidurezar"}, Case{IdKey, "vembo", "ComputerID"},
             Case{"Software\\vembo\\x", "vembo", "x"}, Case{"vembo\\x", "vembo", "x"},
             Case{"SOFTWARE\\a-b.c\\d_1\\e.f", "a-b.c", "d_1/e.f"}, Case{"x\\SOFTWARE\\y", "x", "SOFTWARE/y"}}) {
        const QString expectedFolder = config.filePath(c.folder);
        EXPECT_EQ(store.locate(c.keyPath),
            (QtSettingsStore::Location{expectedFolder, expectedFolder + "/settings.ini", c.group}))
            << c.keyPath;
    }
}

TEST_F(QtSettingsStoreTest, BadKeyPathsNamesAndValuesAreRejected)
{
    // After an optional SOFTWARE a path needs at least a folder and a group. Empty parts, dot
    // parts, slashes, spaces, bytes beyond ASCII and zeros are refused too; a folder named ..
    // would lie outside the configuration directory. The sv suffix keeps the zero in the last path
    // and what follows it.
    for (const std::string_view keyPath : {""sv, "SOFTWARE"sv, "SOFTWARE\\vembo"sv, "vembo"sv, "SOFTWARE\\vembo\\"sv,
             "\\vembo\\x"sv, "SOFTWARE\\\\vembo\\x"sv, "SOFTWARE\\..\\x"sv, "SOFTWARE\\.\\x"sv, "SOFTWARE\\vembo\\.."sv,
             "SOFTWARE\\vembo\\x\\..\\..\\y"sv, "SOFTWARE\\ve/mbo\\x"sv, "SOFTWARE\\/tmp\\x"sv,
             "SOFTWARE\\vembo\\a b"sv, "SOFTWARE\\vembo\\\xe9"sv, "SOFTWARE\\vembo\\x\0y"sv}) {
        EXPECT_FALSE(store.openKey(keyPath)) << keyPath;
        EXPECT_FALSE(store.write(keyPath, "language", number(1))) << keyPath;
        EXPECT_EQ(store.read(keyPath, "language"), std::nullopt) << keyPath;
        EXPECT_EQ(store.locate(keyPath), std::nullopt) << keyPath;
    }
    // Has to be checked before the valid key is opened below, as that creates the folder.
    EXPECT_TRUE(QDir(config.path()).isEmpty()) << "nothing was created";

    EXPECT_FALSE(store.write(GameKey, "language", number(1))) << "a key that was never opened";
    ASSERT_TRUE(store.openKey(GameKey));
    // QSettings reads a slash in a key as a step into a group, so such a name would not stay in
    // the group of its key path.
    for (const std::string_view name : {""sv, "a/b"sv, "a\\b"sv}) {
        EXPECT_FALSE(store.write(GameKey, name, number(1))) << name;
        EXPECT_EQ(store.read(GameKey, name), std::nullopt) << name;
    }
    // A number has exactly four bytes; three are refused.
    EXPECT_FALSE(store.write(GameKey, "language", SettingValue{SettingType::Number, {1, 0, 0}}));
    EXPECT_FALSE(QtSettingsStore(QString()).openKey(GameKey)) << "no configuration directory";
}

TEST_F(QtSettingsStoreTest, AStoredFormThatMakesNoSenseReadsAsNone)
{
    struct Case {
        const char* line;
        std::optional<SettingValue> value;
    };
    // Numbers are decimal, may have leading zeros and do not wrap: 4294967296 reads as none, not
    // as 0. Hex takes either letter case but needs whole pairs of digits. Text gets its closing
    // zero back on reading, and the UTF-8 pair c3 a9 becomes the single byte e9.
    const Case cases[] = {
        {"v=number:007", number(7)},
        {"v=number:4294967295", number(0xFFFFFFFF)},
        {"v=number:4294967296", std::nullopt},
        {"v=number:", std::nullopt},
        {"v=number:-1", std::nullopt},
        {"v=number:0x10", std::nullopt},
        {"v=number:1 2", std::nullopt},
        {"v=binary:00FFab", binary("\x00\xff\xab"s)},
        {"v=binary:0", std::nullopt},
        {"v=binary:zz", std::nullopt},
        {"v=text-hex:6", std::nullopt},
        {"v=\"text:a,b\"", text("a,b\0"s)},
        {"v=text:a,b", std::nullopt}, // an unquoted comma makes a list
        {"v=text:\xc3\xa9", text("\xe9\0"s)},
        {"v=text:\xe4\xb8\x96", std::nullopt}, // not in Windows-1252
        {"v=Text:a", std::nullopt},
        // Digits alone are a number, as one writes it by hand; nothing else
        // goes without its type.
        {"v=2", number(2)},
        {"v=007", number(7)},
        {"v=4294967295", number(0xFFFFFFFF)},
        {"v=4294967296", std::nullopt},
        {"v=-1", std::nullopt},
        {"v=+1", std::nullopt},
        {"v=\" 1\"", std::nullopt},
        {"v=1.5", std::nullopt},
        {"v=12:30", std::nullopt},
        {"v=abc", std::nullopt},
        {"v=@Invalid()", std::nullopt},
        {"v=", std::nullopt},
    };
    ASSERT_TRUE(store.openKey(GameKey));
    for (const Case& c : cases) {
        // The line after the tested one must still read as 5, so a bad value does not spoil its
        // neighbours. The same store reads every case and has to notice each new file.
        writeFile(QByteArray("[Velsker_Vidurezar]\n") + c.line + "\nafter=number:5\n");
        EXPECT_EQ(store.read(GameKey, "v"), c.value) << c.line;
        EXPECT_EQ(store.read(GameKey, "after"), number(5)) << c.line;
    }
}

TEST_F(QtSettingsStoreTest, AWriteDropsEveryLineTheStoreCannotRead)
{
    QByteArray randomBytes;
    // With a fixed seed this generator gives the same sequence everywhere, so every run tests the
    // same 4096 bytes.
    std::mt19937 random(73);
    for (int i = 0; i < 4096; ++i) {
        randomBytes.push_back(static_cast<char>(random()));
    }
    struct Case {
        const char* what;
        QByteArray content;
        Groups after; // once language=number:2 is written
    };
    // The expected lines are in file order, which is by name: language comes before time although
    // it is written last. A bare 3 can be read as a number and stays as it stands, without gaining
    // a type.
    const Case cases[] = {
        {"random bytes", randomBytes, {{"Velsker_Vidurezar", {"language=number:2"}}}},
        {"a line that is no name=value", "[Velsker_Vidurezar]\nnonsense\nafter=number:5\n",
            {{"Velsker_Vidurezar", {"after=number:5", "language=number:2"}}}},
        {"values that make no sense", "[Velsker_Vidurezar]\nlist=text:a,b\nodd=kind:1\nnone=\nbare=3\n",
            {{"Velsker_Vidurezar", {"bare=3", "language=number:2"}}}},
        {"values outside a group or in one no key path names",
            "top=number:1\n[a b]\nx=number:1\n[..]\nx=number:1\n[ComputerID]\nID=binary:00\n",
            {{"Velsker_Vidurezar", {"language=number:2"}}, {"ComputerID", {"ID=binary:00"}}}},
        {"a name Windows-1252 cannot hold, and comments",
            "; a comment\n[Velsker_Vidurezar]\n\xe4\xb8\x96=number:1\n# another\ntime=number:9\n",
            {{"Velsker_Vidurezar", {"language=number:2", "time=number:9"}}}},
    };
    ASSERT_TRUE(store.openKey(GameKey));
    for (const Case& c : cases) {
        writeFile(c.content);
        EXPECT_TRUE(store.write(GameKey, "language", number(2))) << c.what;
        // Compares the whole file, so a line that is merely ignored on reading but still there
        // fails the test.
        EXPECT_EQ(groups(), c.after) << c.what;
        EXPECT_EQ(QtSettingsStore(config.path()).read(GameKey, "language"), number(2)) << c.what;
    }
}

TEST_F(QtSettingsStoreTest, EachStoreSeesWhatTheOtherWrote)
{
    QtSettingsStore other(config.path());
    ASSERT_TRUE(store.openKey(GameKey));
    ASSERT_TRUE(other.openKey(GameKey));
    // Both stores stay alive and take turns, so each read has to pick up a change made since the
    // last one. In the second round, other reads language as 2 after having read 1, and store then
    // reads time as 20.
    for (const std::uint32_t n : {1u, 2u, 3u}) {
        ASSERT_TRUE(store.write(GameKey, "language", number(n)));
        EXPECT_EQ(other.read(GameKey, "language"), number(n));
        ASSERT_TRUE(other.write(GameKey, "time", number(n * 10)));
        EXPECT_EQ(store.read(GameKey, "time"), number(n * 10));
    }
    writeFile("[Velsker_Vidurezar]\nlanguage=number:12345\n");
    EXPECT_EQ(store.read(GameKey, "language"), number(12345));
    EXPECT_EQ(other.read(GameKey, "time"), std::nullopt);
    // Deleting the file resets every value.
    ASSERT_TRUE(QFile::remove(file()));
    EXPECT_EQ(store.read(GameKey, "language"), std::nullopt);
    // The new file must hold this value alone; language must not return from what either store
    // remembers.
    ASSERT_TRUE(other.write(GameKey, "time", number(7)));
    EXPECT_EQ(groups(), (Groups{{"Velsker_Vidurezar", {"time=number:7"}}}));
}

TEST_F(QtSettingsStoreTest, AFileThatCannotBeReplacedFailsTheWrite)
{
    // A folder where the file should be: no write can succeed, not even
    // for root.
    ASSERT_TRUE(QDir().mkpath(file()));
    EXPECT_FALSE(store.openKey(GameKey));
    ASSERT_TRUE(QDir(file()).removeRecursively());

    ASSERT_TRUE(store.openKey(GameKey));
    ASSERT_TRUE(store.write(GameKey, "language", number(1)));
    // The file has to go first, since no directory can be made under a name that a file holds.
    ASSERT_TRUE(QFile::remove(file()));
    ASSERT_TRUE(QDir().mkpath(file()));
    EXPECT_FALSE(store.write(GameKey, "language", number(2)));
    EXPECT_FALSE(store.write(IdKey, "ID", binary(ComputerId)));
    // Leaves open whether the old value or none is read now; only the value that was not saved
    // must not appear.
    EXPECT_NE(store.read(GameKey, "language"), number(2));
}

TEST_F(QtSettingsStoreTest, AReadOnlyFolderFailsTheWrite)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    ASSERT_TRUE(store.openKey(GameKey));
    ASSERT_TRUE(store.write(GameKey, "language", number(1)));
    // Read and execute stay, so the stored file can still be opened, but no file can be created or
    // replaced in the folder.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(store.write(GameKey, "language", number(2)));
    EXPECT_FALSE(store.write(GameKey, "time", number(2)));
    EXPECT_EQ(QtSettingsStore(config.path()).read(GameKey, "language"), number(1));
    EXPECT_EQ(QtSettingsStore(config.path()).read(GameKey, "time"), std::nullopt);
    // Gives the write permission back, without which the temporary directory could not delete the
    // file in this folder.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Files may grow to a size no bigger than this while it lives, as on a disk
// that is full; writing past it fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // The limit and the signal setting hold for the whole process, so an object of this class
    // should live only around the writes meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process. It is ignored before the limit is set, so a
        // write that is too long returns an error.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        // Only the soft limit is lowered. A process without privileges could not raise the hard
        // one again in the destructor.
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes first, so the default signal action is not back while the limit still
        // holds.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(QtSettingsStoreTest, AFullDiskFailsTheWriteAndKeepsTheFile)
{
    ASSERT_TRUE(store.openKey(GameKey));
    ASSERT_TRUE(store.write(GameKey, "language", number(1)));
    const auto content = [this] {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray before = content();
    // Stored as hex, 1000 bytes take 2000 digits, well past the limit of 512, while the file with
    // language alone fits easily.
    const SettingValue big = binary(std::string(1000, 'x'));
    {
        const FileSizeLimit limit(512);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(store.write(GameKey, "big", big));
        // Qt 6.4 puts the file cut short in place; the store saves the old
        // content again at once.
        EXPECT_EQ(content(), before);
        EXPECT_EQ(folderEntries(), QStringList{"settings.ini"}) << "no temporary file is left";
        EXPECT_EQ(store.read(GameKey, "big"), std::nullopt) << "an unsaved value is not shown";
        EXPECT_EQ(store.read(GameKey, "language"), number(1));
    }
    // The same write succeeds once the limit is gone, so the failure must not leave the store
    // unable to save.
    EXPECT_TRUE(store.write(GameKey, "big", big));
    EXPECT_EQ(QtSettingsStore(config.path()).read(GameKey, "big"), big);
}

// The settings key of the program on this store.
TEST_F(QtSettingsStoreTest, TheSettingsKeyGivesDefaultsOnAFirstRun)
{
    SettingsKey key(store);
    ASSERT_TRUE(key.open(settings::GameKeyPath));
    // An absent number reads as 0, just like a stored 0, while an absent text can be told apart
    // from an empty one.
    EXPECT_EQ(key.getNumber("language"), 0u);
    EXPECT_EQ(key.getNumber("time"), 0u);
    EXPECT_EQ(key.getText("lastLogin"), std::nullopt);
    EXPECT_EQ(store.locate(settings::GameKeyPath)->file, file());
}

TEST_F(QtSettingsStoreTest, TheSettingsKeyReadsNumbersFromTextsAndLimitsTexts)
{
    SettingsKey key(store);
    ASSERT_TRUE(key.open(GameKey));
    // setText() stores the closing zero as well: 61 62 00, lowest byte first, is 0x6261.
    ASSERT_TRUE(key.setText("language", "ab"));
    EXPECT_EQ(key.getNumber("language"), 0x6261u) << "a short text fills the low bytes";
    ASSERT_TRUE(key.setText("language", "abcd"));
    EXPECT_EQ(key.getNumber("language"), 0u) << "five bytes are too many for a number";

    // Storing so long a text succeeds; the limit applies on reading. The closing zero counts, so
    // the longest text that can be read is one character shorter than the buffer.
    ASSERT_TRUE(key.setText("lastLogin", std::string(SettingsKey::TextBufferSize, 'a')));
    EXPECT_EQ(key.getText("lastLogin"), std::nullopt);
    const std::string fits(SettingsKey::TextBufferSize - 1, 'a');
    ASSERT_TRUE(key.setText("lastLogin", fits));
    EXPECT_EQ(key.getText("lastLogin"), fits);
}

TEST_F(QtSettingsStoreTest, TheSettingsKeySumsThePlayTimeOverRuns)
{
    // Each turn stands for one run of the program with a store of its own. The first finds 0 and
    // stores 1500, the second finds 1500 and stores 4200.
    for (const std::uint32_t runPlayTime : {1500u, 2700u}) {
        QtSettingsStore run(config.path());
        SettingsKey key(run);
        ASSERT_TRUE(key.open(GameKey));
        const std::uint32_t stored = key.getNumber("time");
        ASSERT_TRUE(key.setNumber("time", stored + runPlayTime));
    }
    QtSettingsStore last(config.path());
    SettingsKey key(last);
    ASSERT_TRUE(key.open(GameKey));
    EXPECT_EQ(key.getNumber("time"), 4200u);
}

} // namespace
} // namespace velsker
