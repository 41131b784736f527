#pragma once
// Settings kept in INI files under the user's configuration directory
// ($XDG_CONFIG_HOME, ~/.config by default), read and written with Qt's
// QSettings, which escapes, locks the file while writing and saves it in
// one step (a crash never leaves half a file).
//
// A key path is split at '\'. A leading "SOFTWARE" (in any case) is
// dropped; the next component names a folder of the configuration
// directory, which holds the file settings.ini; the components after it,
// joined by '/', name the group in that file:
//
//     SOFTWARE\vembo\Velsker_Vidurezar  ->  <config>/vembo/settings.ini [Velsker_Vidurezar]
//     SOFTWARE\vembo\ComputerID         ->  <config>/vembo/settings.ini [ComputerID]
//
// A key path is rejected (openKey false, reads none, writes false) when it
// has fewer than two components after SOFTWARE, an empty component, a
// component "." or "..", or a component with anything but ASCII letters,
// digits, '_', '-' and '.', so no key path reaches outside the configuration
// directory. Value names are Windows-1252 and must not be empty or hold
// '/' or '\'.
//
// A value is one line, its type in front:
//
//     language=number:1              unsigned decimal, 0 to 4294967295
//     lastLogin=text:me@example.org  a text ending in its only zero, which is not written
//     odd=text-hex:616200            any other text: its exact bytes, two hex digits each
//     ID=binary:00ff10...            the bytes, two hex digits each (either case when read)
//     scale=2                        digits alone are a number too, as one writes it by hand
//
// A text is written as Unicode, converted from and to Windows-1252 with
// TextConversion.h; QSettings quotes and escapes what INI needs (leading
// spaces, '=', ';', ',', newlines). A value whose stored form makes no sense
// (no known type, a bad number or hex, a character Windows-1252 cannot
// hold, an unquoted list) reads as none. Every write drops what the store
// cannot read: such values, keys outside every group or in a group no key
// path names, names Windows-1252 cannot hold, and (as QSettings does) lines
// that are no name=value and comments. A damaged file mends itself.
//
// A write is reported as done only when QSettings saved without an error
// and the file on disk holds a line for every key (QSaveFile in Qt 6.4 puts
// a file cut short by a full disk in place, QTBUG-75077). A failed write
// puts the old value back and saves again, so the file keeps what it held.
//
// A file is parsed once and then read from memory (SettingsFileCache) until
// its size or modification time on disk changes; every write goes to the
// file at once and through to that memory. Objects in one process share
// what they read and wrote; a change on disk is seen by the file's size and
// modification time.

#include "platform/SettingsStore.h"

#include <QString>

#include <optional>

namespace velsker {

class QtSettingsStore : public SettingsStore {
public:
    // Where a key's values live.
    struct Location {
        QString folder;
        QString file;
        QString group;
        bool operator==(const Location&) const = default;
    };

    // The user's configuration directory, as Qt finds it.
    QtSettingsStore();
    // Another configuration directory (tests, a --settings option). An
    // empty name makes a store that opens no key.
    explicit QtSettingsStore(QString configDirectory);

    // Creates the key's folder; the file comes with the first write.
    bool openKey(std::string_view keyPath) override;
    std::optional<SettingValue> read(std::string_view keyPath, std::string_view name) override;
    // True only once QSettings has saved the file without an error. The
    // key's folder must exist (openKey).
    bool write(std::string_view keyPath, std::string_view name, const SettingValue& value) override;

    // The folder, file and group of a key path, or none for a rejected one.
    std::optional<Location> locate(std::string_view keyPath) const;

    const QString& configDirectory() const { return configDirectory_; }

    static constexpr const char* FileName = "settings.ini";

private:
    QString configDirectory_;
};

} // namespace velsker
