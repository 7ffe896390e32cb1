// The device's screen: one top-level Qt window that stacks the app's windows and turns mouse
// input into touches.
#pragma once

#include "ui/Geometry.h"

#include <QWidget>

#include <optional>

namespace ui {

class Window;

class Screen : public QWidget {
    Q_OBJECT
public:
    static Screen &shared();
    // The device profile's screen (375 x 667 points at scale 2 by default) unless set.
    static Size size();
    static Rect bounds() { return Rect(Point(0, 0), size()); }
    static void setSize(const Size &size);
    static double scale();
    static void setScale(double scale);
    // The on-screen keyboard's height in the profile.
    static double keyboardHeight();

    // Windows from the lowest level to the highest (front).
    QList<Window *> windowsByLevel() const;
    void restackWindows();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    Screen();
};

}  // namespace ui
