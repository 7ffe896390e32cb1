// The help bubble of the lesson-consumption screens: a pop-up tip in the app's light look
// (white, grey text, a thin grey border, a small pointer) that any tap takes away.
#pragma once

#include "framework/PopTipView.h"

#include <QPointer>

#include <functional>

class ZQPopTipView final : public PopTipView {
    Q_OBJECT
public:
    // The one help message of the consumption screens, blanks included.
    static inline const QString kConsumptionHelpMessage = QStringLiteral(
        "选择订单及上课信息，让学生用微信或Orbilo学生APP扫一扫， "
        "就能消课时啦，平台支付保障开启时还能同时确认课酬，记得让学生评价并分享哦~ ");
    static constexpr double kPointerSize = 5;
    static constexpr double kScreenMargin = 30;

    // initWithMessage:
    explicit ZQPopTipView(const QString &message, ui::View *superview = nullptr);

    // The consumption screens' help control: dismisses and forgets the bubble in `shown`, or
    // makes a new one with the help message, owned by `container`, lets `configure` set it up
    // and presents it pointing at `anchor`.
    static void toggleConsumptionHelp(QPointer<PopTipView> &shown, ui::View *anchor,
        ui::View *container, PopTipViewDelegate *delegate,
        const std::function<void(ZQPopTipView *)> &configure = {});
};
