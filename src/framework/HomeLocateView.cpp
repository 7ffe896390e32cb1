#include "framework/HomeLocateView.h"

#include "framework/UIButtonUIButtonExt.h"
#include "framework/UIColorQMConstant.h"

#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {
constexpr double kLocateTitleFontSize = 14;
constexpr double kLocateStyleFontSize = 13;
// Room around the title and the triangle beyond their own widths.
constexpr double kLocateExtraWidth = 4 + 10 + 6;
}  // namespace

HomeLocateView::HomeLocateView(const ui::Rect &frame, ui::View *superview)
    : ui::Button(Type::Custom, superview)
{
    setFrame(frame);
    titleLabel()->setFont(ui::Font::system(kLocateTitleFontSize));
    setAdjustsImageWhenHighlighted(false);
    loadViewStyleanimated(false);
}

QString HomeLocateView::getCategoryName(unsigned int category)
{
    switch (category) {
    case 12:
        return QStringLiteral("班课");
    case 11:
        return QStringLiteral("1对1");
    default:
        return QStringLiteral("全部");
    }
}

void HomeLocateView::loadViewStyleanimated(bool animated)
{
    setTitle(getCategoryName(_searchCategory));
    titleLabel()->setFont(ui::Font::system(kLocateStyleFontSize));
    setTitleColor(UIColorQMConstant::zq_gray_500());
    const ui::Image triangle = ui::Image::named(QString::fromLatin1(kTriangleImage));
    setImage(triangle, kNormal);
    setImage(triangle, kSelected);
    // Sized first: the title is measured as laid out, and a button narrower than its title and
    // triangle (as made, before its first style) would push the triangle out of sight.
    adjustBoundsAnimated(animated);
    placeImageAfterTitle();
}

void HomeLocateView::setSearchCategory(unsigned int searchCategory)
{
    if (searchCategory == _searchCategory)
        return;
    _searchCategory = searchCategory;
    setTitle(getCategoryName(_searchCategory));
    adjustBoundsAnimated(false);
    placeImageAfterTitle();
    setNeedsLayout();
    layoutIfNeeded();
}

void HomeLocateView::placeImageAfterTitle()
{
    // The button lays out [image][title] centred and moves each part by its insets' left minus
    // right; these moves give [title] 6 [image], still centred.
    // The title as the button lays it out (the insets here never narrow it).
    setNeedsLayout();
    layoutIfNeeded();
    const double title = titleLabel()->bounds().width();
    const double image = currentImage().size().width();
    const double half = kImageSpacing / 2;
    setTitleEdgeInsets(ui::EdgeInsets{0, -(image + half), 0, 0});
    setImageEdgeInsets(ui::EdgeInsets{0, title + half, 0, 0});
}

ui::Size HomeLocateView::sizeThatFits(const ui::Size &size) const
{
    Q_UNUSED(size);
    const double title = UIButtonUIButtonExt::buttonLength(this);
    return ui::Size(title + kLocateExtraWidth + currentImage().size().width(), height());
}

void HomeLocateView::adjustBoundsAnimated(bool animated)
{
    const double w = sizeThatFits(bounds().size()).width();
    auto resize = [this, w] {
        ui::Rect f = frame();
        f.setWidth(w);
        setFrame(f);
    };
    if (!animated) {
        resize();
        return;
    }
    ui::AnimationOptions options;
    options.duration = kResizeDuration;
    options.beginFromCurrentState = true;
    ui::animate(this, options, resize);
}
