/*
 * Opens a small menu under a control and reports the tapped row once the menu has faded out.
 * Opening measures the titles, lets geometryFor place menu, arrow and table, and puts a
 * transparent touch catcher into the host with the menu above it. Row taps and touches on the
 * catcher both end in the three-argument hide, which clears _show at once and takes the views away
 * when the fade is over. _show therefore tells a closing menu from one that was opened again
 * during its fade.
 */
#include "framework/ZQPopoverView.h"

#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"
#include "ui/Window.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr double kPopoverExtraWidth = 70;
constexpr double kPopoverScreenMargin = 30;
constexpr double kPopoverEdgeGap = 5;
constexpr double kPopoverTitleSize = 14;
constexpr double kPopoverCornerRadius = 3;
constexpr double kPopoverBandInset = 2;

ui::Color popoverSeparatorColor()
{
    return ui::Color::rgb(109, 109, 110);
}

ui::Color popoverBandColor()
{
    return ui::Color::rgb(45, 45, 45);
}
}  // namespace

PopoverArrow::PopoverArrow(const ui::Rect &frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

void PopoverArrow::setBorderColor(const std::optional<ui::Color> &color)
{
    _borderColor = color;
    setNeedsDisplay();
}

void PopoverArrow::setFillColor(const std::optional<ui::Color> &color)
{
    _fillColor = color;
    setNeedsDisplay();
}

// Draws an upward triangle as wide and high as the rect: for 14 by 7 it runs from (0, 7) over the
// tip (7, 0) to (14, 7). The path stays open, so the fill covers the whole triangle while the
// border follows just the two slopes and leaves no line along the base, where the table begins.
void PopoverArrow::draw(QPainter &painter, const ui::Rect &rect)
{
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    path.moveTo(rect.x(), rect.y() + h);
    path.lineTo(rect.x() + w / 2, rect.y());
    path.lineTo(rect.x() + w, rect.y() + h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (_fillColor)
        painter.fillPath(path, _fillColor->toQColor());
    if (_borderColor) {
        QPen pen(_borderColor->toQColor());
        pen.setWidthF(1);
        painter.strokePath(path, pen);
    }
    painter.restore();
}

PopoverItem::PopoverItem(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setUpView();
    setSelectionStyle(SelectionStyle::None);
}

void PopoverItem::setUpView()
{
    _hightView = new ui::View(ui::Rect(), this);
    _hightView->setBackgroundColor(ui::Color::clear());
    ui::View *cell = this;
    _hightView->makeConstraints([cell](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(cell).offset(kPopoverBandInset);
        m.left().equalTo(cell).offset(0);
        m.bottom().equalTo(cell).offset(-kPopoverBandInset);
        m.right().equalTo(cell).offset(0);
    });
    // The band goes behind the text and the icon, which would otherwise be covered while the row
    // is pressed. In a row of 44 points it is 40 high.
    sendSubviewToBack(_hightView);
}

void PopoverItem::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // This band is the pressed look of the row, as the constructor turns the selection style off.
    _hightView->setBackgroundColor(highlighted ? popoverBandColor() : ui::Color::clear());
}

ZQPopoverView::ZQPopoverView(const ui::Rect &frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    _arrowView = new PopoverArrow(ui::Rect());
    addSubview(_arrowView);
    _arrowView->setFillColor(menuColor());
    // The table is created by this call and placed under the arrow. tableView() itself gives it no
    // superview, so this line is what puts it into the menu.
    insertSubviewBelow(tableView(), _arrowView);
}

ZQPopoverView::~ZQPopoverView()
{
    // The touch catcher lives in the host; it must not outlive the menu it closes.
    delete _backgroundView.data();
}

ui::TableView *ZQPopoverView::tableView()
{
    if (_tableView)
        return _tableView;
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    _tableView->setRowHeight(kRowHeight);
    _tableView->setBackgroundColor(menuColor());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    _tableView->setSeparatorColor(popoverSeparatorColor());
    // Scrolling can stay off because showFromView makes the table as high as all its rows
    // together.
    _tableView->setScrollEnabled(false);
    _tableView->setShowsVerticalScrollIndicator(false);
    _tableView->setTableFooterView(new ui::View(ui::Rect()));
    _tableView->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
    _tableView->setCornerRadius(kPopoverCornerRadius);
    // cellForRowAtIndexPath dequeues by this identifier and counts on getting a cell back, so the
    // class has to be registered before the first reload.
    _tableView->registerClass<PopoverItem>(QString::fromLatin1(kPopoverCellIdentifier));
    return _tableView;
}

void ZQPopoverView::layoutSubviews()
{
    ui::View::layoutSubviews();
    tableView()->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
    tableView()->setCornerRadius(kPopoverCornerRadius);
}

// Centres the menu on the control, then shifts it left if it would pass the right margin. Example:
// a title of 80 gives a width of 150; a control centred at 340 on a screen of 375 would put the
// right edge at 415, which is 45 beyond 370, so x goes from 265 to 220.
ZQPopoverView::Geometry ZQPopoverView::geometryFor(double widestTitle, const ui::Rect &control,
    double offsetY, double tableHeight, double screenWidth)
{
    const double cx = control.center().x();
    const double w = std::min(widestTitle + kPopoverExtraWidth, screenWidth - kPopoverScreenMargin);
    double x = cx - w / 2;
    // Keeps 5 points from both screen edges, moving the menu but not the arrow's target.
    if (cx + w / 2 > screenWidth - kPopoverEdgeGap)
        x -= (cx + w / 2) - (screenWidth - kPopoverEdgeGap);
    if (cx - w / 2 < -kPopoverEdgeGap)
        x += (w / 2 - cx) + kPopoverEdgeGap;
    const double y = control.y() + control.height() + offsetY;
    Geometry g;
    g.menu = ui::Rect(x, y, w, tableHeight + kArrowHeight);
    // The arrow's x is relative to the menu, so it undoes the shift: with the centre at 340 and x
    // at 220 it starts at 113, and its tip is at 120, which is 340 in the host.
    g.arrow = ui::Rect(cx - x - kArrowWidth / 2, 0, kArrowWidth, kArrowHeight);
    g.table = ui::Rect(0, kArrowHeight, w, tableHeight);
    return g;
}

void ZQPopoverView::showFromView(ui::View *view, ui::View *host, const SelectedBlock &selected)
{
    if (_show) {
        hide();
        return;
    }
    if (!view || !host) {
        sys::logWarning("app", "a popover menu has no control or no view to open in");
        return;
    }
    _show = true;
    if (selected)
        _selectedBlock = selected;

    // A catcher can still be here when the menu is opened during its closing fade: the end of that
    // fade sees _show set and deletes nothing.
    delete _backgroundView.data();
    _backgroundView = new ui::Control(host->bounds());
    _backgroundView->setBackgroundColor(ui::Color::clear());
    _backgroundView->setUserInteractionEnabled(true);
    // hide() takes the fading path, so the catcher is deleted from the end of the fade and not
    // directly in its own callback.
    _backgroundView->addTarget(
        this, [this](ui::Control *) { hide(); }, ui::Control::kTouchDown);
    host->addSubview(_backgroundView);

    ui::TableView *table = tableView();
    // The table is reused between openings, and setMenuTitles and setIcons do not refresh it, so
    // it is reloaded here.
    table->reloadData();

    // The menu becomes a subview of the host, so the control's rectangle is needed in the host's
    // coordinates.
    const ui::Rect control = view->convertRectTo(view->bounds(), host);
    const ui::Font font = ui::Font::system(kPopoverTitleSize);
    double widest = 0;
    for (const QString &title : std::as_const(_menuTitles))
        widest = std::max(widest, ui::singleLineSize(title, font).width());
    const double tableHeight = double(_menuTitles.size()) * kRowHeight;
    const Geometry g
        = geometryFor(widest, control, _offsetY, tableHeight, ui::Screen::size().width());
    setFrame(g.menu);
    _arrowView->setFrame(g.arrow);
    table->setFrame(g.table);

    // Above the catcher, the menu receives the touches on its rows; below it, a tap on a row would
    // just close the menu.
    host->insertSubviewAbove(this, _backgroundView);
    setAlpha(0);
    ui::animate(this, kShowDuration, [this] { setAlpha(1); });
}

void ZQPopoverView::showFromView(ui::View *view, const SelectedBlock &selected)
{
    showFromView(view, ui::Application::shared().keyWindow(), selected);
}

void ZQPopoverView::hide()
{
    hide(true);
}

void ZQPopoverView::hide(bool animated)
{
    hide(animated, {});
}

void ZQPopoverView::hide(bool animated, const std::function<void()> &completion)
{
    // Cleared before the fade starts, so that a showFromView call during the fade opens the menu
    // and is not taken for a second close.
    _show = false;
    auto finish = [this, completion] {
        // A fade that ends after the menu was opened again leaves the new opening alone.
        if (!_show) {
            delete _backgroundView.data();
            removeFromSuperview();
        }
        // The completion also runs when the menu was opened again in the meantime, so a row tapped
        // before that is still reported.
        if (completion)
            completion();
    };
    if (!animated) {
        setAlpha(0);
        finish();
        return;
    }
    // Dropped with the menu: a menu gone by the end of the fade reports nothing.
    ui::animate(
        this, kHideDuration, [this] { setAlpha(0); }, [finish](bool) { finish(); });
}

int ZQPopoverView::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_menuTitles.size());
}

ui::TableViewCell *ZQPopoverView::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell
        = table->dequeueReusableCell(QString::fromLatin1(kPopoverCellIdentifier), ip);
    cell->setBackgroundColor(ui::Color::clear());
    cell->textLabel()->setFont(ui::Font::system(kPopoverTitleSize));
    cell->textLabel()->setTextColor(ui::Color::whiteColor());
    cell->textLabel()->setText(_menuTitles.value(ip.row));
    // A reused cell may still carry the icon of another row, so a row without one gets an empty
    // image.
    cell->imageView()->setImage(ip.row < _icons.size() ? _icons.at(ip.row) : ui::Image());
    return cell;
}

void ZQPopoverView::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &)
{
    cell->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
}

void ZQPopoverView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    // The row is copied because the index path is a reference that need not outlive this call,
    // while the report waits for the fade. _selectedBlock is read at that later moment, so a
    // callback set during the fade is the one that gets the row.
    const int row = ip.row;
    hide(true, [this, row] {
        if (_selectedBlock)
            _selectedBlock(row);
    });
}
