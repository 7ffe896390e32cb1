// The app's navigation bar: opaque light grey with a half-point grey hairline, or fully clear.
#pragma once

#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"

class ZQNavBar : public ui::NavigationBar {
    Q_OBJECT
public:
    explicit ZQNavBar(ui::View *superview = nullptr);

    // The opaque look every stack starts with.
    void showNavigationBar();
    // The see-through look: clear background and no hairline.
    void clearNavigationbar();
};
