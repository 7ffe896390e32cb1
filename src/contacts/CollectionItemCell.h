// One photo of the photo-library picker: the item (its asset) and the grid cell that shows its
// thumbnail over a grey background.
#pragma once

#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "vendor/PhotoLibrary.h"

#include <QPointer>

#include <memory>

// Has no setter, so an item keeps the asset it was made with.
class CollectionItemCellMode {
public:
    // Takes the asset by value and moves it in, so the caller's own object stays as it was.
    explicit CollectionItemCellMode(vendor::PhotoAsset asset) : _asset(std::move(asset)) { }
    static std::shared_ptr<CollectionItemCellMode> initWithAsset(const vendor::PhotoAsset &asset)
    {
        return std::make_shared<CollectionItemCellMode>(asset);
    }
    [[nodiscard]] const vendor::PhotoAsset &asset() const { return _asset; }

private:
    vendor::PhotoAsset _asset;
};

using CollectionItemCellModePtr = std::shared_ptr<CollectionItemCellMode>;

class CollectionItemCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("CollectionItemCell");

    explicit CollectionItemCell(const QString &reuseIdentifier = kIdentifier);
    // Reads the thumbnail during the call and keeps no link to the item, so showing another one
    // takes another call. Null clears the picture.
    void setMyCellMode(const CollectionItemCellModePtr &mode);
    [[nodiscard]] ui::ImageView *imageImage() const { return _imageImage; }
    void layoutSubviews() override;

private:
    // Created with the content view as parent; the QPointer turns null if the view is destroyed
    // first.
    QPointer<ui::ImageView> _imageImage;
};
