// A plain view that recognises single, double and triple taps and a long press and reports them
// to its tap delegate; the photo page lays one behind its image to catch taps beside it.
#pragma once

#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <functional>

namespace ui {
class GestureRecognizer;
}

class ZQTapDetectingView;

// The four recognisers both tap-detecting views carry, added to `view` in this order: single,
// double and triple tap (one touch each) and a long press of the platform's default duration.
// A single tap waits for the double to fail, the double for the triple, the triple for the long
// press, so only the most specific gesture fires.
void ZQTapDetectingAddGestures(ui::View *view,
    const std::function<void(ui::GestureRecognizer *)> &singleTap,
    const std::function<void(ui::GestureRecognizer *)> &doubleTap,
    const std::function<void(ui::GestureRecognizer *)> &tripleTap,
    const std::function<void(ui::GestureRecognizer *)> &longPress);

// Every operation is optional.
class ZQTapDetectingViewDelegate {
public:
    virtual ~ZQTapDetectingViewDelegate() = default;
    virtual void viewSingleTapDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(view);
        Q_UNUSED(touch);
    }
    virtual void viewDoubleTapDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(view);
        Q_UNUSED(touch);
    }
    virtual void viewTripleTapDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(view);
        Q_UNUSED(touch);
    }
    virtual void viewLongPressDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(view);
        Q_UNUSED(touch);
    }
};

class ZQTapDetectingView : public ui::View {
    Q_OBJECT
public:
    explicit ZQTapDetectingView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    ZQTapDetectingViewDelegate *tapDelegate() const { return _tapDelegate.get(); }
    void setTapDelegate(ZQTapDetectingViewDelegate *d) { _tapDelegate = d; }

    void handleSingleTap(ui::GestureRecognizer *touch);
    void handleDoubleTap(ui::GestureRecognizer *touch);
    void handleTripleTap(ui::GestureRecognizer *touch);
    void handleLongPress(ui::GestureRecognizer *touch);

private:
    void addGesture();

    ui::WeakDelegate<ZQTapDetectingViewDelegate> _tapDelegate;
};
