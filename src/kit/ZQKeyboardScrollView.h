// A scroll view for forms: while the keyboard is up its bottom inset covers the part of the
// keyboard that lies over it and the field being edited is scrolled into view; a touch on its
// own background ends editing. It observes the keyboard only while it has a superview.
#pragma once

#include "ui/ScrollView.h"

namespace sys {
struct Notification;
}

class ZQKeyboardScrollView : public ui::ScrollView {
    Q_OBJECT
public:
    explicit ZQKeyboardScrollView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQKeyboardScrollView() override;

    // Depth first in subview order: the first view that answers that it is the first responder.
    static ui::View *findFirstResponderBeneathView(ui::View *view);

    void keyboardShow(const sys::Notification &notification);
    void keyboardHidden(const sys::Notification &notification);
    bool isObservingKeyboard() const { return _observing; }

    void touchesBegan(const ui::Touch &touch) override;

protected:
    void willMoveToSuperview(ui::View *newSuperview) override;

private:
    void observeKeyboard(bool on);

    bool _observing = false;
};
