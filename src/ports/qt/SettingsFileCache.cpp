/*
 * Serves settings reads from an in-memory copy of each file's values, stored under its path with
 * the stamp it had when read. A read compares that stamp with the disk and parses again on a
 * mismatch; writers replace the entry through update or drop it through forget. One mutex guards
 * the table, and disk stamps are taken before it is locked.
 */
#include "ports/qt/SettingsFileCache.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace velsker {

SettingsFileCache& SettingsFileCache::instance()
{
    static SettingsFileCache cache;
    return cache;
}

SettingsFileCache::Stamp SettingsFileCache::stampOf(const QString& file)
{
    const QFileInfo info(file);
    // A missing path or a directory gives the default stamp, whose size of -1 tells callers there
    // is nothing to cache; an empty file has size 0 and is cached.
    if (!info.isFile()) {
        return {};
    }
    return {info.size(), info.lastModified()};
}

QHash<QString, QVariant> SettingsFileCache::valuesOf(const QSettings& settings)
{
    QHash<QString, QVariant> values;
    for (const QString& key : settings.allKeys()) {
        values.insert(key, settings.value(key));
    }
    return values;
}

QVariant SettingsFileCache::value(const QString& file, const QString& fullKey)
{
    const Stamp now = stampOf(file);
    const std::lock_guard lock(mutex_);
    if (now.size < 0) {
        files_.remove(file);
        return {};
    }
    auto known = files_.find(file);
    if (known == files_.end() || known->stamp != now) {
        // The stamp is taken before the file is read, so a change made
        // while it is read is seen at the next read.
        const QSettings settings(file, QSettings::IniFormat);
        known = files_.insert(file, Snapshot{now, valuesOf(settings)});
    }
    return known->values.value(fullKey);
}

void SettingsFileCache::update(const QString& file, const QSettings& settings)
{
    const Stamp now = stampOf(file);
    const std::lock_guard lock(mutex_);
    if (now.size < 0) {
        files_.remove(file);
        return;
    }
    files_.insert(file, Snapshot{now, valuesOf(settings)});
}

void SettingsFileCache::forget(const QString& file)
{
    const std::lock_guard lock(mutex_);
    files_.remove(file);
}

} // namespace velsker
