// An empty screen class of the share flow: it adds nothing to the platform's screen and nothing
// in the app shows it.
#pragma once

#include "ui/ViewController.h"

class CustomShareViewController : public ui::ViewController {
    Q_OBJECT
public:
    using ui::ViewController::ViewController;
};
