/*
 * Draws a score as five child image views that are created once and found again by tag. Setters
 * only store a value and ask for layout; the layout pass then places the stars, works out a
 * picture name for each and applies those that changed.
 */
#include "framework/StarImageView.h"

#include <algorithm>
#include <array>
#include <cmath>

StarImageView::StarImageView(const ui::Rect &frame, bool isSeparateStar)
    : ui::ImageView(ui::Image())
{
    setFrame(frame);
    _disance = 3;
    _score = 0;
    _isSeparateStar = isSeparateStar;
    _paddingImageWholeName = QStringLiteral("ic_detail_star_orange_n");
    _backgroundImageWholeName = QStringLiteral("ic_detail_star_gray_n");
    _starImagehalfName = QStringLiteral("ic_detail_star_half_n");
    // Comes after the names are set, because the stars are created with the background picture.
    setUpStar();
}

StarImageView::StarImageView(const ui::Rect &frame) : ui::ImageView(ui::Image())
{
    setFrame(frame);
    setContentMode(ContentMode::AspectFit);
    _score = 0;
    setUpStar();
}

void StarImageView::setScore(float score)
{
    _score = score;
    setNeedsLayout();
}

void StarImageView::setDisance(float disance)
{
    _disance = disance;
    setNeedsLayout();
}

void StarImageView::setPaddingImageWholeName(const QString &name)
{
    _paddingImageWholeName = name;
    setNeedsLayout();
}

void StarImageView::setBackgroundImageWholeName(const QString &name)
{
    _backgroundImageWholeName = name;
    setNeedsLayout();
}

void StarImageView::setStarImagehalfName(const QString &name)
{
    _starImagehalfName = name;
    setNeedsLayout();
}

ui::ImageView *StarImageView::star(int index)
{
    // Compares tags rather than child positions, so other subviews do not disturb the lookup. The
    // result is null when no child has the tag or it is not an image view.
    for (ui::View *child : subviews())
        if (child->tag() == kFirstStarTag + index)
            return qobject_cast<ui::ImageView *>(child);
    return nullptr;
}

void StarImageView::setUpStar()
{
    setImage(ui::Image());
    const ui::Image grey = ui::Image::named(_backgroundImageWholeName);
    for (int i = 0; i < 5; ++i) {
        auto *starView = new ui::ImageView(grey);
        starView->setTag(kFirstStarTag + i);
        // Records what the star was created with, so the first layout does not load the same
        // picture again.
        _shown[size_t(i)] = _backgroundImageWholeName;
        addSubview(starView);
    }
    placeStars();
}

void StarImageView::placeStars()
{
    // Four spacings are taken off before the width is shared: with spacing 3, a width of 52 gives
    // stars of 8, while 100 would give 17.6 and is capped at 11.
    const double w = std::min((width() - 4 * double(_disance)) / 5, kMaxStarSide);
    const double h = std::min(height(), kMaxStarSide);
    for (int i = 0; i < 5; ++i) {
        ui::ImageView *starView = star(i);
        const ui::Rect frame(i * (w + kStarGap), height() / 2 - h / 2, w, h);
        if (starView && starView->frame() != frame)
            starView->setFrame(frame);
    }
}

void StarImageView::showStar(int index, const QString &name)
{
    ui::ImageView *starView = star(index);
    if (!starView)
        return;
    if (starView->contentMode() != ContentMode::ScaleToFill)
        starView->setContentMode(ContentMode::ScaleToFill);
    // A new picture asks the layout again, so only a change of picture is applied; a picture
    // missing from the bundle must not be asked for again on every pass either, or the layout
    // never ends.
    if (_shown[size_t(index)] == name)
        return;
    _shown[size_t(index)] = name;
    starView->setImage(ui::Image::named(name));
}

void StarImageView::layoutSubviews()
{
    ui::ImageView::layoutSubviews();
    placeStars();
    // The view's own picture stays empty, since only the stars are to be seen; the check avoids
    // setting it on every pass.
    if (!image().isNull())
        setImage(ui::Image());
    std::array<QString, 5> names;
    names.fill(_backgroundImageWholeName);
    // A score of 3.5 gives three full stars, a half one and a grey one; 3.4 leaves the fourth
    // grey, as fractions below one half are dropped.
    const int whole = int(std::trunc(_score));
    for (int i = 0; i < std::min(whole, 5); ++i)
        names[size_t(i)] = _paddingImageWholeName;
    const float fraction = _score - float(whole);
    // The range check keeps the index inside the array: a score of 5 or more has all stars full
    // and no place for a half, and a negative one leaves them all grey.
    if (whole >= 0 && whole < 5 && fraction >= 0.5f && fraction < 1.0f)
        names[size_t(whole)] = _starImagehalfName;
    for (int i = 0; i < 5; ++i)
        showStar(i, names[size_t(i)]);
}
