// The home screen's taps: the grid, the figures, the banner, the ticker, the navigation-bar
// buttons and the "+" menu, the failed-audit bar and the wallet's pay-password check.
#include "home/HomeViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/UserInfoModel.h"
#include "api/ZQUserAccount.h"
#include "framework/CusAlertView.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQAnalyticsHelper.h"
#include "framework/ZQPopoverView.h"
#include "home/BannerViewModelProtocol.h"
#include "home/CollCell.h"
#include "home/HomeViewModel.h"
#include "kit/UIAlertViewZQCKBlock.h"
#include "kit/ZQPayPasswordView.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/ScanQRViewController.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

// Entries of the profile list that hold the rows of the figures and the modules. They equal
// kFigureSection (1) and kModuleSection (4) in value but index another list, so a change to one
// pair does not carry over to the other.
constexpr int kFigureEntryOfActions = 1;
constexpr int kModuleEntryOfActions = 4;
constexpr double kMenuOffsetY = 12;
constexpr int kCertificationFailed = 2;

}  // namespace

void HomeViewController::showNoPermission()
{
    ProgressHUDSimple::showErrorThenHide(kNoPermission, view(), this);
}

// Ownership passes to this method. Without a navigation controller the screen is destroyed through
// deleteLater(), so the unparented pages built by the callers do not leak. A null screen is
// ignored, which lets callers hand over a makeScreen() result untested.
void HomeViewController::push(ui::ViewController *screen)
{
    if (navigationController() && screen)
        navigationController()->pushViewController(screen, true);
    else if (screen)
        screen->deleteLater();
}

void HomeViewController::pushScreen(const QString &className)
{
    push(ViewControllerManager::makeScreen(className));
}

void HomeViewController::openWebPage(const QString &url, bool enableShare)
{
    auto *page = new WebPageViewController;
    page->setUrlPath(url);
    page->setEnableShare(enableShare);
    push(page);
}

// Works in a fixed order: permission, click event, then the screen. A refused tap returns before
// the event, so it is not counted as a click.
void HomeViewController::didSelectItemAtIndexPath(ui::CollectionView *cv, const ui::IndexPath &ip)
{
    const int section = ip.section;
    const int row = ip.item();
    // Taps in the other sections skip this check and match no branch further down, so they end
    // with the click event.
    if (section == kFigureSection || section == kModuleSection) {
        // A tap on the fourth module, row 3, looks up profileRow(4, 3) and, when allowed, reaches
        // signUpAndChargeAction().
        const int entry = section == kFigureSection ? kFigureEntryOfActions : kModuleEntryOfActions;
        if (!isAuthorized(profileRow(entry, row))) {
            showNoPermission();
            return;
        }
    }
    ui::CollectionViewCell *cell = cv->cellForItemAtIndexPath(ip);
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick, NSObjectzqlabel::zqlabel(cell));
    if (section == kModuleSection) {
        auto *module = qobject_cast<CollCell *>(cell);
        // Screens are tied to row positions, not to names, so the order of the module rows in the
        // profile must follow these cases. A row 6 would be counted as a click and open nothing.
        switch (row) {
        case 0:
            homeManageAction(module);
            break;
        case 1:
            coursePageAction();
            break;
        case 2:
            orderAction(module);
            break;
        case 3:
            signUpAndChargeAction();
            break;
        case 4:
            toDataSummary();
            break;
        case 5:
            moneyAction();
            break;
        default:
            break;
        }
    } else if (section == kFigureSection) {
        if (row == 0)
            showVisitorList();
        else if (row == 1 || row == 2)
            orderAction(nullptr);
    }
}

void HomeViewController::homeManageAction(CollCell *)
{
    setHasComment(false);
    ViewControllerManager::ScreenArguments arguments;
    // Null until getShareInfo() has brought an answer; it is passed on untested.
    arguments.options = _homeViewModel->dicShareInfo();
    push(ViewControllerManager::makeScreen(kManageScreen, arguments));
}

void HomeViewController::coursePageAction()
{
    pushScreen(kCourseScreen);
}

void HomeViewController::orderAction(CollCell *cell)
{
    _hasOrder = false;
    if (cell)
        cell->showRed(false);
    pushScreen(kOrderScreen);
}

void HomeViewController::signUpAndChargeAction()
{
    pushScreen(kSignUpScreen);
}

void HomeViewController::toDataSummary()
{
    pushScreen(kDataSummaryScreen);
}

void HomeViewController::showVisitorList()
{
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = _homeViewModel->dicVisitorInfo();
    push(ViewControllerManager::makeScreen(kVisitorScreen, arguments));
}

void HomeViewController::statusViewPressed()
{
    ui::ViewController *screen = ViewControllerManager::makeScreen(kCertificationScreen);
    // In Qt, setProperty() with an undeclared name quietly adds a dynamic property, so only a
    // screen that declares "status" is given the value. It is set before the push so that the
    // screen already has it when it appears.
    if (screen && screen->metaObject()->indexOfProperty("status") >= 0)
        screen->setProperty("status", kCertificationFailed);
    push(screen);
}

void HomeViewController::showBaseInfoAction()
{
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = _homeViewModel->dicShareInfo();
    push(ViewControllerManager::makeScreen(kBaseInfoScreen, arguments));
}

// Branches on havePwd of the figures model. Without a password the user is offered to set one and
// the method ends; otherwise an alert with a password field is shown, and the field's complete
// handler passes the digits to sendPayPassword().
void HomeViewController::moneyAction()
{
    if (!_homeViewModel->homeBaseModel()->havePwd) {
        QPointer<HomeViewController> self(this);
        auto *alert = new ui::AlertView(kSetPasswordTitle, QString(), nullptr,
            QStringLiteral("取消"), {QStringLiteral("确定")});
        UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(alert, [self](qint64 index) {
            if (self && index == 1)
                ZQPayTool::shareInstance()->createSetPwdControllerWithTarget(self, nullptr);
        });
        return;
    }
    auto *password = new ZQPayPasswordView(ui::Rect(0, 0, 200, 40));
    _passwordView = password;
    _passwordAlert = CusAlertView::showSimpleAlertWithTitle(kPasswordTitle, QString(),
        QStringLiteral("取消"), {QStringLiteral("确定")}, password, nullptr);
    QPointer<HomeViewController> self(this);
    // Set before the field takes the focus, so that no typed digit can come ahead of the handler.
    // The handler goes through a guarded pointer because it may run after this screen is
    // destroyed.
    password->setCompleteHandle([self](const QString &digits) {
        if (self)
            self->sendPayPassword(digits);
    });
    password->becomeFirstResponder();
}

// Has the server check the password. Both answers wipe the field and close the alert if they still
// exist; success goes on to the wallet, failure shows the reason taken from the error.
void HomeViewController::sendPayPassword(const QString &password)
{
    QPointer<HomeViewController> self(this);
    // The digits live only in the request and the hidden field, which is emptied by the answer.
    auto clearPassword = [self] {
        if (self && self->_passwordView) {
            self->_passwordView->textField()->setText(QString());
            self->_passwordView->setDotWithCount(0);
        }
    };
    APIInstitutionWrapper::validePayPasswordParam(
        sys::Dictionary::create({{"password", password}}),
        [self, clearPassword](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            clearPassword();
            // The alert may have been destroyed while the request ran; then there is no dismissal
            // to wait for.
            if (!self->_passwordAlert) {
                self->pushScreen(kWalletScreen);
                return;
            }
            // The wallet is pushed from the dismissal's completion rather than alongside it, and
            // self is tested again because the screen can be destroyed in between.
            self->_passwordAlert->dismissWithClickedButtonIndex(0, true, [self](bool, qint64) {
                if (self)
                    self->pushScreen(kWalletScreen);
            });
        },
        [self, clearPassword](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self)
                return;
            clearPassword();
            if (self->_passwordAlert)
                self->_passwordAlert->dismissWithClickedButtonIndex(0, true);
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

ZQPopoverView *HomeViewController::makePopView()
{
    auto *menu = new ZQPopoverView;
    menu->setOffsetY(kMenuOffsetY);
    // Titles and icons pair up by position, so they must be reordered together. navAddAction()
    // picks the action by title, so a new order needs no change there.
    menu->setMenuTitles({kShareMenuTitle, kScanMenuTitle});
    menu->setIcons({ui::Image::named(QStringLiteral("ic_sharehomepage")),
        ui::Image::named(QStringLiteral("ic_ scanning"))});
    return menu;
}

void HomeViewController::navAddAction(ui::Button *sender)
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick, NSObjectzqlabel::zqlabel(sender));
    if (!_popView)
        _popView = makePopView();
    QPointer<HomeViewController> self(this);
    _popView->showFromView(
        sender ? static_cast<ui::View *>(sender) : _addButton, view(), [self](int index) {
            if (!self || !self->_popView)
                return;
            // An index outside the list, such as -1, makes value() return an empty string, which
            // matches neither title, so nothing happens.
            const QString title = self->_popView->menuTitles().value(index);
            if (title == kShareMenuTitle) {
                ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyJiahaoClick, kShareMenuTitle);
                self->shareHome();
            } else if (title == kScanMenuTitle) {
                ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyJiahaoClick, kScanMenuTitle);
                self->gotoScanViewController();
            }
        });
}

void HomeViewController::navHomepageAction(ui::Button *sender)
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick, NSObjectzqlabel::zqlabel(sender));
    const auto login = NSUserDefaultsnuvo::loginUserInfoModel();
    auto *page = new WebPageViewController;
    page->setTitle(kHomePageLabel);
    page->setShowButtomShareBtn(true);
    // Without a login model the URL is empty, but the page is still opened.
    page->setUrlPath(login ? login->home_page : QString());
    push(page);
}

void HomeViewController::gotoScanViewController()
{
    push(new ScanQRViewController);
}

void HomeViewController::shareHome()
{
    const sys::DictionaryPtr share = _homeViewModel->dicShareInfo();
    if (!share)
        return;
    const sys::Value friendInfo = sys::Value(share)["weixin_friend"];
    ShareHelper::shareWithContent(friendInfo["content"], friendInfo["title"].toString(),
        friendInfo["url"].toString(), friendInfo["pic"].toString(), sys::Value(share));
}

void HomeViewController::bannerView(BannerView *banner, const BannerItem &data)
{
    // No profile row is looked up for a banner; the main account is asked for code 7 instead. As
    // in the grid, a refused tap is not counted.
    if (!Common::shareInstance()->mainAccount()->isAuthorized(kBannerPermission)) {
        showNoPermission();
        return;
    }
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick, NSObjectzqlabel::zqlabel(banner));
    // A tap on a null item or one with an empty address has been counted by now but opens no page.
    const QString url = data ? data->webUrl() : QString();
    if (!url.isEmpty())
        openWebPage(url, true);
}

void HomeViewController::homeFocusesViewCell(
    FocusesCollectionViewCell *cell, const HomeFocusItem &model)
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kSyClick, NSObjectzqlabel::zqlabel(cell));
    const QString url = model ? model->url() : QString();
    // The match is on the start of the text and case-sensitive; a relative path or another scheme
    // is counted as a click but opens nothing.
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        openWebPage(url, false);
}
