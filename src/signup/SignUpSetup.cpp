/*
 * Tells ViewControllerManager how to build the sign-up screens, so that an opener needs just a
 * class name and a set of options. Each factory makes its screen without a parent, has it hide the
 * bottom bar, moves the options it understands into setters and returns it. Text and flag options
 * that are absent take the default given beside their key, so an opener may leave them out. The
 * form, the charging screen and the voucher also receive the opener's finish action, which is how
 * control gets back to whoever opened them.
 */
#include "signup/SignUpSetup.h"

#include "signup/ChargeViewController.h"
#include "signup/CourseInfoCell.h"
#include "signup/FacePayViewController.h"
#include "signup/OrderListViewController.h"
#include "signup/OrderViewController.h"
#include "signup/PurchaseViewController.h"
#include "signup/SignUpAndChargeVC.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpNoteViewController.h"
#include "signup/SignUpRecordViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "signup/SignUpViewController.h"
#include "signup/ZQOrderDetailViewController.h"
#include "signup/ZQSeacherOrderListViewController.h"

#include "api/Amount.h"
#include "api/NSDictionaryJsonObject.h"
#include "shell/ViewControllerManager.h"

void SignUpSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    // The lambda captures nothing, so it can be kept after install() has returned. It makes a new
    // screen on each call, which means two openings share no state.
    ViewControllerManager::setScreenFactory(SignUpAndChargeVC::kClassName, [](const Arguments &) {
        auto *screen = new SignUpAndChargeVC;
        // Set before the screen is handed back, so the flag is already in place when the screen is
        // pushed.
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
    ViewControllerManager::setScreenFactory(
        FacePayViewController::kClassName, [](const Arguments &) {
            auto *screen = new FacePayViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // The list class does its own registration, as OrderListViewController does further down. This
    // function sets no factory for either of them, so neither is opened by name through the calls
    // here.
    SignUpListViewController::registerClasses();
    ViewControllerManager::setScreenFactory(
        SignUpRecordViewController::kClassName, [](const Arguments &) {
            auto *screen = new SignUpRecordViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // The records open the voucher, the sign-up form and the charging screen by name.
    ViewControllerManager::addOpenedScreens({SignUpListViewController::kVoucherScreen,
        SignUpListViewController::kFormScreen, SignUpListViewController::kChargeScreen});
    ViewControllerManager::setScreenFactory(
        ZQSeacherOrderListViewController::kClassName, [](const Arguments &) {
            auto *screen = new ZQSeacherOrderListViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // An opener by name (an IM notice) hands the order as a record of the list's keys.
    ViewControllerManager::setScreenFactory(
        ZQOrderDetailViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new ZQOrderDetailViewController;
            screen->setHidesBottomBarWhenPushed(true);
            // initWithNSArrayDic converts a list of records, so the single order is wrapped in an
            // array of one element and its model is taken back out at place 0.
            const QList<ZQOrderModelPtr> orders = ZQOrderModel::initWithNSArrayDic(
                sys::Value(sys::Array::create({sys::Value(arguments.options)})));
            // The second argument covers an empty result: if the record gave no model, the screen
            // gets a blank ZQOrderModel, where a plain index 0 would read past the end of the
            // list.
            screen->setModel(orders.value(0, std::make_shared<ZQOrderModel>()));
            return screen;
        });
    // No screen of the app opens the order search list; debug builds reach it from the panel.
    ViewControllerManager::addTestPanelScreen(ZQSeacherOrderListViewController::kTestPanelTitle,
        ZQSeacherOrderListViewController::kClassName);
    OrderListViewController::registerClasses();
    ViewControllerManager::setScreenFactory(OrderViewController::kClassName, [](const Arguments &) {
        auto *screen = new OrderViewController;
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
    // The records rows and the web page's charge bridge open the form and the charging screen
    // by name; their way back comes as the finish action.
    ViewControllerManager::setScreenFactory(
        SignUpViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new SignUpViewController;
            screen->setHidesBottomBarWhenPushed(true);
            const sys::Value options(arguments.options);
            // An opener that leaves out "hasPay" gets the form in its not yet charged state.
            screen->setChargingCompleted(
                NSDictionaryJsonObject::boolValueForKey(options, QStringLiteral("hasPay"), false));
            screen->setSignupPurchaseId(NSDictionaryJsonObject::stringValueForKey(
                options, QStringLiteral("signupPurchaseId"), QString("")));
            // A number or its text, as the opener had it.
            screen->setReceivedMoney(Amount::strict(NSDictionaryJsonObject::objectValueForKey(
                options, QStringLiteral("receivedMoney"))));
            screen->setFastPayUrl(NSDictionaryJsonObject::stringValueForKey(
                options, QStringLiteral("fastPayUrl"), QString("")));
            // Handed over as it came. The form decides when to run it, and the factory adds no
            // popping or other step of its own.
            screen->setFinishAction(arguments.finishAction);
            return screen;
        });
    ViewControllerManager::setScreenFactory(
        ChargeViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new ChargeViewController;
            screen->setHidesBottomBarWhenPushed(true);
            const sys::Value options(arguments.options);
            screen->setSignupPurchaseId(NSDictionaryJsonObject::stringValueForKey(
                options, QStringLiteral("signupPurchaseId"), QString("")));
            screen->setTradeNo(NSDictionaryJsonObject::stringValueForKey(
                options, QStringLiteral("tradeNo"), QString("")));
            // Taken as a raw value, like "receivedMoney" of the form, so that a number and its
            // text both reach Amount::strict in the shape the opener used.
            screen->setTotalPrice(Amount::strict(
                NSDictionaryJsonObject::objectValueForKey(options, QStringLiteral("totalPrice"))));
            screen->setFastPayUrl(NSDictionaryJsonObject::stringValueForKey(
                options, QStringLiteral("fastPayUrl"), QString("")));
            screen->setFinishAction(arguments.finishAction);
            return screen;
        });
    // The records' rows, the form's success and the web page's charge bridge open the voucher
    // with the sign-up ("signUpInfo"), its paid state and, from the records, no finish button.
    ViewControllerManager::setScreenFactory(
        SignUpSuccessViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new SignUpSuccessViewController;
            screen->setHidesBottomBarWhenPushed(true);
            const sys::Value options(arguments.options);
            // The whole nested record is passed on, not single fields. It must hold
            // "signupPurchaseId", because the voucher reads the id from there to ask for the
            // details each time it appears.
            screen->setDicSignupInfo(
                NSDictionaryJsonObject::objectValueForKey(options, QStringLiteral("signUpInfo")));
            // This is just the starting state. The first answer to the voucher's own request sets
            // it again from the "status" field, so a wrong or absent "hasPay" matters only until
            // then, or for as long as requests fail.
            screen->setChargingCompleted(
                NSDictionaryJsonObject::boolValueForKey(options, QStringLiteral("hasPay"), false));
            // The setter is called just for true. With the option absent or false the screen keeps
            // its own default.
            if (NSDictionaryJsonObject::boolValueForKey(
                    options, QStringLiteral("hideFinishButton"), false))
                screen->hideFinishButton(true);
            // The voucher runs this when its finish button is tapped: after popping itself if the
            // sign-up is paid, or without popping if it is not.
            screen->setSucesssAction(arguments.finishAction);
            return screen;
        });
    // The web page's "拍摄票据" after a quick charge.
    ViewControllerManager::setScreenFactory(
        SignUpNoteViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new SignUpNoteViewController;
            screen->setHidesBottomBarWhenPushed(true);
            // The one option this screen takes. It is the same id the voucher passes when it
            // pushes the receipts screen directly, without going through this factory.
            screen->setSignupPurchaseId(NSDictionaryJsonObject::stringValueForKey(
                sys::Value(arguments.options), QStringLiteral("signupPurchaseId"), QString("")));
            return screen;
        });
    // The discover page opens lesson consumption by name.
    ViewControllerManager::setScreenFactory(
        PurchaseViewController::kClassName, [](const Arguments &) {
            // Takes nothing from the opener, so options passed along with the name have no effect
            // here.
            auto *screen = new PurchaseViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
}
