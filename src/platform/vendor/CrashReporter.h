// The crash reporter: configuration, user identifier and user values recorded; once started, a
// fatal Qt message or std::terminate writes a record to Library/CrashReports (folder 0700, files
// 0600) before the process ends. Nothing is uploaded.
#pragma once

#include <QMap>
#include <QString>

#include <memory>

namespace vendor {

class CrashReporter {
public:
    static inline const QString kFolderName = QStringLiteral("CrashReports");

    struct Config {
        int reportLogLevel = 0;
        bool blockMonitorEnabled = false;
    };

    virtual ~CrashReporter() = default;
    // The installed reporter; this desktop one unless a test installed another.
    static CrashReporter &shared();
    static void setShared(std::unique_ptr<CrashReporter> reporter);

    void setConfig(const Config &config) { _config = config; }
    Config config() const { return _config; }
    // The app id is a setting: kept, never written to a record. Installs the crash handlers.
    virtual void startWithAppId(const QString &appId, const Config &config);
    bool isStarted() const { return _started; }

    void setUserIdentifier(const QString &identifier);
    QString userIdentifier() const { return _identifier; }
    // Kept masked when the key names a token, password or secret.
    void setUserValue(const QString &value, const QString &key);
    QMap<QString, QString> userValues() const { return _values; }

    static QString folder();
    // Writes one record now (what the handlers call); answers its path, empty on failure.
    virtual QString writeRecord(const QString &reason) const;

    // Test hook: not started, nothing recorded (handlers stay installed).
    void reset();

protected:
    void setStarted(bool started) { _started = started; }

private:
    Config _config;
    bool _started = false;
    QString _identifier;
    QMap<QString, QString> _values;
};

}  // namespace vendor
