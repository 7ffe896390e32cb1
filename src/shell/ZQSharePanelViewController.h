// The share panel: a grid of share targets (icon and name), with its own cancel button in the
// sheet form. Its height follows the number of targets.
#pragma once

#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class ZQShareItem;

class ZQSharePanelViewController final : public ui::ViewController,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegate {
    Q_OBJECT
public:
    using ItemPtr = std::shared_ptr<ZQShareItem>;  // the same as ZQShareItemPtr

    // 0: the sheet form with its cancel button; 1: the alert form without.
    enum Style : unsigned { kStyleSheet = 0, kStyleAlert = 1 };
    static inline const QString kCellIdentifier = QStringLiteral("ZQShareItemCell");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static constexpr double kItemWidth = 64;
    static constexpr double kItemHeight = 65;
    static constexpr double kCancelHeight = 44;
    static constexpr double kCancelMargin = 10;
    // Room under the grid: the cancel button's in the sheet form, a margin in the alert form.
    static constexpr double kSheetBottom = 64;
    static constexpr double kAlertBottom = 10;

    explicit ZQSharePanelViewController(QObject *parent = nullptr);
    ~ZQSharePanelViewController() override;

    const QList<ItemPtr> &items() const { return _items; }
    // Stores the list, sizes the panel for it and reloads the grid.
    void setItems(const QList<ItemPtr> &items);
    double heightForItems(const QList<ItemPtr> &items) const;
    // The spacing of the grid: between items, between lines and around the section.
    double itemSpacing() const;

    ui::CollectionView *collectionView() const { return _collectionView; }
    unsigned countPerRow() const { return _countPerRow; }
    void setCountPerRow(unsigned count) { _countPerRow = count ? count : 1; }
    double contentWidth() const { return _contentWidth; }
    void setContentWidth(double width) { _contentWidth = width; }
    unsigned style() const { return _style; }
    void setStyle(unsigned style) { _style = style; }
    const std::function<void()> &cancelBlock() const { return _cancelBlock; }
    void setCancelBlock(std::function<void()> block) { _cancelBlock = std::move(block); }
    bool isFirstShow() const { return _isFirstShow; }
    void setIsFirstShow(bool first) { _isFirstShow = first; }
    ui::Button *cancelBtn() const { return _cancelBtn; }

    void cancelAction();
    // A staggered fade-in and hop of the visible targets.
    void jumpToShow();

    // ui::CollectionViewDataSource / ui::CollectionViewDelegate
    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(
        ui::CollectionView *collectionView, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    QList<ItemPtr> _items;
    QPointer<ui::CollectionView> _collectionView;
    unsigned _countPerRow = 4;
    double _contentWidth = 0;
    unsigned _style = kStyleSheet;
    std::function<void()> _cancelBlock;
    bool _isFirstShow = true;
    QPointer<ui::Button> _cancelBtn;
};
