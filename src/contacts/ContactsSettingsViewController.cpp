/*
 * Shows one contact's settings as a table with one row per section and carries out what the user
 * picks there. The section list is built from the contact type and the order flag, first when the
 * view loads and again after the contact item has been refreshed from the server. The chat info is
 * shared with the remark page, and its peer user feeds the title, the remark label and the
 * blacklist switch. Whenever the page appears, a remark is saved or a blacklist request succeeds,
 * that user is fetched again from the IM manager and the table reloaded. A blacklist request that
 * fails only puts the switch back.
 */
#include "contacts/ContactsSettingsViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactsFormLook.h"
#include "contacts/ContactsRemarksViewController.h"

#include "api/ContactItem.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQDeployEnv.h"
#include "chat/core/ZQChatInfo.h"
#include "framework/CallAction.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "im/core/BaseResponse.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Format.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

// Compared with getContactType(). A contact of any other type gets no call row, and its home page
// row opens nothing.
constexpr qint64 kTeacherType = 0;
constexpr qint64 kStudentType = 2;

// A settings row: its title, a separator and, in the remark row, the remark on the right.
class ContactsSettingsCell final : public ui::TableViewCell {
public:
    explicit ContactsSettingsCell(Style style, const QString &reuseIdentifier)
        : ui::TableViewCell(style, reuseIdentifier)
    {
        setSelectionStyle(SelectionStyle::None);
        textLabel()->setFont(ui::Font::system(16));
        textLabel()->setTextColor(UIColorQMConstant::zq_gray_600());
        _line = new ui::View(ui::Rect(), contentView());
        _line->setBackgroundColor(UIColorQMConstant::zq_gray_200());
        _remark = new ui::Label(ui::Rect(), contentView());
        _remark->setTextAlignment(ui::TextAlignment::Right);
        _remark->setFont(ui::Font::system(14));
        _remark->setTextColor(UIColorQMConstant::zq_gray_400());
        _remark->setBackgroundColor(ui::Color::clear());
    }
    ui::Label *remarkLabel() const { return _remark; }

    void layoutSubviews() override
    {
        ui::TableViewCell::layoutSubviews();
        const double width = ui::Screen::bounds().width();
        // The line fills the last half point of a 44-point row: 43.5 + 0.5 = 44. On a screen 375
        // wide it starts at 15 and is 360 long, so it reaches the right edge.
        _line->setFrame(ui::Rect(15, 43.5, width - 15, 0.5));
        // It ends 35 points before the screen's right edge whatever accessory the row has.
        _remark->setFrame(ui::Rect(width - 35 - 200 - contentView()->frame().x(), 0, 200, 44));
    }

private:
    ui::View *_line = nullptr;
    ui::Label *_remark = nullptr;
};

}  // namespace

ContactsSettingsViewController::ContactsSettingsViewController(
    const std::shared_ptr<ZQChatInfo> &chatInfo, QObject *parent)
    : BaseViewController(parent), _chatInfo(chatInfo)
{
    setHidesBottomBarWhenPushed(true);
    // The item is made even without a chat info, with id 0 and the unknown type, because
    // setUpData() and the row actions use _item without a null check.
    _item = ContactItem::initWithId(_chatInfo ? _chatInfo->getContactId() : 0,
        _chatInfo ? _chatInfo->getContactType() : ContactItem::kUnknownType, this);
}

ContactsSettingsViewController::~ContactsSettingsViewController()
{
    // The page serves as the table's data source and delegate. Both links are cut here so that a
    // table deleted later than the page is not left pointing at it.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    // The switch belongs to the blacklist row's cell once it shows there; until then (a page
    // closed before that row was drawn) it is the page's own.
    if (_switchBtn && !_switchBtn->superview())
        delete _switchBtn.data();
}

QStringList ContactsSettingsViewController::rowTitles(qint64 contactType, bool hasOrder)
{
    // The order matters elsewhere: section 0 is opened as the home page, section 1 shows the
    // remark label and the last section carries the switch. The call row therefore goes in at
    // index 2, ahead of the blacklist row. A student with an order gets home page, remark, call,
    // blacklist; without one, the call row is absent. A teacher has it whatever the flag says.
    QStringList titles{kHomePageRow, kRemarkRow, kBlackRow};
    if (contactType == kTeacherType || (contactType == kStudentType && hasOrder))
        titles.insert(2, kCallRow);
    return titles;
}

QStringList ContactsSettingsViewController::titles() const
{
    QStringList all;
    for (const QStringList &section : _dataArray)
        all += section;
    return all;
}

void ContactsSettingsViewController::setUpData()
{
    // Rebuilds the list from nothing, so it can be called repeatedly. Each title becomes a section
    // of its own: four titles give four sections with one row each. The table has to be reloaded
    // afterwards, or its sections no longer match the list.
    _dataArray.clear();
    const qint64 type = _chatInfo ? _chatInfo->getContactType() : ContactItem::kUnknownType;
    for (const QString &title : rowTitles(type, _item->hasOrder()))
        _dataArray.append(QStringList{title});
}

void ContactsSettingsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    updateTitle();
    // Filled before the table exists, so the table's first questions about sections already find
    // the rows.
    setUpData();
    _tableView = ContactsFormLook::makeTable(this, this, this);
    _tableView->setBackgroundView(nullptr);
    _switchBtn = new ui::Switch(ui::Rect());
    _switchBtn->setOnTintColor(UIColorQMConstant::zq_orange());
    _switchBtn->addTarget(
        this, [this](ui::Control *) { switchAction(); }, ui::Control::kValueChanged);
}

void ContactsSettingsViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    reloadPeerUser();
}

void ContactsSettingsViewController::viewDidAppearFirstHandle()
{
    BaseViewController::viewDidAppearFirstHandle();
    ProgressHUDSimple::showLoading(kLoading, view());
    _item->refresh(this, [this](ZQSimpleData *, qint64 error, qint64, const sys::Value &result) {
        ProgressHUDSimple::closeLoadingView(view());
        // A failed refresh leaves a teacher's call without a number and a student without
        // the call row: say why instead of leaving rows that do nothing.
        if (error != 0)
            ProgressHUDSimple::showMessageThenHide(
                NSDictionaryJsonObject::getError(result), view(), this);
        // The order flag may have changed with the refresh, so a student's page can grow from
        // three sections to four. That shifts the blacklist row from section 2 to section 3, hence
        // a full reload.
        setUpData();
        if (_tableView)
            _tableView->reloadData();
    });
}

void ContactsSettingsViewController::reloadPeerUser()
{
    // The conditional produces a temporary shared_ptr, and binding it to a const reference extends
    // its life. The old user thus stays alive while setChatToUser() replaces it below.
    const std::shared_ptr<User> &peer = _chatInfo ? _chatInfo->chatToUser() : nullptr;
    if (peer) {
        // When the manager has no such user, the page keeps the one it already holds. Otherwise it
        // stores a copy of its own, separate from the manager's object.
        if (auto fresh = ContactListHelper::imManager()->getUser(peer->userId, peer->userRole))
            _chatInfo->setChatToUser(std::make_shared<User>(*fresh));
    }
    updateTitle();
    if (_tableView)
        _tableView->reloadData();
}

void ContactsSettingsViewController::updateTitle()
{
    if (!_chatInfo) {
        setTitle(QString());
        return;
    }
    const QString remark = _chatInfo->getContactRemarkName();
    // The remark wins over the contact's own name; an empty remark counts as none.
    setTitle(remark.isEmpty() ? _chatInfo->getToName() : remark);
}

int ContactsSettingsViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_dataArray.size());
}

int ContactsSettingsViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // value() returns an empty list for a section out of range, which gives 0 rows.
    return int(_dataArray.value(section).size());
}

ui::TableViewCell *ContactsSettingsViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    const bool last = indexPath.section == int(_dataArray.size()) - 1;
    const QString identifier = last ? kSwitchReuseIdentifier : kReuseIdentifier;
    // The cast relies on both identifiers being used in this table only for ContactsSettingsCell,
    // which is the class created just below. Another cell class needs another identifier.
    auto *cell
        = static_cast<ContactsSettingsCell *>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new ContactsSettingsCell(ui::TableViewCell::Style::Default, identifier);
    cell->textLabel()->setText(_dataArray.value(indexPath.section).value(indexPath.row));
    const std::shared_ptr<User> peer = _chatInfo ? _chatInfo->chatToUser() : nullptr;
    // Set on every pass, in both directions: the rows above the blacklist row share one
    // identifier, so a cell that showed the remark can come back for another row.
    cell->remarkLabel()->setHidden(indexPath.section != 1);
    cell->remarkLabel()->setText(peer ? peer->remarkName : QString());
    if (last) {
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
        if (_switchBtn) {
            // Any relation other than 0 turns the switch on; without a peer user it is off.
            _switchBtn->setOn(peer && peer->relation != 0);
            cell->setAccessoryView(_switchBtn);
        }
    } else {
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    }
    return cell;
}

double ContactsSettingsViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

double ContactsSettingsViewController::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

void ContactsSettingsViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &indexPath)
{
    const QString title = _dataArray.value(indexPath.section).value(indexPath.row);
    // Only the first row is matched by position. The others go by title, as the call row may be
    // missing. The blacklist row matches nothing here, because its switch does the work.
    if (indexPath.section == 0)
        openHomePage();
    else if (title == kRemarkRow)
        openRemarks();
    else if (title == kCallRow)
        CallAction::call(_item->mobile());
}

void ContactsSettingsViewController::openHomePage()
{
    ui::NavigationController *nav = navigationController();
    if (!nav || !_chatInfo)
        return;
    QString title;
    QString url;
    // A teacher's address comes ready-made from the contact item, while a student's is put
    // together from the mobile host and the peer id: id 42 gives the host followed by /x/42.
    switch (_chatInfo->getContactType()) {
    case kTeacherType:
        title = kTeacherHomeTitle;
        url = _item->homePage();
        break;
    case kStudentType:
        title = kStudentHomeTitle;
        url = sys::format(kStudentHomeFormat, ZQDeployEnv::sharedInstance()->hostMobileStation(),
            QString::number(_chatInfo->getToId()));
        break;
    default:
        return;
    }
    ui::ViewController *page
        = ViewControllerManager::makeScreen(QStringLiteral("WebPageViewController"));
    if (!page)
        return;
    page->setTitle(title);
    // The screen is made by name and may be of another class; it is then pushed with its title but
    // without an address.
    if (auto *web = qobject_cast<WebPageViewController *>(page))
        web->setUrlPath(url);
    nav->pushViewController(page, true);
}

void ContactsSettingsViewController::openRemarks()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *remarks = new ContactsRemarksViewController;
    remarks->setChatInfo(_chatInfo);
    // The callback holds a QPointer, not a bare this, since the remark page may call it after this
    // page has gone. The new text is ignored: reloadPeerUser() reads the stored user instead.
    remarks->setRenameRemarkSuccess(
        [page = QPointer<ContactsSettingsViewController>(this)](const QString &) {
            if (page)
                page->reloadPeerUser();
        });
    nav->pushViewController(remarks, true);
}

void ContactsSettingsViewController::switchAction()
{
    if (!_switchBtn)
        return;
    // The control has already changed when this runs. Switching off is sent at once, while
    // switching on needs the user's consent first.
    if (!_switchBtn->isOn()) {
        changeBlack(false);
        return;
    }
    ui::AlertView *alert = ui::AlertView::show(kBlackRow, kBlackMessage, QStringLiteral("取消"),
        {QStringLiteral("确定")}, this, [this](ui::AlertView *, int index) {
            // Index 1 is the confirm button, the same one coloured below. Any other answer sends
            // nothing and turns the switch off again.
            if (index == 1) {
                changeBlack(true);
            } else if (_switchBtn) {
                _switchBtn->setOn(false);
            }
        });
    if (ui::Button *confirm = alert->buttonAtIndex(1))
        confirm->setTitleColor(UIColorQMConstant::zq_orange());
}

void ContactsSettingsViewController::changeBlack(bool black)
{
    if (!_chatInfo)
        return;
    ZQIMManager *facade = ContactListHelper::imManager();
    // The lambda remembers which change was asked for, so blackAnswered() can pick the message or
    // undo the right way.
    auto answer = [this, black](
                      const std::shared_ptr<BaseResponse> &reply) { blackAnswered(black, reply); };
    if (black)
        facade->addBlackContactId(_chatInfo->getToId(), _chatInfo->getToRole(), answer, this);
    else
        facade->removeBlackContactId(_chatInfo->getToId(), _chatInfo->getToRole(), answer, this);
}

void ContactsSettingsViewController::blackAnswered(
    bool black, const std::shared_ptr<BaseResponse> &reply)
{
    // No reply at all means the request never reached the IM service: the switch goes back and
    // the user learns why, as for a refusal.
    if (!reply || reply->code != 0) {
        // Restores the state before the request: a failed add (black true) sets the switch off, a
        // failed removal sets it on.
        if (_switchBtn)
            _switchBtn->setOn(!black);
        ProgressHUDSimple::showMessageThenHide(reply ? reply->msg : kNoNetwork, view(), this);
        return;
    }
    ProgressHUDSimple::showMessageThenHide(black ? kBlackAdded : kBlackRemoved, view(), this);
    // The stored relation is what the switch shows from now on.
    reloadPeerUser();
}
