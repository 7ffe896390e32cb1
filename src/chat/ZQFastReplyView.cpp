/*
 * Wraps a single table and answers its data source and delegate calls, passing cells, heights,
 * taps and swipes on to an optional owner. The row count comes from the array shared with the
 * owner, while the row contents come from the owner's cell or, failing that, from a plain default
 * cell. Because the array is shared, an owner that changes it in place must call load() for the
 * table to notice.
 */
#include "chat/ZQFastReplyView.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <algorithm>

ZQFastReplyView::ZQFastReplyView(const ui::Rect &frame, bool isCanLeftSlide, ui::View *superview)
    : ui::View(frame, superview), _isCanLeftSlide(isCanLeftSlide)
{
    _tableView = new ui::TableView(bounds(), ui::TableView::Style::Plain, this);
    _tableView->setAutoresizingMask(ui::View::kFlexibleHeight | ui::View::kFlexibleWidth);
    // The cells draw their own bottom line.
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setBackgroundView(nullptr);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
}

ZQFastReplyView::~ZQFastReplyView()
{
    // The table is a child and is destroyed after this body has run, so it is unhooked here to
    // keep it from calling back into a half-destroyed view. The weak pointer covers a table that
    // has already gone.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

void ZQFastReplyView::setInfoArray(const sys::ArrayPtr &infoArray)
{
    // A null array is replaced by an empty one because the row count and the default cell use
    // _infoArray without a check.
    _infoArray = infoArray ? infoArray : sys::Array::create();
    _tableView->reloadData();
}

void ZQFastReplyView::load()
{
    _tableView->reloadData();
}

QList<ui::Button *> ZQFastReplyView::rightButtons()
{
    auto make = [](const QString &title, const ui::Color &color) {
        auto *button = new ui::Button(ui::Button::Type::Custom);
        button->setObjectName(title);
        button->setTitle(title);
        button->setTitleColor(ui::Color::whiteColor());
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setBackgroundColor(color);
        // The button is as wide as its fitted title plus 30, but at least 74: a fitted width of 30
        // gives 74, one of 50 gives 80.
        const double w
            = std::max(74.0, button->sizeThatFits(ui::Size(1000, kDefaultRowHeight)).width() + 30);
        button->setFrame(ui::Rect(0, 0, w, kDefaultRowHeight));
        return button;
    };
    // The order must agree with kEditIndex and kDeleteIndex, since owners tell the buttons apart
    // by index alone.
    return {make(kEditTitle, ui::Color::rgba(0.78, 0.78, 0.80, 1.0)),
        make(kDeleteTitle, ui::Color::rgba(1.0, 0.231, 0.188, 1.0))};
}

int ZQFastReplyView::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_infoArray->count());
}

ui::TableViewCell *ZQFastReplyView::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    if (_delegate) {
        if (ui::TableViewCell *cell = _delegate->fastReplyViewWith(this, tableView, indexPath))
            return cell;
    }
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, kCellIdentifier);
        // Buttons are attached once, when the cell is made; a recycled cell still carries them.
        if (_isCanLeftSlide)
            cell->setRightSwipeButtons(rightButtons());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    }
    cell->textLabel()->setFont(ui::Font::system(15));
    cell->textLabel()->setNumberOfLines(0);
    cell->textLabel()->setText(_infoArray->at(indexPath.row).toString());
    return cell;
}

double ZQFastReplyView::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (_delegate) {
        const double h = _delegate->fastReplyViewWithHeightForRowAtIndexPath(this, indexPath);
        // Zero counts as an answer and collapses the row, as for a blank reply; only a negative
        // height falls back to the default.
        if (h >= 0)
            return h;
    }
    return kDefaultRowHeight;
}

void ZQFastReplyView::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    if (_delegate)
        _delegate->fastReplyViewWithDidSelectRowAtIndexPath(this, indexPath);
}

void ZQFastReplyView::didTriggerSwipeButton(ui::TableView *, ui::TableViewCell *cell, int index)
{
    // Only the buttons this view hands out exist, and only when swiping is allowed.
    if (_isCanLeftSlide && _delegate)
        _delegate->fastReplyViewSwipeWithCell(cell, index);
}

void ZQFastReplyView::layoutSubviews()
{
    ui::View::layoutSubviews();
    _tableView->setFrame(bounds());
}
