// The width a label's text needs on one line, for the module's hand-made cell layouts.
#pragma once

namespace ui {
class Label;
}

namespace UILabelzqpUtil {

// Measured with the label's font and line-break mode at its current height; 0 without a label.
float zqp_labelMaxWidth(const ui::Label *label);

}  // namespace UILabelzqpUtil
