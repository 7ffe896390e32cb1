// The call-back of a student lead through a virtual number: loads the institution's own
// phones, lets the user pick one when there are several, asks the platform for a virtual number
// bound to that phone and the lead, and shows it in an alert from which it can be dialled.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <functional>

class CusAlertView;

namespace ui {
class ProgressHud;
class ViewController;
}  // namespace ui

class ZQReplyCallManager {
public:
    // Shown when the platform answers no own phone at all: there is nothing to call from.
    static inline const QString kNoOwnNumberText = QStringLiteral("未获取到机构电话，无法回呼学生");

    ZQReplyCallManager() = delete;

    // Runs the whole flow on the target screen for the lead key.
    static void initWithTarget(ui::ViewController *target, const QString &key);
    // Asks for the virtual number of the own phone and shows it with the privacy notice; the
    // overlay already on screen is hidden or turned into the error toast. The reply is dropped
    // once that overlay is gone (its screen closed).
    static void showAlert(ui::ProgressHud *hud, const QString &moible, const QString &key);

    // The request and alert both entries share. On failure the overlay shows the server's
    // reason; on success it hides and the alert shows (the notice and an outside tap as
    // given); `shown` hears the alert. Replies are dropped once `context` is gone.
    static void requestVirtualNumber(ui::ProgressHud *hud, const QString &mobile,
        const QString &key, bool showTips, QObject *context,
        std::function<void(CusAlertView *alert)> shown);

    // The own numbers of a reply: its texts, in order; anything else answers none.
    static QStringList phoneNumbers(const sys::Value &data);
};
