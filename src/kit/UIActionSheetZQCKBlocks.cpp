/*
 * Keeps everything the callback form needs as keyed attachments on the sheet itself: the
 * callbacks, the proxy and a record of the earlier delegate. Every callback setter goes through
 * zqckSetBlock, which first makes the proxy the delegate and then stores or clears the callback.
 * The show functions share zqckMakeSheet, so they differ only in where the sheet is placed. A
 * sheet made without a tap callback keeps a null delegate until some setter is called.
 */
#include "kit/UIActionSheetZQCKBlocks.h"

#include "kit/ZQCKActionSheetProxy.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationItem.h"

#include <QPointer>

namespace {

// Each callback needs its own key, since several share one type and would otherwise overwrite each
// other. A getter and its setter must use the same key and the same callback type.
const QString kZQCKTapKey = QStringLiteral("zqck_tapBlock");
const QString kZQCKWillDismissKey = QStringLiteral("zqck_willDismissBlock");
const QString kZQCKDidDismissKey = QStringLiteral("zqck_didDismissBlock");
const QString kZQCKWillPresentKey = QStringLiteral("zqck_willPresentBlock");
const QString kZQCKDidPresentKey = QStringLiteral("zqck_didPresentBlock");
const QString kZQCKCancelKey = QStringLiteral("zqck_cancelBlock");
const QString kZQCKProxyKey = QStringLiteral("zqck_proxy");
const QString kZQCKPreviousDelegateKey = QStringLiteral("zqck_previousDelegate");

// The earlier delegate, not owned; one that is a QObject is dropped once it is gone.
struct ZQCKPreviousDelegate {
    // Nothing can track a delegate that is not a QObject, so such a one must stay alive for as
    // long as the sheet may forward to it.
    ui::ActionSheetDelegate *delegate = nullptr;
    QPointer<QObject> object;
    // Tells a QObject that has since been destroyed from a delegate that never was one; `object`
    // is null in both cases.
    bool isObject = false;
};

// Builds the sheet with no delegate and arms it only for a non-empty tap callback. Of twelve other
// titles, mid(0, 10) passes on the first ten; a shorter list passes whole.
ui::ActionSheet *zqckMakeSheet(const QString &title, const QString &cancelButtonTitle,
    const QString &destructiveButtonTitle, const QStringList &otherButtonTitles,
    const UIActionSheetZQCKBlocks::IndexBlock &tapBlock)
{
    auto *sheet = new ui::ActionSheet(title, nullptr, cancelButtonTitle, destructiveButtonTitle,
        otherButtonTitles.mid(0, UIActionSheetZQCKBlocks::kMaxOtherTitles));
    if (tapBlock)
        UIActionSheetZQCKBlocks::setZqck_tapBlock(sheet, tapBlock);
    return sheet;
}

// Returns a copy of the stored callback, so the caller's copy stays usable if the attachment is
// replaced while it runs. A null sheet or an absent key gives an empty function, which must be
// tested before it is called.
template <typename Block> Block zqckBlock(ui::ActionSheet *sheet, const QString &key)
{
    if (!sheet)
        return nullptr;
    const Block *block = sheet->attached<Block>(key);
    return block ? *block : nullptr;
}

template <typename Block>
void zqckSetBlock(ui::ActionSheet *sheet, const QString &key, const Block &block)
{
    if (!sheet)
        return;
    // Arming comes first and happens even when the callback is empty, so clearing a callback on a
    // fresh sheet still installs the proxy.
    UIActionSheetZQCKBlocks::zqck_checkActionSheetDelegate(sheet);
    if (block)
        sheet->setAttachedObject(key, block);
    else
        sheet->setAttachedObject(key, std::any());
}

}  // namespace

namespace UIActionSheetZQCKBlocks {

// The tap callback is attached before the sheet is shown, so it is in place for the first tap.
// Callbacks set on the returned sheet are attached only after the show call. The other show
// functions follow the same order.
ui::ActionSheet *zqck_showInView(ui::View *view, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock)
{
    ui::ActionSheet *sheet = zqckMakeSheet(
        title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles, tapBlock);
    sheet->showInView(view);
    return sheet;
}

ui::ActionSheet *zqck_showFromTabBar(ui::View *tabBar, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock)
{
    ui::ActionSheet *sheet = zqckMakeSheet(
        title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles, tapBlock);
    sheet->showFromTabBar(tabBar);
    return sheet;
}

ui::ActionSheet *zqck_showFromToolbar(ui::View *toolbar, const QString &title,
    const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock)
{
    ui::ActionSheet *sheet = zqckMakeSheet(
        title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles, tapBlock);
    sheet->showFromToolbar(toolbar);
    return sheet;
}

ui::ActionSheet *zqck_showFromBarButtonItem(ui::BarButtonItem *item, bool animated,
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock)
{
    // The flag has no effect here; it is accepted only as part of the signature.
    Q_UNUSED(animated);
    ui::ActionSheet *sheet = zqckMakeSheet(
        title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles, tapBlock);
    // A phone shows the sheet from the bottom whatever the item is.
    sheet->showInView(item ? item->customView() : nullptr);
    return sheet;
}

ui::ActionSheet *zqck_showFromRect(const ui::Rect &rect, ui::View *view, bool animated,
    const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
    const QStringList &otherButtonTitles, const IndexBlock &tapBlock)
{
    ui::ActionSheet *sheet = zqckMakeSheet(
        title, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles, tapBlock);
    sheet->showFromRect(rect, view, animated);
    return sheet;
}

IndexBlock zqck_tapBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<IndexBlock>(sheet, kZQCKTapKey);
}

void setZqck_tapBlock(ui::ActionSheet *sheet, const IndexBlock &block)
{
    zqckSetBlock(sheet, kZQCKTapKey, block);
}

IndexBlock zqck_willDismissBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<IndexBlock>(sheet, kZQCKWillDismissKey);
}

void setZqck_willDismissBlock(ui::ActionSheet *sheet, const IndexBlock &block)
{
    zqckSetBlock(sheet, kZQCKWillDismissKey, block);
}

IndexBlock zqck_didDismissBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<IndexBlock>(sheet, kZQCKDidDismissKey);
}

void setZqck_didDismissBlock(ui::ActionSheet *sheet, const IndexBlock &block)
{
    zqckSetBlock(sheet, kZQCKDidDismissKey, block);
}

SheetBlock zqck_willPresentBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<SheetBlock>(sheet, kZQCKWillPresentKey);
}

void setZqck_willPresentBlock(ui::ActionSheet *sheet, const SheetBlock &block)
{
    zqckSetBlock(sheet, kZQCKWillPresentKey, block);
}

SheetBlock zqck_didPresentBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<SheetBlock>(sheet, kZQCKDidPresentKey);
}

void setZqck_didPresentBlock(ui::ActionSheet *sheet, const SheetBlock &block)
{
    zqckSetBlock(sheet, kZQCKDidPresentKey, block);
}

SheetBlock zqck_cancelBlock(ui::ActionSheet *sheet)
{
    return zqckBlock<SheetBlock>(sheet, kZQCKCancelKey);
}

void setZqck_cancelBlock(ui::ActionSheet *sheet, const SheetBlock &block)
{
    zqckSetBlock(sheet, kZQCKCancelKey, block);
}

ZQCKActionSheetProxy *zqck_proxy(ui::ActionSheet *sheet)
{
    if (!sheet)
        return nullptr;
    // Both tests matter: the key may be absent, or it may hold an empty shared pointer, and either
    // way a new proxy is made.
    if (auto *held = sheet->attached<std::shared_ptr<ZQCKActionSheetProxy>>(kZQCKProxyKey);
        held && *held)
        return held->get();
    auto proxy = std::make_shared<ZQCKActionSheetProxy>();
    // The attachment shares ownership, which keeps the raw pointer returned below valid after the
    // local shared pointer goes. Callers must not delete it or keep it beyond the attachment.
    sheet->setAttachedObject(kZQCKProxyKey, proxy);
    return proxy.get();
}

// Changes only the attachment, and a null proxy clears it. The sheet's delegate is set in
// zqck_checkActionSheetDelegate, not here.
void setZqck_proxy(ui::ActionSheet *sheet, std::shared_ptr<ZQCKActionSheetProxy> proxy)
{
    if (!sheet)
        return;
    if (proxy)
        sheet->setAttachedObject(kZQCKProxyKey, std::move(proxy));
    else
        sheet->setAttachedObject(kZQCKProxyKey, std::any());
}

void zqck_checkActionSheetDelegate(ui::ActionSheet *sheet)
{
    if (!sheet)
        return;
    ZQCKActionSheetProxy *proxy = zqck_proxy(sheet);
    // Without this return, a second setter would record the proxy as its own earlier delegate, and
    // forwarding would lead back to the proxy.
    if (sheet->delegate() == proxy)
        return;
    ZQCKPreviousDelegate previous;
    // Read before setDelegate below overwrites it. If other code installs a new delegate after
    // arming, the next setter call records that one instead and puts the proxy back.
    previous.delegate = sheet->delegate();
    // The delegate interface is not itself a QObject, so the cast looks at the whole object behind
    // it; a null delegate simply yields null.
    if (auto *object = dynamic_cast<QObject *>(previous.delegate)) {
        previous.object = object;
        previous.isObject = true;
    }
    sheet->setAttachedObject(kZQCKPreviousDelegateKey, previous);
    sheet->setDelegate(proxy);
}

ui::ActionSheetDelegate *zqck_previousDelegate(ui::ActionSheet *sheet)
{
    if (!sheet)
        return nullptr;
    const auto *previous = sheet->attached<ZQCKPreviousDelegate>(kZQCKPreviousDelegateKey);
    // A tracked delegate that has been destroyed is reported as null, so its stale raw pointer is
    // never handed out. An untracked one is returned as stored.
    if (!previous || (previous->isObject && !previous->object))
        return nullptr;
    return previous->delegate;
}

}  // namespace UIActionSheetZQCKBlocks
