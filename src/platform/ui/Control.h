// A view that turns touches into target-action events and has enabled/selected/highlighted state.
#pragma once

#include "ui/View.h"

#include <functional>

namespace ui {

class Control : public View {
    Q_OBJECT
public:
    enum State { kNormal = 0, kHighlighted = 1, kDisabled = 2, kSelected = 4 };
    enum Event {
        kTouchDown = 1 << 0,
        kTouchDownRepeat = 1 << 1,
        kTouchDragInside = 1 << 2,
        kTouchDragOutside = 1 << 3,
        kTouchDragEnter = 1 << 4,
        kTouchDragExit = 1 << 5,
        kTouchUpInside = 1 << 6,
        kTouchUpOutside = 1 << 7,
        kTouchCancel = 1 << 8,
        kValueChanged = 1 << 12,
        kEditingDidBegin = 1 << 16,
        kEditingChanged = 1 << 17,
        kEditingDidEnd = 1 << 18,
        kEditingDidEndOnExit = 1 << 19,
        kAllTouchEvents = 0x0FFF,
        kAllEditingEvents = 0x000F0000,
        kAllEvents = 0x7FFFFFFF,
    };
    enum class HorizontalAlignment { Center, Left, Right, Fill };
    enum class VerticalAlignment { Center, Top, Bottom, Fill };

    explicit Control(const Rect &frame = Rect(), View *superview = nullptr);

    // `action` runs for each of `events` while `context` lives.
    void addTarget(QObject *context, std::function<void(Control *)> action, int events);
    void removeTarget(QObject *context, int events = kAllEvents);
    void sendActions(int events);
    int allControlEvents() const;

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);
    bool isSelected() const { return _selected; }
    void setSelected(bool on);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool on);
    int state() const;
    bool isTracking() const { return _tracking; }
    bool isTouchInside() const { return _inside; }
    HorizontalAlignment contentHorizontalAlignment() const { return _hAlign; }
    void setContentHorizontalAlignment(HorizontalAlignment a);
    VerticalAlignment contentVerticalAlignment() const { return _vAlign; }
    void setContentVerticalAlignment(VerticalAlignment a);

    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;
    // A single-tap recogniser of a view around an enabled control whose own action is a tap
    // does not begin on it: the control's tap wins, as on the phone.
    bool gestureRecognizerShouldBegin(GestureRecognizer *g) override;

    // How far outside its bounds a dragged finger still counts as inside.
    static constexpr double kTrackingSlop = 70;

protected:
    virtual void stateDidChange() { update(); }
    // Whether a single tap is this control's own action (buttons, switches, steppers, segments,
    // page dots); a control of the app's own making leaves taps to the recognisers around it.
    virtual bool tapIsOwnAction() const { return false; }

private:
    bool insideForTracking(const Point &p) const;
    struct Target {
        QPointer<QObject> context;
        std::function<void(Control *)> action;
        int events;
    };
    QList<Target> _targets;
    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
    bool _tracking = false;
    bool _inside = false;
    HorizontalAlignment _hAlign = HorizontalAlignment::Center;
    VerticalAlignment _vAlign = VerticalAlignment::Center;
};

}  // namespace ui
