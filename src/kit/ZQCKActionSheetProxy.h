// Stands as an action sheet's delegate: each event runs the sheet's callback for it, then goes
// on to the delegate the sheet had before.
#pragma once

#include "ui/ActionSheet.h"

class ZQCKActionSheetProxy final : public ui::ActionSheetDelegate {
public:
    void willPresentActionSheet(ui::ActionSheet *sheet) override;
    void didPresentActionSheet(ui::ActionSheet *sheet) override;
    void clickedButtonAtIndex(ui::ActionSheet *sheet, int index) override;
    void actionSheetCancel(ui::ActionSheet *sheet) override;
    void willDismissWithButtonIndex(ui::ActionSheet *sheet, int index) override;
    void didDismissWithButtonIndex(ui::ActionSheet *sheet, int index) override;
};
