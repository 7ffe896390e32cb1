/*
 * Runs the profile page: a table with a head view on top, filled from the person data of the main
 * account. viewDidLoad() builds it from the data already held, and each appearance asks for a
 * refresh whose completion writes the values again. Points pass through setMyIntegral(), which
 * repaints the sign-in row once observation is on. The stored sign-in day decides both how that
 * row looks and whether a tap on it sends a request. The other rows open screens, which go through
 * pushScreen(), or start a call.
 */
#include "shell/MeProfileViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"
#include "common/NSDateCategory.h"
#include "framework/CallAction.h"
#include "framework/NSObjectzqlabel.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQAnalyticsHelper.h"
#include "framework/ZQBaseTableViewCell.h"
#include "shell/SettingViewController.h"
#include "shell/SignInSuccessView.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQFeedBackViewController.h"
#include "shell/ZQMyAccountManagerViewController.h"
#include "shell/ZQMyProfileHeadView.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr double kMeProfileBottomInset = 20;
constexpr double kMeProfileFooterHeight = 16;
constexpr double kMeProfileBadgeGap = 10;
constexpr double kMeProfileBadgeWidth = 35;
constexpr double kMeProfileBadgeHeight = 17;
constexpr double kMeProfileBadgeHalf = 8;
constexpr double kMeProfileSignInHideDelay = 2;

// The static inside the function is built on first use and shared by all pages. It starts as an
// empty function, which toConsult() tests for before calling it.
MeProfileViewController::KefuMobileSource &meProfileKefuSource()
{
    static MeProfileViewController::KefuMobileSource source;
    return source;
}

// Looked up afresh on each call, so a change of account is seen at once. Both callers check the
// result for null.
ZQUserAccount *meProfileAccount()
{
    return Common::shareInstance()->mainAccount();
}

}  // namespace

QString MeProfileViewController::customerServiceNumber()
{
    return DeployConfig::string(QString::fromLatin1(kCustomerServiceNumberKey));
}

QString MeProfileViewController::feedbackQQGroup()
{
    return DeployConfig::string(QString::fromLatin1(kFeedbackQQGroupKey));
}

// The names are the keys that makeScreen() is given later, so this has to run before
// toMyAccountManager() and toFeedBack() ask for their screens, and the strings must match exactly.
void MeProfileViewController::installScreenFactories()
{
    ViewControllerManager::setScreenFactory(QStringLiteral("MeProfileViewController"),
        [](const ViewControllerManager::ScreenArguments &) { return new MeProfileViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQMyAccountManagerViewController"),
        [](const ViewControllerManager::ScreenArguments &arguments) {
            auto *screen = new ZQMyAccountManagerViewController;
            screen->setStyle(quint64(arguments.type));
            return screen;
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQFeedBackViewController"),
        [](const ViewControllerManager::ScreenArguments &) {
            return new ZQFeedBackViewController;
        });
}

ui::ViewController *MeProfileViewController::makeWebPage(
    const QString &title, const QString &urlPath, bool showButtomShareBtn)
{
    auto *page = new WebPageViewController;
    // Tests for null, not for empty: toCollege() passes QString() and leaves the page's title
    // alone, while an empty but non-null string would still be set.
    if (!title.isNull())
        page->setTitle(title);
    page->setUrlPath(urlPath);
    page->setShowButtomShareBtn(showButtomShareBtn);
    return page;
}

void MeProfileViewController::setKefuMobileSource(KefuMobileSource source)
{
    meProfileKefuSource() = std::move(source);
}

MeProfileViewController::MeProfileViewController(QObject *parent) : BaseViewController(parent) { }

MeProfileViewController::~MeProfileViewController()
{
    // The table keeps pointers back to this object as delegate and data source. Clearing them
    // keeps a table that is still alive from calling into a destroyed controller.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
    _observingIntegral = false;
}

// Filled on the first call and kept. The order is a contract: cellForRowAtIndexPath(),
// heightForRowAtIndexPath() and didSelectRowAtIndexPath() use fixed section and row numbers, so
// moving or inserting a title means changing them too.
const QList<QStringList> &MeProfileViewController::profiles()
{
    if (_profiles.isEmpty()) {
        _profiles = {
            {kSignInTitle},
            {kScheduleTitle, kCollegeTitle},
            {kQRTitle, kManagerTitle, kConsultTitle, kFeedBackTitle, kSettingTitle},
        };
    }
    return _profiles;
}

// A missing key gives an empty string. The method uses _meData without a check, so it may be
// called only after viewDidLoad() has created it.
QString MeProfileViewController::dataString(const QString &key)
{
    return NSDictionaryJsonObject::stringValueForKey(sys::Value(_meData->data()), key, QString(""));
}

void MeProfileViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ZQUserAccount *account = meProfileAccount();
    // With no account the person id is 0. The controller is passed as parent, so the object is
    // deleted along with the page.
    _meData = new ZQPerson(account ? account->personId() : 0, this);
    // Only stores the value at this point: observation is still off and there is no table to
    // repaint.
    setMyIntegral(dataString(QStringLiteral("integral")));

    const double width = view()->bounds().width();
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setBackgroundColor(UIColorQMConstant::zq_gray_100());

    _headView = new ZQMyProfileHeadView(width);
    _headView->setAvatar(dataString(QStringLiteral("avatar")));
    _headView->setName(dataString(QStringLiteral("short_name")));
    const QString mobile = _meData->mobile();
    // An empty number is not passed on, so the head view keeps whatever it shows by default.
    if (!mobile.isEmpty())
        _headView->setMobileNumber(mobile);
    _headView->addTarget(
        this, [this](ui::Control *) { toHomePage(); }, ui::Control::kTouchUpInside);
    _tableView->setTableHeaderView(_headView);

    auto *footer = new ui::Label(ui::Rect(0, 0, width, kMeProfileFooterHeight));
    footer->setFont(ui::Font::system(14));
    footer->setTextAlignment(ui::TextAlignment::Center);
    footer->setTextColor(UIColorQMConstant::zq_gray_400());
    footer->setText(kQQGroupPrefix + feedbackQQGroup());
    _tableView->setTableFooterView(footer);

    ui::EdgeInsets inset = _tableView->contentInset();
    inset.bottom = kMeProfileBottomInset;
    _tableView->setContentInset(inset);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Switched on last, when the table has its data source and delegate, so that a change of
    // points can safely look up the sign-in row.
    _observingIntegral = true;
}

void MeProfileViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    refreshAccountData();
}

void MeProfileViewController::refreshAccountData()
{
    // Covers a call made before viewDidLoad() has created the person object.
    if (!_meData)
        return;
    // The context drops the completion once the page is gone.
    _meData->refresh(this, [this](ZQSimpleData *, qint64, qint64, const sys::Value &) {
        _headView->setAvatar(dataString(QStringLiteral("avatar")));
        _headView->setName(dataString(QStringLiteral("short_name")));
        // The customer manager row's height follows the membership level of this answer.
        if (_tableView)
            _tableView->reloadData();
        // Needed even after the reload: section 0 returns a reused cell with its old text, and
        // this call is what writes the new total into the row.
        setMyIntegral(dataString(QStringLiteral("integral")));
    });
}

// Changes to the points should go through here. Assigning _myIntegral directly would leave the old
// total on screen, because the notification is sent by hand and not by the field.
void MeProfileViewController::setMyIntegral(const QString &integral)
{
    _myIntegral = integral;
    if (_observingIntegral)
        observeValueForKeyPath(kMyIntegralKeyPath);
}

void MeProfileViewController::observeValueForKeyPath(const QString &keyPath)
{
    if (keyPath != kMyIntegralKeyPath || !_tableView)
        return;
    // The cast gives null when there is no cell or it has another class, and the repaint is then
    // skipped.
    auto *cell = qobject_cast<ZQBaseTableViewCell *>(
        _tableView->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    if (cell)
        setSignCellStyle(cell);
}

bool MeProfileViewController::isSignIn()
{
    // Signed in means that the stored day text equals today's by the local clock. The state
    // therefore lapses by itself when the date changes, and nothing has to reset it.
    const QString today = NSDateCategory::dayString(sys::Clock::now());
    return NSUserDefaultsnuvo::getSignInDay().toString(QString("")) == today;
}

void MeProfileViewController::setSignCellStyle(ZQBaseTableViewCell *cell)
{
    if (isSignIn()) {
        cell->setTitle(kSignedInTitle);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    } else {
        cell->setTitle(kSignInTitle);
    }
    cell->setSubTitle(sys::format(kIntegralFormat, _myIntegral));
}

void MeProfileViewController::toMyIntegral()
{
    pushScreen(ViewControllerManager::makeScreen(kIntegralScreen));
}

void MeProfileViewController::toSignIn()
{
    // The row still takes taps after today's sign-in, so this check is what keeps another request
    // from being sent.
    if (isSignIn())
        return;
    // The request isn't tied to the page, so its callbacks may run after the page is deleted. They
    // hold a QPointer and test it instead of capturing this.
    QPointer<MeProfileViewController> self(this);
    // No context: a success still counts (and celebrates) once the page is gone.
    APIInstitutionWrapper::signInSuccess(
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            // The day has to be stored before setMyIntegral() runs, because repainting the row
            // asks isSignIn(). In the reverse order the row would still offer the sign-in.
            NSUserDefaultsnuvo::setSignInDay(
                sys::Value(NSDateCategory::dayString(sys::Clock::now())));
            // The popup always says one point, whatever the server added.
            QPointer<SignInSuccessView> popup
                = SignInSuccessView::showViewWith(kSignInPoints, kSignInSuccessText);
            if (self) {
                self->_signInPopup = popup;
                self->setMyIntegral(NSDictionaryJsonObject::stringValueForKey(
                    data, QStringLiteral("integral"), QString("")));
            }
            if (popup) {
                // The popup may be closed and destroyed within the two seconds, so it is held by
                // QPointer and tested again before hide().
                sys::dispatchAfter(kMeProfileSignInHideDelay, popup, [popup] {
                    if (popup)
                        popup->hide();
                });
            }
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self ? self->view() : nullptr);
        },
        nullptr);
}

// Takes charge of a newly made screen: it is pushed if there is a navigation controller and
// otherwise deleted, so callers needn't clean up. A null screen is ignored.
void MeProfileViewController::pushScreen(ui::ViewController *screen)
{
    if (!screen)
        return;
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        screen->deleteLater();
}

void MeProfileViewController::toHomePage()
{
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kClickWoJg, kHomePageTitle);
    pushScreen(makeWebPage(kHomePageTitle, dataString(QStringLiteral("home_page")), true));
}

void MeProfileViewController::toManagerSchedule()
{
    ZQUserAccount *account = meProfileAccount();
    // Having no account is treated like lacking the permission: the user sees the same message and
    // no screen is made.
    if (account && account->isAuthorized(kSchedulePermission))
        pushScreen(ViewControllerManager::makeScreen(QStringLiteral("ScheduleViewController")));
    else
        ProgressHUDSimple::showErrorThenHide(kNoPermissionText, view());
}

void MeProfileViewController::toCollege()
{
    pushScreen(
        makeWebPage(QString(), ZQDeployEnv::sharedInstance()->hostMobileStation() + kCollegePath));
}

void MeProfileViewController::browseQR()
{
    pushScreen(ViewControllerManager::makeScreen(QStringLiteral("ZQSaveQRCodeViewController")));
}

void MeProfileViewController::toMyAccountManager()
{
    ViewControllerManager::ScreenArguments arguments;
    // Level 1 gives type 1; other levels, or missing person data, give 0. The factory set in
    // installScreenFactories() passes the number on as the screen's style.
    arguments.type = _meData && _meData->vipLevel() == 1 ? 1 : 0;
    pushScreen(ViewControllerManager::makeScreen(
        QStringLiteral("ZQMyAccountManagerViewController"), arguments));
}

void MeProfileViewController::toConsult()
{
    QString number;
    // An installed source is asked first. If there is none, or it returns an empty text, the
    // number from the deploy configuration is called instead.
    if (const KefuMobileSource &source = meProfileKefuSource())
        number = source();
    if (number.isEmpty())
        number = customerServiceNumber();
    CallAction::call(number);
}

void MeProfileViewController::toFeedBack()
{
    pushScreen(ViewControllerManager::makeScreen(QStringLiteral("ZQFeedBackViewController")));
}

void MeProfileViewController::toSetting()
{
    pushScreen(new SettingViewController);
}

int MeProfileViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(profiles().size());
}

int MeProfileViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // value() returns an empty list for a section out of range, so the answer is then 0 rows and
    // not an invalid access.
    return int(profiles().value(section).size());
}

ui::TableViewCell *MeProfileViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0) {
        const QString identifier = QStringLiteral("Cell");
        // A reused cell goes back as it is, since this section has a single row. Its title and
        // points are kept current by setMyIntegral(), not here.
        if (auto *reused = tableView->dequeueReusableCellWithIdentifier(identifier))
            return reused;
        auto *cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->setTitleColor(UIColorQMConstant::zq_orange_600());
        cell->setLeftImage(ui::Image::named(kSignInImage));
        NSObjectzqlabel::setZqlabel(cell, kSignInLabel);
        cell->setHaveLine(false);
        setSignCellStyle(cell);
        return cell;
    }
    // Separate reuse names keep the badge, the QR picture and the clipping of section 2 from
    // turning up on cells of section 1.
    const QString identifier = section == 1 ? QStringLiteral("Cell1") : QStringLiteral("Cell2");
    auto *cell = qobject_cast<ZQBaseTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new ZQBaseTableViewCell(ui::TableViewCell::Style::Default, identifier);
    const QString title = profiles().value(section).value(row);
    cell->setTitle(title);
    if (section == 1) {
        // The last row of a section has no line below it: row 1 here and row 4 in section 2.
        // Adding a row means moving these numbers.
        cell->setHaveLine(row != 1);
    } else {
        // The manager row can have height 0. Without clipping, its contents would still be drawn
        // over the neighbouring rows.
        cell->setClipsToBounds(true);
        // The cell may have served as the manager row before, so its badge is hidden first and
        // shown again below only where it belongs.
        if (ui::View *badge = cell->contentView()->viewWithTag(kNewBadgeTag))
            badge->setHidden(true);
        // Rows share one reuse pool: a row other than the QR code's drops a picture it kept.
        if (row == 0)
            cell->setRightImage(ui::Image::named(kQRImage));
        else if (!cell->rightImage().isNull())
            cell->setRightImage(ui::Image());
        if (row == 1 && Common::shareInstance()->app_version() == kNewBadgeVersion)
            showNewBadge(cell);
        cell->setHaveLine(row != 4);
    }
    // didSelectRowAtIndexPath() reads this label back as the name of the tapped row for analytics.
    NSObjectzqlabel::setZqlabel(cell, title);
    return cell;
}

void MeProfileViewController::showNewBadge(ZQBaseTableViewCell *cell)
{
    if (ui::View *badge = cell->contentView()->viewWithTag(kNewBadgeTag)) {
        badge->setHidden(false);
        return;
    }
    // The badge is placed by the title's right edge, which is known only after layout. A new cell
    // may not have its row size yet, so it gets one and is laid out at once; the title text must
    // already be set.
    cell->setFrame(ui::Rect(0, 0, _tableView->bounds().width(), kRowHeight));
    cell->layoutIfNeeded();
    ui::Label *title = cell->titleLabel();
    const double contentHeight = cell->contentView()->bounds().height();
    // With a title ending at x = 100 and a content height of 50, the badge starts at x = 110 and y
    // = 25 - 8 = 17.
    auto *badge = new ui::Label(
        ui::Rect(title->frame().right() + kMeProfileBadgeGap,
            contentHeight / 2 - kMeProfileBadgeHalf, kMeProfileBadgeWidth, kMeProfileBadgeHeight),
        cell->contentView());
    badge->setText(kNewBadgeText);
    badge->setTextAlignment(ui::TextAlignment::Center);
    badge->setFont(ui::Font::system(12));
    badge->setTextColor(ui::Color::whiteColor());
    badge->setBackgroundColor(UIColorQMConstant::zq_red());
    badge->setCornerRadius(2);
    badge->setTag(kNewBadgeTag);
}

double MeProfileViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    // Height 0 hides the manager row at level 1, or while there is no person data, yet keeps it in
    // the list, so the rows after it keep their numbers. A change of level shows only after a
    // reload.
    if (indexPath.section == 2 && indexPath.row == 1 && (!_meData || _meData->vipLevel() == 1))
        return 0;
    return kRowHeight;
}

double MeProfileViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double MeProfileViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

ui::View *MeProfileViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *view = new ui::View();
    // A clear view lets the table's grey background show through between the sections.
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

ui::View *MeProfileViewController::viewForFooterInSection(ui::TableView *, int)
{
    auto *view = new ui::View();
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void MeProfileViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The name comes from the cell's label and not its title, so the sign-in row is reported under
    // the same name before and after signing in.
    ZQAnalyticsHelper::event(ZQAnalyticsHelper::kClickWoJg,
        NSObjectzqlabel::zqlabel(tableView->cellForRowAtIndexPath(indexPath)));
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0) {
        toSignIn();
    } else if (section == 1) {
        if (row == 0)
            toManagerSchedule();
        else if (row == 1)
            toCollege();
    } else if (section == 2) {
        // The cases follow the third list in profiles(); a row number beyond it does nothing.
        switch (row) {
        case 0:
            browseQR();
            break;
        case 1:
            toMyAccountManager();
            break;
        case 2:
            toConsult();
            break;
        case 3:
            toFeedBack();
            break;
        case 4:
            toSetting();
            break;
        default:
            break;
        }
    }
}
