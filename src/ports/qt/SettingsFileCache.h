#pragma once
// The settings files as last read in this process, shared by every store:
// a file is parsed once and then read from memory for as long as its size
// and modification time on disk stay the same (the test QSettings itself
// applies), so an edit from outside is still seen by the next read. The
// stores' own writes go through to it.
//
// Thread-safe.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <mutex>

class QSettings;

namespace velsker {

class SettingsFileCache {
public:
    static SettingsFileCache& instance();

    // The stored form of a key ("group/name") of the file as it is on disk
    // now; invalid when the file or the key is absent, or the path is no
    // file.
    QVariant value(const QString& file, const QString& fullKey);
    // After a write that saved: the file is what that object holds.
    void update(const QString& file, const QSettings& settings);
    // After a write that failed: the file is read again when next asked.
    void forget(const QString& file);

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Snapshot {
        Stamp stamp;
        QHash<QString, QVariant> values;
    };

    static Stamp stampOf(const QString& file);
    static QHash<QString, QVariant> valuesOf(const QSettings& settings);

    std::mutex mutex_;
    QHash<QString, Snapshot> files_;
};

} // namespace velsker
