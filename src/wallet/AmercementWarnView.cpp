#include "wallet/AmercementWarnView.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "wallet/WalletOverviewModels.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The wallet's fine notice, with the nine points more the notice's own layout gives it: above
// the amount and under the button.
constexpr double kTop = 12;
constexpr double kTitleLineHeight = 16;
constexpr double kGap = 8;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 14;
constexpr double kBottom = 15;
constexpr double kSide = 10;

ui::Font amercementMessageFont()
{
    return ui::Font::system(14);
}

}  // namespace

AmercementWarnView::AmercementWarnView(ui::View *superview) : ui::View(ui::Rect(), superview)
{
    setBackgroundColor(ui::Color::whiteColor());
    _fineLabel = new ui::Label(ui::Rect(), this);
    _fineLabel->setFont(ui::Font::system(16));
    _fineLabel->setTextColor(UIColorQMConstant::zq_red());
    _msgLabel = new ui::Label(ui::Rect(), this);
    _msgLabel->setFont(amercementMessageFont());
    _msgLabel->setTextColor(UIColorQMConstant::zq_gray_400());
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
            if (_detailBlock)
                _detailBlock();
        },
        ui::Control::kTouchUpInside);
    setData(sys::Value());
}

void AmercementWarnView::setData(const sys::Value &owe)
{
    // Read as the wallet reads its fine: the amount exact from the number's text, never a
    // binary double.
    OwePtr fine = Owe::fromJSON(owe);
    if (!fine)
        fine = std::make_shared<Owe>();
    _fineLabel->setText(fine->fineText());
    _msgLabel->setText(fine->msg);
    setNeedsLayout();
}

double AmercementWarnView::heightForView() const
{
    const double width = ui::Screen::size().width() - 2 * kSide;
    return std::ceil(NSStringutils::stringHeightWithFont(
               _msgLabel->text(), amercementMessageFont(), width))
        + kFrameHeight;
}

void AmercementWarnView::layoutSubviews()
{
    const double width = bounds().width();
    const double height = bounds().height();
    _fineLabel->setFrame(ui::Rect(kSide, kTop, width - 2 * kSide, kTitleLineHeight));
    const double msgTop = kTop + kTitleLineHeight + kGap;
    const double msgHeight = std::max(0.0, height - kFrameHeight);
    _msgLabel->setFrame(ui::Rect(kSide, msgTop, width - 2 * kSide, msgHeight));
    _detailButton->setFrame(
        ui::Rect(kSide, height - kBottom - kButtonHeight, kButtonWidth, kButtonHeight));
}
