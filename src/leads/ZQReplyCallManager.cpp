/*
 * Runs the call-back as a chain of two requests. The first loads the institution's phones, and
 * their count decides the way on: none ends in an error toast, one goes straight to the virtual
 * number, several open the picker. The picker later joins the same path through
 * requestVirtualNumber(), which fetches the number and builds the alert for both. The progress
 * overlay travels along the chain, so each branch has to hide it or turn it into a toast.
 */
#include "leads/ZQReplyCallManager.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "leads/ReplyNumberCustomAlertView.h"
#include "leads/ZQSelectReplyNumberViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/Button.h"
#include "ui/ProgressHud.h"
#include "ui/ViewController.h"

#include <QCoreApplication>
#include <QPointer>

void ZQReplyCallManager::initWithTarget(ui::ViewController *target, const QString &key)
{
    if (!target)
        return;
    // The reply comes later, and the overlay may be destroyed by then; QPointer then reads as null
    // instead of dangling.
    QPointer<ui::ProgressHud> hud = ProgressHUDSimple::showLoading(QString(), target->view());
    QPointer<ui::ViewController> screen(target);
    APIInstitutionWrapper::netWorkGetAllInstituionServiceCallSuccess(
        [hud, screen, key](const HTTPRequestPtr &, const sys::Value &data) {
            const QStringList numbers = phoneNumbers(data);
            if (numbers.isEmpty()) {
                // The flow needs a phone to call from; without one it stops here.
                ProgressHUDSimple::showErrorThenHide(hud.data(), kNoOwnNumberText);
                return;
            }
            // With one phone there is nothing to choose. The overlay stays up and is handed on, so
            // the second request runs under the same one.
            if (numbers.size() < 2) {
                showAlert(hud.data(), numbers.first(), key);
                return;
            }
            if (hud)
                hud->hide(true);
            auto *picker = new ZQSelectReplyNumberViewController();
            // The key and the list are set before the picker is presented, so its table has its
            // rows when the view loads.
            picker->setKey(key);
            const sys::ArrayPtr list = sys::Array::create();
            for (const QString &number : numbers)
                list->append(number);
            picker->setPhoneNumArray(list);
            auto *nav = new ZQNavigationController(picker);
            screen->presentViewController(nav, true);
        },
        [hud](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(hud.data(), NSErrorAPIResponse::reason(error));
        },
        target);
}

void ZQReplyCallManager::showAlert(ui::ProgressHud *hud, const QString &moible, const QString &key)
{
    // The overlay serves as the context too, which ties the reply to its lifetime. The picker
    // passes itself instead and asks for no notice.
    requestVirtualNumber(hud, moible, key, true, hud, nullptr);
}

void ZQReplyCallManager::requestVirtualNumber(ui::ProgressHud *hud, const QString &mobile,
    const QString &key, bool showTips, QObject *context,
    std::function<void(CusAlertView *alert)> shown)
{
    // Guarded again here, because this request is asynchronous as well and the raw pointer could
    // outlive the overlay.
    QPointer<ui::ProgressHud> overlay(hud);
    APIInstitutionWrapper::netWorkGetVirtualCallNumber(
        key, mobile,
        [overlay, showTips, shown](const HTTPRequestPtr &, const sys::Value &data) {
            if (overlay)
                overlay->hide(true);
            // A reply without a dictionary gives two empty texts rather than a null access.
            const sys::DictionaryPtr reply = data.dictionary();
            const QString own = reply ? reply->value("mobile").toString() : QString();
            const QString virtualNumber
                = reply ? reply->value("virtualNumber").toString() : QString();
            auto *content = new ReplyNumberCustomAlertView(own, virtualNumber, showTips);
            auto *alert = new CusAlertView(
                QString(), QString(), QString(), QStringList(), content, nullptr);
            alert->fitToContentView();
            // Dimmed behind, so the alert reads as modal over the picker or the screen.
            alert->setWindowTintColor(ui::Color::black().withAlpha(0.4));
            // With the notice shown, a tap outside doesn't close the alert, so the user has to use
            // one of its buttons. From the picker, which passes false, an outside tap is enough.
            alert->setTapToDismissEnabled(!showTips);
            // The handlers hold a weak pointer, so a tap that arrives once the alert is destroyed
            // does nothing.
            QPointer<CusAlertView> weakAlert(alert);
            content->cancelBtn()->addTarget(
                alert,
                [weakAlert](ui::Control *) {
                    if (weakAlert)
                        weakAlert->dismissWithAnimation(true);
                },
                ui::Control::kTouchUpInside);
            content->doneBtn()->addTarget(
                alert,
                [weakAlert](ui::Control *) {
                    if (weakAlert)
                        weakAlert->dismissWithAnimation(true);
                },
                ui::Control::kTouchUpInside);
            alert->show();
            // Runs last, when the alert is on screen and its buttons already dismiss it. Handlers
            // that the caller adds here come on top of those and don't replace them.
            if (shown)
                shown(alert);
        },
        [overlay](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(overlay.data(), NSErrorAPIResponse::reason(error));
        },
        context ? context : QCoreApplication::instance());
}

QStringList ZQReplyCallManager::phoneNumbers(const sys::Value &data)
{
    QStringList numbers;
    const sys::ArrayPtr list = data.array();
    if (!list)
        return numbers;
    for (qsizetype i = 0; i < list->count(); ++i) {
        const QString number = list->at(i).toString();
        // Empty entries are dropped before the caller counts, so a list of one number and one
        // empty text counts as a single phone and skips the picker.
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}
