/*
 * Stores the callback under one key and the proxy under another, then points the alert's delegate
 * at that proxy before showing it.
 */
#include "kit/UIAlertViewZQCKBlock.h"

#include "kit/ZQCKAlertViewProxy.h"
#include "ui/AlertView.h"

#include <memory>

namespace {
const QString kZQCKAlertBlockKey = QStringLiteral("zqck_alertBlock");
const QString kZQCKAlertProxyKey = QStringLiteral("zqck_alertProxy");
}  // namespace

namespace UIAlertViewZQCKBlock {

void zqck_showAlertViewWithCompleteBlock(ui::AlertView *alertView, const CompleteBlock &block)
{
    if (!alertView)
        return;
    if (block) {
        alertView->removeAllAttachedObjects();
        alertView->setAttachedObject(kZQCKAlertBlockKey, block);
        auto proxy = std::make_shared<ZQCKAlertViewProxy>(alertView);
        // The attachment holds the shared pointer that keeps the proxy alive once this function
        // returns, since setDelegate is given only a raw pointer.
        alertView->setAttachedObject(kZQCKAlertProxyKey, proxy);
        alertView->setDelegate(proxy.get());
    }
    alertView->show();
}

CompleteBlock zqck_block(ui::AlertView *alertView)
{
    if (!alertView)
        return nullptr;
    const auto *block = alertView->attached<CompleteBlock>(kZQCKAlertBlockKey);
    return block ? *block : nullptr;
}

}  // namespace UIAlertViewZQCKBlock
