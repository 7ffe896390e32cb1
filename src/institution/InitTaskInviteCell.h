// The last row of the initial tasks' teacher section: "邀请老师" (tag 1), and for accounts on
// the white list "快速添加老师" (tag 0) beside it. Built once, by the white-list flag of that
// moment.
#pragma once

#include "kit/ZQBGButton.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>

// What the institution's course and teacher settings say about adding teachers.
struct InitTaskCourseInfo {
    bool isInWhiteList = false;
    // The web page that edits the institution's teachers.
    QString teacherEditUrl;
};

class InitTaskInviteCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("Invite");
    static inline const QString kQuickInviteTitle = QStringLiteral("快速添加老师");
    static inline const QString kInviteTitle = QStringLiteral("邀请老师");
    enum Tag { QuickInviteTag = 0, InviteTag = 1 };

    // The holder of the course and teacher settings installs its reader here; until it does,
    // every account reads as off the white list, without an editing page.
    using CourseInfoReader = std::function<InitTaskCourseInfo()>;
    static void setCourseInfoReader(CourseInfoReader reader);
    static InitTaskCourseInfo courseInfo();

    explicit InitTaskInviteCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    // Null off the white list.
    ZQBGButton *quickInviteButton() const { return _quickInviteButton; }
    ZQBGButton *inviteButton() const { return _inviteButton; }

    void layoutSubviews() override;

private:
    QPointer<ZQBGButton> _quickInviteButton;
    QPointer<ZQBGButton> _inviteButton;
};
