/*
 * Shows a section's title on the left and its done or not-done state, as text and icon, on the
 * right. The subviews are created by their getters at first use, and setInfo goes through these
 * getters to fill them. Layout reads the members directly and skips those that are still null.
 */
#include "institution/InitTaskSectionView.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

InitTaskSectionView::InitTaskSectionView(const QString &reuseIdentifier)
    : ui::TableViewHeaderFooterView(reuseIdentifier)
{ }

ui::Label *InitTaskSectionView::titleLbl()
{
    if (!_titleLbl) {
        _titleLbl = new ui::Label(ui::Rect(), contentView());
        _titleLbl->setFont(ui::Font::system(14));
        _titleLbl->setTextColor(ui::Color::black());
        // A subview created after a layout pass would otherwise keep its empty frame.
        setNeedsLayout();
    }
    return _titleLbl;
}

ui::ImageView *InitTaskSectionView::statusImgView()
{
    if (!_statusImgView) {
        _statusImgView = new ui::ImageView(ui::Image(), contentView());
        setNeedsLayout();
    }
    return _statusImgView;
}

ui::Label *InitTaskSectionView::statusLbl()
{
    if (!_statusLbl) {
        _statusLbl = new ui::Label(ui::Rect(), contentView());
        _statusLbl->setFont(ui::Font::system(12));
        _statusLbl->setTextColor(UIColorQMConstant::zq_gray_500());
        setNeedsLayout();
    }
    return _statusLbl;
}

void InitTaskSectionView::setInfo(const sys::Value &info, bool stateInfo)
{
    titleLbl()->setText(
        NSDictionaryJsonObject::stringValueForKey(info, kSectionTextKey, QString("")));
    statusLbl()->setText(stateInfo ? kDoneText : kNotDoneText);
    statusImgView()->setImage(ui::Image::named(stateInfo ? kDoneImageName : kNotDoneImageName));
    // Both label frames are derived from the width of their text, so new texts need a new layout
    // even when the view's size is unchanged.
    setNeedsLayout();
}

void InitTaskSectionView::layoutSubviews()
{
    ui::TableViewHeaderFooterView::layoutSubviews();
    const double w = width();
    if (_statusImgView)
        _statusImgView->setFrame(ui::Rect(w - 10 - 20, 10, 20, 20));
    if (_statusLbl) {
        const double statusWidth
            = NSStringutils::stringLengthWithFont(_statusLbl->text(), _statusLbl->font());
        // Placed from the right edge inwards: at a width of 320 the icon spans 290 to 310 and the
        // text ends at 285. The offset of 13 with height 14 centres it at 20, level with icon and
        // title.
        _statusLbl->setFrame(ui::Rect(w - 10 - 20 - 5 - statusWidth, 13, statusWidth, 14));
    }
    if (_titleLbl) {
        const double titleWidth
            = NSStringutils::stringLengthWithFont(_titleLbl->text(), _titleLbl->font());
        _titleLbl->setFrame(ui::Rect(10, 10, titleWidth, 20));
    }
}
