/*
 * Shows the students of one group in a table that loads page by page and can be searched.
 * getGroupMember() sends the request, and the answer returns through one of three delegate
 * callbacks that all end in pageAnswered(). That method appends to _memberList, which the table
 * and the search both read, and settles the refresh controls. _pageIndex is the page being asked
 * for and _loadedPages the last one received. Tapping a row or choosing a search result opens the
 * person's contact settings.
 */
#include "contacts/GroupMemberViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactListTableViewCell.h"

#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/User.h"
#include "im/core/ZQIMListData.h"
#include "im/service/ZQIMManager.h"
#include "kit/ZQSearchDisplayController.h"
#include "shell/ViewControllerManager.h"

#include "ui/Label.h"
#include "ui/RefreshView.h"

GroupMemberViewController::GroupMemberViewController(qint64 groupId, QObject *parent)
    : GroupMemberViewController(groupId, 0, parent)
{ }

GroupMemberViewController::GroupMemberViewController(
    qint64 groupId, qint64 studentCount, QObject *parent)
    : SearchBaseViewController(parent), _groupId(groupId), _studentCount(studentCount)
{ }

GroupMemberViewController::~GroupMemberViewController()
{
    // The table holds this object as data source and delegate. Both are cleared so that a table
    // which outlives the controller does not call into a destroyed object.
    if (_indexTableView) {
        _indexTableView->setDataSource(nullptr);
        _indexTableView->setDelegate(nullptr);
    }
}

void GroupMemberViewController::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    _helper = new ContactListSearchHelper(nullptr, this);
    _helper->setSelectedCallback([this](const sys::Value &item) {
        // The search is closed first, so the settings screen does not open over an active search.
        if (ZQSearchDisplayController *controller = searchController())
            controller->setActive(false, false);
        const auto contact = ContactListHelper::contactOf(item);
        // A result that is not a user contact, or is null, fails the cast and opens nothing.
        if (const auto *user = dynamic_cast<const UserContactInfo::Contact *>(contact.get()))
            openContactSettings(user->user());
    });
    setSearchHelper(_helper);
    _indexTableView = ContactListHelper::makeIndexTable(this, this, this);
    // The search header comes with the first page.
    _indexTableView->setTableHeaderView(new ui::View(ui::Rect(0, 0, 1, 1)));
    _indexTableView->reloadData();
    // Registered before the first request, since the answer comes through this delegate.
    ZQIMManager::shareInstance()->addGroupManagerDelegate(this);
    getGroupMember();
    _header = ui::RefreshHeader::attach(_indexTableView, this, [this] { headerRefreshing(); });
    _footer = ui::RefreshFooter::attach(_indexTableView, this, [this] { footerRefreshing(); });
    _header->beginRefreshing();
}

void GroupMemberViewController::getGroupMember()
{
    GetGroupMemberModel model;
    model.groupId = _groupId;
    model.userRole = kStudentRole;
    model.page = quint64(_pageIndex);
    model.pageSize = kPageSize;
    // Set before the call because pageAnswered() ignores a failure while this is false, and an
    // answer might arrive before the call returns.
    _loading = true;
    ZQIMManager::shareInstance()->getGroupMemberWithModel(model);
}

// With two pages loaded this asks for page 3. If that fails, _loadedPages stays at 2 and the next
// pull asks for page 3 again.
void GroupMemberViewController::footerRefreshing()
{
    // A page that failed is asked for again, not skipped.
    _pageIndex = _loadedPages + 1;
    getGroupMember();
}

void GroupMemberViewController::onGetGroupMemberResult(const sys::Error &error,
    const std::shared_ptr<GroupMemberListData> &members, qint64 page, qint64 groupId)
{
    Q_UNUSED(page);
    Q_UNUSED(groupId);
    Q_UNUSED(error);
    // Passing false leaves the table's header view as it is. The other two callbacks pass true and
    // install the search header. The page and group arguments are not needed, as pageAnswered()
    // checks the group stored in the data itself.
    pageAnswered(members, false);
}

void GroupMemberViewController::onGetGroupMemberResultMembers(
    const sys::Error &error, const std::shared_ptr<GroupMemberListData> &members)
{
    Q_UNUSED(error);
    pageAnswered(members, true);
}

void GroupMemberViewController::onGetGroupMemberResultMembersUserRolePageGroupId(
    const sys::Error &error, const std::shared_ptr<GroupMemberListData> &members, qint64 userRole,
    qint64 page, qint64 groupId)
{
    Q_UNUSED(error);
    Q_UNUSED(userRole);
    Q_UNUSED(page);
    Q_UNUSED(groupId);
    pageAnswered(members, true);
}

void GroupMemberViewController::pageAnswered(
    const std::shared_ptr<GroupMemberListData> &members, bool withSearch)
{
    // Every screen that pages members hears every page: only this group's students count, and
    // a failure (which names no group) only while a page of ours is out.
    if (members && (members->groupId != _groupId || members->userRole != kStudentRole))
        return;
    if (!members && !_loading)
        return;
    _loading = false;
    qint64 arrived = 0;
    if (members) {
        const auto users = members->listOf<User>();
        arrived = qint64(users.size());
        for (const auto &user : users)
            _memberList.append(user);
        // Moved forward on success alone, which is what lets footerRefreshing() repeat a failed
        // page.
        _loadedPages = _pageIndex;
    }
    if (_indexTableView) {
        _indexTableView->reloadData();
        if (withSearch)
            _indexTableView->setTableHeaderView(searchHeaderView());
    }
    // The header serves the first load and is removed after the first answer that counts, even a
    // failed one. From then on the footer does the loading, including a retry of page one.
    if (_header) {
        _header->endRefreshing();
        _header->remove();
    }
    if (_footer)
        _footer->endRefreshing();
    // Without a count the end shows itself as a page shorter than a full one.
    const bool allLoaded = _studentCount > 0 ? qint64(_memberList.size()) >= _studentCount
                                             : members && arrived < kPageSize;
    // With a known count of 250 the footer stays at 200 rows and goes at 250. Without a count, a
    // last page that happens to be full keeps the footer, and the empty page after it removes it.
    // A failure without a count also keeps it, so the user can try again.
    if (allLoaded && _footer)
        _footer->remove();
}

QList<sys::Value> GroupMemberViewController::searchListWithStr(const QString &text)
{
    SearchBaseViewController::searchListWithStr(text);
    QList<sys::Value> loaded;
    // The search covers the members loaded so far. The list is built anew for each search, so
    // later pages are included.
    for (const auto &user : _memberList)
        loaded.append(sys::Value(sys::ObjectPtr(UserContactInfo::contact(user))));
    return ContactListHelper::searchContacts({&loaded}, text);
}

int GroupMemberViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_memberList.size());
}

ui::TableViewCell *GroupMemberViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    auto *cell = qobject_cast<ContactListTableViewCell *>(
        table->dequeueReusableCell(ContactListTableViewCell::kReuseIdentifier, ip));
    // The row is checked against the list before it is read, and a row past the end gets a cell
    // without new content.
    if (ip.row < _memberList.size()) {
        const auto contact = UserContactInfo::contact(_memberList.at(ip.row));
        if (contact && cell) {
            ContactListHelper::showAvatar(cell->photoImageView(), *contact);
            cell->nameLabel()->setText(contact->getContactName());
        }
    }
    return cell;
}

double GroupMemberViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

void GroupMemberViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Deselected before the settings open, so the row is not still highlighted when the user comes
    // back.
    table->deselectRowAtIndexPath(ip, true);
    if (ip.row < _memberList.size())
        openContactSettings(_memberList.at(ip.row));
}

void GroupMemberViewController::openContactSettings(const std::shared_ptr<User> &user)
{
    // Both the table and the search results come through here, so this one check covers a null
    // user from either.
    if (!user)
        return;
    ViewControllerManager::defaultManager()->showContactSettings(
        ZQChatInfo::initWithUser(user), navigationController());
}
