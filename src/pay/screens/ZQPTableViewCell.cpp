/*
 * Places an image, a name and a sub text in one row, using only the views that their getters have
 * already made. The layout moves one x position from the left margin to the right, past each view
 * and a gap. A size set for the image or the name wins over measuring; otherwise the name and the
 * sub text share the width left after the image.
 */
#include "pay/screens/ZQPTableViewCell.h"

#include "pay/screens/UILabelzqpUtil.h"
#include "pay/screens/ZQPEnableImageView.h"
#include "pay/screens/ZQPEnableLabel.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/TableView.h"
#include <algorithm>

namespace {

ZQPEnableLabel *zqpCellLabel(const ui::Font &font, const ui::Color &color)
{
    auto *label = new ZQPEnableLabel();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    label->setAdjustsFontSizeToFitWidth(true);
    return label;
}

// Both sides must be 0: a size with only one side at 0 counts as set and is used as it stands.
bool zqpIsZeroSize(const ui::Size &size)
{
    return size.width() == 0 && size.height() == 0;
}

}  // namespace

ZQPTableViewCell::ZQPTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{ }

ZQPEnableImageView *ZQPTableViewCell::zqpImageView()
{
    if (!_zqpImageView)
        _zqpImageView = new ZQPEnableImageView();
    contentView()->addSubview(_zqpImageView);
    return _zqpImageView;
}

ZQPEnableLabel *ZQPTableViewCell::zqpNameLabel()
{
    if (!_zqpNameLabel) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _zqpNameLabel = zqpCellLabel(look->midFont(), look->darkTextColor());
    }
    contentView()->addSubview(_zqpNameLabel);
    return _zqpNameLabel;
}

ZQPEnableLabel *ZQPTableViewCell::zqpSubLabel()
{
    if (!_zqpSubLabel) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _zqpSubLabel = zqpCellLabel(look->smallFont(), look->lightTextColor());
    }
    contentView()->addSubview(_zqpSubLabel);
    return _zqpSubLabel;
}

void ZQPTableViewCell::setZqpUnabled(bool unabled)
{
    _zqpUnabled = unabled;
    // Going through the getters makes the missing views, so all three take part in the layout from
    // here on. An image view with neither an image nor a set size is 0 wide, yet still moves the
    // texts right by the gap.
    zqpNameLabel()->setZqpUnable(unabled);
    zqpImageView()->setZqpUnable(unabled);
    zqpSubLabel()->setZqpUnable(unabled);
}

ui::View *ZQPTableViewCell::unableView()
{
    if (!_unableView) {
        _unableView = new ui::View();
        _unableView->setBackgroundColor(
            ZQPUIApperance::shareInstance()->lightTextColor().withAlpha(0.5));
    }
    return _unableView;
}

void ZQPTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    const double h = height();
    double x = margin;

    if (_zqpImageView) {
        ui::Size size = _imageSize;
        if (zqpIsZeroSize(size) && !_zqpImageView->image().isNull())
            size = _zqpImageView->image().size();
        _zqpImageView->setFrame(ui::Rect(x, (h - size.height()) / 2, size.width(), size.height()));
        x += size.width() + kZQPCellGap;
    }

    // Measured before the name is placed, because the name's width depends on it; 0 without a sub
    // label.
    double sub = _zqpSubLabel ? UILabelzqpUtil::zqp_labelMaxWidth(_zqpSubLabel) : 0;

    if (_zqpNameLabel) {
        ui::Size size = _nameSize;
        // A name size set by the screen skips the sharing below, and the sub text then keeps its
        // full measured width.
        if (zqpIsZeroSize(size) && !_zqpNameLabel->text().isEmpty()) {
            const double available = contentView()->width() - x - margin;
            double name
                = std::min(double(UILabelzqpUtil::zqp_labelMaxWidth(_zqpNameLabel)), available);
            // With 300 available, a name of 250 and a sub text of 80 need 340 with the gap: the
            // sub text keeps 80 and the name gets 210. A name of 200 and a sub text of 150 need
            // 360: the sub text is cut to 90 and the name keeps 200. A name that fills all 300
            // leaves a long sub text 0 and ends at 290.
            if (sub > 0 && sub + name + kZQPCellGap > available) {
                // A short sub text keeps its width and the name gives way; a long one is cut
                // to what the name leaves, and to nothing (not below) when the name fills it.
                if (sub > kZQPSubKeptWidth)
                    sub = std::max(available - name - kZQPCellGap, 0.0);
                name = available - sub - kZQPCellGap;
            }
            size = ui::Size(name, h);
        }
        _zqpNameLabel->setFrame(ui::Rect(x, (h - size.height()) / 2, size.width(), size.height()));
        x += size.width() + kZQPCellGap;
    }

    if (_zqpSubLabel)
        _zqpSubLabel->setFrame(ui::Rect(x, 0, sub, h));
}
