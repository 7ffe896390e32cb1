// Every autoresizing flag at once: the view keeps its margins and size in proportion.
#pragma once

namespace ui {
class View;
}

namespace UIViewAllAutoresizingMask {

// All six flags (the mask 63).
void setAllAutoresizingMask(ui::View *view);

}  // namespace UIViewAllAutoresizingMask
