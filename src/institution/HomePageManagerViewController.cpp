/*
 * Runs the institution's management menu: a table of three sections above a bar of three buttons.
 * The rows are dictionaries in _dataArr, and their section and row positions also choose the
 * heights, the orange text and the action of a tap, so these places must change together. Each
 * time the screen appears, and when the app becomes active with it on top, three requests go out:
 * the profile for the first row, the certification for the status text, and the review count for
 * the red dot. Each answer updates its own part and reloads the table when needed.
 */
#include "institution/HomePageManagerViewController.h"

#include "account/QMIMCmdMessageDelegate.h"
#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIButtonUIButtonExt.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "institution/BaseCommentListViewController.h"
#include "institution/HomePageManagerCell.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"

namespace {

constexpr double kHubNavigationBarHeight = 64;
constexpr double kHubButtonInset = 10;
constexpr double kHubButtonSpacing = 6;
constexpr double kHubSectionHeaderHeight = 10;
constexpr double kHubSectionFooterHeight = 1;
constexpr double kHubErrorSeconds = 2;

// Keys the row the way the cell reads it. The info text may be left empty and filled in later, as
// updateDataSoure() does for the certification row.
sys::DictionaryPtr hubRow(const QString &name, const QString &icon, const QString &info = "")
{
    return sys::Dictionary::create({{HomePageManagerCell::kNameKey, name},
        {HomePageManagerCell::kIconKey, icon}, {HomePageManagerCell::kInfoKey, info}});
}

}  // namespace

HomePageManagerViewController::HomePageManagerViewController(QObject *parent)
    : BaseViewController(parent)
{ }

HomePageManagerViewController::~HomePageManagerViewController() = default;

QString HomePageManagerViewController::auditText(qint64 status)
{
    // A status other than 0, 1 or 2, such as -1, reads as not certified.
    switch (status) {
    case 0:
        return QStringLiteral("认证中");
    case 1:
        return QStringLiteral("已认证");
    case 2:
        return QStringLiteral("认证失败");
    default:
        return QStringLiteral("未认证");
    }
}

void HomePageManagerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(UIColorQMConstant::zq_gray_100());

    const double width = ui::Screen::size().width();
    // Positions are counted from below the navigation bar: on a screen 667 points high, 603
    // remain, shared by the table and the bottom bar.
    const double visible = ui::Screen::size().height() - kHubNavigationBarHeight;
    _tableView = new ui::TableView(
        ui::Rect(0, 0, width, visible - kBottomBarHeight), ui::TableView::Style::Grouped, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setEstimatedRowHeight(0);
    // The cell paints its own white back view, so the cell behind it is made clear.
    _tableView->registerCell(HomePageManagerCell::kReuseIdentifier, [] {
        auto *cell = new HomePageManagerCell;
        cell->setBackgroundView(new ui::View);
        cell->setBackgroundColor(ui::Color::clear());
        auto *selected = new ui::View;
        selected->setBackgroundColor(ui::Color::whiteColor());
        cell->setSelectedBackgroundView(selected);
        return cell;
    });
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    buildBottomView();

    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Created before the rows, because baseInfoRow() takes the name and logo from it. Without an
    // account the person id is 0.
    _meData = new ZQPerson(account ? account->personId() : 0, this);
    // The certification is decided on the platform's side while the hub may stay in view:
    // coming back to the app, the hub asks again, as it does each time it appears.
    // So does a word from the platform (an IM command) while the hub is on show: a decided
    // certification, or a new review for the review row's mark.
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    // All three observers do nothing while another screen is on top. What they skip is not lost,
    // since viewWillAppear() asks for everything on the way back.
    center.addObserver(this, QString::fromLatin1(ui::Application::kDidBecomeActiveNotification),
        nullptr, [this](const sys::Notification &) {
            if (isOnShow())
                refreshFromPlatform();
        });
    // This word concerns the certification alone, so only that request is repeated.
    center.addObserver(this, QString::fromLatin1(QMIMCmdMessageDelegate::kCertificateChangedNoti),
        nullptr, [this](const sys::Notification &) {
            if (isOnShow())
                requestServer();
        });
    center.addObserver(this,
        QString::fromLatin1(QMIMCmdMessageDelegate::kStudentCommentChangedNoti), nullptr,
        [this](const sys::Notification &) {
            if (isOnShow())
                requestCommentMark();
        });
    // The order here is a contract: updateDataSoure() writes to section 1, row 0, updateInfo()
    // replaces section 0, and didSelectRowAtIndexPath() has a table of actions in the same shape.
    _dataArr = {
        {baseInfoRow()},
        {hubRow(kCertificationName, QStringLiteral("ic_identity")),
            hubRow(kTeachersName, QStringLiteral("ic_teachers")),
            hubRow(kCommentsName, QStringLiteral("ic_comment_manage"))},
        {hubRow(kServicePhoneName, QStringLiteral("ic_sertel")),
            hubRow(kMessageSettingName, QStringLiteral("ic_newset")),
            hubRow(kMessageCenterName, QStringLiteral("ic_msg"))},
    };
}

void HomePageManagerViewController::buildBottomView()
{
    const double width = ui::Screen::size().width();
    const double visible = ui::Screen::size().height() - kHubNavigationBarHeight;
    _bottomView
        = new ui::View(ui::Rect(0, visible - kBottomBarHeight, width, kBottomBarHeight), view());
    _bottomView->setBackgroundColor(ui::Color::whiteColor());
    auto *line = new ui::View(ui::Rect(0, 0, width, 0.5), _bottomView);
    line->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    const QString titles[]
        = {QStringLiteral("预览机构"), QStringLiteral("机构二维码"), QStringLiteral("推广机构")};
    const QString images[] = {
        QStringLiteral("ic_preview"), QStringLiteral("ic_qrcode"), QStringLiteral("ic_promotion")};
    // At a width of 375 each button gets (375 - 20) / 3, about 118.3 points, and they start at
    // about 10, 128.3 and 246.7.
    const double buttonWidth = (width - 2 * kHubButtonInset) / 3;
    for (int i = 0; i < 3; ++i) {
        auto *button = new ui::Button(ui::Button::Type::Custom, _bottomView);
        button->setFrame(
            ui::Rect(kHubButtonInset + i * buttonWidth, 0, buttonWidth, kBottomBarHeight));
        button->setTitle(titles[i]);
        button->setImage(ui::Image::named(images[i]));
        button->titleLabel()->setFont(ui::Font::system(10));
        button->setTitleColor(UIColorQMConstant::zq_gray_400());
        button->setBackgroundColor(ui::Color::clear());
        UIButtonUIButtonExt::centerImageAndTitle(button, kHubButtonSpacing);
        // The tag is counted up from HomeDetailTag, so the three tags have to be consecutive and
        // in the order of the titles for bottomButtonAction() to pick the right action.
        button->setTag(HomeDetailTag + i);
        button->addTarget(
            this, [this](ui::Control *sender) { bottomButtonAction(sender->tag()); },
            ui::Control::kTouchUpInside);
    }
}

sys::DictionaryPtr HomePageManagerViewController::baseInfoRow() const
{
    // Data may be absent at this point; the row then has an empty name and icon until updateInfo()
    // replaces it.
    const sys::DictionaryPtr data = _meData ? _meData->data() : nullptr;
    return hubRow(
        data ? data->value("short_name").toString(QStringLiteral("")) : QStringLiteral(""),
        data ? data->value("avatar").toString(QStringLiteral("")) : QStringLiteral(""),
        kBaseInfoText);
}

void HomePageManagerViewController::viewWillAppear(bool animated)
{
    // Clears an indicator left from an earlier visit before refreshFromPlatform() below puts up a
    // new loading view.
    ui::ProgressHud::hideHudForView(view(), false);
    BaseViewController::viewWillAppear(animated);
    setPreferredStatusBarStyle(StatusBarStyle::Default);
    view()->endEditing(true);
    refreshFromPlatform();
}

// The three requests are independent: none waits for another, and their answers may arrive in any
// order.
void HomePageManagerViewController::refreshFromPlatform()
{
    // Finished or failed, the row shows what the cache now holds.
    _meData->refresh(
        this, [this](ZQSimpleData *, qint64, qint64, const sys::Value &) { updateInfo(); });
    requestServer();
    requestCommentMark();
}

bool HomePageManagerViewController::isOnShow()
{
    // Being loaded is not enough, because a screen covered by a pushed one keeps its view; it must
    // also be in a window and on top of the navigation stack.
    return isViewLoaded() && view()->window() && navigationController()
        && navigationController()->topViewController() == this;
}

void HomePageManagerViewController::requestCommentMark()
{
    // The reviews after the account's mark, which only the review list moves on: the count
    // that lights 首页's dot of this screen lights the row it leads to.
    APIInstitutionWrapper::getOrgCommentWithPre_time(
        NSUserDefaultsnuvo::getPreTime(),
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            setHasNewComment(data["count"].toInt() > 0);
        },
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void HomePageManagerViewController::setHasNewComment(bool hasNewComment)
{
    // The count is asked for often, so the table is reloaded only when the answer changes between
    // none and some.
    if (_hasNewComment == hasNewComment)
        return;
    _hasNewComment = hasNewComment;
    if (_tableView)
        _tableView->reloadData();
}

void HomePageManagerViewController::viewWillDisappear(bool animated)
{
    ui::ProgressHud::hideHudForView(view(), true);
    BaseViewController::viewWillDisappear(animated);
}

void HomePageManagerViewController::viewDidDisappear(bool animated)
{
    ui::ProgressHud::hideHudForView(view(), false);
    BaseViewController::viewDidDisappear(animated);
    setHidesBottomBarWhenPushed(false);
    // The row tapped last is deselected once the screen is out of sight, so the change is not
    // seen.
    if (_tableView && _selectedIndexPath.isValid())
        _tableView->deselectRowAtIndexPath(_selectedIndexPath, false);
}

void HomePageManagerViewController::updateInfo()
{
    // A fresh person reads the cache the refresh has just written.
    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    ZQPerson person(account ? account->personId() : 0);
    const sys::DictionaryPtr data = person.data();
    // Only the first section is replaced; the certification text in section 1 stays.
    _dataArr[0] = {hubRow(data->value("short_name").toString(QStringLiteral("")),
        data->value("avatar").toString(QStringLiteral("")), kBaseInfoText)};
    _tableView->reloadData();
}

void HomePageManagerViewController::requestServer()
{
    // The loading view is closed on both paths below; an outcome that missed it would leave the
    // indicator on the screen.
    ProgressHUDSimple::showLoading(QString(), view());
    APIInstitutionWrapper::getOrgCertificateInfoSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            ProgressHUDSimple::closeLoadingView(view());
            updateDataSoure(data);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::closeLoadingView(view());
            // After a failure the row keeps its last status text, and _type and _status keep the
            // values turnToCerView() will use.
            ProgressHUD::showMessage(NSErrorAPIResponse::reason(error), view(), kHubErrorSeconds);
        },
        this);
}

void HomePageManagerViewController::updateDataSoure(const sys::Value &data)
{
    _type = data["orgType"].toInt(0);
    _status = data["auditStatus"].toInt(0);
    // The row's dictionary is changed in place, so its name and icon stay; the reload below makes
    // the table read it again.
    _dataArr[1][0]->set(HomePageManagerCell::kInfoKey, auditText(_status));
    _tableView->reloadData();
}

// Takes over the screen it is given: it is pushed, or deleted later when there is no navigation
// controller to hold it. Null is accepted, so callers can pass on the result of makeScreen()
// unchecked.
void HomePageManagerViewController::pushScreen(ui::ViewController *screen)
{
    if (!screen)
        return;
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void HomePageManagerViewController::turnToBaseInfo()
{
    pushScreen(ViewControllerManager::makeScreen(kBaseInfoScreen));
}

void HomePageManagerViewController::turnToCerView()
{
    ViewControllerManager::ScreenArguments arguments;
    // Pending (0) and certified (1) lead to a screen that shows the status, and its type argument
    // is the status itself. With other values, such as 2 for a failed certification, the form
    // opens and type carries the kind of institution instead.
    if (_status == 0 || _status == 1) {
        arguments.type = _status;
        pushScreen(ViewControllerManager::makeScreen(kCertificationStatusScreen, arguments));
        return;
    }
    arguments.type = _type;
    arguments.options = sys::Dictionary::create({{"status", _status}});
    ui::ViewController *form
        = ViewControllerManager::makeScreen(kCertificationFormScreen, arguments);
    // Checked here and not left to pushScreen(), because the properties are set on the form first.
    if (!form)
        return;
    // The form's own properties; it reads them when it loads.
    form->setProperty("type", _type);
    // Both properties must be set before the push, since the form reads them when it loads.
    form->setProperty("status", _status);
    pushScreen(form);
}

void HomePageManagerViewController::turnToTeacherManager()
{
    const ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Having no account counts as having no permission. The check comes before the screen is made,
    // so a refused tap builds nothing.
    if (!account || !account->isAuthorized(kTeachersPermission)) {
        ProgressHUDSimple::showErrorThenHide(kNoPermissionText, view());
        return;
    }
    pushScreen(ViewControllerManager::makeScreen(kTeachersScreen));
}

void HomePageManagerViewController::turnToCommentList()
{
    auto *list = new BaseCommentListViewController();
    list->setRefreshTheVC(true);
    pushScreen(list);
}

void HomePageManagerViewController::turnToCallPhone()
{
    pushScreen(ViewControllerManager::makeScreen(kServicePhoneScreen));
}

void HomePageManagerViewController::turnToMessageSetting()
{
    pushScreen(ViewControllerManager::makeScreen(kMessageSettingScreen));
}

void HomePageManagerViewController::turnToMessageCenter()
{
    ui::ViewController *screen = ViewControllerManager::makeScreen(kMessageCenterScreen);
    // Tested here because the bottom bar setting below needs a real screen.
    if (!screen)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    pushScreen(screen);
}

void HomePageManagerViewController::bottomButtonAction(int tag)
{
    switch (tag) {
    case HomeDetailTag:
        toHomeDetail();
        break;
    case QRViewTag:
        toQRView();
        break;
    case ShareHomeTag:
        shareHome();
        break;
    // A tag outside the three is ignored.
    default:
        break;
    }
}

void HomePageManagerViewController::toHomeDetail()
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kClickWoJg, kHomePageTitle);
    auto *page = new WebPageViewController;
    page->setTitle(kHomePageTitle);
    page->setShowButtomShareBtn(true);
    // The address comes from the person's data and not from a row; a missing one becomes an empty
    // path.
    page->setUrlPath(_meData->data()->value("home_page").toString(QStringLiteral("")));
    pushScreen(page);
}

void HomePageManagerViewController::toQRView()
{
    pushScreen(ViewControllerManager::makeScreen(kQRScreen));
}

void HomePageManagerViewController::shareHome()
{
    // Without share information the tap does nothing.
    if (!_dicShareInfo)
        return;
    // The title, text, link and picture come from the WeChat friend entry, while the whole
    // dictionary goes along as the last argument.
    const sys::Value friendShare = _dicShareInfo->value(ShareHelper::kWeixinFriendKey);
    ShareHelper::shareWithContent(friendShare["content"], friendShare["title"].toString(),
        friendShare["url"].toString(), friendShare["pic"].toString(), _dicShareInfo);
}

int HomePageManagerViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_dataArr.size());
}

int HomePageManagerViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // A section outside the list reports no rows, which also covers the time before viewDidLoad()
    // has filled it.
    return section >= 0 && section < _dataArr.size() ? int(_dataArr[section].size()) : 0;
}

ui::TableViewCell *HomePageManagerViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    // The cast relies on viewDidLoad() having registered this cell class under the same
    // identifier.
    auto *cell = static_cast<HomePageManagerCell *>(
        tableView->dequeueReusableCell(HomePageManagerCell::kReuseIdentifier, indexPath));
    const QList<sys::DictionaryPtr> &rows = _dataArr[indexPath.section];
    // The last row of a section has no line: of the three rows in section 1, rows 0 and 1 show one
    // and row 2 does not.
    cell->setIsNeedLine(indexPath.row != rows.size() - 1);
    cell->setData(rows[indexPath.row]);
    // The flags are set on each use, true or false, because a reused cell still carries those of
    // its former row.
    cell->setIsFirstCell(indexPath.section == 0 && indexPath.row == 0);
    cell->setIsOrangeColorCell(indexPath.section == 1 && indexPath.row == 0);
    // The review row is found by its name, so the dot follows it if the rows are moved.
    cell->setShowsRedPoint(_hasNewComment
        && rows[indexPath.row]->value(HomePageManagerCell::kNameKey).toString() == kCommentsName);
    return cell;
}

double HomePageManagerViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // The first section is the one whose cell shows the larger logo, 50 points instead of 25.
    return indexPath.section == 0 ? kFirstSectionRowHeight : kRowHeight;
}

double HomePageManagerViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHubSectionHeaderHeight;
}

double HomePageManagerViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kHubSectionFooterHeight;
}

void HomePageManagerViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // Kept so that viewDidDisappear() can deselect this row after the pushed screen has covered
    // the table.
    _selectedIndexPath = indexPath;
    using Action = void (HomePageManagerViewController::*)();
    // Mirrors _dataArr by position: section 1, row 2 is the review row and calls
    // turnToCommentList(). A row added or moved there needs the same change here.
    static const QList<QList<Action>> actions = {
        {&HomePageManagerViewController::turnToBaseInfo},
        {&HomePageManagerViewController::turnToCerView,
            &HomePageManagerViewController::turnToTeacherManager,
            &HomePageManagerViewController::turnToCommentList},
        {&HomePageManagerViewController::turnToCallPhone,
            &HomePageManagerViewController::turnToMessageSetting,
            &HomePageManagerViewController::turnToMessageCenter},
    };
    // A position without an action is ignored, so a row missing from the table of actions cannot
    // read past its end.
    if (indexPath.section < 0 || indexPath.section >= actions.size())
        return;
    const QList<Action> &row = actions[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= row.size())
        return;
    (this->*row[indexPath.row])();
}
