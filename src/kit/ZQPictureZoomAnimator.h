// The photo browser's zoom transition: a copy of the photo flies from a start view (the tapped
// thumbnail, or the page's image view) to an end view while the incoming screen fades in; with
// no end view on screen it shrinks towards the middle and fades out. It knows nothing of
// photos: its delegate names the two views and the orientations they were laid out in.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Transition.h"
#include "ui/WeakDelegate.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

class ZQPictureZoomAnimator;

// All four operations are required.
class ZQPictureZoomAnimatorDelegate {
public:
    virtual ~ZQPictureZoomAnimatorDelegate() = default;
    // Where the flying picture starts, or none.
    virtual ui::View *fromViewForAnimator(ZQPictureZoomAnimator *animator) = 0;
    // The interface orientation the start view was laid out in (1 portrait, 2 upside down,
    // 3 landscape right, 4 landscape left).
    virtual qint64 fromOrientationForAnimator(ZQPictureZoomAnimator *animator) = 0;
    // Where the flying picture lands, or none.
    virtual ui::View *toViewForAnimator(ZQPictureZoomAnimator *animator) = 0;
    virtual qint64 toOrientationForAnimator(ZQPictureZoomAnimator *animator) = 0;
};

class ZQPictureZoomAnimator : public ui::AnimatedTransitioning {
public:
    static constexpr double kDefaultDuration = 0.35;
    // The widest the picture gets when it shrinks away for want of an end view.
    static constexpr double kShrinkWidth = 150;

    ZQPictureZoomAnimator();

    bool reverse() const { return _reverse; }
    void setReverse(bool reverse) { _reverse = reverse; }
    double duration() const { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    // The picture to fly; when null a picture of the start view is taken.
    ui::Image fromImage() const { return _fromImage; }
    void setFromImage(const ui::Image &image) { _fromImage = image; }
    ZQPictureZoomAnimatorDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ZQPictureZoomAnimatorDelegate *delegate) { _delegate = delegate; }

    double transitionDuration(ui::TransitionContext *context) override;
    void animateTransition(ui::TransitionContext *context) override;

    // The rotation the flying picture starts with when the start view was laid out in another
    // orientation than the end view.
    static ui::Transform transformForFromOrientation(qint64 from, qint64 to);
    // The view as drawn, at the screen's scale.
    static ui::Image captureView(ui::View *view);

private:
    void animationFromViewController(ui::ViewController *from, ui::ViewController *to,
        ui::View *containerView, double duration, ui::TransitionContext *transitionContext);

    bool _reverse = false;
    double _duration = kDefaultDuration;
    ui::Image _fromImage;
    ui::WeakDelegate<ZQPictureZoomAnimatorDelegate> _delegate;
};
