#include "institution/InstitutionSetup.h"

#include "institution/AllTeacherViewController.h"
#include "institution/BaseCommentListViewController.h"
#include "institution/CertificateOrganizationViewController.h"
#include "institution/CertificationInstitutionViewController.h"
#include "institution/CreateOrganizationViewController.h"
#include "institution/EditTelphoneViewController.h"
#include "institution/HomePageManagerViewController.h"
#include "institution/InitTaskViewController.h"
#include "institution/MyUploadPhotoList.h"
#include "institution/RecommendTeacherViewController.h"
#include "institution/SpeechToStudentViewController.h"
#include "institution/ZQBaseInfoViewController.h"
#include "institution/ZQBaseUpdateIntroductionViewController.h"
#include "institution/ZQBaseUpdateNameViewController.h"
#include "institution/ZQPhotoListViewController.h"
#include "institution/ZQSaveQRCodeViewController.h"
#include "institution/ZQsetServicPheoneViewController.h"

#include "account/UserAccountManager.h"
#include "shell/ViewControllerManager.h"
#include "sys/Singleton.h"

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
    // The home grid hands the hub its home page's share data as the arguments' options.
    ViewControllerManager::setScreenFactory(
        QStringLiteral("HomePageManagerViewController"), [](const Arguments &a) {
            auto *hub = new HomePageManagerViewController;
            hub->setDicShareInfo(a.options);
            return hub;
        });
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
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQBaseInfoViewController"),
        [](const Arguments &) { return new ZQBaseInfoViewController; });
    ViewControllerManager::addOpenedScreens({ZQBaseInfoViewController::kNameEditorScreen,
        ZQBaseInfoViewController::kSummeryEditorScreen, ZQBaseInfoViewController::kAlbumScreen,
        ZQBaseInfoViewController::kVoiceScreen});
    // The base information hands the greeting it asked for (empty when there is none).
    ViewControllerManager::setScreenFactory(
        SpeechToStudentViewController::kClassName, [](const Arguments &a) {
            auto *screen = new SpeechToStudentViewController;
            screen->initWithDict(a.options);
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // The base information's album row opens the album by name.
    ViewControllerManager::setScreenFactory(
        ZQPhotoListViewController::kClassName, [](const Arguments &) {
            auto *album = new ZQPhotoListViewController;
            album->setHidesBottomBarWhenPushed(true);
            return album;
        });
    // The album's uploads outlive its screen: a sign-out stops them and drops their files, so
    // no photo of one account is added to the next one's album.
    UserAccountManager::defaultManager()->addSignOutStep(
        MyUploadPhotoList::kSignOutStepName, UserAccountManager::defaultManager(), [] {
            if (sys::Singleton<MyUploadPhotoList>::exists())
                MyUploadPhotoList::shareInstance()->removeAllUploads();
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
