/*
 * Sizes a table and its background picture from the number of titles, serves the table's rows and
 * turns a tap into one delegate call followed by removal. The arrow, titles, selection and picture
 * name are read when showView runs, so they have to be set before it. Row taps and outside touches
 * take the same way out: the delegate is told first, then close() takes the view off screen and
 * has it deleted on a later turn of the event loop.
 */
#include "kit/XXYPoPoverView.h"

#include "api/UIColorQuillet.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/Touch.h"

XXYPoPoverView::XXYPoPoverView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{ }

XXYPoPoverView::~XXYPoPoverView()
{
    // The table is unhooked while this object is still whole, so it cannot call back into a view
    // being destroyed.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

XXYPoPoverViewDelegate *XXYPoPoverView::delegate() const
{
    // A QObject delegate that has died reads as null here. One that is not a QObject comes back as
    // stored, so it must outlive the view.
    return (_delegateGuarded && !_delegateGuard) ? nullptr : _delegate;
}

void XXYPoPoverView::setDelegate(XXYPoPoverViewDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    _delegateGuarded = _delegateGuard != nullptr;
}

void XXYPoPoverView::makeTable(const ui::Rect &frame)
{
    if (_tableView)
        return;
    _tableView = new ui::TableView(frame, ui::TableView::Style::Plain, this);
}

void XXYPoPoverView::showView(const ui::Point &point)
{
    _cellheight = 40;
    const double x = point.x();
    const double y = point.y();
    const auto count = _typeArray.size();
    if (_popverArrow == kArrowAbove) {
        // Four rows at most: three titles give 120, four give 160, five or more 161 with the rest
        // reached by scrolling. With three titles and y at 300 the table spans 180 to 300 and the
        // picture reaches 15 further down.
        if (count == 0)
            _tableViewHeight = 120;
        else if (count < 5)
            _tableViewHeight = count * _cellheight;
        else
            _tableViewHeight = 4 * _cellheight + 1;
        if (!_imageView)
            _imageView = new ui::ImageView(ui::Image(), this);
        _imageView->setImage(ui::Image::named(kAboveImageName).stretchable(0, 15));
        _imageView->setFrame(ui::Rect(x - 60, y - _tableViewHeight, 120, _tableViewHeight + 15));
        makeTable(ui::Rect(x - 60, y - _tableViewHeight, 120, _tableViewHeight));
    } else if (_popverArrow == kArrowBelow) {
        // Six rows at most: three titles give 121, six or more give 241.
        if (count == 0)
            _tableViewHeight = 160;
        else if (count < 7)
            _tableViewHeight = count * 40 + 1;
        else
            _tableViewHeight = 241;
        const QString name = _bgImageName.isEmpty() ? kBelowImageName : _bgImageName;
        if (!_imageView)
            _imageView = new ui::ImageView(ui::Image(), this);
        _imageView->setImage(ui::Image::named(name).stretchable(5, 10));
        // Centred in the view whatever x is: a view 320 wide puts the picture at 65 and the table
        // at 70, 180 wide.
        const ui::Rect image((width() - 190) / 2, y, 190, _tableViewHeight + 15);
        _imageView->setFrame(image);
        makeTable(ui::Rect(image.x() + 5, image.y() + 10, image.width() - 10, _tableViewHeight));
    } else {
        // Any other arrow value, the initial 0 included, builds nothing.
        return;
    }
    // The table stays above the picture however often the list is shown.
    bringSubviewToFront(_tableView);
    setBackgroundColor(ui::Color::clear());
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->reloadData();
    setAlpha(0);
    ui::animate(this, 0.4, [this] { setAlpha(1); });
    // A kept selection at or past the end of the titles is skipped.
    if (_selectIndexPath && _selectIndexPath->row < int(count))
        _tableView->selectRowAtIndexPath(
            *_selectIndexPath, true, ui::TableView::ScrollPosition::Top);
}

int XXYPoPoverView::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_typeArray.size());
}

double XXYPoPoverView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return _cellheight;
}

ui::TableViewCell *XXYPoPoverView::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kCellIdentifier);
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto *selected = new ui::View();
    selected->setBackgroundColor(UIColorQuillet::zq_colorWithARGB(0x6187DC));
    cell->setSelectedBackgroundView(selected);

    const double w = table->width();
    auto *line = new ui::View(ui::Rect(2, _cellheight - 1, w - 4, 1), cell->contentView());
    line->setBackgroundColor(ui::Color::white(1, 0.57));

    auto *label = new ui::Label(ui::Rect(2, 0, w - 4, _cellheight), cell->contentView());
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::system(20));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText(_typeArray.value(ip.row));
    label->setHighlightedTextColor(ui::Color::whiteColor());
    const bool isSelected = _selectIndexPath && _selectIndexPath->row == ip.row;
    label->setTextColor(isSelected ? ui::Color::whiteColor() : ui::Color::rgb(97, 135, 220));
    return cell;
}

void XXYPoPoverView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    _selectIndexPath = ip;
    // The delegate may delete this view during the call, so close() runs only if it is still
    // there.
    QPointer<XXYPoPoverView> self(this);
    if (XXYPoPoverViewDelegate *d = delegate())
        d->selectCellTypeid(ip.row, this);
    if (self)
        close();
}

void XXYPoPoverView::touchesBegan(const ui::Touch &touch)
{
    if (_tableView && _tableView->pointInside(touch.locationIn(_tableView)))
        return;
    QPointer<XXYPoPoverView> self(this);
    if (XXYPoPoverViewDelegate *d = delegate())
        d->selectCellTypeid(-1, nullptr);
    if (self)
        close();
}

void XXYPoPoverView::close()
{
    removeFromSuperview();
    // Not deleted at once, because the call can come from inside the table's own row callback.
    deleteLater();
}
