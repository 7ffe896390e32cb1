/*
 * Drives a grouped table from a property list of sections, each an array of row dictionaries. The
 * table callbacks reach the rows through infoPlist and rowAt; a row's type text picks its cell and
 * its event text picks the action run on a tap. The chat permission is held in _isPermit: it
 * starts false, is filled by the request sent at the end of viewDidLoad and changes again when a
 * posted switch state succeeds. Alerts and sheets stand between a tap and the actions that clear,
 * sign out or turn the permission off.
 */
#include "shell/SettingViewController.h"

#include "account/UserAccountManager.h"
#include "api/APIWrapper.h"
#include "api/Common.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQUserAccount.h"
#include "framework/CenterLabelTableViewCell.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SettingDoubleLineTableViewCell.h"
#include "framework/SettingSingleLineTableViewCell.h"
#include "shell/SettingDoubleLineSwitchTableViewCell.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQClearCacheTool.h"
#include "shell/ZQupdateMessageSetViewController.h"
#include "sys/Bundle.h"
#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/PropertyList.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"

SettingViewController::SettingViewController(QObject *parent) : BaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

SettingViewController::~SettingViewController() = default;

// The factories run when a screen is asked for by name, so each request gets a new controller.
// pushScreen uses the same name lookup for the screens that rows open.
void SettingViewController::registerScreenFactories()
{
    ViewControllerManager::setScreenFactory(QStringLiteral("SettingViewController"),
        [](const ViewControllerManager::ScreenArguments &) { return new SettingViewController; });
    ViewControllerManager::setScreenFactory(QStringLiteral("ZQupdateMessageSetViewController"),
        [](const ViewControllerManager::ScreenArguments &) {
            return new ZQupdateMessageSetViewController;
        });
}

void SettingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The handler is attached where the cell is created, not in cellForRowAtIndexPath, because a
    // reused cell would otherwise gain another target each time it is shown and post the state
    // repeatedly.
    _tableView->registerCell(kDoubleLineSwitch, [this] {
        auto *cell = new SettingDoubleLineSwitchTableViewCell;
        cell->receiveMsgSwitch()->addTarget(
            this,
            [this](ui::Control *control) {
                receiveMsgSwitchAction(static_cast<ui::Switch *>(control));
            },
            ui::Control::kValueChanged);
        return cell;
    });
    _tableView->registerClass<SettingDoubleLineTableViewCell>(kDoubleLine);
    _tableView->registerClass<SettingSingleLineTableViewCell>(kSingleLine);
    _tableView->registerClass<CenterLabelTableViewCell>(kSingleLineCenter);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // Sent last because both replies use what was set up above: success reloads _tableView and
    // failure shows its message over the view.
    readPermitChat();
}

QString SettingViewController::infoPlistName()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Without a main account the shorter-circuited test is false, so the list for accounts without
    // the permission is used.
    return account && account->isAuthorized(kSettingPermissionCode) ? kListWithAuth : kListNoAuth;
}

sys::ArrayPtr SettingViewController::infoPlist()
{
    // The list is kept for the life of this controller, so a change of account or permission shows
    // up in a newly made settings screen, not in this one.
    if (_infoPlist)
        return _infoPlist;
    const QString name = infoPlistName();
    const QString path = sys::Bundle::pathForResource(name, QStringLiteral("plist"));
    QString error;
    // A name that is not in the bundle skips the read and leaves an empty value, whose array is
    // null like that of an unreadable file. Both cases end in the fallback below.
    const sys::Value list = path.isNull()
        ? sys::Value()
        : sys::PropertyList::readFile(path, &error, sys::PropertyList::Containers::Frozen);
    _infoPlist = list.array();
    if (!_infoPlist) {
        sys::logError("shell", "the row list %@ could not be read: %@", name, error);
        // An empty array instead of null lets callers use infoPlist() without a check, and it also
        // counts as loaded, so a failed read is logged once and not tried again.
        _infoPlist = sys::Array::create();
    }
    return _infoPlist;
}

// Gives null when the section is not an array or the row is not a dictionary; callers test for
// that and fall back to defaults.
sys::DictionaryPtr SettingViewController::rowAt(const ui::IndexPath &indexPath)
{
    const sys::ArrayPtr rows = infoPlist()->at(indexPath.section).array();
    return rows ? rows->at(indexPath.row).dictionary() : nullptr;
}

void SettingViewController::readPermitChat()
{
    APIWrapper::getPermitChatSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            // A reply without the field counts as not permitted. The reload then carries the value
            // to the switch through cellForRowAtIndexPath.
            _isPermit = data["org_permit"].toBool(false);
            _tableView->reloadData();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

// The switch has already moved when this runs. Turning it on is posted at once, while turning it
// off first asks, because students' messages then go to the institution.
void SettingViewController::receiveMsgSwitchAction(ui::Switch *sender)
{
    if (sender->isOn()) {
        postSwitchState(true);
        return;
    }
    // The alert can outlive the screen or the cell, so both are held weakly and checked before
    // use.
    QPointer<SettingViewController> self(this);
    QPointer<ui::Switch> toggle(sender);
    CusAlertView::showSimpleAlertWithTitle(kPermitAlertTitle, kPermitAlertMessage, kCancelTitle,
        {kConfirmTitle}, [self, toggle](bool cancelled, qint64) {
            if (!self || !toggle)
                return;
            // Cancelling moves the switch back on and posts nothing, so _isPermit is untouched.
            // Confirming posts the position the switch has at that moment.
            if (cancelled)
                toggle->setOn(true, true);
            else
                self->postSwitchState(toggle->isOn());
        });
}

void SettingViewController::postSwitchState(bool permit)
{
    // _isPermit follows the server's acceptance, not the tap, because it is what a reloaded or
    // reused cell shows.
    APIWrapper::setPermitChat(
        permit, [this, permit](const HTTPRequestPtr &, const sys::Value &) { _isPermit = permit; },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void SettingViewController::clearCacheAction()
{
    // The clearing choice is the sheet's destructive button; any other index, such as cancel,
    // leaves the caches alone.
    ui::ActionSheet::show(QString(), kCancelTitle, kClearCacheTitle, {}, this,
        [this](ui::ActionSheet *sheet, int index) {
            if (index == sheet->destructiveButtonIndex())
                clearCache();
        });
}

void SettingViewController::clearCache()
{
    // The table is held weakly since it may be gone when clearing ends. Reloading it makes the
    // cache row ask for its size again.
    QPointer<ui::TableView> table = _tableView;
    ZQClearCacheTool::clearAppCaches(ZQClearCacheTool::appCaches(), this, [table] {
        if (table)
            table->reloadData();
    });
}

QString SettingViewController::cacheSize() const
{
    return ZQClearCacheTool::appCacheSizeText(ZQClearCacheTool::appCaches());
}

void SettingViewController::pushScreen(const QString &className)
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(ViewControllerManager::makeScreen(className), true);
}

void SettingViewController::EditTelphoneAction()
{
    pushScreen(kEditTelphoneScreen);
}

void SettingViewController::goToBackList()
{
    pushScreen(kBlackListScreen);
}

void SettingViewController::unLoginAction()
{
    // The answer handler captures nothing of this screen, so it does not depend on the screen
    // still existing.
    CusAlertView::showSimpleAlertWithTitle(kLogoutAlertTitle, kLogoutAlertMessage, kCancelTitle,
        {kLogoutTitle}, [](bool cancelled, qint64) {
            if (!cancelled)
                UserAccountManager::defaultManager()->logOutCallback();
        });
}

// A list of 5 entries gives 4 sections. For the empty fallback list 0 - 1 is -1, which the clamp
// turns into 0.
int SettingViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // The list's last entry is never shown.
    return int(std::max<qsizetype>(0, infoPlist()->count() - 1));
}

int SettingViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    const sys::ArrayPtr rows = infoPlist()->at(section).array();
    return rows ? int(rows->count()) : 0;
}

double SettingViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    const sys::DictionaryPtr row = rowAt(indexPath);
    const sys::Value height = row ? row->value(kCellHeightKey) : sys::Value();
    // A height that is missing or not a number gives the default of 45.
    return double(height.isInt() || height.isDouble() ? height.toInt() : kDefaultCellHeight);
}

double SettingViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double SettingViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

ui::View *SettingViewController::viewForHeaderInSection(ui::TableView *, int)
{
    auto *header = new ui::View();
    header->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    return header;
}

ui::TableViewCell *SettingViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    const sys::DictionaryPtr row = rowAt(indexPath);
    const QString type = row ? row->value(kTypeKey).toString() : QString();
    const QString title = row ? row->value(kTitleKey).toString(QStringLiteral("")) : QString("");
    const QString subTitle
        = row ? row->value(kSubTitleKey).toString(QStringLiteral("")) : QString("");

    // The type text doubles as the reuse identifier, so the kinds registered in viewDidLoad must
    // match the cell classes cast to in these branches.
    if (type == kDoubleLineSwitch) {
        auto *cell = static_cast<SettingDoubleLineSwitchTableViewCell *>(
            tableView->dequeueReusableCell(type, indexPath));
        cell->setTitle(title, subTitle);
        cell->setSwitch(_isPermit);
        return cell;
    }
    if (type == kSingleLineCenter) {
        auto *cell = static_cast<CenterLabelTableViewCell *>(
            tableView->dequeueReusableCell(type, indexPath));
        cell->titleLabel()->setText(title);
        return cell;
    }
    if (type == kDoubleLine) {
        auto *cell = static_cast<SettingDoubleLineTableViewCell *>(
            tableView->dequeueReusableCell(type, indexPath));
        cell->setTitle(title, subTitle);
        // The row cannot be null here, since a null row has no type to match. The arrow marks rows
        // that name an event.
        cell->setAccessoryType(row->value(kEventKey).toString().isEmpty()
                ? ui::TableViewCell::AccessoryType::None
                : ui::TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    // "SingleLine", and a row of no known kind shown the same way so its texts are not lost.
    auto *cell = static_cast<SettingSingleLineTableViewCell *>(
        tableView->dequeueReusableCell(kSingleLine, indexPath));
    cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    QString right = subTitle;
    // These two rows are recognised by their title, not by their event. Changing the title in the
    // row list without changing the constant would show the list's subtitle in place of the
    // version or size.
    if (title == kVersionTitle)
        right = sys::Bundle::shortVersion();
    else if (title == kClearCacheTitle)
        right = cacheSize();
    cell->setTitle(title, right);
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const sys::DictionaryPtr row = rowAt(indexPath);
    const QString event = row ? row->value(kEventKey).toString() : QString();
    // Events are matched by text and are not looked up as method names: "logoutAction", for one,
    // leads to unLoginAction. A new event needs its own branch, and an empty or unknown one does
    // nothing.
    if (event == kClearCacheEvent)
        clearCacheAction();
    else if (event == kEditTelphoneEvent)
        EditTelphoneAction();
    else if (event == kBlackListEvent)
        goToBackList();
    else if (event == kLogoutEvent)
        unLoginAction();
}
