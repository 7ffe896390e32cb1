/*
 * Forwards six action sheet events, each to two listeners in turn. The proxy holds no state: the
 * callback and the earlier delegate are both looked up from the sheet at every event.
 */
#include "kit/ZQCKActionSheetProxy.h"

#include "kit/UIActionSheetZQCKBlocks.h"

#include <QPointer>

using namespace UIActionSheetZQCKBlocks;

// Each event: the sheet's callback first, then the earlier delegate, unless the callback ended
// the sheet.

void ZQCKActionSheetProxy::willPresentActionSheet(ui::ActionSheet *sheet)
{
    // Becomes null if the callback deletes the sheet; the raw pointer would then dangle and must
    // not be used for the lookup or the call below.
    QPointer<ui::ActionSheet> alive(sheet);
    if (const SheetBlock block = zqck_willPresentBlock(sheet))
        block(sheet);
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->willPresentActionSheet(sheet);
}

void ZQCKActionSheetProxy::didPresentActionSheet(ui::ActionSheet *sheet)
{
    QPointer<ui::ActionSheet> alive(sheet);
    // The local copy keeps the callback alive while it runs, even if it replaces the one attached
    // to the sheet.
    if (const SheetBlock block = zqck_didPresentBlock(sheet))
        block(sheet);
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->didPresentActionSheet(sheet);
}

void ZQCKActionSheetProxy::clickedButtonAtIndex(ui::ActionSheet *sheet, int index)
{
    QPointer<ui::ActionSheet> alive(sheet);
    if (const IndexBlock block = zqck_tapBlock(sheet))
        block(sheet, index);
    // The earlier delegate is looked up after the callback has run, not before, and gets the same
    // index.
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->clickedButtonAtIndex(sheet, index);
}

void ZQCKActionSheetProxy::actionSheetCancel(ui::ActionSheet *sheet)
{
    // Every event needs its own guard, since any of the callbacks may end the sheet.
    QPointer<ui::ActionSheet> alive(sheet);
    if (const SheetBlock block = zqck_cancelBlock(sheet))
        block(sheet);
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->actionSheetCancel(sheet);
}

void ZQCKActionSheetProxy::willDismissWithButtonIndex(ui::ActionSheet *sheet, int index)
{
    QPointer<ui::ActionSheet> alive(sheet);
    if (const IndexBlock block = zqck_willDismissBlock(sheet))
        block(sheet, index);
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->willDismissWithButtonIndex(sheet, index);
}

void ZQCKActionSheetProxy::didDismissWithButtonIndex(ui::ActionSheet *sheet, int index)
{
    QPointer<ui::ActionSheet> alive(sheet);
    if (const IndexBlock block = zqck_didDismissBlock(sheet))
        block(sheet, index);
    // Nested rather than joined, so the sheet is not read at all once it is gone.
    if (alive)
        if (ui::ActionSheetDelegate *previous = zqck_previousDelegate(sheet))
            previous->didDismissWithButtonIndex(sheet, index);
}
