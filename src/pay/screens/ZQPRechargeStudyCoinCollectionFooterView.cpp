/*
 * Builds and lays out the recharge footer: a total line, a notice of variable height and a
 * purchase button. The owner fills in the texts through setPayMoney() and setExplain() and
 * attaches its own action to the button. The height is asked for statically, before a footer need
 * exist, so footerViewHeightWithDescription() and layoutSubviews() must agree on the same gaps,
 * margin, font size and paragraph style.
 */
#include "pay/screens/ZQPRechargeStudyCoinCollectionFooterView.h"

#include "kit/UIColorZQCKUtil.h"
#include "kit/UIImageZQCKUitls.h"
#include "pay/core/NSStringzqpUtils.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <limits>

namespace {

const QString kHighlightHex = QStringLiteral("ff6c00");
// Only the layout uses this height; the measured total counts the line inside its fixed 123
// points, so a taller line needs a change there as well.
constexpr double kSumHeight = 19;
constexpr double kNoticeFontSize = 13;

}  // namespace

ZQPRechargeStudyCoinCollectionFooterView::ZQPRechargeStudyCoinCollectionFooterView(
    const QString &reuseIdentifier)
    : ui::CollectionReusableView(reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    _sumPriceLabel = new ui::Label(ui::Rect(), this);
    _sumPriceLabel->setFont(look->bigFont());
    _sumPriceLabel->setAdjustsFontSizeToFitWidth(true);
    _sumPriceLabel->setTextColor(look->darkTextColor());
    _sumPriceLabel->setBackgroundColor(ui::Color::clear());
    _descriptionLabel = new ui::Label(ui::Rect(), this);
    // Zero lifts the line limit, so the notice can wrap over as many lines as its frame holds.
    _descriptionLabel->setNumberOfLines(0);
    _descriptionLabel->setFont(ui::Font::system(kNoticeFontSize));
    _descriptionLabel->setTextColor(look->lightTextColor());
    _descriptionLabel->setBackgroundColor(ui::Color::clear());
    _purchaseBtn = new ui::Button(ui::Button::Type::Custom, this);
    // A small one-colour image is enough, since stretching it over the button does not change how
    // it looks.
    _purchaseBtn->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(
            UIColorZQCKUtil::zqck_colorWithHexString(kHighlightHex), ui::Size(10, 10)),
        ui::Control::kNormal);
    _purchaseBtn->setCornerRadius(2);
    _purchaseBtn->setClipsToBounds(true);
    _purchaseBtn->setTitle(kPurchaseTitle, ui::Control::kNormal);
    _purchaseBtn->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    _purchaseBtn->titleLabel()->setFont(ui::Font::system(17));
}

void ZQPRechargeStudyCoinCollectionFooterView::setPayMoney(
    const QString &money, const QString &coin)
{
    ui::TextAttributes plain;
    // The plain parts take the label's own colour, and only the amounts get the highlight. With
    // money 6 and coin 60 the line reads 共需支付 6元，获得 60学币.
    plain.color = _sumPriceLabel->textColor();
    ui::TextAttributes highlight;
    highlight.color = UIColorZQCKUtil::zqck_colorWithHexString(kHighlightHex);
    ui::AttributedString text(QStringLiteral("共需支付 "), plain);
    text.append(money + QStringLiteral("元"), highlight);
    text.append(QStringLiteral("，获得 "), plain);
    text.append(coin + QStringLiteral("学币"), highlight);
    _sumPriceLabel->setAttributedText(text);
}

void ZQPRechargeStudyCoinCollectionFooterView::setExplain(const QString &explain)
{
    ui::TextAttributes attributes;
    attributes.paragraph = paragraphStyle();
    _descriptionLabel->setAttributedText(ui::AttributedString(explain, attributes));
}

ui::ParagraphStyle ZQPRechargeStudyCoinCollectionFooterView::paragraphStyle()
{
    ui::ParagraphStyle style;
    style.lineBreak = ui::LineBreak::WordWrap;
    style.lineSpacing = 5;
    style.paragraphSpacing = 10;
    return style;
}

double ZQPRechargeStudyCoinCollectionFooterView::footerViewHeightWithDescription(
    const QString &description)
{
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    // The width is the screen's less both margins, while the layout uses the footer's own width,
    // so the result fits when the footer spans the screen. The unbounded height lets the text
    // report all it needs.
    const ui::Size bound = NSStringzqpUtils::zqp_maxSizeWithConstrainedSize(description,
        ui::Size(ui::Screen::size().width() - 2 * margin, std::numeric_limits<double>::max()),
        ui::Font::system(kNoticeFontSize), paragraphStyle());
    // A notice 60 points high gives a footer of 183 points.
    return bound.height() + 1 + 38 + 20 + 44 + 20;
}

void ZQPRechargeStudyCoinCollectionFooterView::layoutSubviews()
{
    ui::CollectionReusableView::layoutSubviews();
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    const double width = bounds().width();
    const double height = bounds().height();
    _sumPriceLabel->setFrame(ui::Rect(margin, 0, width - 2 * margin, kSumHeight));
    // In a footer 183 points high the notice starts at 39 and gets 183 - 64 - 19 - 20 = 80 points,
    // ending at 119, exactly where the button begins.
    _descriptionLabel->setFrame(
        ui::Rect(margin, kSumHeight + 20, width - 2 * margin, height - 64 - kSumHeight - 20));
    _purchaseBtn->setFrame(ui::Rect(width / 2 - 125, height - 44 - 20, 250, 44));
}
