/*
 * Measures a label's text in a box of the label's height and practically unlimited width, so that
 * the width never forces a wrap.
 */
#include "pay/screens/UILabelzqpUtil.h"

#include "pay/core/NSStringzqpUtils.h"
#include "ui/Label.h"

#include <limits>

namespace UILabelzqpUtil {

float zqp_labelMaxWidth(const ui::Label *label)
{
    if (!label)
        return 0;
    const ui::Size unbounded(std::numeric_limits<double>::max(), label->height());
    return float(NSStringzqpUtils::zqp_widthWithSize(
        label->text(), unbounded, label->font(), label->lineBreakMode()));
}

}  // namespace UILabelzqpUtil
