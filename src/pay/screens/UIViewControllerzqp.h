// The payment module's back button and back behaviour, for any screen.
#pragma once

#include "ui/Image.h"

namespace ui {
class ViewController;
}

namespace UIViewControllerzqp {

// The appearance's back arrow as the left item, unless the screen already has a left item.
void zqp_setBack(ui::ViewController *vc);
// The image (always original, 5 points lower) as the left item; a tap runs the screen's back
// action while the screen lives.
void zqp_setBackWithImage(ui::ViewController *vc, const ui::Image &image);
// The screen's back action: the module's base screens run their own (overridable) one, any
// other screen the default below.
void zqp_onBack(ui::ViewController *vc);
// A screen with a back block set calls it with back type 1 and stays; the first screen of its
// stack dismisses the navigation controller; any other pops one screen.
void zqp_defaultOnBack(ui::ViewController *vc);
// Pops to the screen right below this one when it is in its stack and not the first.
void zqp_popCurrentViewController(ui::ViewController *vc);

}  // namespace UIViewControllerzqp
