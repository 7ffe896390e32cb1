// Ties this device to the signed-in institution for remote notifications: registers the device
// token with the push client, binds a channel and tells the server the push user and channel;
// at a sign-out it tells the server and, once the server agreed, unbinds the channel.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class PushHelper final : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kSetPushInfoPath = "/user/setPushInfo.do";
    static constexpr const char *kLoginOutPath = "/user/loginOut.do";
    static constexpr qint64 kAppType = 4;
    // Failed binds retried in the life of the process, whatever sign-ins come between.
    static constexpr int kMaxBindRetries = 5;
    // Info keys of how the build was signed (there is no provisioning profile on the desktop):
    // development-signed (boolean, default a store build) and the bundle identifier prefix that
    // marks an in-house build.
    static constexpr const char *kDevelopmentSignedInfoKey = "OrbiloDevelopmentSigned";
    static constexpr const char *kInHousePrefixInfoKey = "OrbiloInHouseBundlePrefix";
    static constexpr const char *kDefaultInHousePrefix = "com.orbilo.inhouse";

    // The device token the platform last reported (the application delegate keeps it).
    using DeviceTokenSource = std::function<QByteArray()>;

    static PushHelper *defalutHelper();

    // Only while the main account is signed in: registers the token, binds, then setPushInfo.
    void registerAndBind();
    void setPushInfo();
    // Tells the server ("/user/loginOut.do"); unbinds the channel only when it agreed.
    void unBind();

    const QString &baiduUserId() const { return _baiduUserId; }
    const QString &baiduChannelId() const { return _baiduChannelId; }

    // Installed by the application delegate; without one no token has been reported.
    static void setDeviceTokenSource(DeviceTokenSource source);
    static QByteArray deviceToken();
    // The token as the platform prints it, without the angle brackets: lower-case hex in
    // groups of four bytes separated by one blank; "" for none.
    static QString tokenText(const QByteArray &token);

    // "deploy_status": 1 for a development-signed build, 2 otherwise.
    static qint64 deployStatus();
    // "develop_status": 2 for an in-house bundle identifier, 1 otherwise.
    static qint64 developStatus();

    // Test hooks: the process-wide retry counter and the signing flag read anew.
    static int retryCount();
    static void resetProcessStateForTesting();

    PushHelper();
    ~PushHelper() override;

private:
    QString _baiduUserId;
    QString _baiduChannelId;
};
