// "短信中心": the institution's SMS account. The header shows the messages left, the top-up
// button and the students' notice switch; the table below pages the account's history. Every
// appearance reloads the first page with the balance.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"
#include "wallet/ZQSMSHeaderView.h"
#include "wallet/ZQSMSServiceInfoModel.h"
#include "wallet/ZQSMSServiceModel.h"

#include <QList>
#include <QPointer>

class ZQSMSServiceViewController final : public BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQSMSServiceViewController");
    static inline const QString kTitle = QStringLiteral("短信中心");
    static inline const QString kSectionTitle = QStringLiteral("您的短信消耗明细如下:");
    static inline const QString kEmptyText = QStringLiteral("暂无消耗纪录哦");
    static constexpr double kSectionGap = 10;
    static constexpr double kSectionTitleHeight = 40;

    explicit ZQSMSServiceViewController(QObject *parent = nullptr);
    ~ZQSMSServiceViewController() override;

    // The header's height and the section title's strip below it.
    static double tableHeaderHeight();

    ui::TableView *tableView() const { return _tableView; }
    ZQSMSHeaderView *headerView() const { return _headerView; }
    ui::RefreshHeader *refreshHeader() const { return _refreshHeader; }
    ui::RefreshFooter *refreshFooter() const { return _refreshFooter; }
    qint64 page() const { return _page; }
    const QList<ZQSMSServiceModelPtr> &dataArray() const { return _dataArray; }
    ZQSMSServiceInfoModelPtr infoModel() const { return _infoModel; }

    void reloadData();
    void loadData();
    void networkRequtestRecordList();
    // A record answer for the page asked for: the header, the paging and the rows (page 1
    // replaces them, later pages append).
    void recordsArrived(qint64 requestedPage, const sys::Value &data);
    void networkRequestMessageOpen(bool open);
    void whetherShowEmptyView();
    void helpAction();
    // The top-up: the purchase screen with the price of the last answer (none before one).
    void payAction();

    int numberOfRowsInSection(ui::TableView *, int) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    ui::View *makeTableHeader();
    void endRefreshing();

    QPointer<ui::TableView> _tableView;
    QPointer<ZQSMSHeaderView> _headerView;
    QPointer<ui::View> _tableHeader;
    QPointer<ui::View> _sectionStrip;
    QPointer<ui::Label> _sectionTitle;
    QPointer<ui::View> _sectionLine;
    QPointer<ui::RefreshHeader> _refreshHeader;
    QPointer<ui::RefreshFooter> _refreshFooter;
    qint64 _page = 1;
    QList<ZQSMSServiceModelPtr> _dataArray;
    ZQSMSServiceInfoModelPtr _infoModel;
    // The latest record request; an older answer (a reload overtook it) is dropped.
    quint64 _recordRequest = 0;
};
