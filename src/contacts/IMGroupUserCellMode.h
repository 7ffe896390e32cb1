// One member row of the group member list: the member as the server reported it, the viewer's
// standing when the page came, whether the row is slid open, and the row's own "更多" choice.
#pragma once

#include "contacts/BaseCellMode.h"
#include "contacts/IMSingleSelectDialog.h"

#include "ui/WeakDelegate.h"

#include <QPointer>

#include <memory>

class GroupDetailMember;
class IMGroupUserCellMode;

// The row's accessor bears the record's class name, so the class uses this alias.
using GroupDetailMemberPtr = std::shared_ptr<GroupDetailMember>;

// The screen that carries out a row's actions.
class IMGroupUserCellModeDelegate {
public:
    virtual ~IMGroupUserCellModeDelegate() = default;
    virtual void setGroupUserAdmin(const std::shared_ptr<IMGroupUserCellMode> &mode) = 0;
    virtual void cancelGroupUserAmin(const std::shared_ptr<IMGroupUserCellMode> &mode) = 0;
    virtual void tranferGroupUser(const std::shared_ptr<IMGroupUserCellMode> &mode) = 0;
    virtual void removeGroupUser(const std::shared_ptr<IMGroupUserCellMode> &mode) = 0;
};

class IMGroupUserCellMode final : public BaseCellMode {
    Q_OBJECT
public:
    static constexpr double kCellHeight = 55;
    static inline const QString kIdentifier = QStringLiteral("IMGroupUserCellMode");
    // What a swipe may reveal: nothing, "删除", or "删除" and "更多".
    enum MenuType { kNoMenu = 1, kDeleteMenu = 2, kDeleteAndMoreMenu = 3 };

    explicit IMGroupUserCellMode(GroupDetailMemberPtr member);
    ~IMGroupUserCellMode() override;

    [[nodiscard]] const GroupDetailMemberPtr &GroupDetailMember() const { return _member; }
    [[nodiscard]] IMGroupUserCellModeDelegate *groupUserDelegate() const
    {
        return _groupUserDelegate.get();
    }
    void setGroupUserDelegate(IMGroupUserCellModeDelegate *delegate)
    {
        _groupUserDelegate = delegate;
    }
    [[nodiscard]] bool operaterIsAdmin() const { return _operaterIsAdmin; }
    void setOperaterIsAdmin(bool on) { _operaterIsAdmin = on; }
    [[nodiscard]] bool operaterIsMajor() const { return _operaterIsMajor; }
    void setOperaterIsMajor(bool on) { _operaterIsMajor = on; }
    [[nodiscard]] bool ifShowMenu() const { return _ifShowMenu; }
    void setIfShowMenu(bool on) { _ifShowMenu = on; }
    [[nodiscard]] IMSingleSelectDialog *dialog() const { return _dialog; }

    // The viewer's own row, then the viewer's standing against the member's.
    [[nodiscard]] int getMenuType() const;
    // How far the row slides open for its menu type.
    [[nodiscard]] double menuWidth() const;
    void deleteAction();
    void moreAction();

    [[nodiscard]] QString getCellIdentifier() const override { return kIdentifier; }
    [[nodiscard]] double getCellHeight() const override { return kCellHeight; }
    [[nodiscard]] BaseModeCell *createModeCell() override;

private:
    GroupDetailMemberPtr _member;
    ui::WeakDelegate<IMGroupUserCellModeDelegate> _groupUserDelegate;
    bool _operaterIsAdmin = false;
    bool _operaterIsMajor = true;
    bool _ifShowMenu = false;
    QPointer<IMSingleSelectDialog> _dialog;
};

using IMGroupUserCellModePtr = std::shared_ptr<IMGroupUserCellMode>;
