// Asks the upgrade service once per launch whether a newer version exists and offers it: a
// forced update leaves only "马上升级", which opens the download page and ends the app; an
// optional one can be ignored until the next launch.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class VersionUpgradeManager final : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kAppType = 4;
    static inline const QString kChannel = QStringLiteral("App Store");
    static inline const QString kCheckUpdateEvent = QStringLiteral("check_update");
    static inline const QString kTitleFormat = QStringLiteral("有可用的新版本%@");
    static inline const QString kUpgradeTitle = QStringLiteral("马上升级");
    static inline const QString kIgnoreTitle = QStringLiteral("忽略此版本");

    // The app's simple alert (title, message, cancel title, other titles; the completion gets
    // the tapped index: 0 the cancel button, then the others). The app's CusAlertView in its
    // app look until another is set; an outside tap reports CusAlertView::kNotFound.
    using SimpleAlertPresenter = std::function<void(const QString &title, const QString &message,
        const QString &cancelTitle, const QStringList &otherTitles,
        std::function<void(qint64 buttonIndex)> completion)>;
    // Ends the process with the status (std::exit unless a test replaces it).
    using Terminator = std::function<void(int status)>;

    static VersionUpgradeManager *defaultManager();

    // Reports "check_update" straight to the analytics client, then asks the service (app type
    // 4, channel "App Store"); an update shows the alert.
    void checkUpdate();
    // At most once per check.
    void showForcedUpgradeAlert();

    bool isForcedUpgrade() const { return _isForcedUpgrade; }
    bool isShowUpgradeAlert() const { return _isShowUpgradeAlert; }
    const QString &version() const { return _version; }
    const QString &downloadUrl() const { return _downloadUrl; }
    const QString &updateLog() const { return _updateLog; }

    static void setAlertPresenter(SimpleAlertPresenter presenter);
    // The app's simple alert (CusAlertView) as a presenter: the one in force until another is set.
    static SimpleAlertPresenter appAlertPresenter();
    static void setTerminator(Terminator terminator);

    VersionUpgradeManager();
    ~VersionUpgradeManager() override;

private:
    void openDownloadUrl() const;

    bool _isForcedUpgrade = false;
    bool _isShowUpgradeAlert = false;
    QString _version;
    QString _downloadUrl;
    QString _updateLog;
};
