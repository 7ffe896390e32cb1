/*
 * Shows one photo as a grid thumbnail that fills the cell and is cropped to it, decoded for the
 * screen's scale.
 */
#include "contacts/CollectionItemCell.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <cmath>

CollectionItemCell::CollectionItemCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    _imageImage = new ui::ImageView(ui::Image(), contentView());
    _imageImage->setBackgroundColor(ui::Color::gray());
    _imageImage->setContentMode(ui::View::ContentMode::AspectFill);
    _imageImage->setClipsToBounds(true);
}

void CollectionItemCell::setMyCellMode(const CollectionItemCellModePtr &mode)
{
    // A reused cell would otherwise keep the picture of its former item.
    if (!mode) {
        _imageImage->setImage(ui::Image());
        return;
    }
    // Read at the cell's pixels: the full pictures stay on disk.
    const double points = (ui::Screen::size().width() - 40) / 4;
    // On a screen 375 wide at scale 2: (375 - 40) / 4 = 83.75 points, 167.5 pixels, rounded up to
    // 168. The lower bound of one point keeps the size positive on a screen of 40 or less.
    const int side = int(std::ceil(qMax(points, 1.0) * ui::Screen::scale()));
    _imageImage->setImage(
        ui::Image(mode->asset().thumbnail(QSize(side, side)), ui::Screen::scale()));
}

void CollectionItemCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    _imageImage->setFrame(contentView()->bounds());
}
