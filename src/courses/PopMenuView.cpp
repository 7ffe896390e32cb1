/*
 * Sizes a column of fixed-height rows from its titles, places it beside an anchor point and
 * animates it in and out. The anchor and titles come in through the constructor, and the frame,
 * the table and the row count are derived from them. showinView puts the menu inside a full-screen
 * clear button, so that taps on either one lead to dismiss, which takes both away together. The
 * _closing flag lets an animated close run once and stops the opening animation from settling a
 * menu that is already shrinking.
 */
#include "courses/PopMenuView.h"

#include "framework/UIViewBorders.h"

#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <QPainter>

#include <algorithm>

namespace {

const QString kPopMenuCellIdentifier = QStringLiteral("cell");

}  // namespace

PopMenuView::PopMenuView(
    const ui::Point &point, const QStringList &titles, const QStringList &imageNames)
    : PopTipView(nullptr), _titleArray(titles), _imageArray(imageNames), _showPoint(point)
{
    setBackgroundColor(ui::Color::clear());
    setFrame(getViewFrame());
    addSubview(tableView());
}

PopMenuView::~PopMenuView() = default;

ui::Rect PopMenuView::frameFor(const ui::Point &point, qint64 rows, const ui::Size &screen)
{
    const double height = double(rows) * kRowHeight;
    // Centred on the anchor, then pushed inside the margins. On a screen 320 wide, x 20 gives -26
    // and is raised to 5, while x 300 gives 254, whose right edge of 346 passes 315, so left
    // becomes 223.
    double left = std::max(kScreenMargin, point.x() - kMenuWidth / 2);
    if (left + kMenuWidth > screen.width() - kScreenMargin)
        left = screen.width() - kMenuWidth - kScreenMargin;
    // Three rows are 114 high: at y 500 on a screen 568 high they would end at 614, so the menu
    // moves up to 386 and ends at the anchor. Touching the bottom exactly also flips it.
    const double top = point.y() + height < screen.height() ? point.y() : point.y() - height;
    return ui::Rect(left, top, kMenuWidth, height);
}

ui::Rect PopMenuView::getViewFrame() const
{
    return frameFor(_showPoint, _titleArray.size(), ui::Screen::size());
}

PopMenuViewDelegate *PopMenuView::delegate() const
{
    // The base class stores the delegate under its own type; one that is not a PopMenuViewDelegate
    // comes back as null, and callers must check for that.
    return dynamic_cast<PopMenuViewDelegate *>(PopTipView::delegate());
}

ui::TableView *PopMenuView::tableView()
{
    if (!_tableView) {
        auto *table = new ui::TableView(
            ui::Rect(0, 0, kMenuWidth, double(_titleArray.size()) * kRowHeight));
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        table->setBounces(false);
        // Scrolling can be off because the table is as high as all its rows together.
        table->setScrollEnabled(false);
        table->setBackgroundColor(ui::Color::clear());
        table->setCornerRadius(2);
        table->setClipsToBounds(true);
        table->setDataSource(this);
        table->setDelegate(this);
        _tableView = table;
    }
    return _tableView;
}

void PopMenuView::showinView(ui::View *view)
{
    if (!view)
        view = ui::Application::shared().keyWindow();
    if (!view)
        return;
    _closing = false;
    auto *button = new ui::Button(ui::Button::Type::Custom, view);
    button->setFrame(ui::Screen::bounds());
    button->setBackgroundColor(ui::Color::clear());
    // The button's handler and the animation's end can run after the menu is gone, so they hold a
    // guarded pointer.
    QPointer<PopMenuView> self(this);
    button->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                self->dismiss();
        },
        ui::Control::kTouchUpInside);
    button->addSubview(this);
    _dismissButton = button;
    setTransform(ui::Transform());
    // The anchor point is the tap as a fraction of the frame: x 300 in a frame starting at 223
    // gives 77/92, about 0.84, and y is 0 when opening downward or 1 when opening upward. With no
    // titles the height is 0, hence the check before dividing.
    const ui::Rect frame = getViewFrame();
    setFrame(frame);
    // Grows out of the anchor and shrinks back into it.
    setAnchorPoint(ui::Point((_showPoint.x() - frame.x()) / frame.width(),
        frame.height() > 0 ? (_showPoint.y() - frame.y()) / frame.height() : 0));
    setAlpha(0);
    setTransform(ui::makeScale(0.1, 0.1));
    ui::animate(
        this, kOpenSeconds,
        [this] {
            setAlpha(1);
            setTransform(ui::makeScale(1.05, 1.05));
        },
        [self](bool) {
            // A close begun during the opening has its own scale running, which the settling step
            // must not undo.
            if (!self || self->_closing)
                return;
            ui::animate(self, kSettleSeconds, [self] { self->setTransform(ui::makeScale(1, 1)); });
        });
}

void PopMenuView::dismiss(bool animated)
{
    if (_closing)
        return;
    // Copied out of the menu, so that the end of the animation can still remove the button if the
    // menu has gone first.
    QPointer<ui::Button> button = _dismissButton;
    if (!animated) {
        if (button)
            button->deleteLater();
        // Deletion is deferred because this may be running inside a touch handler of the button or
        // the menu.
        removeFromSuperview();
        deleteLater();
        return;
    }
    _closing = true;
    QPointer<PopMenuView> self(this);
    ui::animate(
        this, kCloseSeconds,
        [this] {
            setAlpha(0);
            setTransform(ui::makeScale(0.1, 0.1));
        },
        [self, button](bool) {
            if (button)
                button->deleteLater();
            if (self) {
                self->removeFromSuperview();
                self->deleteLater();
            }
        });
}

int PopMenuView::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_titleArray.size());
}

ui::TableViewCell *PopMenuView::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kPopMenuCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, kPopMenuCellIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        cell->contentView()->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setTextColor(ui::Color::whiteColor());
        cell->textLabel()->setFont(ui::Font::system(14));
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        // Added where the cell is made and not on reuse, otherwise borders would pile up on a
        // recycled cell.
        UIViewBorders::addBottomBorderWithHeight(cell, 0.5, ui::Color::rgb(221, 221, 221));
    }
    cell->textLabel()->setText(_titleArray.value(ip.row));
    return cell;
}

double PopMenuView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void PopMenuView::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, false);
    // The delegate hears of the choice while the menu still exists. If it starts an animated close
    // itself, the call below returns at once.
    if (PopMenuViewDelegate *d = delegate())
        d->didSelectedRowAtIndex(ip.row);
    dismiss(true);
}

void PopMenuView::touchesEnded(const ui::Touch &touch)
{
    // Not the tip's own dismissal: the menu goes together with the button behind it.
    ui::View::touchesEnded(touch);
    dismiss(true);
}

void PopMenuView::draw(QPainter &painter, const ui::Rect &)
{
    // The darkness is painted here over a clear background, so the row texts stay fully opaque.
    QColor fill(Qt::black);
    fill.setAlphaF(0.8);
    painter.fillRect(QRectF(0, 0, width(), height()), fill);
}
