#include "institution/InstitutionSetup.h"

#include "institution/AllTeacherViewController.h"
#include "institution/BaseCommentListViewController.h"
#include "institution/CertificateOrganizationViewController.h"
#include "institution/CertificationInstitutionViewController.h"
#include "institution/CreateOrganizationViewController.h"
#include "institution/EditTelphoneViewController.h"
#include "institution/HomePageManagerViewController.h"
#include "institution/InitTaskViewController.h"
#include "institution/RecommendTeacherViewController.h"
#include "institution/ZQBaseUpdateIntroductionViewController.h"
#include "institution/ZQBaseUpdateNameViewController.h"
#include "institution/ZQSaveQRCodeViewController.h"
#include "institution/ZQsetServicPheoneViewController.h"

#include "shell/ViewControllerManager.h"

void InstitutionSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    // Screens of this layer add one registration line each; the profile pieces built so far
    // (forms, slots, rings, rows) are views that those screens place.
    // The settings screen's telephone row opens it by name.
    ViewControllerManager::setScreenFactory(
        EditTelphoneViewController::kClassName, [](const Arguments &) {
            auto *screen = new EditTelphoneViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(
        AllTeacherViewController::kClassName, [](const Arguments &) {
            auto *screen = new AllTeacherViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    RecommendTeacherViewController::registerClasses();
    // The home tab that opens the management hub (and through it the teachers) is not built
    // yet; debug builds reach both from the test panel.
    ViewControllerManager::addTestPanelScreen(
        AllTeacherViewController::kAllSegment, AllTeacherViewController::kClassName);
    // The home grid hands the hub its home page's share data as the arguments' options.
    ViewControllerManager::setScreenFactory(
        QStringLiteral("HomePageManagerViewController"), [](const Arguments &a) {
            auto *hub = new HomePageManagerViewController;
            hub->setDicShareInfo(a.options);
            return hub;
        });
    ViewControllerManager::addTestPanelScreen(
        QStringLiteral("机构管理"), QStringLiteral("HomePageManagerViewController"));
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQSaveQRCodeViewController"),
        [](const Arguments &) { return new ZQSaveQRCodeViewController; });
    ViewControllerManager::addOpenedScreens({HomePageManagerViewController::kBaseInfoScreen,
        HomePageManagerViewController::kCertificationStatusScreen,
        HomePageManagerViewController::kCertificationFormScreen,
        HomePageManagerViewController::kTeachersScreen,
        HomePageManagerViewController::kServicePhoneScreen,
        HomePageManagerViewController::kMessageSettingScreen,
        HomePageManagerViewController::kMessageCenterScreen});
    // The base information hands each editor its object ("name", "summery") as the options.
    ViewControllerManager::setScreenFactory(
        QStringLiteral("ZQBaseUpdateNameViewController"), [](const Arguments &a) {
            auto *editor = new ZQBaseUpdateNameViewController;
            editor->setDic(a.options);
            return editor;
        });
    ViewControllerManager::setScreenFactory(
        QStringLiteral("ZQBaseUpdateIntroductionViewController"), [](const Arguments &a) {
            auto *editor = new ZQBaseUpdateIntroductionViewController;
            editor->setDic(a.options);
            return editor;
        });
    // No screen of the app opens the initial tasks; debug builds reach them from the test panel.
    ViewControllerManager::setScreenFactory(QStringLiteral("InitTaskViewController"),
        [](const Arguments &) { return new InitTaskViewController; });
    ViewControllerManager::addTestPanelScreen(
        InitTaskViewController::kTitle, QStringLiteral("InitTaskViewController"));
    // The hub's phone row opens the phone list by name.
    ViewControllerManager::setScreenFactory(ZQsetServicPheoneViewController::kClassName,
        [](const Arguments &) { return new ZQsetServicPheoneViewController; });
    // The status page's mode is its `type`: the certification push, the saved submission and
    // the hub's certification row give it.
    ViewControllerManager::setScreenFactory(
        CertificationInstitutionViewController::kClassName, [](const Arguments &a) {
            auto *page = new CertificationInstitutionViewController;
            page->setType(a.type);
            page->setHidesBottomBarWhenPushed(true);
            return page;
        });
    // The "comment_list" push and link hand the list its "refreshTheVC" in the options.
    ViewControllerManager::setScreenFactory(
        BaseCommentListViewController::kClassName, [](const Arguments &a) {
            auto *list = new BaseCommentListViewController;
            if (a.options && a.options->contains(QStringLiteral("refreshTheVC")))
                list->setRefreshTheVC(a.options->value("refreshTheVC").toBool());
            list->setHidesBottomBarWhenPushed(true);
            return list;
        });
    // Openers set the certification screen's "type" and "status" as its properties.
    ViewControllerManager::setScreenFactory(
        CertificateOrganizationViewController::kClassName, [](const Arguments &) {
            auto *screen = new CertificateOrganizationViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(CreateOrganizationViewController::kClassName,
        [](const Arguments &) { return new CreateOrganizationViewController; });
}
