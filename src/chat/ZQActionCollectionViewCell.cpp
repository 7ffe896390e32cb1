/*
 * Creates a picture and a centred grey caption without frames, then places both from the content
 * view's current size at each layout pass.
 */
#include "chat/ZQActionCollectionViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

constexpr double kActionCellNameHeight = 21;

}  // namespace

ZQActionCollectionViewCell::ZQActionCollectionViewCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    _imageView = new ui::ImageView(ui::Image(), contentView());
    _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setFont(ui::Font::system(13));
    _nameLabel->setTextColor(ui::Color::hex(QStringLiteral("#666666")));
    _nameLabel->setTextAlignment(ui::TextAlignment::Center);
}

void ZQActionCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    // The picture is a square, limited by the width and by the height left above the name. A 70 by
    // 81 cell gives min(70, 60) = 60, so the picture starts at x 5 and the name at y 60.
    const double side = std::min(b.width(), b.height() - kActionCellNameHeight);
    _imageView->setFrame(ui::Rect((b.width() - side) / 2, 0, side, side));
    _nameLabel->setFrame(
        ui::Rect(0, b.height() - kActionCellNameHeight, b.width(), kActionCellNameHeight));
}
