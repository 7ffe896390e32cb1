// The pop-up that follows a created coupon ("优惠券已生成"): a share and a send button over a
// dimmed window. It reports the choice to its caller and sends nothing itself; the send button
// is refused without the account's chat permission.
#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QPointer>

#include <functional>

class CouponOkView final : public ui::View {
    Q_OBJECT
public:
    // Action 0 shares, 1 sends; the answer says whether the pop-up may close.
    using Callback = std::function<bool(qint64 action)>;

    static constexpr qint64 kActionShare = 0;
    static constexpr qint64 kActionSend = 1;
    static constexpr qint64 kSendPermission = 23;
    static constexpr double kBoxWidth = 280;
    static constexpr double kBoxHeight = 210;
    static inline const QString kTitle = QStringLiteral("优惠券已生成");
    static inline const QString kNoPermissionText = QStringLiteral("暂无权限");
    static inline const QString kShareImage = QStringLiteral("ic_share");
    static inline const QString kSendImage = QStringLiteral("ic_send");
    static inline const QString kSendForbidImage = QStringLiteral("ic_send_forbid");

    // The size of the screen; the permission is read here, once.
    CouponOkView();

    void showWithCallback(Callback callback);
    void shareCouponAction();
    void sendCouponAction();
    void showWithAnimation();
    void hiddenWithAnimation();

    ui::Button *shareButton() const { return _shareButton; }
    ui::Button *sendButton() const { return _sendButton; }
    ui::View *backgroundView() const { return _backgroundView; }
    // Closing has begun (the view leaves the window when it ends).
    bool isClosing() const { return _closing; }
    ui::View *boxView() const { return _boxView; }
    bool canSend() const { return _canSend; }

protected:
    // A touch that ends anywhere on the pop-up but its buttons closes it.
    void touchesEnded(const ui::Touch &touch) override;

private:
    void setShowStyle();

    QPointer<ui::View> _backgroundView;
    QPointer<ui::View> _boxView;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Button> _shareButton;
    QPointer<ui::Button> _sendButton;
    Callback _callback;
    bool _canSend = false;
    bool _closing = false;
};
