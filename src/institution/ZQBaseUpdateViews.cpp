/*
 * Builds what an editor screen needs around its input field: a rejection label sized to its text,
 * a scroll view, a save button and the request run on saving. The view helpers keep no state, so
 * positions follow the width or screen size at the time of the call. The save path runs from
 * spinner through request to toast, and holds the screen by a guarded pointer so that a late
 * answer does not touch a deleted one.
 */
#include "institution/ZQBaseUpdateViews.h"

#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "framework/BaseViewController.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQKeyboardScrollView.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <QPointer>

namespace ZQBaseUpdateViews {

namespace {

constexpr double kReasonInset = 10;

}  // namespace

void layoutReasonLabel(ui::Label *label, const sys::Value &dic, double viewWidth)
{
    label->setFont(ui::Font::system(13));
    label->setTextColor(UIColorQMConstant::zq_red());
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    // Set before the frame, because the height below is measured from the label's own text and
    // font. A missing reason leaves just the fixed prefix.
    label->setText(sys::format(kReasonFormat, dic["reason"].toString(QStringLiteral(""))));
    // The inset comes off both sides: a view 375 wide leaves 355 for wrapping.
    const double width = viewWidth - 2 * kReasonInset;
    // A missing status reads as 0 and so counts as not rejected.
    if (dic["status"].toInt(0) == kRejectedStatus) {
        label->setHidden(false);
        label->setFrame(ui::Rect(kReasonInset, kReasonInset, width,
            NSStringutils::stringHeightWithFont(label->text(), label->font(), width)));
    } else {
        // At the top, so that the field below starts 10 from it.
        label->setHidden(true);
        label->setFrame(ui::Rect(kReasonInset, 0, width, 0));
    }
}

ZQKeyboardScrollView *makeScrollView(ui::View *view)
{
    const ui::Size screen = ui::Screen::size();
    auto *scrollView = new ZQKeyboardScrollView(
        ui::Rect(0, 0, screen.width(), screen.height() - kNavigationBarHeight), view);
    scrollView->setBackgroundColor(ui::Color::clear());
    return scrollView;
}

ui::Button *makeDoneButton(ui::View *superview)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, superview);
    button->setBackgroundColor(UIColorQMConstant::zq_orange());
    button->setTitle(kDoneTitle);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(ui::Font::system(17));
    button->setCornerRadius(4);
    return button;
}

void save(BaseViewController *screen, const Request &request, const sys::DictionaryPtr &param,
    std::function<void()> saved)
{
    ProgressHUDSimple::showLoading(QString(), screen->view());
    QPointer<BaseViewController> self(screen);
    request(
        param,
        [self, saved](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            // Runs ahead of the toast and the way back, so its changes are in place by then.
            if (saved)
                saved();
            ProgressHUDSimple::showSuccessThenHide(
                kSavedText, self->view(), self, [self] { self->onBack(nullptr); });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        screen);
}

}  // namespace ZQBaseUpdateViews
