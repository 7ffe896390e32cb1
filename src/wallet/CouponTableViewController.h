// The institution's coupon batches ("优惠券") with a fixed "+ 新的优惠券" button that opens the
// creation forms. Opened for a chat (a contact is set), a tapped coupon goes into that chat
// after the confirmation sheet; opened without one, a tap shows the coupon's page.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"
#include "kit/ZQBGButton.h"

#include <QPointer>

#include <functional>
#include <memory>

class CouponList;
class ZQChatInfo;
class ZQContactInfoProtocol;
struct CardSimpleItem;

class CouponTableViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CouponTableViewController");
    static inline const QString kSettingsName = QStringLiteral("发优惠券");
    static inline const QString kTitle = QStringLiteral("优惠券");
    static inline const QString kCreateTitle = QStringLiteral("+ 新的优惠券");
    static inline const QString kNoPermissionText = QStringLiteral("暂无权限");
    // A coupon without a page link has nothing to send: its text message would be empty.
    static inline const QString kNoLinkText = QStringLiteral("优惠券链接为空，无法发送");
    static inline const QString kUrlKey = QStringLiteral("url");
    static inline const QString kValueKey = QStringLiteral("value");
    static constexpr qint64 kSendPermission = 23;
    static constexpr double kBarHeight = 72;
    static constexpr double kButtonHeight = 45;
    static constexpr double kButtonMargin = 15;

    // The chat screens the list returns to after sending, by class name (they live above).
    static inline const QStringList kChatScreenClasses
        = {QStringLiteral("SingleChatViewController"), QStringLiteral("GroupChatViewController")};

    // How a card reaches the chat: ZQSendMessageHelper::sendCardMessage unless a test records
    // it instead (null returns to the helper). True when the message was handed on.
    using CardSender = std::function<bool(
        const CardSimpleItem &card, const std::shared_ptr<ZQChatInfo> &chatInfo, QString *error)>;
    static void setCardSender(CardSender sender);

    explicit CouponTableViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();

    std::shared_ptr<ZQContactInfoProtocol> dicContactInfo() const { return _dicContactInfo; }
    void setDicContactInfo(const std::shared_ptr<ZQContactInfoProtocol> &contact)
    {
        _dicContactInfo = contact;
    }
    bool isSingleChat() const { return _isSingleChat; }
    void setIsSingleChat(bool on) { _isSingleChat = on; }
    qint64 showCouponType() const { return _showCouponType; }
    void setShowCouponType(qint64 type);
    bool isBackFromAutoCreateCoupon() const { return _isBackFromAutoCreateCoupon; }
    ZQBGButton *createCouponBtn() const { return _createCouponBtn; }
    QString couponUrl() const { return _couponUrl; }
    qint64 moneyValue() const { return _moneyValue; }
    std::shared_ptr<ZQContactInfoProtocol> contact() const { return _contact; }

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    // The button, or the automatic call (null sender) the first time the list comes back empty.
    void onCreateCouponAction(QObject *sender);
    // Asks with the confirmation sheet, then sends the link into the contact's chat.
    void sendChatViewCouponUrl(
        const QString &url, qint64 value, const std::shared_ptr<ZQContactInfoProtocol> &contact);
    void sendCardMessageToContacts();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<ZQContactInfoProtocol> _dicContactInfo;
    bool _isSingleChat = false;
    qint64 _showCouponType = 0;
    bool _isBackFromAutoCreateCoupon = false;
    QPointer<ui::View> _buttonBar;
    QPointer<ZQBGButton> _createCouponBtn;
    QString _couponUrl;
    qint64 _moneyValue = 0;
    std::shared_ptr<ZQContactInfoProtocol> _contact;
};
