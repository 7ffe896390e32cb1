// "群组成员": a group's students page by page from the IM service (500 a page), searched among
// those loaded; a tap opens the student's contact settings.
#pragma once

#include "im/service/IMGroupManagerResultDelegate.h"
#include "kit/SearchBaseViewController.h"

#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class ContactListSearchHelper;
class User;

// One object both receives the member pages from the IM service and serves the table's rows and
// taps, so paging and drawing share the same list.
class GroupMemberViewController final : public SearchBaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public IMGroupManagerResultDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("群组成员");
    static constexpr qint64 kStudentRole = 2;
    // Members per request: a group of 1200 students takes three pages, of 500, 500 and 200.
    static constexpr qint64 kPageSize = 500;
    static constexpr double kRowHeight = 54;

    explicit GroupMemberViewController(qint64 groupId, QObject *parent = nullptr);
    // The group settings screen uses this form and passes its student count, which it has checked
    // to be above zero.
    GroupMemberViewController(qint64 groupId, qint64 studentCount, QObject *parent = nullptr);
    ~GroupMemberViewController() override;

    [[nodiscard]] qint64 groupId() const { return _groupId; }
    [[nodiscard]] qint64 studentCount() const { return _studentCount; }
    [[nodiscard]] qint64 pageIndex() const { return _pageIndex; }
    // Returned by reference: the list belongs to this controller, so a caller that needs it beyond
    // the controller's life, or unchanged, must copy it.
    [[nodiscard]] const QList<std::shared_ptr<User>> &memberList() const { return _memberList; }
    // Null until the table exists and again once it is destroyed, because the member behind it is
    // a QPointer; the two refresh views below behave alike.
    [[nodiscard]] ui::TableView *indexTableView() const { return _indexTableView; }
    [[nodiscard]] ui::RefreshHeader *refreshHeader() const { return _header; }
    [[nodiscard]] ui::RefreshFooter *refreshFooter() const { return _footer; }
    [[nodiscard]] ContactListSearchHelper *contactSearchHelper() const { return _helper; }

    void getGroupMember();
    void footerRefreshing();
    // A refresh from the top changes neither the list nor the page counters.
    void headerRefreshing() { }
    QList<sys::Value> searchListWithStr(const QString &text) override;

    void onGetGroupMemberResult(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &members, qint64 page, qint64 groupId) override;
    void onGetGroupMemberResultMembers(
        const sys::Error &error, const std::shared_ptr<GroupMemberListData> &members) override;
    void onGetGroupMemberResultMembersUserRolePageGroupId(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &members, qint64 userRole, qint64 page,
        qint64 groupId) override;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    double heightForHeaderInSection(ui::TableView *, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    // A page arrived or failed; `withSearch` puts the search header on the table.
    void pageAnswered(const std::shared_ptr<GroupMemberListData> &members, bool withSearch);
    void openContactSettings(const std::shared_ptr<User> &user);

    qint64 _groupId = 0;
    qint64 _studentCount = 0;
    // Starts at 1 while _loadedPages starts at 0: with nothing loaded, the page after the loaded
    // ones is 0 + 1 = 1.
    qint64 _pageIndex = 1;
    // The pages that arrived; the next pull asks for the one after them.
    qint64 _loadedPages = 0;
    bool _loading = false;
    QList<std::shared_ptr<User>> _memberList;
    QPointer<ui::TableView> _indexTableView;
    QPointer<ui::RefreshHeader> _header;
    QPointer<ui::RefreshFooter> _footer;
    // A plain pointer, unlike the views above: it does not turn null by itself when the helper is
    // destroyed.
    ContactListSearchHelper *_helper = nullptr;
};
