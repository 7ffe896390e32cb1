// The analytics client: start, version, its crash switch and events with or without a label,
// recorded in memory and as JSON lines in Library/Caches/Analytics.jsonl; nothing is sent
// anywhere. Online values come from assets/analytics-online-config.json (missing reads empty).
#pragma once

#include "sys/Value.h"

#include <QList>
#include <QString>
#include <memory>

namespace vendor {

class Analytics {
public:
    static inline const QString kFileName = QStringLiteral("Analytics.jsonl");
    static inline const QString kOnlineConfigFile = QStringLiteral("analytics-online-config.json");

    virtual ~Analytics() = default;
    // The installed client; this desktop one unless a test installed another.
    static Analytics &shared();
    static void setShared(std::unique_ptr<Analytics> analytics);

    virtual void setCrashReportEnabled(bool enabled);
    bool isCrashReportEnabled() const { return _crashReport; }
    // The app key is a setting: kept, never written to the record.
    virtual void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channelId);
    bool isStarted() const { return _started; }
    virtual void setAppVersion(const QString &version);
    QString appVersion() const { return _version; }

    virtual void event(const QString &eventId);
    virtual void event(const QString &eventId, const QString &label);

    // Each record: "kind" ("start", "version", "crash_switch", "event"), "time" and its values.
    QList<sys::DictionaryPtr> records() const { return _records; }
    static QString filePath();

    virtual QString onlineConfigValue(const QString &key) const;

    // Test hook: nothing recorded, not started (the file stays).
    void reset();

protected:
    // Appends the record to the JSON-lines file.
    virtual void persist(const sys::DictionaryPtr &entry);

private:
    void record(const QString &kind, std::initializer_list<std::pair<const QString, sys::Value>>);

    bool _crashReport = true;
    bool _started = false;
    QString _version;
    QList<sys::DictionaryPtr> _records;
};

}  // namespace vendor
