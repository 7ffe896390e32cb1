// The group detail ("settings" of a group chat): notice, files, member avatars, name and avatar,
// the course source with its main teachers, the message-receive mode, and leaving or
// disbanding. The detail is fetched each time the screen is about to appear and every row is
// built anew from it, so changes made in the screens it opens show on return.
#pragma once

#include "contacts/CustomTableViewController.h"
#include "contacts/IMActionSheet.h"
#include "contacts/IMDefaultCellMode.h"
#include "contacts/IMDialog.h"
#include "contacts/IMGroupMembersCellMode.h"
#include "contacts/IMGroupTeachersCellMode.h"

#include "im/service/IMGroupManagerResultDelegate.h"
#include "im/service/IMServiceDelegates.h"

#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Group;
class GroupDetail;
class IMAnnouncementCellMode;
namespace ui {
class Button;
class Label;
class ProgressHud;
}  // namespace ui

class GroupDetailViewController final : public ui::ViewController,
                                        public CustomTableViewControllerDelegate,
                                        public IMGroupManagerResultDelegate,
                                        public IMGroupProfileChangedDelegate {
    Q_OBJECT
public:
    static inline const QString kLoadingText = QStringLiteral("正在获取群组详情...");
    static inline const QString kSheetTitle = QStringLiteral("请选择消息接收方式");
    static inline const QString kDisbandTitle = QStringLiteral("退出并解散群组");
    static inline const QString kLeaveTitle = QStringLiteral("退出群组");
    static inline const QString kDisbandQuestion = QStringLiteral("是否要解散该群组？");
    static inline const QString kLeaveQuestion = QStringLiteral("是否要离开该群组？");
    static inline const QString kMemberHeaderFormat = QStringLiteral("群成员 %lld人");
    static constexpr qint64 kStudentRole = 2;

    // The receive-mode sheet for a signed-in role and the stored mode: the labels, the mode
    // each choice sends, and the marked position.
    struct MsgStatusChoices {
        QStringList titles;
        std::vector<qint64> modes;
        qint64 marked = 0;
    };
    [[nodiscard]] static QString msgStatusTitle(qint64 mode);
    [[nodiscard]] static MsgStatusChoices msgStatusChoices(qint64 role, qint64 msgStatus);
    // The mode a choice sends; none for the marked choice or a position past the sheet.
    [[nodiscard]] static std::optional<qint64> modeForChoice(
        qint64 role, qint64 msgStatus, qint64 position);
    // The teachers' names, each followed by one space.
    [[nodiscard]] static QString teacherNames(const GroupDetail &detail);

    explicit GroupDetailViewController(QObject *parent = nullptr);
    ~GroupDetailViewController() override;
    void initWithGroudId(const QString &groupId);

    [[nodiscard]] const QString &im_group_id() const { return _imGroupId; }
    [[nodiscard]] const std::shared_ptr<Group> &group() const { return _group; }
    [[nodiscard]] const std::shared_ptr<GroupDetail> &groupDetail() const { return _groupDetail; }
    [[nodiscard]] CustomTableViewController *customTableViewController();
    [[nodiscard]] const IMDefaultCellModePtr &groupAnnouncementMode() const
    {
        return _groupAnnouncementMode;
    }
    [[nodiscard]] const std::shared_ptr<IMAnnouncementCellMode> &announcementMode() const
    {
        return _announcementMode;
    }
    [[nodiscard]] const IMDefaultCellModePtr &groupFileMode() const { return _groupFileMode; }
    [[nodiscard]] const IMGroupMembersCellModePtr &groupMembersMode() const
    {
        return _groupMembersMode;
    }
    [[nodiscard]] const IMDefaultCellModePtr &groupNameMode() const { return _groupNameMode; }
    [[nodiscard]] const IMDefaultCellModePtr &groupSourceCourse() const
    {
        return _groupSourceCourse;
    }
    [[nodiscard]] const IMDefaultCellModePtr &groupSourceCourse_arrange() const
    {
        return _groupSourceCourseArrange;
    }
    [[nodiscard]] const IMDefaultCellModePtr &groupSourceMajor_teacher() const
    {
        return _groupSourceMajorTeacher;
    }
    [[nodiscard]] const IMGroupTeachersCellModePtr &groupSourceTeachers() const
    {
        return _groupSourceTeachers;
    }
    [[nodiscard]] const IMDefaultCellModePtr &groupSettingMode() const { return _groupSettingMode; }
    [[nodiscard]] ui::Button *exitBtn() const { return _exitBtn; }
    [[nodiscard]] IMActionSheet *actionSheet() const { return _actionSheet; }
    [[nodiscard]] IMDialog *dialog() const { return _dialog; }
    [[nodiscard]] ui::Label *titleLabel() const { return _titleLabel; }
    // The signed-in IM user is the group's owner (by the detail).
    [[nodiscard]] bool isGroupOwner() const;

    void backAction();
    void requestGroupDetail();
    void refreshGroupDetails();
    void setGroupMsgStatus(qint64 mode);
    void showMsgStatusSheet();
    void exitAction();

    // Table delegate.
    void userHitCellMode(const BaseCellModePtr &mode) override;
    [[nodiscard]] bool respondsToUserHitCellMode() const override { return true; }

    // A rename or new avatar made anywhere: the title follows for this group.
    void didGroupProfileChanged(const std::shared_ptr<Group> &group) override;
    // The answers of leaving and disbanding, which the screen waits for before it goes.
    void onLeaveGroupResult(const sys::Error &error, qint64 groupId) override;
    void onDisbandGroupResult(const sys::Error &error, qint64 groupId) override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] qint64 groupId() const;
    void toggleTeachers();
    void exitAnswered(const sys::Error &error, const QString &failure);

    QString _imGroupId;
    std::shared_ptr<Group> _group;
    std::shared_ptr<GroupDetail> _groupDetail;
    QPointer<CustomTableViewController> _customTableViewController;
    IMDefaultCellModePtr _groupAnnouncementMode;
    std::shared_ptr<IMAnnouncementCellMode> _announcementMode;
    IMDefaultCellModePtr _groupFileMode;
    IMGroupMembersCellModePtr _groupMembersMode;
    IMDefaultCellModePtr _groupNameMode;
    IMDefaultCellModePtr _groupSourceCourse;
    IMDefaultCellModePtr _groupSourceCourseArrange;
    IMDefaultCellModePtr _groupSourceMajorTeacher;
    IMGroupTeachersCellModePtr _groupSourceTeachers;
    IMDefaultCellModePtr _groupSettingMode;
    QPointer<ui::Button> _exitBtn;
    QPointer<IMActionSheet> _actionSheet;
    QPointer<IMDialog> _dialog;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::ProgressHud> _hud;
    // Set while a leave or disband waits for its answer.
    bool _exiting = false;
};
