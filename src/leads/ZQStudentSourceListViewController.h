// The lead list, the 生源 half of the customer-management tab: the institution's leads page by
// page in the server's order, an orange dot on each lead not yet opened on this phone, and the
// stored unread-lead flag (StudentSourceListInterface::kSourceOfStudentKey) that lights the dot
// of the tab's switch. A child screen of the conversation list, which reaches it through
// StudentSourceListInterface.
#pragma once

#include "chat/core/StudentSourceListInterface.h"
#include "leads/StudentSourceModel.h"

#include "sys/Value.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

class ZQStudentSourceListViewController final : public ui::ViewController,
                                                public StudentSourceListInterface,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kNoDataTitle = QStringLiteral("暂无生源记录");
    static inline const QString kNoDataHint
        = QStringLiteral("您可以通过完善机构主页内容，丰富课程体系等方式来吸引和获取新的生源");
    static inline const QString kCellIdentifier = QStringLiteral("cell");
    static inline const QString kDetailScreenName
        = QStringLiteral("ZQStudentSourceDetailViewController");
    static constexpr qint64 kPageSize = 10;

    explicit ZQStudentSourceListViewController(QObject *parent = nullptr);
    ~ZQStudentSourceListViewController() override;

    void setIsNeedRefresh(bool needRefresh) override { _isNeedRefresh = needRefresh; }
    [[nodiscard]] bool isNeedRefresh() const override { return _isNeedRefresh; }
    [[nodiscard]] bool hasUnreadLeadInData(const sys::Value &data) const override;
    // Some lead is neither read on this phone nor a history lead.
    static bool hasUnreadLead(const QList<StudentSourceModelPtr> &leads);

    // Loads page `page`; true first puts a loading overlay on the view.
    void requestSerV(bool showLoading);
    void updateSource();
    void updatetableView();
    void updateSourceNoticeInfo();
    void setNoDataView(const QString &title);

    qint64 page() const { return _page; }
    void setPage(qint64 page) { _page = page; }
    sys::Value defaultDic() const { return _defaultDic; }
    void setDefaultDic(const sys::Value &dic) { _defaultDic = dic; }
    ui::TableView *tableView() const { return _tableView; }
    void setTableView(ui::TableView *table) { _tableView = table; }
    const QList<StudentSourceModelPtr> &dataSource() const { return _dataSource; }
    ui::View *noDataView() const { return _noDataView; }
    ui::RefreshHeader *refreshHeader() const { return _header; }
    ui::RefreshFooter *refreshFooter() const { return _footer; }
    std::function<void()> updateNoticeIconBlock() const { return _updateNoticeIconBlock; }
    void setUpdateNoticeIconBlock(std::function<void()> block)
    {
        _updateNoticeIconBlock = std::move(block);
    }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // A lead added on the platform's side: the first page again, now or at the next appearance.
    void leadsChangedOnPlatform();
    void removeNoDataView();
    void stopPullControls();

    QPointer<ui::TableView> _tableView;
    QPointer<ui::RefreshHeader> _header;
    QPointer<ui::RefreshFooter> _footer;
    QPointer<ui::View> _noDataView;
    qint64 _page = 1;
    // The page the reply being applied answers.
    qint64 _replyPage = 1;
    // Counts first-page requests: a reply to a request sent before the latest one is stale.
    qint64 _refreshGeneration = 0;
    sys::Value _defaultDic;
    QList<StudentSourceModelPtr> _dataSource;
    bool _isNeedRefresh = true;
    std::function<void()> _updateNoticeIconBlock;
};
