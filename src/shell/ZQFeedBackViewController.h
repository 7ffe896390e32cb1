// "问题与建议": a free-text remark to the platform (at most 255 characters) sent with the bar's
// "发送", and the app's QQ user group to join.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/UIPlaceHolderTextView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextView.h"

#include <QPointer>

// The views are built in viewDidLoad, so their accessors return null before that. textChanged and
// sendFeedBack are public and can be called without a keystroke or a tap, but sendFeedBack needs
// the text box to exist.
class ZQFeedBackViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("问题与建议");
    static inline const QString kSendTitle = QStringLiteral("发送");
    static inline const QString kPlaceholder = QStringLiteral("有什么问题,尽情吐槽吧...");
    static inline const QString kInviteText = QStringLiteral("欢迎加入QQ交流群:");
    static inline const QString kSendingText = QStringLiteral("发送中");
    static inline const QString kSentText = QStringLiteral("发送成功，感谢您的反馈！");
    static constexpr quint64 kLimit = 255;
    // Height of the invitation row and also the y at which the text box begins, so changing it
    // moves both.
    static constexpr double kInviteHeight = 35;
    // Fixed, unlike the label's measured width; the group number's height is measured against it.
    static constexpr double kGroupWidth = 100;
    static constexpr double kBoxInset = 10;
    static constexpr double kBoxHeight = 125;

    explicit ZQFeedBackViewController(QObject *parent = nullptr);
    ~ZQFeedBackViewController() override;

    UIPlaceHolderTextView *textView() const { return _textView; }
    ui::Label *inviteLabel() const { return _inviteLabel; }
    ui::TextView *groupNumberView() const { return _groupNumberView; }
    // The bar's "发送" as it stands now.
    ui::Button *sendButton();

    void textChanged();
    void sendFeedBack();

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    // Guarded pointers: the views are created inside the controller's view, and these turn null if
    // they are destroyed first.
    QPointer<UIPlaceHolderTextView> _textView;
    QPointer<ui::Label> _inviteLabel;
    QPointer<ui::TextView> _groupNumberView;
};
