// Keeps the text input being edited inside a scroll container visible above the on-screen
// keyboard: while observing, a keyboard coming up enlarges the container's bottom inset by the
// part of the keyboard that covers it and scrolls the input to the bottom of what stays
// visible; the keyboard leaving zeroes the insets.
#pragma once

#include <QObject>
#include <QPointer>

namespace sys {
struct Notification;
}
namespace ui {
class ScrollView;
class View;
}  // namespace ui

class ZQCKKeyBoardHelper : public QObject {
    Q_OBJECT
public:
    // Serves `scrollView` without owning it; once it is gone nothing visible happens.
    explicit ZQCKKeyBoardHelper(ui::ScrollView *scrollView, QObject *parent = nullptr);
    ~ZQCKKeyBoardHelper() override;

    ui::ScrollView *scrollView() const { return _scrollView; }

    // Registering again never observes twice.
    void addKeyBoardObserver();
    void removeKeyBoardObserver();
    bool isObserving() const { return _observing; }

    void keyboardShow(const sys::Notification &notification);
    void keyboardHidden(const sys::Notification &notification);

    // The first responder among the view's descendants, depth first in subview order; null
    // when none is.
    static ui::View *findFirstResponderBeneathView(ui::View *view);

    // What the three keyboard-aware containers do on being moved: observe while they have a
    // superview.
    void containerWillMoveToSuperview(ui::View *newSuperview);

private:
    QPointer<ui::ScrollView> _scrollView;
    bool _observing = false;
};
