// A bottom sheet whose whole content is a view controller's view: it rises from the bottom of
// the screen in its own dimmed window and reports a tap on the dimmed area. Make it with new:
// once shown it keeps itself and the content controller, and deletes both after it has gone.
#pragma once

#include "ui/Popup.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {
class ViewController;
}  // namespace ui

class ZQCustomSheet final : public QObject {
    Q_OBJECT
public:
    static constexpr double kAnimationDuration = 0.25;

    // Takes the content controller (its view keeps the height it has when presented).
    explicit ZQCustomSheet(ui::ViewController *content);
    ~ZQCustomSheet() override;

    // A tap on the dimmed area closes the sheet and then runs the handler.
    void setDismissOnTapOutside(std::function<void()> handler);
    void present(bool animated);
    // Closes the sheet; `completion` runs once it has gone (not for a sheet already closing).
    void dismissWithButtonIndex(int buttonIndex, bool animated, std::function<void()> completion);

    ui::ViewController *content() const { return _content; }
    ui::PopupWindow *window() const { return _window; }
    bool isVisible() const { return _window && !_closing; }
    // The button index of the last dismissal (-1 for the dimmed area and code).
    int dismissedButtonIndex() const { return _dismissedIndex; }

private:
    QPointer<ui::ViewController> _content;
    QPointer<ui::PopupWindow> _window;
    std::function<void()> _tapOutside;
    bool _closing = false;
    int _dismissedIndex = -1;
};
