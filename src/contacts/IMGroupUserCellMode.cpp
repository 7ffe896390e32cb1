/*
 * Decides which actions a member row offers, how far the row slides open for them, and passes a
 * chosen action to the screen's delegate. The menu type follows from the viewer's flags and the
 * member's record, and the slide width follows from the menu type. Removal goes straight to the
 * delegate, while the other actions first pass through a choice dialog whose answer comes back
 * later.
 */
#include "contacts/IMGroupUserCellMode.h"

#include "contacts/IMGroupUserCell.h"
#include "contacts/IMSingleSelectDialog.h"

#include "im/core/GroupDetail.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"

IMGroupUserCellMode::IMGroupUserCellMode(GroupDetailMemberPtr member)
    : _member(member ? std::move(member) : std::make_shared<class GroupDetailMember>())
{ }

IMGroupUserCellMode::~IMGroupUserCellMode() = default;

int IMGroupUserCellMode::getMenuType() const
{
    const std::shared_ptr<const User> me = IMEnvironment::shareInstance()->owner();
    // Both id and role must match for the row to count as the viewer's own; otherwise the viewer's
    // flags decide.
    if (me && _member->user_id == me->userId && _member->user_role == me->userRole)
        return kNoMenu;
    // Tested before the administrator flag, so a viewer with both flags gets the wider menu.
    if (_operaterIsMajor)
        return _member->is_major ? kNoMenu : kDeleteAndMoreMenu;
    if (!_operaterIsAdmin)
        return kNoMenu;
    return _member->is_major || _member->is_admin ? kNoMenu : kDeleteMenu;
}

double IMGroupUserCellMode::menuWidth() const
{
    switch (getMenuType()) {
    case kDeleteMenu:
        return IMGroupUserCell::kButtonWidth;
    case kDeleteAndMoreMenu:
        return 2 * IMGroupUserCell::kButtonWidth;
    default:
        return 0;
    }
}

void IMGroupUserCellMode::deleteAction()
{
    // The row must already be held by a shared_ptr here, as shared_from_this() needs an owner.
    if (IMGroupUserCellModeDelegate *delegate = _groupUserDelegate.get())
        delegate->removeGroupUser(
            std::static_pointer_cast<IMGroupUserCellMode>(shared_from_this()));
}

void IMGroupUserCellMode::moreAction()
{
    // Read once and captured, so the answer is handled by the wording that was shown even if the
    // record changes while the box is open.
    const bool admin = _member->is_admin;
    _dialog = new IMSingleSelectDialog(this);
    // The row is the dialog's parent, so a strong pointer in the dialog's callback could keep the
    // row alive.
    const std::weak_ptr<BaseCellMode> weak = weak_from_this();
    _dialog->showWithTitle(
        QStringLiteral("请选择将要进行的操作"),
        {admin ? QStringLiteral("取消该成员为管理员") : QStringLiteral("设置该成员为管理员"),
            QStringLiteral("移交群给该成员")},
        [weak, admin](qint64 index) {
            auto self = std::static_pointer_cast<IMGroupUserCellMode>(weak.lock());
            IMGroupUserCellModeDelegate *delegate = self ? self->groupUserDelegate() : nullptr;
            if (!delegate)
                return;
            if (index == 1)
                delegate->tranferGroupUser(self);
            else if (admin)
                delegate->cancelGroupUserAmin(self);
            else
                delegate->setGroupUserAdmin(self);
        },
        [] {});
}

BaseModeCell *IMGroupUserCellMode::createModeCell()
{
    return new IMGroupUserCell(ui::TableViewCell::Style::Default, getCellIdentifier());
}
