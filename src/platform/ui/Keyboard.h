// The on-screen keyboard of a desktop run: a text input that gains focus makes it "show" and
// losing it makes it "hide", with the platform's notifications and an end frame from the device.
#pragma once

#include "sys/Value.h"
#include "ui/Geometry.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

struct KeyboardInfo {
    Rect beginFrame;  // screen coordinates
    Rect endFrame;
    double duration = 0.25;
    int curve = 7;  // the platform's keyboard curve number
    // The platform's user-info dictionary of the notification.
    sys::Value userInfo() const;
};

class Keyboard : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char *kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char *kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char *kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char *kWillChangeFrameNotification
        = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char *kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char *kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char *kBoundsKey = "UIKeyboardBoundsUserInfoKey";
    static constexpr const char *kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char *kCurveKey = "UIKeyboardAnimationCurveUserInfoKey";

    static Keyboard &shared();

    bool isVisible() const { return _visible; }
    Rect frame() const;  // where the keyboard lies (off screen when hidden)
    // Whether a focused widget brings up the keyboard.
    static bool isTextInput(const QWidget *w);

    // Shows or hides as if a text input gained or lost focus.
    void show();
    void hide();

signals:
    // Emitted with every notification (name, info) just before it is posted through the
    // default notification centre with the user info (sender null).
    void notification(const QString &name, const ui::KeyboardInfo &info);

private:
    Keyboard();
    void focusChanged(QWidget *old, QWidget *now);
    void post(const char *name, const KeyboardInfo &info);

    bool _visible = false;
};

}  // namespace ui
