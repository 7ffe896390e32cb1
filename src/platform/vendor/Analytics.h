// The analytics client: start, version, its crash switch and events with or without a label,
// recorded in memory and as JSON lines in Library/Caches/Analytics.jsonl; nothing is sent
// anywhere. Online values come from assets/analytics-online-config.json (missing reads empty).
#pragma once

#include "sys/Value.h"

#include <QList>
#include <QString>

namespace vendor {

class Analytics {
public:
    static inline const QString kFileName = QStringLiteral("Analytics.jsonl");
    static inline const QString kOnlineConfigFile = QStringLiteral("analytics-online-config.json");

    static Analytics &shared();

    void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const { return _crashReport; }
    // The app key is a setting: kept, never written to the record.
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId);
    bool isStarted() const { return _started; }
    void setAppVersion(const QString &version);
    QString appVersion() const { return _version; }

    void event(const QString &eventId);
    void event(const QString &eventId, const QString &label);

    // Each record: "kind" ("start", "version", "crash_switch", "event"), "time" and its values.
    QList<sys::DictionaryPtr> records() const { return _records; }
    static QString filePath();

    QString onlineConfigValue(const QString &key) const;

    // Test hook: nothing recorded, not started (the file stays).
    void reset();

private:
    void record(const QString &kind, std::initializer_list<std::pair<const QString, sys::Value>>);

    bool _crashReport = true;
    bool _started = false;
    QString _version;
    QList<sys::DictionaryPtr> _records;
};

}  // namespace vendor
