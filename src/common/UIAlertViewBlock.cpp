/*
 * Keeps an alert's completion block as a value attached to the alert itself: showing stores it
 * under one key, and the button handler reads it back by the same key and type.
 */
#include "common/UIAlertViewBlock.h"

namespace UIAlertViewBlock {

namespace {

const QString kCompleteBlockKey = QStringLiteral("UIAlertViewBlock.completeBlock");

}  // namespace

void showAlertViewWithCompleteBlock(AlertView &alertView, const CompleteBlock &block)
{
    if (block) {
        alertView.removeAttachedValues();
        alertView.setAttachedValue(kCompleteBlockKey, block);
        alertView.setDelegate(&alertView);
    }
    alertView.show();
}

void alertView(AlertView &alertView, qint64 buttonIndex)
{
    // A copy: the block may close the alert and with it the attached original.
    const std::any attached = alertView.attachedValue(kCompleteBlockKey);
    // The pointer form of any_cast yields null instead of throwing when nothing, or another type,
    // is attached.
    const auto *block = std::any_cast<CompleteBlock>(&attached);
    if (block && *block)
        (*block)(buttonIndex);
}

bool alertViewShouldEnableFirstOtherButton(AlertView &alertView)
{
    if (alertView.alertViewStyle() == AlertView::Style::PlainTextInput)
        return !alertView.textFieldTextAtIndex(0).isEmpty();
    return true;
}

}  // namespace UIAlertViewBlock
