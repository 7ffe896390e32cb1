// The view half of the app's text measures: the lines a label's text breaks into.
#pragma once

#include <QStringList>

namespace ui {
class Label;
}

namespace NSStringutils {

// The label's text as the lines it breaks into within its bounds, with its font.
QStringList getSeparatedLinesFromLabel(const ui::Label *label);

}  // namespace NSStringutils
