/*
 * Shows one instalment plan in a collection cell, with the repayment line above the interest line.
 * Filling the cell sets the texts, returns it to the plain colours and asks for a layout, which
 * measures both labels again. The orange look is a separate step for the caller.
 */
#include "pay/screens/ZQPHuabaiCollectionViewCell.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPHuabaiModel.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/Label.h"

namespace {

const QString kPlainTextHex = QStringLiteral("#3d3d3d");
const QString kPlainDetailHex = QStringLiteral("#9d9e9e");
const QString kMarkedHex = QStringLiteral("#ff6c00");

}  // namespace

ZQPHuabaiCollectionViewCell::ZQPHuabaiCollectionViewCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    setCornerRadius(3);
    setBorderWidth(0.5);
    const ui::Font font = ZQPUIApperance::shareInstance()->midFont();
    _topLabel = new ui::Label(ui::Rect(), contentView());
    _topLabel->setFont(font);
    _topLabel->setTextAlignment(ui::TextAlignment::Center);
    _downLabel = new ui::Label(ui::Rect(), contentView());
    _downLabel->setFont(font);
    _downLabel->setTextAlignment(ui::TextAlignment::Center);
    setTextNormalColor();
}

void ZQPHuabaiCollectionViewCell::resetValueWithModel(const ZQPHuabaiDetailModel &model)
{
    // The arguments fill the markers in order: a repayment of 100.5 over 3 periods reads
    // ￥100.5x3期.
    _topLabel->setText(QStringLiteral("￥%1x%2期").arg(model.everyPerRepayment).arg(model.periods));
    _downLabel->setText(QStringLiteral("含利息￥%1/期").arg(model.everyPerFee));
    // A reused cell may still be orange from its last plan, so marking has to come after filling.
    setTextNormalColor();
    setNeedsLayout();
}

void ZQPHuabaiCollectionViewCell::setTextOrangeColor()
{
    const ui::Color orange = UIColorZQCKUtil::zqck_colorWithHexString(kMarkedHex);
    _topLabel->setTextColor(orange);
    _downLabel->setTextColor(orange);
    setBorderColor(orange);
    // Kept in step with the colours: each of the two colour methods sets the flag along with them.
    _marked = true;
}

void ZQPHuabaiCollectionViewCell::setTextNormalColor()
{
    _topLabel->setTextColor(UIColorZQCKUtil::zqck_colorWithHexString(kPlainTextHex));
    _downLabel->setTextColor(UIColorZQCKUtil::zqck_colorWithHexString(kPlainDetailHex));
    setBorderColor(UIColorZQCKUtil::zqck_colorWithHexString(kPlainTextHex));
    _marked = false;
}

void ZQPHuabaiCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double width = bounds().width();
    const ui::Size top = _topLabel->sizeThatFits(ui::Size(width, 0));
    const ui::Size down = _downLabel->sizeThatFits(ui::Size(width, 0));
    _topLabel->setFrame(ui::Rect(0, 12, width, top.height()));
    // Placed from the measured height of the upper label: if that is 17, this one starts at 12 +
    // 17 + 10 = 39.
    _downLabel->setFrame(ui::Rect(0, 12 + top.height() + 10, width, down.height()));
}
