/*
 * Turns client calls into records and keeps each one in memory as a frozen dictionary, then tries
 * to append it to a file in the caches folder as JSON. Calls that change state do so first and
 * then go through record(), which masks text, stamps kind and time and hands the entry to
 * persist(). Online values take a separate path and are read from a bundled JSON file at each
 * lookup.
 */
#include "vendor/Analytics.h"

#include "sys/AppHome.h"
#include "sys/AtomicWrite.h"
#include "sys/Bundle.h"
#include "sys/Clock.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "vendor/Recorded.h"
#include "vendor/ServiceSlot.h"

#include <QDir>
#include <QFile>

namespace vendor {

Analytics &Analytics::shared()
{
    std::unique_ptr<Analytics> &analytics = serviceSlot<Analytics>();
    if (!analytics)
        analytics = std::make_unique<Analytics>();
    return *analytics;
}

void Analytics::setShared(std::unique_ptr<Analytics> analytics)
{
    serviceSlot<Analytics>() = std::move(analytics);
}

QString Analytics::filePath()
{
    return sys::AppHome::caches() + QLatin1Char('/') + kFileName;
}

void Analytics::record(
    const QString &kind, std::initializer_list<std::pair<const QString, sys::Value>> values)
{
    sys::DictionaryPtr entry = sys::Dictionary::create(values);
    // Masking comes before the kind is added, so the kind reaches the record as given.
    for (const QString &key : entry->keys()) {
        if (entry->value(key).isString())
            entry->set(key, sys::Value(maskedValue(key, entry->value(key).toString())));
    }
    // Set after the caller's values, so a value under the key kind or time would be overwritten.
    entry->set(QStringLiteral("kind"), sys::Value(kind));
    entry->set(QStringLiteral("time"), sys::Value(sys::Clock::now()));
    // The list, persist() and callers of records() share this one dictionary, so it is frozen
    // before it is handed on.
    entry->freeze();
    _records.append(entry);
    persist(entry);
}

void Analytics::persist(const sys::DictionaryPtr &entry)
{
    QDir().mkpath(sys::AppHome::caches());
    QFile file(filePath());
    // A file that cannot be opened costs only the line on disk; the record is already in memory.
    if (!file.open(QIODevice::Append)) {
        sys::logWarning("vendor", "cannot record analytics: %@", file.errorString());
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(sys::Json::serialize(sys::Value(entry)) + '\n');
}

void Analytics::setCrashReportEnabled(bool enabled)
{
    _crashReport = enabled;
    record(QStringLiteral("crash_switch"), {{QStringLiteral("enabled"), sys::Value(enabled)}});
}

void Analytics::startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId)
{
    // An empty key leaves the client not started, yet the call is still recorded, with started
    // false.
    _started = !appKey.isEmpty();
    record(QStringLiteral("start"),
        {{QStringLiteral("policy"), sys::Value(reportPolicy)},
            {QStringLiteral("channel"), sys::Value(channelId)},
            {QStringLiteral("started"), sys::Value(_started)}});
}

void Analytics::setAppVersion(const QString &version)
{
    _version = version;
    record(QStringLiteral("version"), {{QStringLiteral("version"), sys::Value(version)}});
}

void Analytics::event(const QString &eventId)
{
    record(QStringLiteral("event"), {{QStringLiteral("event"), sys::Value(eventId)}});
}

void Analytics::event(const QString &eventId, const QString &label)
{
    record(QStringLiteral("event"),
        {{QStringLiteral("event"), sys::Value(eventId)},
            {QStringLiteral("label"), sys::Value(label)}});
}

QString Analytics::onlineConfigValue(const QString &key) const
{
    const QString path = sys::Bundle::pathForResource(kOnlineConfigFile, QString());
    QByteArray bytes;
    if (path.isEmpty() || !QFile::exists(path) || !sys::readWholeFile(path, &bytes))
        return QString();
    const sys::DictionaryPtr values = sys::Json::parse(bytes).dictionary();
    // A file that gives no dictionary reads as an empty string, the same as one that cannot be
    // read.
    return values ? values->value(key).toString() : QString();
}

void Analytics::reset()
{
    *this = Analytics();
}

}  // namespace vendor
