// Completion block for an alert view: the block is attached to the alert, which becomes its own
// delegate and calls the block with the tapped button's index.
#pragma once

#include "common/AlertView.h"

#include <functional>

namespace UIAlertViewBlock {

using CompleteBlock = std::function<void(qint64 buttonIndex)>;

// With a block: removes every value attached to the alert before, attaches the block and makes
// the alert its own delegate. Then shows the alert (without a block, unchanged).
void showAlertViewWithCompleteBlock(::AlertView &alertView, const CompleteBlock &block);
// Calls the attached block, if any, with the button's index.
void alertView(::AlertView &alertView, qint64 buttonIndex);
// In plain-text-input style the first other button is enabled only while the text field holds
// a character; in every other style it is enabled.
bool alertViewShouldEnableFirstOtherButton(::AlertView &alertView);

}  // namespace UIAlertViewBlock
