#include "kit/ZQCKAlertViewProxy.h"

#include "kit/UIAlertViewZQCKBlock.h"
#include "ui/TextField.h"

void ZQCKAlertViewProxy::clickedButtonAtIndex(ui::AlertView *alert, int index)
{
    if (!alert)
        return;
    // A copy: the callback may re-arm the alert and replace what is attached.
    const UIAlertViewZQCKBlock::CompleteBlock block = UIAlertViewZQCKBlock::zqck_block(alert);
    if (block)
        block(index);
}

bool ZQCKAlertViewProxy::alertViewShouldEnableFirstOtherButton(ui::AlertView *alert)
{
    if (!alert || alert->alertViewStyle() != ui::AlertView::Style::PlainTextInput)
        return true;
    const ui::TextField *field = alert->textFieldAtIndex(0);
    return field && !field->text().isEmpty();
}
