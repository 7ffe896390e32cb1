/*
 * Stacks a balance panel, a notice that appears when the model has an Owe, and the cash button.
 * WalletFineNoticeView lays out a notice between margins given to it, WalletManageMessageView
 * fixes those margins and measures the height a text needs, and WalletManageHeadView puts the
 * parts together. The measuring is used twice: the static heightWithData tells the whole height in
 * advance, and setData keeps the notice's share in _messageHeight for layoutSubviews. Both need
 * the same model, or frame and content no longer fit.
 */
#include "wallet/WalletManageHeadView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorApp.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "wallet/WalletManageViewModel.h"

#include <algorithm>
#include <cmath>

namespace {

// A short or empty message still gets this much height in heightWithData.
constexpr double kMessageTextMin = 16;
constexpr double kFineLineHeight = 16;
constexpr double kFineGap = 8;
constexpr double kFineSide = 10;
constexpr double kDetailWidth = 80;
constexpr double kDetailHeight = 14;
// Above the amount and under the button of the wallet's own notice.
constexpr double kMessageTop = 8;
constexpr double kMessageBottom = 10;

}  // namespace

// Used by the label and by the measuring in heightWithData; with two different fonts the measured
// height would not fit the text shown.
ui::Font WalletFineNoticeView::messageFont()
{
    return ui::Font::system(14);
}

WalletFineNoticeView::WalletFineNoticeView(double top, double bottom, ui::View *superview)
    : ui::View(ui::Rect(), superview), _top(top), _bottom(bottom)
{
    setBackgroundColor(ui::Color::whiteColor());
    _fineLabel = new ui::Label(ui::Rect(), this);
    _fineLabel->setFont(ui::Font::system(16));
    _fineLabel->setTextColor(UIColorQMConstant::zq_red());
    _msgLabel = new ui::Label(ui::Rect(), this);
    _msgLabel->setFont(messageFont());
    _msgLabel->setTextColor(UIColorQMConstant::zq_gray_400());
    // Zero means no limit on lines, so a long message wraps within the height measured for it.
    _msgLabel->setNumberOfLines(0);
    _detailButton = new ui::Button(ui::Button::Type::Custom, this);
    _detailButton->setTitle(kDetailTitle);
    _detailButton->setTitleColor(UIColorQMConstant::zq_blue_300());
    _detailButton->titleLabel()->setFont(ui::Font::system(14));
    _detailButton->setBackgroundColor(ui::Color::whiteColor());
    _detailButton->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Left);
    _detailButton->addTarget(
        this,
        [this](ui::Control *) {
            // The block is looked up at the tap, so it may be set after construction; without one
            // the tap does nothing.
            if (_detailBlock)
                _detailBlock();
        },
        ui::Control::kTouchUpInside);
}

// The height of everything except the message text. With the margins 8 and 10 of
// WalletManageMessageView this is 8 + 16 + 16 + 14 + 10 = 64.
double WalletFineNoticeView::frameHeight() const
{
    return _top + kFineLineHeight + 2 * kFineGap + kDetailHeight + _bottom;
}

void WalletFineNoticeView::showFine(const std::shared_ptr<Owe> &owe)
{
    // A null owe clears both texts, so nothing of an earlier notice remains.
    _fineLabel->setText(owe ? owe->fineText() : QString());
    _msgLabel->setText(owe ? owe->msg : QString());
    setNeedsLayout();
}

void WalletFineNoticeView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    _fineLabel->setFrame(ui::Rect(kFineSide, _top, width - 2 * kFineSide, kFineLineHeight));
    // The message gets what the fixed parts leave: at height 100 that is 36, from 32 to 68. Before
    // the view has a size the difference is negative, and the limit turns it into 0.
    const double msgHeight = std::max(0.0, height - frameHeight());
    _msgLabel->setFrame(
        ui::Rect(kFineSide, _top + kFineLineHeight + kFineGap, width - 2 * kFineSide, msgHeight));
    // Placed from the bottom edge: at height 100 it starts at 76, one gap of 8 below the message.
    _detailButton->setFrame(
        ui::Rect(kFineSide, height - _bottom - kDetailHeight, kDetailWidth, kDetailHeight));
}

WalletManageMessageView::WalletManageMessageView(ui::View *superview)
    : WalletFineNoticeView(kMessageTop, kMessageBottom, superview)
{ }

double WalletManageMessageView::heightWithData(const std::shared_ptr<Owe> &owe)
{
    // No owe means no notice, and the cash button moves up against the orange panel.
    if (!owe)
        return 0;
    // No view exists in this static method, so the screen width stands for the notice's width. The
    // result fits the label only while the notice spans the whole screen, with kFineSide kept free
    // on both sides as in layoutSubviews.
    const double width = ui::Screen::size().width() - 2 * kFineSide;
    // Rounded up, since a height cut by a fraction could lose the last line: 33.4 becomes 34.
    const double text
        = std::ceil(NSStringutils::stringHeightWithFont(owe->msg, messageFont(), width));
    // Adds the same fixed parts as frameHeight, so a part added to the notice has to be counted in
    // both. A text of 34 gives 34 + 64 = 98, and one of 10 is raised to 16 and gives 80.
    return std::max(kMessageTextMin, text) + kMessageTop + kFineLineHeight + 2 * kFineGap
        + kDetailHeight + kMessageBottom;
}

WalletManageHeadView::WalletManageHeadView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _orangeView = new ui::View(ui::Rect(), this);
    _orangeView->setBackgroundColor(UIColorApp::colorFF9100());
    _balanceLabel = new ui::Label(ui::Rect(), _orangeView);
    _balanceLabel->setTextColor(ui::Color::whiteColor());
    _balanceLabel->setFont(ui::Font::named(kBalanceFont, 34));
    _balanceLabel->setTextAlignment(ui::TextAlignment::Center);
    _cashDetailButton = new ui::Button(ui::Button::Type::Custom, _orangeView);
    _cashDetailButton->setTitle(kDetailTitle);
    _cashDetailButton->setTitleColor(ui::Color::whiteColor());
    _cashDetailButton->titleLabel()->setFont(ui::Font::system(14));
    _cashDetailButton->setBackgroundColor(UIColorApp::colorFF9100());
    _cashDetailButton->setBorderColor(ui::Color::whiteColor());
    _cashDetailButton->setBorderWidth(0.5);
    _cashDetailButton->setCornerRadius(2);
    // Hidden until the first overview is shown.
    _cashDetailButton->setHidden(true);
    _cashDetailButton->addTarget(
        this,
        [this](ui::Control *) {
            if (_cashDetailBlock)
                _cashDetailBlock();
        },
        ui::Control::kTouchUpInside);

    _cashButton = new ui::Button(ui::Button::Type::Custom, this);
    _cashButton->setTitle(kCashTitle);
    _cashButton->titleLabel()->setFont(ui::Font::system(18));
    _cashButton->setTitleColor(UIColorQMConstant::zq_gray_600());
    _cashButton->setTitleColor(UIColorQMConstant::zq_gray_300(), ui::Control::kDisabled);
    _cashButton->setImage(ui::Image::named(QStringLiteral("ic_card_normal")));
    _cashButton->setImage(
        ui::Image::named(QStringLiteral("ic_card_disabled")), ui::Control::kDisabled);
    _cashButton->setImageEdgeInsets(ui::EdgeInsets{0, -10, 0, 0});
    _cashButton->setBackgroundColor(ui::Color::whiteColor());
    UIViewBorders::addTopBorderWithHeight(_cashButton, 0.5, UIColorQMConstant::zq_gray_100());
    UIViewBorders::addBottomBorderWithHeight(_cashButton, 0.5, UIColorQMConstant::zq_gray_100());
    // Disabled until an overview is shown.
    _cashButton->setEnabled(false);
    _cashButton->addTarget(
        this,
        [this](ui::Control *) {
            if (_cashBlock)
                _cashBlock();
        },
        ui::Control::kTouchUpInside);
}

double WalletManageHeadView::heightWithData(const WalletManageViewModel *model)
{
    // A null model, or one without an owe, leaves kBaseHeight alone.
    return WalletManageMessageView::heightWithData(model ? model->owe() : nullptr) + kBaseHeight;
}

void WalletManageHeadView::setOweDetailBtnActionBlock(std::function<void()> block)
{
    // The notice is made by whichever comes first, this method or setData, so a block set before
    // any data is kept for the same view.
    if (!_messageView)
        _messageView = new WalletManageMessageView(this);
    _messageView->setOweDetailBtnActionBlock(std::move(block));
}

void WalletManageHeadView::setData(const WalletManageViewModel *model)
{
    // Without data the view stays as it is; before the first overview this leaves the detail
    // button hidden and the cash button disabled.
    if (!model || !model->data())
        return;
    // Missing account info gives an empty balance in the format, not a stale one.
    const QString balance = model->accountInfo() ? model->accountInfo()->balance : QString();
    _balanceLabel->setText(sys::format(kBalanceFormat, balance));
    _cashDetailButton->setHidden(false);
    if (!_messageView)
        _messageView = new WalletManageMessageView(this);
    _messageView->setData(model->owe());
    // Visibility, height and the cash button all follow the same owe: with one, the notice shows
    // and the button is disabled; without one, the notice is hidden with height 0 and the button
    // is enabled.
    _messageView->setHidden(!model->owe());
    _messageHeight = WalletManageMessageView::heightWithData(model->owe());
    _cashButton->setEnabled(!model->owe());
    // The new _messageHeight moves the notice and the cash button only when layoutSubviews runs
    // again.
    setNeedsLayout();
}

void WalletManageHeadView::layoutSubviews()
{
    const double width = bounds().width();
    _orangeView->setFrame(ui::Rect(0, 0, width, kOrangeHeight));
    _balanceLabel->setFrame(ui::Rect(10, 30, width - 20, 34));
    // Centred, with its lower edge 30 points above the end of the panel: at width 320 it runs from
    // 108 to 212.
    _cashDetailButton->setFrame(ui::Rect((width - 104) / 2, kOrangeHeight - 30 - 25, 104, 25));
    if (_messageView)
        _messageView->setFrame(ui::Rect(0, kOrangeHeight, width, _messageHeight));
    // Starts where the notice ends, so _messageHeight must be 0 while no notice is shown.
    _cashButton->setFrame(
        ui::Rect(0, kOrangeHeight + _messageHeight, width, kWithdrawButtonHeight));
}
