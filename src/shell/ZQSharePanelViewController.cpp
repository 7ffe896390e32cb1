/*
 * Shows share items in a grid and sizes its own view to fit them. The host sets style, width and
 * count per row first, since viewDidLoad() fixes the grid's layout from them and later changes do
 * not reach it; setItems() then stores the list, resizes the view and reloads. The grid calls back
 * into this object for its cells and taps, and a tap runs the item's own click handler. Closing is
 * left to the host, through the cancel block or those handlers.
 */
#include "shell/ZQSharePanelViewController.h"

#include "framework/CusAlertView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "framework/ZQShareItem.h"
#include "framework/ZQShareItemCell.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <cmath>

// Starts with the alert's width for the current orientation; a host wanting another width calls
// setContentWidth() before the view loads.
ZQSharePanelViewController::ZQSharePanelViewController(QObject *parent)
    : ui::ViewController(parent),
      _contentWidth(
          CusAlertView::frameForOrientation(ui::Application::shared().statusBarOrientation())
              .width())
{ }

ZQSharePanelViewController::~ZQSharePanelViewController()
{
    // The grid outlives this part of the object while the base deletes the view.
    if (_collectionView) {
        // The grid was given this object as data source and delegate in viewDidLoad(), so both are
        // cleared before it can call into a half-destroyed panel.
        _collectionView->setDataSource(nullptr);
        _collectionView->setDelegate(nullptr);
    }
}

double ZQSharePanelViewController::itemSpacing() const
{
    // A row of n items has n + 1 gaps. For 4 items in 375 points: (375 - 256) / 5 = 23.8, cut to
    // 23, so the row takes 371. Rounding up to 24 would need 376 and push the fourth item to the
    // next line. The width must be at least n × 64, or the spacing turns negative.
    return std::floor((_contentWidth - _countPerRow * kItemWidth) / (_countPerRow + 1));
}

void ZQSharePanelViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    ui::View *root = view();
    root->setBackgroundColor(ui::Color::clear());

    const double spacing = itemSpacing();
    ui::CollectionViewFlowLayout layout;
    layout.scrollDirection = ui::CollectionViewFlowLayout::ScrollDirection::Vertical;
    layout.itemSize = ui::Size(kItemWidth, kItemHeight);
    layout.minimumLineSpacing = spacing;
    layout.minimumInteritemSpacing = spacing;
    layout.sectionInset = ui::EdgeInsets{spacing, spacing, spacing, spacing};
    auto *grid = new ui::CollectionView(root->bounds(), layout, root);
    grid->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    grid->setBounces(false);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setShowsHorizontalScrollIndicator(false);
    grid->setBackgroundColor(ui::Color::clear());
    grid->registerCell(kCellIdentifier, [] { return new ZQShareItemCell(); });
    grid->setDataSource(this);
    grid->setDelegate(this);
    _collectionView = grid;

    // The alert form ends here: its host brings a cancel button of its own.
    if (_style != kStyleSheet)
        return;
    auto *cancel = new ui::Button(ui::Button::Type::Custom, root);
    cancel->setFrame(ui::Rect(kCancelMargin, root->frame().height() - kCancelHeight - kCancelMargin,
        root->frame().width() - 2 * kCancelMargin, kCancelHeight));
    // The flexible top margin keeps the button at the bottom edge when setItems() later changes
    // the height of the view.
    cancel->setAutoresizingMask(ui::View::kFlexibleTopMargin | ui::View::kFlexibleWidth);
    cancel->setTitle(kCancelTitle);
    cancel->setTitleColor(UIColorQMConstant::zq_gray_500());
    cancel->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
    cancel->titleLabel()->setFont(ui::Font::system(17));
    cancel->setBackgroundImage(UIImageutils::imageWithBorderColor(
        UIColorQMConstant::zq_gray_200(), ui::Color::white(244.0 / 255), 2));
    cancel->setBackgroundImage(UIImageutils::imageWithBorderColor(UIColorQMConstant::zq_gray_300(),
                                   ui::Color::white(230.0 / 255), 2),
        ui::Control::kHighlighted);
    cancel->addTarget(
        this, [this](ui::Control *) { cancelAction(); }, ui::Control::kTouchUpInside);
    _cancelBtn = cancel;
}

double ZQSharePanelViewController::heightForItems(const QList<ItemPtr> &items) const
{
    const qsizetype count = items.size();
    // Rounds up to whole rows: with 4 per row, 5 items give (5 + 3) / 4 = 2 and 8 items also give
    // 2. An empty list gives no rows, leaving one spacing and the bottom room.
    const qsizetype rows = (count + _countPerRow - 1) / _countPerRow;
    // Unlike the grid's own spacing this one is not cut to whole points.
    const double spacing = (_contentWidth - _countPerRow * kItemWidth) / (_countPerRow + 1);
    // In the sheet form 8 items at a width of 375 need 2 × 65 + 3 × 23.8 + 64 = 265.4. The 64 is
    // the cancel button's 44 with a margin of 10 above and below.
    return rows * kItemHeight + (rows + 1) * spacing
        + (_style == kStyleSheet ? kSheetBottom : kAlertBottom);
}

void ZQSharePanelViewController::setItems(const QList<ItemPtr> &items)
{
    // Stored before the reload below, which makes the grid ask this object for the count and the
    // cells.
    _items = items;
    ui::View *root = view();
    const ui::Rect frame = root->frame();
    root->setFrame(ui::Rect(frame.x(), frame.y(), _contentWidth, heightForItems(items)));
    if (_collectionView) {
        _collectionView->setFrame(root->bounds());
        _collectionView->reloadData();
    }
}

void ZQSharePanelViewController::cancelAction()
{
    if (_cancelBlock)
        _cancelBlock();
}

void ZQSharePanelViewController::jumpToShow()
{
    if (!_collectionView)
        return;
    const QList<ui::CollectionViewCell *> cells = _collectionView->visibleCells();
    for (ui::CollectionViewCell *cell : cells) {
        // A cell without a valid index path is left as it is, fully visible.
        const int i = _collectionView->indexPathForCell(cell).item();
        if (i < 0)
            continue;
        const int perRow = int(_countPerRow);
        cell->setAlpha(0);
        ui::AnimationOptions options;
        options.duration = 0.2;
        // Odd columns start 0.1 s after even ones, and each row 0.1 s after the row above. With 4
        // per row, item 0 waits 0.1 s, item 3 waits 0.2 s and item 5 waits (1 + 1) × 0.1 + 0.1 =
        // 0.3 s.
        options.delay = ((i % perRow) % 2 + i / perRow) * 0.1 + 0.1;
        options.beginFromCurrentState = true;
        QPointer<ui::CollectionViewCell> weakCell(cell);
        ui::animate(
            cell, options, [cell] { cell->setAlpha(1); },
            [weakCell](bool) {
                if (!weakCell)
                    return;
                // Read after the fade, so the hop starts from where the cell is now. A centre at
                // 100 goes 100, 96, 100, 96, 100 in 0.4 s; ending where it began, the cell does
                // not jump when the animation is removed.
                const double y = weakCell->center().y();
                ui::LayerAnimation hop = ui::LayerAnimation::keyframe(QStringLiteral("position.y"),
                    {QVariant(y), QVariant(y - 4), QVariant(y), QVariant(y - 4), QVariant(y)},
                    {0, 0.25, 0.5, 0.75, 1}, 0.4);
                hop.curve = ui::Curve::Linear;
                hop.removedOnCompletion = true;
                weakCell->addAnimation(hop, QStringLiteral("jump"));
            });
    }
}

int ZQSharePanelViewController::numberOfItemsInSection(ui::CollectionView *, int)
{
    return int(_items.size());
}

ui::CollectionViewCell *ZQSharePanelViewController::cellForItemAtIndexPath(
    ui::CollectionView *collectionView, const ui::IndexPath &ip)
{
    // The cast holds because the factory registered under this identifier makes ZQShareItemCell
    // objects.
    auto *cell
        = static_cast<ZQShareItemCell *>(collectionView->dequeueReusableCell(kCellIdentifier, ip));
    cell->setItem(_items.value(ip.item()));
    return cell;
}

void ZQSharePanelViewController::didSelectItemAtIndexPath(
    ui::CollectionView *, const ui::IndexPath &ip)
{
    // A copy of the shared pointer, so the item and its handler stay alive even if the handler
    // leads to the list being replaced.
    const ItemPtr item = _items.value(ip.item());
    if (item && item->clickHandler())
        item->clickHandler()();
}
