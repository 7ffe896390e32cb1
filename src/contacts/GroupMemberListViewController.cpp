/*
 * Loads a group's members page by page and shows them as table sections. An answered page becomes
 * rows in appendMoreMembers(), and refreshGroupMembers() then rebuilds the sections from the whole
 * of _groupUserArray. _loading lets one request out at a time, and _pageIndex names the next page
 * to ask for. Row actions go to ZQIMManager and meet again in changeAnswered(), which on success
 * empties the rows and loads from page one, so order and rights come from the service and are not
 * patched locally.
 */
#include "contacts/GroupMemberListViewController.h"

#include "contacts/GroupScreenLook.h"
#include "contacts/IMDialog.h"

#include "chat/core/IMLinshiTool.h"
#include "framework/ProgressHUDIM.h"
#include "im/core/GroupDetail.h"
#include "im/service/ZQIMManager.h"

#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/TableView.h"

#include <algorithm>

namespace {

// The upper-cased first letter of the name's pinyin; empty when the name gives none.
QString memberInitial(const IMGroupUserCellModePtr &row)
{
    const QString pinyin
        = IMLinshiTool::pinyinFromChineseString(row->GroupDetailMember()->user_name);
    return pinyin.isEmpty() ? QString() : pinyin.left(1).toUpper();
}

// Gives 27 titles, A to Z and then "#". groupedBuckets() relies on "#" being last when it picks
// the bucket for an unmatched initial.
QStringList memberCollationTitles()
{
    QStringList titles;
    for (char c = 'A'; c <= 'Z'; ++c)
        titles << QString(QLatin1Char(c));
    titles << GroupMemberListViewController::kCatchAllTitle;
    return titles;
}

ui::View *memberSectionHeader(const QString &title, double width)
{
    auto *header = new ui::View(ui::Rect(0, 0, width, 30));
    header->setBackgroundColor(GroupScreenLook::background());
    auto *label = new ui::Label(ui::Rect(15, 9, 100, 15), header);
    label->setFont(ui::Font::system(12));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(title);
    return header;
}

}  // namespace

QList<GroupMemberListViewController::Bucket> GroupMemberListViewController::groupedBuckets(
    const QList<IMGroupUserCellModePtr> &rows)
{
    const QStringList titles = memberCollationTitles();
    // Bucket i belongs to titles[i], so the two lists must keep the same length and order.
    QList<QList<IMGroupUserCellModePtr>> buckets(titles.size());
    QList<IMGroupUserCellModePtr> starred;
    for (const IMGroupUserCellModePtr &row : rows) {
        const GroupDetailMember &member = *row->GroupDetailMember();
        if (member.is_major) {
            // The owner is tested before the administrators, so a member with both flags is listed
            // once. Prepending puts the owner first even when administrators arrived earlier:
            // admin A, owner, admin B become owner, A, B.
            starred.prepend(row);
        } else if (member.is_admin) {
            starred.append(row);
        } else {
            // A name without pinyin (emoji only, rare characters, empty) still gets a row.
            const qsizetype letter = titles.indexOf(memberInitial(row));
            // The pinyin "zhang" gives "Z" and index 25. An empty initial or one such as "1" is
            // not among the titles, so indexOf() returns -1 and the row goes to index 26, "#".
            buckets[letter >= 0 ? letter : titles.size() - 1].append(row);
        }
    }
    QList<Bucket> out;
    if (!starred.isEmpty())
        out.append({kStarTitle, starred});
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QList<IMGroupUserCellModePtr> &bucket = buckets[i];
        if (bucket.isEmpty())
            continue;
        // Rows under a letter all share one initial, so the stable sort leaves them in arrival
        // order. It matters for "#", where initials differ: rows with no initial come first, then
        // the others by character.
        std::stable_sort(bucket.begin(), bucket.end(),
            [](const IMGroupUserCellModePtr &a, const IMGroupUserCellModePtr &b) {
                return QString::compare(memberInitial(a), memberInitial(b), Qt::CaseInsensitive)
                    < 0;
            });
        out.append({titles[i], bucket});
    }
    return out;
}

GroupMemberListViewController::GroupMemberListViewController(
    const QString &groupId, QObject *parent)
    : ui::ViewController(parent), _imGroupId(groupId)
{ }

GroupMemberListViewController::~GroupMemberListViewController() = default;

qint64 GroupMemberListViewController::groupId() const
{
    // Text that is not a number gives 0.
    return _imGroupId.toLongLong();
}

void GroupMemberListViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    GroupScreenLook::setUp(this, QStringLiteral("群成员"));
    customTableViewController()->tableView()->setShowsVerticalScrollIndicator(true);
    requestGroupMembers();
}

void GroupMemberListViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    GroupScreenLook::willAppear(this, animated);
}

CustomTableViewController *GroupMemberListViewController::customTableViewController()
{
    // Built on first use, and again if the QPointer finds the earlier controller destroyed.
    if (!_customTableViewController)
        _customTableViewController = CustomTableViewController::addBelowBars(this, this);
    return _customTableViewController;
}

void GroupMemberListViewController::requestGroupMembers()
{
    // The table may report its bottom again while a page is on its way. Without this check the
    // same _pageIndex would be requested twice and its members listed twice.
    if (_loading)
        return;
    _loading = true;
    _hud = ProgressHUD::imShowLoading(QStringLiteral("正在获取群组详情..."), view());
    ZQIMManager::shareInstance()->getGroupMembers(
        groupId(), _pageIndex, kPageSize,
        [this](const sys::Error &error,
            const std::vector<std::shared_ptr<GroupDetailMember>> &members, bool hasMore,
            bool isAdmin, bool isMajor) {
            // Cleared before the error check so that a failed page can be requested again.
            // _pageIndex moves on success alone, so the next attempt asks for the same page.
            _loading = false;
            if (!error.isNull()) {
                // The spinner's overlay turns into the message and hides itself.
                ProgressHUD::imShowMessageThenHide(QStringLiteral("获取失败"), view());
                return;
            }
            if (_hud)
                _hud->hide(false);
            _pageIndex += 1;
            // The viewer's rights must be stored before appendMoreMembers() runs, because it
            // copies them into the new rows.
            _isAdmin = isAdmin;
            _isMajor = isMajor;
            _hasMore = hasMore;
            // Grouping ends with the first answer that reports more pages and does not come back,
            // even when the last page arrives. Otherwise rows already on screen would jump between
            // sections as pages came in. It is set before the rows are appended, so the first page
            // of a large group is already laid out flat.
            if (hasMore)
                _ifGroup = false;
            appendMoreMembers(members);
        },
        this);
}

void GroupMemberListViewController::appendMoreMembers(
    const std::vector<std::shared_ptr<GroupDetailMember>> &members)
{
    for (const std::shared_ptr<GroupDetailMember> &member : members) {
        auto row = std::make_shared<IMGroupUserCellMode>(member);
        row->setGroupUserDelegate(this);
        // The rights are copied into the row at creation, so a later change of _isAdmin or
        // _isMajor does not reach existing rows. Reloading from the first page creates them anew.
        row->setOperaterIsAdmin(_isAdmin);
        row->setOperaterIsMajor(_isMajor);
        _groupUserArray.append(row);
    }
    refreshGroupMembers();
}

void GroupMemberListViewController::refreshGroupMembers()
{
    CustomTableViewController *table = customTableViewController();
    // Both arrays are rebuilt from nothing, so calling this again does not duplicate sections. In
    // the flat layout the title array stays empty.
    _sectionModeArray.clear();
    _sectionTitleArray.clear();
    if (_ifGroup) {
        const double width = table->frame().width();
        for (const Bucket &bucket : groupedBuckets(_groupUserArray)) {
            auto section = std::make_shared<SectionMode>();
            // The "☆" section has no header view, yet its title is still added below, which keeps
            // titles and sections matched by index.
            if (bucket.title != kStarTitle) {
                section->setHeaderHeight(kHeaderHeight);
                section->setHeaderView(memberSectionHeader(bucket.title, width));
            }
            section->setRows({bucket.rows.begin(), bucket.rows.end()});
            _sectionModeArray << section;
            _sectionTitleArray << bucket.title;
        }
    } else {
        auto section = std::make_shared<SectionMode>();
        section->setRows({_groupUserArray.begin(), _groupUserArray.end()});
        _sectionModeArray << section;
    }
    table->setSectionTitles(_sectionTitleArray);
    table->setSections(_sectionModeArray);
}

void GroupMemberListViewController::userScrollBottom()
{
    // _hasMore starts false and comes from the latest successful answer, so scrolling asks for
    // nothing before the first page has arrived or after the last one.
    if (_hasMore)
        requestGroupMembers();
}

void GroupMemberListViewController::restartFromFirstPage()
{
    // The index must be reset before the request, which reads it to choose the page.
    _pageIndex = 1;
    _groupUserArray.clear();
    requestGroupMembers();
}

void GroupMemberListViewController::changeAnswered(const sys::Error &error, const QString &failure)
{
    if (!error.isNull()) {
        ProgressHUD::imShowError(failure, view());
        return;
    }
    // A changed role can move a member to another bucket and change what the viewer may do, so the
    // list is loaded again instead of editing one row.
    restartFromFirstPage();
}

// Shared by the two administrator actions: status 1 appoints the member, 0 takes the role away.
void GroupMemberListViewController::setAdmin(const IMGroupUserCellModePtr &mode, qint64 status)
{
    const GroupDetailMember &member = *mode->GroupDetailMember();
    ZQIMManager::shareInstance()->setGroupAdmin(
        groupId(), member.user_number, member.user_role, status,
        [this](const sys::Error &error) { changeAnswered(error, QStringLiteral("设置失败")); },
        this);
}

void GroupMemberListViewController::setGroupUserAdmin(const IMGroupUserCellModePtr &mode)
{
    setAdmin(mode, 1);
}

void GroupMemberListViewController::cancelGroupUserAmin(const IMGroupUserCellModePtr &mode)
{
    setAdmin(mode, 0);
}

void GroupMemberListViewController::tranferGroupUser(const IMGroupUserCellModePtr &mode)
{
    const GroupDetailMember &member = *mode->GroupDetailMember();
    ZQIMManager::shareInstance()->transferGroup(
        groupId(), member.user_number, member.user_role,
        [this](const sys::Error &error) { changeAnswered(error, QStringLiteral("移交失败")); },
        this);
}

void GroupMemberListViewController::removeGroupUser(const IMGroupUserCellModePtr &mode)
{
    // The number and role are copied out now because the dialog's callback runs later. It then
    // needs neither the row nor its place in the list.
    const qint64 number = mode->GroupDetailMember()->user_number;
    const qint64 role = mode->GroupDetailMember()->user_role;
    _dialog = new IMDialog(this);
    _dialog->showWithContent(
        QStringLiteral("是否移除该成员"),
        [this, number, role] {
            // The removal is sent from the dialog's first callback, while the second one is empty
            // and leaves the group as it is.
            ZQIMManager::shareInstance()->removeGroupMember(
                groupId(), number, role,
                [this](
                    const sys::Error &error) { changeAnswered(error, QStringLiteral("移除失败")); },
                this);
        },
        [] {});
}
