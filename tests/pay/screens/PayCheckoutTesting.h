// Screens of a payment against the real local payment host: the host and a registered module
// (PayServerTest), a key window on a virtual clock with a navigation stack, and a look at the
// module's toasts.
#pragma once

#include "pay/core/PayServerTestSupport.h"
#include "pay/screens/PayScreensTesting.h"

#include "ui/NavigationController.h"

#include <QPointer>

class ZQPAddBankInfoViewController;
class ZQPBankPayViewController;
class ZQPTextFieldTableViewCell;

namespace paytest {

class PayCheckoutTest : public PayServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A stack on the window with a plain first screen; answers the stack.
    ui::NavigationController *stack();
    // Runs the event loop until the condition holds (10 s at most).
    static bool waitFor(const std::function<bool()> &condition);
    // A view with exactly that text anywhere on screen.
    static bool shows(const QString &text);
    // The text of the view's spinner or toast (the message, else the spinner's title); empty
    // without one.
    static QString hudText(ui::View *view);
    // The seeded account's mobile, and a known SMS code issued to it for the pay password.
    QString mobileA() const;
    void keepPasswordCode(const QString &code);
    // The account of the seed's master gets the pay password (through the host's own route).
    void setPasswordOnServer(const QString &password);

    static void settle()
    {
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void save(ui::View *view, const char *file);
    // The card form's row of that key ("phone", "verificationCode", ...); none without one.
    static ZQPTextFieldTableViewCell *cardFormRow(
        ZQPAddBankInfoViewController *form, const char *key);
    // The saved-card panel in the topmost module alert; none without one.
    static ZQPBankPayViewController *shownPanel();

    testsupport::VirtualClockScope _clock;
    ui::Window _window;
    QPointer<ui::NavigationController> _nav;
};

}  // namespace paytest
