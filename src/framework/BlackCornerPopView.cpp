/*
 * Draws a translucent box with content over a host view, scaling it out of its arrow's tip and
 * back again. The constructor makes an empty content view, and showInView builds the box from the
 * stored frame and arrow fraction, stretches the pop-up over the host and starts the opening
 * scale. Size, position and fraction must be set before showing, since their setters leave a box
 * already built as it is. A touch outside the box leads to dissmiss, which starts the closing
 * animations and schedules removal and deletion.
 */
#include "framework/BlackCornerPopView.h"

#include "framework/AwardImageView.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace {
constexpr double kBlackCornerArrowStrip = 10;
constexpr double kBlackCornerBoxAlpha = 0.8;
constexpr double kBlackCornerStatusBar = 20;
constexpr double kBlackCornerSmallScreen = 480;
const char *const kBlackCornerOpacityKey = "animateOpacity";
}  // namespace

BlackCornerPopView::BlackCornerPopView(const ui::Rect &blackViewFrame, double corner)
    : ui::View(blackViewFrame), _blackViewFrame(blackViewFrame), _percentage(corner)
{
    computeDistance();
    setUpSubviews();
}

BlackCornerPopView::~BlackCornerPopView() = default;

void BlackCornerPopView::setUpSubviews()
{
    // Kept as a subview from the start so the pop-up owns it before it is shown.
    _contentView = new ui::View(ui::Rect(), this);
    _contentView->setBackgroundColor(ui::Color::clear());
}

void BlackCornerPopView::computeDistance()
{
    // A box 200 wide with a fraction of 0.25 has its arrow 50 from the left edge. This must run
    // after either value changes, because showInView uses _distance and _percentage together to
    // place the point the layers scale about.
    _distance = _blackViewFrame.width() * _percentage;
}

void BlackCornerPopView::setPercentage(double percentage)
{
    _percentage = percentage;
    computeDistance();
}

void BlackCornerPopView::setViewSize(const ui::Size &size)
{
    _blackViewFrame.setSize(size);
    computeDistance();
}

void BlackCornerPopView::setCornerPoint(const ui::Point &point)
{
    // A point of (100, 64) puts the box at (100, 84), or at (100, 64) where the screen is exactly
    // 480 high.
    const double drop
        = ui::Screen::size().height() == kBlackCornerSmallScreen ? 0 : kBlackCornerStatusBar;
    _blackViewFrame.moveTopLeft(ui::Point(point.x(), point.y() + drop));
}

void BlackCornerPopView::setContentView(ui::View *view)
{
    // Refusing null leaves addsubViews a content view to lay out, and refusing the current view
    // keeps it from being deleted below and then added again.
    if (!view || view == _contentView)
        return;
    if (_contentView) {
        _contentView->removeFromSuperview();
        _contentView->deleteLater();
    }
    _contentView = view;
    addSubview(view);
    if (_backView) {
        const ui::Point c = _backView->center();
        view->setCenter(ui::Point(c.x(), c.y() + kBlackCornerArrowStrip / 2));
    }
}

void BlackCornerPopView::addsubViews()
{
    if (_backView) {
        _backView->removeFromSuperview();
        _backView->deleteLater();
    }
    _backView = new AwardImageView(_blackViewFrame, _percentage);
    _backView->drawImage();
    _backView->setAlpha(kBlackCornerBoxAlpha);

    const ui::Rect box = _backView->frame();
    _contentView->setFrame(ui::Rect(box.x(), box.y() + kBlackCornerArrowStrip, box.width(),
        box.height() - kBlackCornerArrowStrip));
    _contentView->setCenter(
        ui::Point(box.center().x(), box.center().y() + kBlackCornerArrowStrip / 2));
    addSubview(_backView);
    // The box was added last and would otherwise cover the content.
    bringSubviewToFront(_contentView);
}

void BlackCornerPopView::show()
{
    showInView(nullptr);
}

void BlackCornerPopView::showInView(ui::View *view)
{
    ui::View *host = view ? view : ui::Application::shared().keyWindow();
    if (!host) {
        sys::logWarning("app", "a pop-up list has no view to open in");
        return;
    }
    _closing = false;
    addsubViews();
    host->addSubview(this);
    // The constructor gave this view the box's own frame; covering the host lets it catch touches
    // outside the box and makes its coordinates match the host's.
    setFrame(ui::Rect(0, 0, host->width(), host->height()));
    host->bringSubviewToFront(this);

    // Both layers turn about the point under the arrow's tip, so the box grows out of it.
    for (ui::View *layer : {static_cast<ui::View *>(_backView.data()), _contentView.data()}) {
        layer->setAnchorPoint(ui::Point(_percentage, 0));
        layer->setPosition(ui::Point(layer->x() + _distance, layer->y()));
        layer->addAnimation(theAnimationWithDuration(kOpenDuration, 0.01f, 1.0f),
            QString::fromLatin1(kAnimateTransformKey));
    }
}

ui::LayerAnimation BlackCornerPopView::theAnimationWithDuration(
    double duration, float from, float to)
{
    ui::LayerAnimation a = ui::LayerAnimation::basic(
        QStringLiteral("transform.scale"), QVariant(from), QVariant(to), duration);
    a.curve = ui::Curve::EaseInOut;
    a.removedOnCompletion = true;
    return a;
}

void BlackCornerPopView::dissmiss()
{
    if (_closing)
        return;
    // Set before anything is scheduled, so further touches during the close can't queue a second
    // removal.
    _closing = true;
    sys::dispatchMain(this, [this] { tableViewAnimation(); });
    sys::dispatchAfter(kRemoveDelay, this, [this] { remove(); });
}

void BlackCornerPopView::tableViewAnimation()
{
    ui::LayerAnimation fade = ui::LayerAnimation::basic(
        QStringLiteral("opacity"), QVariant(), QVariant(0.01f), kCloseDuration);
    fade.curve = ui::Curve::EaseInOut;
    fade.fillMode = ui::LayerAnimation::FillMode::Forwards;
    // The scale removes itself when done, so the fade holds its end value; otherwise the box could
    // show again at full size before it is removed.
    fade.removedOnCompletion = false;
    for (ui::View *layer : {static_cast<ui::View *>(_backView.data()), _contentView.data()}) {
        if (!layer)
            continue;
        layer->addAnimation(theAnimationWithDuration(kCloseDuration, 1.0f, 0.03f),
            QString::fromLatin1(kAnimateTransformKey));
        // Each layer fades from what is showing: the box from 0.8, the content from its own alpha.
        fade.from = layer->alpha();
        layer->addAnimation(fade, QString::fromLatin1(kBlackCornerOpacityKey));
    }
}

void BlackCornerPopView::remove()
{
    removeFromSuperview();
    deleteLater();
}

void BlackCornerPopView::touchesBegan(const ui::Touch &touch)
{
    // Touches stop here: the pop-up covers its host, so nothing below hears them.
    if (!_backView) {
        dissmiss();
        return;
    }
    const ui::Point p = touch.locationIn(this);
    const ui::Rect f = _backView->frame();
    // The comparisons are strict, so a touch exactly on an edge counts as outside: with x 10 and
    // width 100, both 10 and 110 close the pop-up.
    const bool inside
        = p.x() > f.x() && p.x() < f.x() + f.width() && p.y() > f.y() && p.y() < f.y() + f.height();
    if (!inside)
        dissmiss();
}

void BlackCornerPopView::touchesMoved(const ui::Touch &) { }

void BlackCornerPopView::touchesEnded(const ui::Touch &) { }

void BlackCornerPopView::touchesCancelled(const ui::Touch &) { }
