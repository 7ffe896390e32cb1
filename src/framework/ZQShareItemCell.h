// The share panel's tile: the item's icon over its name, at most two lines.
#pragma once

#include "framework/ZQShareItem.h"

#include "ui/CollectionView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQShareItemCell : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQShareItemCell");
    static constexpr double kTileWidth = 64;
    static constexpr double kTileHeight = 65;

    // Built for the frame's width.
    explicit ZQShareItemCell(const ui::Rect &frame = ui::Rect(0, 0, kTileWidth, kTileHeight),
        const QString &reuseIdentifier = kReuseIdentifier);

    ZQShareItemPtr item() const { return _item; }
    // The same item again changes nothing, even when its title changed meanwhile.
    void setItem(const ZQShareItemPtr &item);
    ui::ImageView *imageView() const { return _imageView; }
    void setImageView(ui::ImageView *view) { _imageView = view; }
    ui::Label *titleLabel() const { return _titleLabel; }
    void setTitleLabel(ui::Label *label) { _titleLabel = label; }

private:
    ZQShareItemPtr _item;
    ui::ImageView *_imageView = nullptr;
    ui::Label *_titleLabel = nullptr;
};
