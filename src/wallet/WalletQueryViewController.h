// The wallet's records ("交易记录" and "余额收支明细" as tabs in the title): the list of the
// current query with its income sum above it, narrowed by teacher and period from the filter
// bar, refreshed by pulling down and paged by pulling up.
#pragma once

#include "framework/BaseViewController.h"
#include "wallet/RecordFilterController.h"
#include "wallet/WalletQueryViewModel.h"

#include "kit/ZQSegmentedControl.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QPointer>

// Serves as the table's data source and delegate, with the rows read straight from the view model
// rather than from a copy. The view model exists from construction, while the views, the filter
// and the indicators are made when the view loads, so their accessors return null before that.
class WalletQueryViewController final : public BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("WalletQueryViewController");
    static inline const QString kTradeTitle = QStringLiteral("交易记录");
    static inline const QString kBalanceTitle = QStringLiteral("余额收支明细");
    static inline const QString kIncomeTitle = QStringLiteral("收入：￥");
    static inline const QString kNoRecordText = QStringLiteral("暂无记录");
    // Finds the "no records" label again among the table's subviews, as no member keeps it;
    // another subview of the table must not use the same tag.
    static constexpr int kNoRecordTag = 88888;
    // Includes the 1 high top border and the 10 high bottom border drawn inside the header.
    static constexpr double kHeaderHeight = 55;

    explicit WalletQueryViewController(QObject *parent = nullptr);
    ~WalletQueryViewController() override;

    WalletQueryViewModel *viewModel() const { return _viewModel; }
    ZQSegmentedControl *segmentControl() const { return _segmentControl; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *tableHeaderView() const { return _tableHeaderView; }
    ui::Label *incomeLabel() const { return _incomeLabel; }
    ui::RefreshHeader *refreshHeader() const { return _header; }
    ui::RefreshFooter *refreshFooter() const { return _footer; }
    RecordFilterController *filter() const { return _filter; }
    ui::Button *teacherBtn() const;
    ui::Button *dateBtn() const;
    SelectContactViewController *vcTeacher() const;
    SelectDateViewController *vcDate() const;
    QString teacherId() const;
    QString beginDate() const;
    QString endDate() const;

    // Call after the selected segment has changed: it reads the index from the control and starts
    // a refresh.
    void segmentControlChanged();
    void teacherBtnAction();
    void dateBtnAction();
    void handleDataToUpdateView();
    // True replaces an existing label with a new one; false just removes it.
    void showNonRecordView(bool show);
    void showCustomDate(bool hide, const ui::Color &color);

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    // Also called directly during setup, so it has to work outside a normal layout pass.
    void viewDidLayoutSubviews() override;

private:
    void setUpView();
    void bindViewModel();
    void makeTableHeader();
    void stopRefreshing();

    // These pointers do not own their objects; each turns null when its object is destroyed, which
    // is what the null checks in the code rely on.
    QPointer<WalletQueryViewModel> _viewModel;
    QPointer<ZQSegmentedControl> _segmentControl;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _tableHeaderView;
    QPointer<ui::Label> _incomeLabel;
    QPointer<ui::RefreshHeader> _header;
    QPointer<ui::RefreshFooter> _footer;
    QPointer<RecordFilterController> _filter;
};
