// The UI kit's callback form of the platform alert: the callback and a proxy delegate are
// attached to the alert itself and live exactly as long as it does.
#pragma once

#include <QtGlobal>

#include <functional>

namespace ui {
class AlertView;
}

namespace UIAlertViewZQCKBlock {

using CompleteBlock = std::function<void(qint64 buttonIndex)>;

// With a callback: everything attached to the alert before is removed, the callback and a new
// proxy are attached and the proxy replaces the alert's delegate. Without one nothing changes.
// The alert is shown either way.
void zqck_showAlertViewWithCompleteBlock(ui::AlertView *alertView, const CompleteBlock &block);
// The attached callback, or none.
CompleteBlock zqck_block(ui::AlertView *alertView);

}  // namespace UIAlertViewZQCKBlock
