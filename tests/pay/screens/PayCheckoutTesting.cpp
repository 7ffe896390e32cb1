/*
 * Carries the shared setup for tests that drive the payment screens against the local host. SetUp
 * and TearDown put the module's shared appearance object and its request timeout back to a known
 * state around each test, and stack() supplies the navigation controller on which the screens
 * live. The other helpers wait for a result, find something on screen or change the server's data,
 * working on the window, the weak pointer _nav and the host's store.
 */
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPPasswordWrapper.h"
#include "pay/screens/ZQPAddBankInfoViewController.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPBankPayViewController.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPTextFieldTableViewCell.h"
#include "pay/screens/ZQPUIApperance.h"
#include "server/pay/PayDesk.h"

#include "ui/ProgressHud.h"
#include "ui/TextField.h"

namespace paytest {

void PayCheckoutTest::SetUp()
{
    // The virtual clock stands still far from the host's real one.
    _timeWindow = 100000;
    // _timeWindow is assigned before this call, so the value is in place for whatever the base
    // class sets up.
    PayServerTest::SetUp();
    // Polling for a toast finishes the animations, which moves the virtual clock a frame a
    // poll: on a loaded machine that ages a request still on its way past its minute.
    ZQPAPIManager::setRequestTimeOutForTesting(24 * 3600);
    ZQPUIApperance::resetShareInstanceForTesting();
    _window.makeKeyAndVisible();
}

void PayCheckoutTest::TearDown()
{
    // Screens go before the things they use: alerts first, then the stack. settle() runs the
    // deferred deletions before the shared state and the base class are torn down.
    ZQPAlertViewController::dismissAll();
    // _nav is a QPointer: it reads null if the test deleted the stack or never made one, and
    // deleting null does nothing.
    delete _nav.data();
    settle();
    ZQPUIApperance::resetShareInstanceForTesting();
    ZQPAPIManager::setRequestTimeOutForTesting(0);
    PayServerTest::TearDown();
}

ui::NavigationController *PayCheckoutTest::stack()
{
    // A further call overwrites _nav without deleting the former stack, so a test that needs
    // several deletes _nav.data() in between.
    _nav = new ui::NavigationController(new PayBackScreen(QStringLiteral("first")));
    _nav->installAsRootOf(&_window);
    settle();
    return _nav;
}

bool PayCheckoutTest::waitFor(const std::function<bool()> &condition)
{
    return testsupport::waitUntil(condition, 10000);
}

bool PayCheckoutTest::shows(const QString &text)
{
    return ui::test::findByText(text) != nullptr;
}

QString PayCheckoutTest::hudText(ui::View *view)
{
    // A spinner on its way out counts as gone.
    ui::test::finishAnimations();
    const ui::ProgressHud *hud = ui::ProgressHud::hudForView(view);
    if (hud == nullptr || !hud->isShowing())
        return QString();
    return hud->detailsLabelText().isEmpty() ? hud->labelText() : hud->detailsLabelText();
}

QString PayCheckoutTest::mobileA() const
{
    for (const platformserver::Account &account : _store->accounts()) {
        if (account.id == _accountA)
            return account.mobile;
    }
    return QString();
}

void PayCheckoutTest::keepPasswordCode(const QString &code)
{
    _store->keepCode(mobileA(), platformserver::kPayPasswordCodePurpose, code, 600);
}

void PayCheckoutTest::setPasswordOnServer(const QString &password)
{
    // The code must be in the store before the request that quotes it.
    keepPasswordCode(QStringLiteral("135790"));
    bool done = false;
    ZQPPasswordWrapper::setPayPwd(
        password, QStringLiteral("135790"), [&done](const std::optional<ZQPError> &error) {
            EXPECT_FALSE(error);
            done = true;
        });
    // A failed ASSERT leaves this helper, not the calling test.
    ASSERT_TRUE(waitFor([&done] { return done; }));
}

void PayCheckoutTest::save(ui::View *view, const char *file)
{
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::grab(view).savePng(testsupport::screenshotPath(file)));
}

ZQPTextFieldTableViewCell *PayCheckoutTest::cardFormRow(
    ZQPAddBankInfoViewController *form, const char *key)
{
    ui::TableView *table = form->tableView();
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            // The cast gives null for rows of another cell class, which are skipped; the first
            // matching row in table order wins.
            auto *cell = dynamic_cast<ZQPTextFieldTableViewCell *>(
                table->cellForRowAtIndexPath({section, row}));
            if (cell
                && cell->textField()->property(ZQPAddBankInfoViewController::kRowKeyProperty)
                    == QString::fromLatin1(key))
                return cell;
        }
    }
    return nullptr;
}

ZQPBankPayViewController *PayCheckoutTest::shownPanel()
{
    const auto &alerts = ZQPAlertViewStack::sharedInstance().alertViews();
    if (alerts.isEmpty() || alerts.last()->childViewControllers().isEmpty())
        return nullptr;
    // An alert with some other content also gives null here.
    return qobject_cast<ZQPBankPayViewController *>(alerts.last()->childViewControllers().first());
}

}  // namespace paytest
