// A scroll view for forms: while the keyboard is up its bottom inset covers the part of the
// keyboard that lies over it and the field being edited is scrolled into view; a touch on its
// own background ends editing. It observes the keyboard only while it has a superview.
#pragma once

#include "ui/ScrollView.h"

namespace sys {
struct Notification;
}
class ZQCKKeyBoardHelper;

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
    bool isObservingKeyboard() const;

    void touchesBegan(const ui::Touch &touch) override;

protected:
    void willMoveToSuperview(ui::View *newSuperview) override;

private:
    // The kit's keyboard handling (inset, scrolling the field into view), shared with the
    // kit's other keyboard-aware containers.
    ZQCKKeyBoardHelper *_keyboard;
};
