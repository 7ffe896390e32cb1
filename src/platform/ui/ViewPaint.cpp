// Painting, snapshots and layer-animation bookkeeping of View.
#include "ui/Animator.h"
#include "ui/View.h"
#include "ui/ViewPrivate.h"
#include "ui/Window.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace ui {

namespace detail {
// nearestTransformed() ends its upward walk at this view, so a transform on the root being
// rendered or above it does not stop the subtree from painting into the image. Null while widgets
// paint to the screen.
const View *g_offscreenRoot = nullptr;
}

namespace {
// Sets the offscreen root for one rendering and restores the previous one after.
class OffscreenScope {
public:
    explicit OffscreenScope(const View *root) : _saved(detail::g_offscreenRoot)
    {
        detail::g_offscreenRoot = root;
    }
    ~OffscreenScope() { detail::g_offscreenRoot = _saved; }

private:
    // Renders nest: a transformed child or a mask is drawn into its own image while the render of
    // an outer view is still running, so the outer root has to come back afterwards.
    const View *_saved;
};

QPainterPath roundedPath(const Rect &r, double radius)
{
    QPainterPath path;
    // The radius is held to half the shorter side: a 100 by 20 rect asked for radius 30 gets 10. A
    // zero or negative result falls back to a plain rect.
    const double rr = std::min(radius, std::min(r.width(), r.height()) / 2);
    if (rr > 0)
        path.addRoundedRect(r, rr, rr);
    else
        path.addRect(r);
    return path;
}

// Cuts an image of a view to its rounded bounds, with antialiased edges; `radius` in the
// image's own pixels.
void cutRounded(QImage &image, double radius)
{
    QImage shape(image.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // This painter ends with the block, so the shape is finished before it is drawn onto the
        // image.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(roundedPath(Rect(0, 0, image.width(), image.height()), radius), Qt::black);
    }
    QPainter p(&image);
    // DestinationIn keeps the image's own colours and multiplies them by the shape's alpha, so
    // half-covered edge pixels become half transparent.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, shape);
}

}  // namespace

namespace detail {
// Draws a view with its subviews through its rounded bounds and its mask, with antialiased
// edges (a widget mask cuts whole pixels, and QPainter's clipping is not antialiased either).
// Qt leaves the source empty when the view with the effect is the one being rendered:
// renderInto() cuts those images itself.
class ViewClipEffect final : public QGraphicsEffect {
public:
    explicit ViewClipEffect(View *view) : _view(view) { }
    void changed() { update(); }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
        const QRectF logical = sourceBoundingRect(Qt::LogicalCoordinates);
        if (source.isNull() || logical.isEmpty() || !_view)
            return;
        // The pixmap is in device pixels; the shape is cut at that resolution.
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const double dpr = image.devicePixelRatio();
        // With the ratio at 1, painters opened on the image in cutToShape() work in raw pixels.
        // The real ratio returns before the image is drawn.
        image.setDevicePixelRatio(1);
        _view->cutToShape(image, image.width() / logical.width());
        image.setDevicePixelRatio(dpr);
        painter->save();
        // The offset from sourcePixmap() is in device coordinates, so the painter's own transform
        // must not be applied to it again.
        painter->setWorldTransform(QTransform());
        painter->drawImage(offset, image);
        painter->restore();
    }

private:
    QPointer<View> _view;
};
}  // namespace detail

// Shared by the clip effect and renderInto(). The image must have a device pixel ratio of 1 and
// start at the bounds origin; pxPerPoint carries the scale instead. The rounded cut and the mask
// cut multiply, so a pixel stays only where both cover it.
void View::cutToShape(QImage &image, double pxPerPoint)
{
    if (_clips && _cornerRadius > 0)
        cutRounded(image, _cornerRadius * pxPerPoint);
    View *mask = _layer->mask.get();
    if (!mask)
        return;
    // The shape starts transparent, so a hidden mask or one with an empty frame erases the whole
    // image rather than leaving it uncut.
    QImage shape(image.size(), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // The mask's frame is in bounds coordinates, the image starts at the bounds origin: with an
    // origin of y 50, a mask at y 60 lands at y 10.
    const Rect f = mask->frame().translated(-_bounds.topLeft());
    if (!mask->isHidden() && !f.isEmpty()) {
        mask->layoutIfNeeded();
        // Sizes round up to whole pixels: 10.3 points at scale 2 are 20.6, so 21 pixels. Drawing
        // into the fractional target below squeezes them back to 20.6.
        QImage drawn(QSize(std::max(1, int(std::ceil(f.width() * pxPerPoint))),
                         std::max(1, int(std::ceil(f.height() * pxPerPoint)))),
            QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(pxPerPoint);
        drawn.fill(Qt::transparent);
        mask->renderInto(drawn);
        drawn.setDevicePixelRatio(1);
        QPainter p(&shape);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(f.x() * pxPerPoint, f.y() * pxPerPoint, f.width() * pxPerPoint,
                        f.height() * pxPerPoint),
            drawn);
    }
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, shape);
}

// The caller sets the image's size and device pixel ratio and fills it transparent. Only
// DrawChildren is passed, without the window background, so unpainted areas stay transparent.
void View::renderInto(QImage &image)
{
    OffscreenScope scope(this);
    auto *effect = dynamic_cast<detail::ViewClipEffect *>(graphicsEffect());
    if (!effect) {
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return;
    }
    // With the effect off the view paints unclipped, and the cut is then made by hand on the
    // finished image.
    effect->setEnabled(false);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    effect->setEnabled(true);
    const double dpr = image.devicePixelRatio();
    image.setDevicePixelRatio(1);
    cutToShape(image, dpr);
    image.setDevicePixelRatio(dpr);
}

void View::updateRoundedClip()
{
    // The effect exists only while there is something to cut. An existing one is told to redraw,
    // since a new radius or mask does not replace it.
    auto *effect = dynamic_cast<detail::ViewClipEffect *>(graphicsEffect());
    if ((_clips && _cornerRadius > 0) || _layer->mask) {
        if (effect)
            effect->changed();
        else
            setGraphicsEffect(new detail::ViewClipEffect(this));
    } else if (effect) {
        setGraphicsEffect(nullptr);
    }
}

View *View::maskView() const
{
    return _layer->mask.get();
}

void View::setMaskView(View *mask)
{
    // Besides saving work, this keeps reset() from deleting the very view it is given.
    if (mask == _layer->mask.get())
        return;
    if (mask)
        mask->removeFromSuperview();
    // The view owns its mask from here on, and the previous mask is deleted.
    _layer->mask.reset(mask);
    updateRoundedClip();
    update();
}

// QTransform products apply the left factor first, so a point is rotated, then scaled, then put
// through the presentation transform, then translated. The layer translation is therefore not
// scaled: with scale 2 and translateX 10, x 5 becomes 20, not 30.
Transform View::renderedTransform() const
{
    Transform t = presentationTransform();
    const LayerState &l = *_layer;
    if (l.scaleX || l.scaleY)
        t = QTransform::fromScale(l.scaleX.value_or(1), l.scaleY.value_or(1)) * t;
    if (l.rotation) {
        QTransform r;
        r.rotateRadians(*l.rotation);
        t = r * t;
    }
    if (l.translateX || l.translateY)
        t = t * QTransform::fromTranslate(l.translateX.value_or(0), l.translateY.value_or(0));
    return t;
}

const View *View::nearestTransformed() const
{
    // Views under a transformed ancestor are drawn by that ancestor's superview into an image
    // (a widget cannot be rotated or scaled); on screen they skip their own painting.
    for (const View *v = this; v; v = v->_superview) {
        // Tested before the view's own transform, so the root of an offscreen render paints even
        // though it is transformed itself.
        if (v == detail::g_offscreenRoot || qobject_cast<const Window *>(v))
            return nullptr;
        if (!v->renderedTransform().isIdentity())
            return v;
    }
    return nullptr;
}

double View::effectiveOpacity() const
{
    double a = 1;
    for (const View *v = this; v; v = v->_superview)
        a *= v->presentationAlpha();
    return a;
}

Rect View::paintedBounds() const
{
    return Rect(_bounds.topLeft(), Size(QWidget::width(), QWidget::height()));
}

void View::paintEvent(QPaintEvent *)
{
    if (nearestTransformed())
        return;
    QPainter p(this);
    p.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.setOpacity(effectiveOpacity());
    const Rect b(_bounds.topLeft(), Size(width(), height()));
    // From here on drawing uses bounds coordinates: with a bounds origin of y 50, content at y 50
    // appears at the widget's top edge.
    p.translate(-b.topLeft());
    const Color bg = presentationBackground();
    if (!bg.isClear()) {
        if (_cornerRadius > 0)
            p.fillPath(roundedPath(b, _cornerRadius), bg.toQColor());
        else
            p.fillRect(b, bg.toQColor());
    }
    // Keeps the clip, and whatever draw() changes on the painter, away from the border and the
    // subview extras.
    p.save();
    if (_cornerRadius > 0 && _clips)
        p.setClipPath(roundedPath(b, _cornerRadius));
    draw(p, b);
    p.restore();
    if (_borderWidth > 0 && !_borderColor.isClear()) {
        QPen pen(_borderColor.toQColor());
        pen.setWidthF(_borderWidth);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the width: a border of 2 on
        // radius 8 runs 1 inside with radius 7, and its outer edge meets the bounds.
        const double h = _borderWidth / 2;
        const Rect painted = paintedBounds();
        p.drawPath(roundedPath(painted.adjusted(h, h, -h, -h), std::max(0.0, _cornerRadius - h)));
    }
    // Qt paints child widgets after their parent, so shadows and transformed images drawn here lie
    // beneath the subviews that paint themselves.
    paintSubviewExtras(p);
}

void View::draw(QPainter &, const Rect &) { }

void View::paintSubviewExtras(QPainter &p)
{
    for (View *child : std::as_const(_subviews)) {
        if (child->_hidden)
            continue;
        const Rect f = child->presentationFrame();
        const Transform t = child->renderedTransform();
        // Transforms turn about the anchor point (the centre unless the view moved it).
        const double ax = child->_anchor.x();
        const double ay = child->_anchor.y();
        // With a frame at x 100, width 50 and anchor 0.5, the pivot is x 125. The painter's origin
        // moves there before the transform is combined, which is why the rects below start at
        // minus the anchor's share of the size.
        const Point pivot(f.x() + ax * f.width(), f.y() + ay * f.height());
        if (child->_shadowOpacity > 0 && !child->_shadowColor.isClear()) {
            // A soft shadow: rings of falling opacity around the offset shape.
            p.save();
            p.setPen(Qt::NoPen);
            p.translate(pivot);
            p.setTransform(t, true);
            const Rect local(-ax * f.width() + child->_shadowOffset.x(),
                -ay * f.height() + child->_shadowOffset.y(), f.width(), f.height());
            const int steps = std::max(1, int(std::ceil(child->_shadowRadius)));
            QColor c = child->_shadowColor.toQColor();
            // The shapes go from largest to smallest with equal alpha, and their overlap makes the
            // falloff. Radius 3 and opacity 0.4 give four shapes of 0.1 at full effective opacity:
            // 0.1 at the outer ring, about 0.34 in the middle.
            for (int i = steps; i >= 0; --i) {
                c.setAlphaF(
                    float(child->_shadowOpacity * child->effectiveOpacity() / double(steps + 1)));
                p.setBrush(c);
                p.drawPath(roundedPath(local.adjusted(-i, -i, i, i), child->_cornerRadius + i));
            }
            p.restore();
        }
        // Only the outermost transformed view is drawn here. Within its image the walk ends at
        // that view, so a transformed descendant is drawn in turn by its own superview.
        if (!t.isIdentity() && !child->nearestTransformedAbove()) {
            const double dpr = devicePixelRatioF();
            QImage img(QSize(std::max(1, int(std::ceil(f.width() * dpr))),
                           std::max(1, int(std::ceil(f.height() * dpr)))),
                QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            child->renderInto(img);
            p.save();
            p.translate(pivot);
            p.setTransform(t, true);
            // The image already holds the child's effective opacity, so the painter's own must not
            // dim it a second time.
            p.setOpacity(1);
            p.drawImage(Rect(-ax * f.width(), -ay * f.height(), f.width(), f.height()), img);
            p.restore();
        }
    }
}

bool View::nearestTransformedAbove() const
{
    return _superview && _superview->nearestTransformed();
}

Image View::snapshot(double scale)
{
    // Pending layout runs now, as the image is taken at once and cannot wait for the queued pass.
    layoutIfNeeded();
    if (scale <= 0)
        scale = Image::deviceScale();
    const QSize px(std::max(1, int(std::ceil(width() * scale))),
        std::max(1, int(std::ceil(height() * scale))));
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    renderInto(img);
    // The scale is handed to Image separately, so the pixels go in with a ratio of 1.
    img.setDevicePixelRatio(1);
    return Image(img, scale);
}

void View::addAnimation(const LayerAnimation &animation, const QString &key)
{
    Animator::shared().addLayerAnimation(this, animation, key);
}

void View::removeAnimation(const QString &key)
{
    Animator::shared().removeLayerAnimation(this, key, false);
}

void View::removeAllAnimations()
{
    // A copy, so the loop stays valid if removing an animation changes the entries.
    const auto entries = _layer->entries;
    for (const auto &e : entries)
        Animator::shared().removeLayerAnimation(this, e.key, false);
}

QStringList View::animationKeys() const
{
    QStringList keys;
    for (const auto &e : _layer->entries)
        keys << e.key;
    return keys;
}

const LayerAnimation *View::animationForKey(const QString &key) const
{
    // The result points into the entries vector, so it must not be kept across changes to the
    // animations. An unknown key gives null.
    for (const auto &e : _layer->entries)
        if (e.key == key)
            return &e.animation;
    return nullptr;
}

}  // namespace ui
