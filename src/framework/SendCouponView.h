// The confirmation sheet shown before a coupon goes into chats: the recipients ("发给%@"), the
// face value ("￥%d") and the buttons "取消" and "发送" over a dimmed window. It reports 发送 to
// its caller and sends nothing itself; taps beside it do nothing.
#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

class SendCouponView final : public ui::View {
    Q_OBJECT
public:
    // Called with 1 for 发送; the answer says whether the sheet may close.
    using Callback = std::function<bool(qint64 action)>;

    static constexpr qint64 kActionSend = 1;
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 160;
    static inline const QString kTitleFormat = QStringLiteral("发给%@");
    static inline const QString kMoneyFormat = QStringLiteral("￥%d");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kSendTitle = QStringLiteral("发送");
    static inline const QString kImageName = QStringLiteral("ic_youhuiquan_square");

    // The dimming layer is made here but shows only with the sheet.
    SendCouponView();
    ~SendCouponView() override;

    QString strContacts() const { return _strContacts; }
    void setStrContacts(const QString &contacts) { _strContacts = contacts; }
    qint64 parValue() const { return _parValue; }
    void setParValue(qint64 value) { _parValue = value; }

    void showWithCallback(Callback callback);
    void sendCouponAction();
    void cancelCouponAction();
    void showWithAnimation();
    void hiddenWithAnimation();

    ui::Label *titleLbl() const { return _titleLbl; }
    ui::Label *moneyLbl() const { return _moneyLbl; }
    ui::ImageView *imageView() const { return _imageView; }
    ui::Button *cancelButton() const { return _cancelButton; }
    ui::Button *sendButton() const { return _sendButton; }
    ui::View *backgroundView() const { return _backgroundView; }
    // Closing has begun (the view leaves the window when it ends).
    bool isClosing() const { return _closing; }

private:
    QPointer<ui::Label> _titleLbl;
    QPointer<ui::ImageView> _imageView;
    QPointer<ui::Label> _moneyLbl;
    QPointer<ui::Button> _cancelButton;
    QPointer<ui::Button> _sendButton;
    QPointer<ui::View> _backgroundView;
    Callback _callback;
    QString _strContacts = QStringLiteral("");
    qint64 _parValue = 0;
    bool _closing = false;
};
