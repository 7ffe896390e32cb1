/*
 * Lays out a table row of icon, title and check mark once, in the constructor, and refills it
 * whenever setModel is called, either for a saved card or, given null, as the row that adds one.
 * Each setModel ends in updateConstraints, which fits the check mark's size to the image just set.
 * The pale look is a separate flag handed on to the three subviews, so whoever reuses a cell has
 * to set both.
 */
#include "pay/screens/ZQPSelectCardCell.h"

#include "kit/UIViewZQCKBorders.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPUIApperance.h"
#include "sys/Format.h"

#include <QUrl>

ZQPSelectCardCell::ZQPSelectCardCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::View *content = contentView();
    _iconImgView = new ZQPEnableImageView(ui::Image(), content);
    _titleLbl = new ZQPEnableLabel(ui::Rect(), content);
    _selectImgView = new ZQPEnableImageView(ui::Image(), content);
    _titleLbl->setFont(look->smallFont());
    _titleLbl->setBackgroundColor(ui::Color::clear());
    _titleLbl->setTextColor(look->darkTextColor());
    UIViewZQCKBorders::zqck_addTopBorderWithHeight(content, 0.5, look->lightLineColor());

    // Local copies let the layout lambdas capture plain pointers instead of this.
    ZQPEnableImageView *icon = _iconImgView;
    icon->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(content).offset(10);
        m.centerY().equalTo(content);
        m.width().equalTo(17);
        m.height().equalTo(17);
    });
    ZQPEnableImageView *check = _selectImgView;
    // No width or height here: they depend on the image and are installed by updateConstraints.
    check->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.trailing().equalTo(content).offset(-15);
        m.centerY().equalTo(content);
    });
    // A long card name stops short of the check mark.
    _titleLbl->makeConstraints([content, icon, check](ui::layout::ConstraintMaker &m) {
        // The title begins 10 + 17 + 5 = 32 points from the leading edge, whether or not a logo is
        // present, because the icon's width is fixed.
        m.leading().equalTo(icon, ui::layout::Attr::Trailing).offset(5);
        m.centerY().equalTo(content);
        m.trailing().lessThanOrEqualTo(check, ui::layout::Attr::Leading).offset(-5);
    });
}

// setModel does not touch this flag, so a reused cell keeps the old value until this is called
// again.
void ZQPSelectCardCell::setZqpUnabled(bool unabled)
{
    _zqpUnabled = unabled;
    _iconImgView->setZqpUnable(unabled);
    _titleLbl->setZqpUnable(unabled);
    _selectImgView->setZqpUnable(unabled);
}

void ZQPSelectCardCell::setModel(const std::shared_ptr<ZQPPayCardModel> &card, qint64 currCardId)
{
    if (card) {
        // Clears the logo explicitly, since a reused cell would otherwise go on showing the
        // previous card's.
        if (card->iconUrl.isEmpty())
            _iconImgView->setImage(ui::Image());
        else
            _iconImgView->setImageWithUrl(QUrl(card->iconUrl));
        _titleLbl->setText(sys::format(QStringLiteral("%@ %@"), card->title, card->cardNo));
        // Undoes the hiding left by an earlier use as the add row.
        _selectImgView->setHidden(false);
        _selectImgView->setImage(UIImagezqp::zqp_imageNamed(card->cardId == currCardId
                ? QStringLiteral("zqp_pay_check_press")
                : QStringLiteral("zqp_pay_check_nor")));
    } else {
        _iconImgView->setImage(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_pay_add_grey")));
        _titleLbl->setText(kAddCardTitle);
        // The check mark is hidden but keeps its image and its place in the layout, so the title's
        // trailing limit still applies.
        _selectImgView->setHidden(true);
    }
    // Has to follow the image changes above, as the size is read from the current image.
    updateConstraints();
}

void ZQPSelectCardCell::updateConstraints()
{
    // The old size must go first, or two different fixed widths would be in force together. On the
    // first call the list is empty and nothing is removed.
    for (const ui::layout::ConstraintPtr &constraint : _constraintsList)
        constraint->uninstall();
    const ui::Size size = _selectImgView->image().size();
    _constraintsList = _selectImgView->makeConstraints([size](ui::layout::ConstraintMaker &m) {
        m.width().equalTo(size.width());
        m.height().equalTo(size.height());
    });
}
