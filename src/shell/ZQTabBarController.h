// The app's tab bar controller: portrait only, never turning.
#pragma once

#include "ui/TabBarController.h"

class ZQTabBarController final : public ui::TabBarController {
    Q_OBJECT
public:
    explicit ZQTabBarController(QObject *parent = nullptr) : ui::TabBarController(parent) { }

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }
};
