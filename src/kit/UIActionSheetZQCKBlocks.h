// The UI kit's callback form of the platform action sheet: six callbacks attached to the sheet,
// answered by a proxy delegate that then forwards each event to the sheet's earlier delegate.
#pragma once

#include "ui/Geometry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ui {
class ActionSheet;
class ActionSheetDelegate;
class BarButtonItem;
class View;
}  // namespace ui

class ZQCKActionSheetProxy;

namespace UIActionSheetZQCKBlocks {

using IndexBlock = std::function<void(ui::ActionSheet *sheet, qint64 buttonIndex)>;
using SheetBlock = std::function<void(ui::ActionSheet *sheet)>;

// At most this many of the other titles are shown; the rest are ignored.
constexpr qsizetype kMaxOtherTitles = 10;

// Make, arm (when a tap callback is given) and show a sheet; every placement rises from the
// bottom of the window of the object given, as a phone shows it.
ui::ActionSheet *zqck_showInView(ui::View *view, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock);
ui::ActionSheet *zqck_showFromTabBar(ui::View *tabBar, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock);
ui::ActionSheet *zqck_showFromToolbar(ui::View *toolbar, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock);
ui::ActionSheet *zqck_showFromBarButtonItem(ui::BarButtonItem *item, bool animated,
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock);
ui::ActionSheet *zqck_showFromRect(const ui::Rect &rect, ui::View *view, bool animated,
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock);

// The callbacks; each setter arms the sheet first. Setting one again replaces it.
IndexBlock zqck_tapBlock(ui::ActionSheet *sheet);
void setZqck_tapBlock(ui::ActionSheet *sheet, const IndexBlock &block);
IndexBlock zqck_willDismissBlock(ui::ActionSheet *sheet);
void setZqck_willDismissBlock(ui::ActionSheet *sheet, const IndexBlock &block);
IndexBlock zqck_didDismissBlock(ui::ActionSheet *sheet);
void setZqck_didDismissBlock(ui::ActionSheet *sheet, const IndexBlock &block);
SheetBlock zqck_willPresentBlock(ui::ActionSheet *sheet);
void setZqck_willPresentBlock(ui::ActionSheet *sheet, const SheetBlock &block);
SheetBlock zqck_didPresentBlock(ui::ActionSheet *sheet);
void setZqck_didPresentBlock(ui::ActionSheet *sheet, const SheetBlock &block);
SheetBlock zqck_cancelBlock(ui::ActionSheet *sheet);
void setZqck_cancelBlock(ui::ActionSheet *sheet, const SheetBlock &block);

// The sheet's proxy, made on first use and owned by the sheet.
ZQCKActionSheetProxy *zqck_proxy(ui::ActionSheet *sheet);
void setZqck_proxy(ui::ActionSheet *sheet, std::shared_ptr<ZQCKActionSheetProxy> proxy);
// Unless the proxy already is the delegate: remembers the current delegate (not owned) as the
// earlier one and makes the proxy the delegate.
void zqck_checkActionSheetDelegate(ui::ActionSheet *sheet);
// The delegate the sheet had before it was armed; null when none or when it is gone.
ui::ActionSheetDelegate *zqck_previousDelegate(ui::ActionSheet *sheet);

}  // namespace UIActionSheetZQCKBlocks
