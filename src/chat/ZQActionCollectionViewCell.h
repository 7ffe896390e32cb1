// A cell of the chat's more panel: the action's picture over its name.
#pragma once

#include "ui/CollectionView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQActionCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQActionCollectionViewCell");

    explicit ZQActionCollectionViewCell(const QString &reuseIdentifier = kReuseIdentifier);

    ui::ImageView *imageView() const { return _imageView; }
    ui::Label *nameLabel() const { return _nameLabel; }

    void layoutSubviews() override;

private:
    ui::ImageView *_imageView = nullptr;
    ui::Label *_nameLabel = nullptr;
};
