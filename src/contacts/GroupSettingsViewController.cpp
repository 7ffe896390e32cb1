/*
 * Shows a group's teachers and students as a grid, with a do-not-disturb switch and, where the
 * group allows it, a button to leave. Loading starts two requests: the group profile, answered
 * through the IM manager's delegate calls, and the member data, whose callback reloads the grid.
 * Until member data is there the grid has no sections. Switching and leaving go to the IM manager,
 * and its answers come back through the on...Result methods, which first check that the group id
 * is this screen's. The group record itself is reached through the chat item.
 */
#include "contacts/GroupSettingsViewController.h"

#include "contacts/GroupMemberData.h"
#include "contacts/GroupMemberViewController.h"
#include "contacts/GroupSettingsCells.h"

#include "chat/core/ZQChatInfo.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQAnalyticsHelper.h"
#include "im/core/Group.h"
#include "im/service/ZQIMManager.h"
#include "kit/UIAlertViewZQCKBlock.h"
#include "sys/Format.h"
#include "vendor/Analytics.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

namespace {

const ui::Color kGroupSettingsLine = ui::Color::rgb(221, 221, 221);

// Prefers the failure reason and falls back to the general message when there is none.
QString groupSettingsReason(const sys::Error &error)
{
    return error.failureReason.isEmpty() ? error.message : error.failureReason;
}

}  // namespace

GroupSettingsViewController::GroupSettingsViewController(
    std::shared_ptr<ZQChatInfo> item, QObject *parent)
    : BaseViewController(parent), _item(std::move(item))
{ }

// The collection view holds plain pointers to this object as data source and delegate; they are
// cleared so that a view still alive at this point cannot call into a destroyed controller.
GroupSettingsViewController::~GroupSettingsViewController()
{
    if (_collectionView) {
        _collectionView->setDataSource(nullptr);
        _collectionView->setDelegate(nullptr);
    }
}

// Null without a chat item, and possibly also with one, so callers check the result.
std::shared_ptr<Group> GroupSettingsViewController::group() const
{
    return _item ? _item->chatToGroup() : nullptr;
}

// 0 stands for no group.
qint64 GroupSettingsViewController::groupId() const
{
    const std::shared_ptr<Group> g = group();
    return g ? g->groupId : 0;
}

void GroupSettingsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // Registered before the profile is requested, so that the answer finds this listener.
    ZQIMManager::shareInstance()->addGroupManagerDelegate(this);
    ZQIMManager::shareInstance()->getGroupProfile(groupId());
    // Made before the data source is set below, since the section and item counts are read from
    // it.
    _memberData = new GroupMemberData(groupId(), this);

    _collectionView
        = new ui::CollectionView(view()->bounds(), ui::CollectionViewFlowLayout(), view());
    _collectionView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _collectionView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // Each identifier has to be registered before the grid first dequeues it, hence before the
    // data source is set.
    _collectionView->registerCell(GroupMemberCollectionViewCell::kIdentifier,
        [] { return new GroupMemberCollectionViewCell; });
    _collectionView->registerCell(GroupSettingCollectionViewCell::kIdentifier,
        [] { return new GroupSettingCollectionViewCell; });
    _collectionView->registerCell(
        GroupLeaveCollectionViewCell::kIdentifier, [] { return new GroupLeaveCollectionViewCell; });
    _collectionView->registerCell(GroupHistoryCollectionViewCell::kIdentifier,
        [] { return new GroupHistoryCollectionViewCell; });
    _collectionView->registerSupplementaryView(
        QString::fromLatin1(ui::CollectionViewDataSource::kElementKindSectionHeader),
        GroupSettingCollectionReusableView::kIdentifier,
        [] { return new GroupSettingCollectionReusableView; });
    _collectionView->setDataSource(this);
    _collectionView->setDelegate(this);

    ProgressHUDSimple::showLoading(kLoadingText, view());
    _memberData->refresh(this, [this](ZQSimpleData *, qint64, qint64, const sys::Value &result) {
        // Closed first, so the loading view goes away on success and on failure alike.
        ProgressHUDSimple::closeLoadingView(view());
        // A reply without a code reads as -1 and so counts as a failure.
        if (result.isDictionary() && result["code"].toInt(-1) == 0)
            reloadData();
        else
            ProgressHUDSimple::showErrorThenHide(kOfflineText, view(), this);
    });
}

void GroupSettingsViewController::reloadData()
{
    if (_collectionView)
        _collectionView->reloadData();
}

// Maps a section to its member list. Null means that the section has none, or that there is no
// data yet; callers count that as zero items.
sys::ArrayPtr GroupSettingsViewController::listOfSection(int section) const
{
    if (!_memberData)
        return nullptr;
    if (section == kTeachers)
        return _memberData->teacherList();
    if (section == kStudents)
        return _memberData->studentList();
    return nullptr;
}

int GroupSettingsViewController::numberOfSectionsInCollectionView(ui::CollectionView *)
{
    // Without data not even the headers or the switch row are shown.
    if (!_memberData || _memberData->data()->isEmpty())
        return 0;
    const std::shared_ptr<Group> g = group();
    // The leave section is left out by the count alone, which works as long as it has the highest
    // section index.
    return g && g->canLeave ? 4 : 3;
}

int GroupSettingsViewController::numberOfItemsInSection(ui::CollectionView *, int section)
{
    // These two sections have one fixed row and no list behind them.
    if (section == kDoNotDisturb || section == kLeave)
        return 1;
    const sys::ArrayPtr list = listOfSection(section);
    return list ? int(list->count()) : 0;
}

ui::CollectionViewCell *GroupSettingsViewController::cellForItemAtIndexPath(
    ui::CollectionView *collection, const ui::IndexPath &ip)
{
    if (ip.section == kDoNotDisturb) {
        auto *cell = static_cast<GroupSettingCollectionViewCell *>(
            collection->dequeueReusableCell(GroupSettingCollectionViewCell::kIdentifier, ip));
        const std::shared_ptr<Group> g = group();
        // Only the two modes the switch stands for move it.
        if (g && g->msgStatus == 2)
            cell->switchValue()->setOn(true);
        else if (g && g->msgStatus == 0)
            cell->switchValue()->setOn(false);
        // Cells are reused, so the handler of an earlier dequeue is taken off first; otherwise one
        // flip would run switchAction() twice.
        cell->switchValue()->removeTarget(this, ui::Control::kValueChanged);
        cell->switchValue()->addTarget(
            this,
            [this](
                ui::Control *control) { switchAction(static_cast<ui::Switch *>(control)->isOn()); },
            ui::Control::kValueChanged);
        // Borders also survive reuse and would pile up without this.
        UIViewBorders::removeAllBorders(cell);
        UIViewBorders::addBottomBorderWithHeight(cell, 0.5, kGroupSettingsLine);
        return cell;
    }
    if (ip.section == kLeave) {
        auto *cell = static_cast<GroupLeaveCollectionViewCell *>(
            collection->dequeueReusableCell(GroupLeaveCollectionViewCell::kIdentifier, ip));
        cell->setBackgroundColor(ui::Color::whiteColor());
        // Same reason as for the switch: a second handler would put up two questions for one tap.
        cell->leaveButton()->removeTarget(this, ui::Control::kTouchUpInside);
        cell->leaveButton()->addTarget(
            this, [this](ui::Control *) { leaveAction(); }, ui::Control::kTouchUpInside);
        return cell;
    }
    auto *cell = static_cast<GroupMemberCollectionViewCell *>(
        collection->dequeueReusableCell(GroupMemberCollectionViewCell::kIdentifier, ip));
    const sys::ArrayPtr list = listOfSection(ip.section);
    // A row past the end of the list gets an empty value instead of an out-of-range read.
    const sys::Value member = list && ip.row < list->count() ? list->at(ip.row) : sys::Value();
    cell->nameLabel()->setText(member["user_name"].toString(""));
    // No address is no picture: the placeholder, not a load of an empty address.
    const QString avatar = member["avatar_url"].toString("");
    UIImageViewAliyun::setAliyunImageWithURL(cell->photoImageView(),
        avatar.isEmpty() ? QString() : avatar, ui::Image::named(kAvatarPlaceholder));
    return cell;
}

ui::CollectionReusableView *GroupSettingsViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView *collection, const QString &kind, const ui::IndexPath &ip)
{
    auto *header = static_cast<GroupSettingCollectionReusableView *>(
        collection->dequeueReusableSupplementaryView(
            kind, GroupSettingCollectionReusableView::kIdentifier, ip));
    // The header may come back from another section, so everything a section can change is reset
    // first. Without it the students' button could turn up over the teachers.
    header->nameBtn()->setHidden(true);
    header->nameBtn()->removeTarget(this, ui::Control::kTouchUpInside);
    header->setBackgroundColor(ui::Color::clear());
    UIViewBorders::removeAllBorders(header);
    if (ip.section == kTeachers) {
        // The list is read defensively: without data the title shows a count of 0.
        const sys::ArrayPtr teachers = _memberData ? _memberData->teacherList() : nullptr;
        header->nameLabel()->setText(
            sys::format(kTeachersFormat, qint64(teachers ? teachers->count() : 0)));
    } else if (ip.section == kStudents) {
        header->nameLabel()->setText(kStudentsTitle);
        header->nameBtn()->setTitle(sys::format(
            kStudentsButtonFormat, _memberData ? _memberData->studentCount() : qint64(0)));
        header->nameBtn()->setHidden(false);
        header->nameBtn()->addTarget(
            this, [this](ui::Control *) { entryGourpMemberController(); },
            ui::Control::kTouchUpInside);
    } else {
        // For the sections without a title the header is a plain grey band between two lines, 10
        // points high above the do-not-disturb row.
        header->nameLabel()->setText(QString());
        header->setBackgroundColor(ui::Color::rgb(247, 247, 250));
        UIViewBorders::addTopBorderWithHeight(header, 0.5, kGroupSettingsLine);
        UIViewBorders::addBottomBorderWithHeight(header, 0.5, kGroupSettingsLine);
    }
    return header;
}

void GroupSettingsViewController::didSelectItemAtIndexPath(
    ui::CollectionView *, const ui::IndexPath &ip)
{
    // A tap on any student tile opens the whole member list, not that student; taps in other
    // sections do nothing.
    if (ip.section == kStudents)
        entryGourpMemberController();
}

ui::Size GroupSettingsViewController::sizeForItemAtIndexPath(
    ui::CollectionView *, const ui::IndexPath &ip)
{
    const double width = ui::Screen::size().width();
    if (ip.section == kDoNotDisturb)
        return ui::Size(width, 44);
    if (ip.section == kLeave)
        return ui::Size(width, 68);
    // Member tiles. On a 375-point screen the 15-point insets leave 345: four tiles with three
    // gaps take 4 * 58 + 3 * 15 = 277, while a fifth would need 350.
    return ui::Size(58, 75);
}

std::optional<ui::EdgeInsets> GroupSettingsViewController::insetForSectionAtIndex(
    ui::CollectionView *, int section)
{
    if (section == kTeachers || section == kStudents)
        return ui::EdgeInsets{15, 15, 15, 15};
    // The two full-width rows must have no side insets, as their items already take the whole
    // screen width.
    return ui::EdgeInsets{0, 0, 0, 0};
}

double GroupSettingsViewController::minimumLineSpacingForSectionAtIndex(
    ui::CollectionView *, int section)
{
    return section == kTeachers || section == kStudents ? 15 : 0;
}

double GroupSettingsViewController::minimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView *, int section)
{
    return section == kTeachers || section == kStudents ? 15 : 0;
}

ui::Size GroupSettingsViewController::referenceSizeForHeaderInSection(
    ui::CollectionView *, int section)
{
    const double width = ui::Screen::size().width();
    switch (section) {
    case kTeachers:
    case kStudents:
        return ui::Size(width, 30);
    case kDoNotDisturb:
        return ui::Size(width, 10);
    default:
        // The leave row follows the switch row without a band between them.
        return ui::Size(width, 0);
    }
}

ui::Size GroupSettingsViewController::referenceSizeForFooterInSection(ui::CollectionView *, int)
{
    return ui::Size(0, 0);
}

void GroupSettingsViewController::switchAction(bool on)
{
    vendor::Analytics::shared().event(ZQAnalyticsHelper::kGroupDnd);
    // The control has already flipped when this runs, so the opposite of its new state is what a
    // failure has to restore.
    _switchBefore = !on;
    // Mode 2 is do-not-disturb on and 0 is off, the same pair cellForItemAtIndexPath() reads. The
    // group record is not touched until the service confirms.
    ZQIMManager::shareInstance()->setGroupMsgStatus(on ? 2 : 0, groupId());
}

void GroupSettingsViewController::onChangeMsgStatusResult(
    const sys::Error &error, qint64 msgStatus, qint64 groupId)
{
    // The parameter hides the method of the same name, hence this->. Results for other groups are
    // ignored.
    if (groupId != this->groupId())
        return;
    // Taken and cleared in one step, before the error check, so a remembered state is used for one
    // answer at most. It is empty if no flip is waiting.
    const std::optional<bool> before = std::exchange(_switchBefore, std::nullopt);
    if (!error.isNull()) {
        ProgressHUDSimple::showErrorThenHide(groupSettingsReason(error), view(), this);
        // The switch goes back to where it was: the group still has the mode it had.
        if (before && _collectionView) {
            // The cast gives null if the grid returns no cell for the row; nothing is restored
            // then, and the next dequeue sets the switch from msgStatus.
            auto *cell = dynamic_cast<GroupSettingCollectionViewCell *>(
                _collectionView->cellForItemAtIndexPath(ui::IndexPath{kDoNotDisturb, 0}));
            if (cell)
                cell->switchValue()->setOn(*before);
        }
        return;
    }
    // Written after success alone, so that a later reload draws the switch in the confirmed mode.
    if (const std::shared_ptr<Group> g = group())
        g->msgStatus = msgStatus;
    ProgressHUDSimple::showSuccessThenHide(QStringLiteral("设置成功"), view(), this);
}

void GroupSettingsViewController::leaveAction()
{
    auto *alert = new ui::AlertView(
        kLeaveTitle, kLeaveQuestion, nullptr, QStringLiteral("取消"), {QStringLiteral("退出")});
    // The alert can outlive this screen, so its callback holds a QPointer and does nothing once
    // the screen is gone.
    QPointer<GroupSettingsViewController> self(this);
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(alert, [self](qint64 index) {
        // Index 1 is the leave button; cancelling brings another index and sends nothing.
        if (self && index == 1)
            ZQIMManager::shareInstance()->leaveGroupWithGroupId(self->groupId());
    });
}

void GroupSettingsViewController::onLeaveGroupResult(const sys::Error &error, qint64 groupId)
{
    if (groupId != this->groupId())
        return;
    if (!error.isNull()) {
        ProgressHUDSimple::showErrorThenHide(groupSettingsReason(error), view(), this);
        // On failure the screen stays open and the user can try again.
        return;
    }
    // Leaves for the root of the stack, not for the screen just below. The stack is looked up when
    // the callback runs, as the screen may have been taken out of it by then.
    ProgressHUDSimple::showSuccessThenHide(QStringLiteral("退出成功"), view(), this, [this] {
        if (navigationController())
            navigationController()->popToRootViewController(true);
    });
}

void GroupSettingsViewController::onGetGroupProfileResult(
    const sys::Error &error, qint64 groupId, const std::shared_ptr<Group> &group)
{
    Q_UNUSED(error);
    const std::shared_ptr<Group> mine = this->group();
    // An answer for another group, or one without a group on either side, leaves the grid as it
    // is.
    if (groupId != this->groupId() || !group || !mine)
        return;
    mine->canDisband = group->canDisband;
    reloadData();
}

// Shared by the student tiles and the button in the students' header.
void GroupSettingsViewController::entryGourpMemberController()
{
    const qint64 count = _memberData ? _memberData->studentCount() : 0;
    // The count is also 0 while there is no member data, so the user gets the message instead of
    // an empty list.
    if (count <= 0) {
        ProgressHUDSimple::showErrorThenHide(kNoStudentText, view(), this);
        return;
    }
    if (navigationController())
        navigationController()->pushViewController(
            new GroupMemberViewController(groupId(), count), true);
}
