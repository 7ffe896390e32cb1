// "群聊详情": one group as a grid: its teachers and students as tiles (from the institution
// API), a do-not-disturb switch and, where the account may leave, a leave button. Nothing in the
// app opens it; the debug test panel does.
#pragma once

#include "contacts/GroupMemberData.h"
#include "framework/BaseViewController.h"
#include "im/service/IMGroupManagerResultDelegate.h"

#include "ui/CollectionView.h"

#include <QPointer>

#include <memory>
#include <optional>

class Group;
class ZQChatInfo;

// The controller is its own data source, delegate and result receiver, so the grid's questions and
// the group manager's answers both work on the state held here.
class GroupSettingsViewController final : public BaseViewController,
                                          public ui::CollectionViewDataSource,
                                          public ui::CollectionViewDelegate,
                                          public IMGroupManagerResultDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("群聊详情");
    static inline const QString kLoadingText = QStringLiteral("努力加载中");
    static inline const QString kOfflineText = QStringLiteral("现在连不上网络，请稍后重试");
    static inline const QString kNoStudentText = QStringLiteral("当前群组还没有学生");
    // A printf-style format: %lu takes an unsigned long, so cast the count to that type before
    // formatting. QString::arg() looks for %1 and would leave this text unchanged.
    static inline const QString kTeachersFormat = QStringLiteral("老师(%lu)");
    static inline const QString kStudentsTitle = QStringLiteral("群内学生");
    static inline const QString kStudentsButtonFormat = QStringLiteral("%lu人>");
    static inline const QString kLeaveTitle = QStringLiteral("温馨提示");
    static inline const QString kLeaveQuestion = QStringLiteral("你要退出该群么？");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_sm_user_default");
    // The numbers double as the int section arguments of the grid callbacks; the enum is unscoped,
    // so they convert without a cast. They run from 0 without gaps. With kLeave last, leaving that
    // section out does not shift the numbers of the others.
    enum Section { kTeachers = 0, kStudents = 1, kDoNotDisturb = 2, kLeave = 3 };

    explicit GroupSettingsViewController(
        std::shared_ptr<ZQChatInfo> item, QObject *parent = nullptr);
    ~GroupSettingsViewController() override;

    // Returns a reference to the controller's own pointer. Copy the shared_ptr if the item has to
    // outlive the controller.
    [[nodiscard]] const std::shared_ptr<ZQChatInfo> &item() const { return _item; }
    // Null once the object has been destroyed, because the field behind it is a QPointer. Check
    // the result before use; the same goes for collectionView().
    [[nodiscard]] GroupMemberData *memberData() const { return _memberData; }
    [[nodiscard]] ui::CollectionView *collectionView() const { return _collectionView; }
    [[nodiscard]] std::shared_ptr<Group> group() const;

    void switchAction(bool on);
    void leaveAction();
    void entryGourpMemberController();
    void reloadData();

    void onGetGroupProfileResult(
        const sys::Error &error, qint64 groupId, const std::shared_ptr<Group> &group) override;
    // Answers a change of the do-not-disturb switch. Because _switchBefore is optional, an empty
    // value (no change waiting) stays distinct from a stored false (the switch was off), which a
    // plain bool could not tell apart.
    void onChangeMsgStatusResult(
        const sys::Error &error, qint64 msgStatus, qint64 groupId) override;
    void onLeaveGroupResult(const sys::Error &error, qint64 groupId) override;

    int numberOfSectionsInCollectionView(ui::CollectionView *) override;
    int numberOfItemsInSection(ui::CollectionView *, int section) override;
    ui::CollectionViewCell *cellForItemAtIndexPath(
        ui::CollectionView *, const ui::IndexPath &ip) override;
    ui::CollectionReusableView *viewForSupplementaryElementOfKind(
        ui::CollectionView *, const QString &kind, const ui::IndexPath &ip) override;
    void didSelectItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;
    ui::Size sizeForItemAtIndexPath(ui::CollectionView *, const ui::IndexPath &ip) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(
        ui::CollectionView *, int section) override;
    double minimumLineSpacingForSectionAtIndex(ui::CollectionView *, int section) override;
    double minimumInteritemSpacingForSectionAtIndex(ui::CollectionView *, int section) override;
    ui::Size referenceSizeForHeaderInSection(ui::CollectionView *, int section) override;
    ui::Size referenceSizeForFooterInSection(ui::CollectionView *, int section) override;

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] qint64 groupId() const;
    [[nodiscard]] sys::ArrayPtr listOfSection(int section) const;

    // Shared ownership keeps the chat item alive for as long as the controller exists, whatever
    // other holders do.
    std::shared_ptr<ZQChatInfo> _item;
    // A QPointer does not own its object: it does not keep the object alive, and it turns null
    // when the object is deleted.
    QPointer<GroupMemberData> _memberData;
    QPointer<ui::CollectionView> _collectionView;
    // The switch's place before the change that waits for its answer.
    std::optional<bool> _switchBefore;
};
