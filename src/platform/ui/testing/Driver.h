// Drives screens in tests: finds views, taps, presses, drags and types through Qt's event path,
// steps the clock and saves pictures of windows and views.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QList>
#include <QString>

#include <optional>

namespace ui {
class View;
}

namespace ui::test {

// Searches from `root` (every window on the screen, front first, when null); hidden views
// and their subtrees are skipped.
View *findByText(const QString &text, View *root = nullptr);  // labels, buttons, text inputs
View *findByTag(int tag, View *root = nullptr);
View *findById(const QString &identifier, View *root = nullptr);  // the object name
QList<View *> allViews(View *root = nullptr);
template <typename T> T *findByClass(View *root = nullptr, int index = 0)
{
    for (View *v : allViews(root))
        if (auto *t = dynamic_cast<T *>(v); t && index-- == 0)
            return t;
    return nullptr;
}

// The screen's point under `local` of `view` (its centre when not given).
Point screenPoint(const View *view, std::optional<Point> local = std::nullopt);

// Mouse input into the screen's top-level Qt window, which the touch dispatcher turns into
// touches. The view functions answer false when another view lies over the point. Nothing
// runs between finding a view and touching it (layout only): the event loop runs after the
// finger lifts.
void press(const Point &screen);
void moveTo(const Point &screen);
void release(const Point &screen);
bool tap(View *view, std::optional<Point> local = std::nullopt);
void tapAt(const Point &screen);
// Holds for `seconds` on the clock (virtual time is advanced; real time is waited out).
bool longPress(View *view, double seconds = 0.6);
// From one local point to another in `steps` moves spread over `seconds`.
bool drag(View *view, const Point &from, const Point &to, int steps = 10, double seconds = 0.2);

// Makes the screen the active Qt window so text inputs can take the focus.
void activate();
// Types into the focused widget: committed input-method text where the widget takes it (as
// a Chinese input method delivers), key presses otherwise.
void typeText(const QString &text);
void pressKey(int qtKey, const QString &text = QString());

// Moves virtual time and runs the event loop; lays out what needs it.
void advance(double seconds);
void finishAnimations();
void layoutAll();
// What a screen test does after each step: animations ended, posted events and deferred
// deletes handled, layout done, and the animations that layout started ended too.
void settle();

// The texts of the labels in the HUDs (spinners and toasts) shown on `view`, or on every
// window when null, joined with "|"; empty when none shows. `showingOnly` also leaves out a
// HUD on its way out.
QString hudText(View *view = nullptr, bool showingOnly = false);

// Pictures at the device scale: one view (its subtree), or the whole screen when null.
Image grab(View *view = nullptr);
bool savePng(View *view, const QString &path);

}  // namespace ui::test
