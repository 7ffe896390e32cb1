// The one-to-one chat screen: the peer's name with its online state as a two-line title, a
// warning bar about tuition payments above the messages and a button to the contact's settings.
#pragma once

#include "chat/ChatBaseViewController.h"
#include "im/service/IMServiceDelegates.h"

class SingleChatViewController final : public ChatBaseViewController,
                                       public IMUserInfoChangedDelegate {
    Q_OBJECT
public:
    static constexpr double kNoticeBarHeight = 54;
    // Status and navigation bars.
    static constexpr double kBarsHeight = 64;
    static constexpr int kNameLimit = 17;
    static inline const QString kOnlineText = QStringLiteral("在线");
    static inline const QString kOfflineText = QStringLiteral("离线");
    static inline const QString kNoticeText
        = QStringLiteral("涉及到学费相关操作，请引导家长使用Orbilo平台支付，严禁线下交易。一旦查实"
                         "，您的账号将有可能被封禁。");

    SingleChatViewController(qint64 contactId, qint64 contactRole, QObject *parent = nullptr);

    // Created on first use.
    ui::View *backNoticeRemoveBar();

    void setTitleWithOnlineStatus(qint64 status);
    // The name as the title shows it: whole below 17 characters, else 15 and "...".
    static QString titleName(const QString &name);
    void showSettings();
    void removeNoticeContacClick();
    void updateContent();
    void createChatViewController();
    void didUserInfoChanged(const std::shared_ptr<User> &user) override;

    // The bar closed in any one-to-one chat stays closed until the application restarts.
    static bool isNoticeBarClosed();
    // Test hook: as after a restart.
    static void resetNoticeBarForTesting();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool startsWithoutBar() const;

    QPointer<ui::View> _backNoticeRemoveBar;
    qint64 _onlineStatus = 0;
};
