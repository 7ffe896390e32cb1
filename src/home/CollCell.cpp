/*
 * Builds a grid tile from an icon above a caption, with an optional red dot on top. The
 * constructor makes the fixed parts once, and setInfo refills them each time the cell takes a new
 * row. Since setInfo ends by removing the dot, showRed(true) has to be called after it.
 */
#include "home/CollCell.h"

#include "framework/NSObjectzqlabel.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "kit/UIViewRedPoint.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr double kIconSide = 40;
constexpr double kCaptionHeight = 20;
// Screens this high or lower take the smaller caption.
constexpr double kSmallScreenHeight = 480;

}  // namespace

CollCell::CollCell(const QString &reuseIdentifier) : ui::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    _imageView = new ui::ImageView(ui::Image(), contentView());
    _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    _label = new ui::Label(ui::Rect(), contentView());
    _label->setTextAlignment(ui::TextAlignment::Center);
    const ui::Color line = ui::Color::rgb(247, 247, 250);
    UIViewBorders::addRightBorderWithWidth(this, 1, line);
    UIViewBorders::addBottomBorderWithHeight(this, 1, line);
}

void CollCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double w = width();
    // Centres icon, 10 gap and caption as one block: a height of 120 leaves (120 - 40 - 10 - 20) /
    // 2 = 25 above, so the icon spans 25 to 65 and the caption 75 to 95.
    const double top = (height() - kIconSide - 10 - kCaptionHeight) / 2;
    _imageView->setFrame(ui::Rect((w - kIconSide) / 2, top, kIconSide, kIconSide));
    _label->setFrame(ui::Rect(0, top + kIconSide + 10, w, kCaptionHeight));
}

void CollCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    showRed(false);
}

void CollCell::setInfo(const sys::DictionaryPtr &info, bool enable)
{
    _isEnable = enable;
    const sys::Value row(info);
    _imageName = row[enable ? "image" : "imageForbid"].toString(QString(""));
    _imageView->setImage(ui::Image::named(_imageName));
    const QString text = row["text"].toString(QString(""));
    _label->setText(text);
    // Rewritten on every fill, so a reused cell does not keep the label of its former row.
    NSObjectzqlabel::setZqlabel(this, text);
    _label->setTextColor(UIColorQMConstant::zq_gray_500());
    _label->setFont(ui::Font::system(ui::Screen::size().height() <= kSmallScreenHeight ? 12 : 14));
    showRed(false);
}

void CollCell::showRed(bool show)
{
    if (show) {
        // Repeated calls keep the existing dot instead of stacking another.
        if (!_imageViewTip) {
            _imageViewTip = UIViewRedPoint::addRedPointToRightToTop(
                this, ui::Image::named(kRedPointImage), kRedPointInset, kRedPointInset);
        }
        return;
    }
    // Gone at once: a dot left for later deletion would outlive the cell its pins name.
    delete _imageViewTip.data();
    _imageViewTip = nullptr;
}

void CollCell::setHighlighted(bool on)
{
    ui::CollectionViewCell::setHighlighted(on);
    // White repeats the constructor's background, so a new resting colour must be changed in both
    // places.
    setBackgroundColor(on ? UIColorQMConstant::zq_gray_300() : ui::Color::whiteColor());
}
