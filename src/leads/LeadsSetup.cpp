/*
 * Registers factories for the student-source screens under string names, so that a screen is built
 * when its name is opened and not at startup. Each factory returns a newly allocated screen; those
 * that need input read it from the options passed with the request, the others ignore the
 * arguments. The same call also registers the grab list's own classes, adds a sign-out step that
 * clears the lead counter, and installs the starter for a student's call-back.
 */
#include "leads/LeadsSetup.h"

#include "leads/ComplainViewController.h"
#include "leads/GrabbedStudentViewController.h"
#include "leads/SendVoiceOrMessageViewController.h"
#include "leads/StudentResViewController.h"
#include "leads/ZQStudentSourceDetailViewController.h"
#include "leads/ZQStudentSourceListViewController.h"

#include "account/UserAccountManager.h"
#include "api/ZQStudentSourceManager.h"
#include "framework/ZQReplyCallManagerInterface.h"
#include "leads/QMBusinessOrderViewController.h"
#include "leads/ZQReplyCallManager.h"
#include "shell/ViewControllerManager.h"

// Each lambda below has an empty capture list, so the callbacks can run long after this function
// has returned.
void LeadsSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(
        QString::fromLatin1(StudentSourceListInterface::kScreenName),
        [](const Arguments &) { return new ZQStudentSourceListViewController; });
    ViewControllerManager::setScreenFactory(
        QMBusinessOrderViewController::kClassName, [](const Arguments &) {
            // The request's arguments are ignored: this page fetches its pending orders from the
            // server itself.
            auto *screen = new QMBusinessOrderViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("StudentResViewController"),
        [](const Arguments &) { return new StudentResViewController(); });
    // The grab list hands both screens their values as options (and as the screen's data).
    ViewControllerManager::setScreenFactory(
        GrabbedStudentViewController::kGrabScreen, [](const Arguments &arguments) {
            using S = SendVoiceOrMessageViewController;
            const sys::Value options(arguments.options);
            // All four constructor arguments are strings, so two swapped ones would still compile;
            // keep them as order id, teacher id, teacher number, default text.
            auto *screen = new S(options[S::kOrderIdKey].toString(),
                options[S::kTeacherIdKey].toString(), options[S::kTeacherNumKey].toString(),
                options[S::kDefaultTextMsgKey].toString());
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(
        GrabbedStudentViewController::kComplainScreen, [](const Arguments &arguments) {
            using C = ComplainViewController;
            const sys::Value options(arguments.options);
            auto *screen
                = new C(options[C::kOrderIdKey].toString(), options[C::kTeacherIdKey].toString());
            // Set before the screen is handed back, because the flag has to be in place by the
            // time the screen is pushed.
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::addOpenedScreens({ZQStudentSourceListViewController::kDetailScreenName,
        GrabbedStudentViewController::kGrabScreen, GrabbedStudentViewController::kComplainScreen,
        QMBusinessOrderViewController::kVipScreen});
    GrabbedStudentViewController::registerClasses();
    // The lead list hands the lead's row (its JSON, with "type"); a push or link only "key".
    ViewControllerManager::setScreenFactory(
        ZQStudentSourceDetailViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new ZQStudentSourceDetailViewController();
            screen->setHidesBottomBarWhenPushed(true);
            const sys::DictionaryPtr options = arguments.options;
            // The presence of "type" tells a full lead row from a bare reference. Options holding
            // "type" 2 are parsed into a model and the screen gets type 2; options holding just
            // "key" pass on that key; with no options the screen stays as constructed.
            if (options && options->contains(QStringLiteral("type"))) {
                screen->setModel(StudentSourceModel::modelWithJson(sys::Value(options)));
                // The model may be null, and a type of 0 is not copied, so in both cases the
                // screen keeps the type it already had.
                if (const StudentSourceModelPtr model = screen->model(); model && model->type != 0)
                    screen->setType(model->type);
            } else if (options) {
                screen->setKey(options->value("key").toString(QString("")));
            }
            return screen;
        });
    // The new-lead counter is the home screen's, but a sign-out must not leave one account's
    // count and mark in memory for the next.
    UserAccountManager::defaultManager()->addSignOutStep(ZQStudentSourceManager::kSignOutStepName,
        UserAccountManager::defaultManager(), [] { ZQStudentSourceManager::accountSignedOut(); });
    // Other features start a student's call-back through the framework's interface.
    ZQReplyCallManagerInterface::install([](ui::ViewController *target, const QString &key) {
        // Handing over a lambda lets framework code start the call without including this class.
        ZQReplyCallManager::initWithTarget(target, key);
    });
}
