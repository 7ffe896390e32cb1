#include "wallet/AmercementWarnView.h"

#include "api/NSStringutils.h"
#include "ui/Screen.h"
#include "wallet/WalletOverviewModels.h"

#include <cmath>
#include <memory>

namespace {

// The wallet's fine notice, with more room above the amount and under the button: 12 + 16 + 8
// + 8 + 14 + 15 points besides the explanation.
constexpr double kTop = 12;
constexpr double kBottom = 15;
constexpr double kSide = 10;

}  // namespace

AmercementWarnView::AmercementWarnView(ui::View *superview)
    : WalletFineNoticeView(kTop, kBottom, superview)
{
    static_assert(kFrameHeight == kTop + 16 + 8 + 8 + 14 + kBottom);
    setData(sys::Value());
}

void AmercementWarnView::setData(const sys::Value &owe)
{
    // Read as the wallet reads its fine: the amount exact from the number's text, never a
    // binary double.
    OwePtr fine = Owe::fromJSON(owe);
    if (!fine)
        fine = std::make_shared<Owe>();
    showFine(fine);
}

double AmercementWarnView::heightForView() const
{
    const double width = ui::Screen::size().width() - 2 * kSide;
    return std::ceil(NSStringutils::stringHeightWithFont(msgLabel()->text(), messageFont(), width))
        + frameHeight();
}
