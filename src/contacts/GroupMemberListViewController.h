// The group's member list ("群成员"): pages of members, grouped by initial with the owner and
// administrators under "☆" while the whole group fits one page, flat once it does not; rows
// the viewer may act on slide open to remove a member, make or unmake an administrator, or
// hand the group over.
#pragma once

#include "contacts/CustomTableViewController.h"
#include "contacts/IMDialog.h"
#include "contacts/IMGroupUserCellMode.h"

#include "ui/ProgressHud.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class GroupDetailMember;
namespace sys {
struct Error;
}

class GroupMemberListViewController final : public ui::ViewController,
                                            public CustomTableViewControllerDelegate,
                                            public IMGroupUserCellModeDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 100;
    static constexpr double kHeaderHeight = 33;
    static inline const QString kStarTitle = QStringLiteral("☆");
    static inline const QString kCatchAllTitle = QStringLiteral("#");

    // One section of the grouped layout: its index title and rows in display order.
    struct Bucket {
        QString title;
        QList<IMGroupUserCellModePtr> rows;
    };
    // The grouped layout of `rows`: "☆" (owner first, then administrators in arrival order)
    // when there is one, then the non-empty letters A to Z and "#" last. A name without
    // pinyin goes under "#"; every bucket keeps arrival order among equal initials.
    static QList<Bucket> groupedBuckets(const QList<IMGroupUserCellModePtr> &rows);

    explicit GroupMemberListViewController(const QString &groupId, QObject *parent = nullptr);
    ~GroupMemberListViewController() override;

    [[nodiscard]] QString im_group_id() const { return _imGroupId; }
    [[nodiscard]] CustomTableViewController *customTableViewController();
    [[nodiscard]] const QList<IMGroupUserCellModePtr> &groupUserArray() const
    {
        return _groupUserArray;
    }
    [[nodiscard]] qint64 pageIndex() const { return _pageIndex; }
    [[nodiscard]] bool hasMore() const { return _hasMore; }
    [[nodiscard]] bool ifGroup() const { return _ifGroup; }
    [[nodiscard]] bool isAdmin() const { return _isAdmin; }
    [[nodiscard]] bool isMajor() const { return _isMajor; }
    [[nodiscard]] const QList<SectionModePtr> &sectionModeArray() const
    {
        return _sectionModeArray;
    }
    [[nodiscard]] const QStringList &sectionTitleArray() const { return _sectionTitleArray; }
    [[nodiscard]] IMDialog *dialog() const { return _dialog; }

    void requestGroupMembers();
    void appendMoreMembers(const std::vector<std::shared_ptr<GroupDetailMember>> &members);
    void refreshGroupMembers();

    // Table delegate.
    void userScrollBottom() override;
    [[nodiscard]] bool respondsToUserScrollBottom() const override { return true; }

    // Row actions.
    void setGroupUserAdmin(const IMGroupUserCellModePtr &mode) override;
    void cancelGroupUserAmin(const IMGroupUserCellModePtr &mode) override;
    void tranferGroupUser(const IMGroupUserCellModePtr &mode) override;
    void removeGroupUser(const IMGroupUserCellModePtr &mode) override;

    bool shouldAutorotate() const override { return false; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskPortrait; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    [[nodiscard]] qint64 groupId() const;
    // After a change: the first page again; the rows shown stay until it arrives.
    void restartFromFirstPage();
    // Toast `failure` on error, else start over from the first page.
    void changeAnswered(const sys::Error &error, const QString &failure);
    void setAdmin(const IMGroupUserCellModePtr &mode, qint64 status);

    QString _imGroupId;
    QPointer<CustomTableViewController> _customTableViewController;
    QList<IMGroupUserCellModePtr> _groupUserArray;
    qint64 _pageIndex = 1;
    bool _hasMore = false;
    bool _ifGroup = true;
    bool _isAdmin = false;
    bool _isMajor = false;
    bool _loading = false;
    QList<SectionModePtr> _sectionModeArray;
    QStringList _sectionTitleArray;
    QPointer<IMDialog> _dialog;
    QPointer<ui::ProgressHud> _hud;
};
