// Lets a tap anywhere on a screen's view end editing while the keyboard is shown.
#pragma once

namespace ui {
class GestureRecognizer;
class ViewController;
}  // namespace ui

namespace UIViewControllerDismissKeyboard {

// One tap recogniser, added to the screen's view when the keyboard will show and removed when
// it will hide. The registrations hold the screen weakly and do nothing once it is gone.
void setupForDismissKeyboard(ui::ViewController *controller);
// Ends editing in the screen's view.
void tapAnywhereToDismissKeyboard(
    ui::ViewController *controller, ui::GestureRecognizer *recognizer);

}  // namespace UIViewControllerDismissKeyboard
