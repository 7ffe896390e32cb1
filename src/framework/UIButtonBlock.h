// A block as a button's action: one block per button, a later one replacing it.
#pragma once

#include <functional>

namespace ui {
class Button;
}

namespace UIButtonBlock {

void handleControlEvent(ui::Button *button, int events, std::function<void()> block);
// Runs the button's block, when it has one.
void actionBlock(ui::Button *button);

}  // namespace UIButtonBlock
