// The back arrow of a group screen that is presented rather than pushed (the file preview and
// the photo-library picker): the same arrow, which dismisses the presented screen.
#pragma once

namespace ui {
class ViewController;
}

namespace ModalScreenBack {

// After GroupScreenLook::setUp: the left bar item then dismisses instead of popping (it pops
// when the screen was pushed onto a stack).
void install(ui::ViewController *screen);

}  // namespace ModalScreenBack
