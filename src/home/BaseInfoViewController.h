// "查数据": the institution's overall figures, three curves of recent days (page views, orders,
// income) with yesterday's and today's figure each, and a row that shares its home page.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

class CurveCell;

// One controller serves as both data source and delegate, so the table's row, height, header and
// tap callbacks all arrive here with a section number to tell them apart.
class BaseInfoViewController final : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("BaseInfoViewController");
    static inline const QString kTitle = QStringLiteral("查数据");
    static inline const QString kShareText = QStringLiteral("分享主页，提升人气、订单、收入");
    static inline const QString kHeaderIdentifier = QStringLiteral("BaseInfoHeader");
    static inline const QString kShareIdentifier = QStringLiteral("default");
    // The enumerators run from 0 to 4 in table order, so kSectionCount must stay one above the
    // last. A new section needs its enumerator and a higher count together, or the table never
    // asks for it.
    enum Section { kOverallSection, kPvSection, kOrderSection, kIncomeSection, kShareSection };
    static constexpr int kSectionCount = 5;

    // Yesterday's and today's figure of each curve, counted once from the answer. Income is
    // summed exactly, cents included, as its curve plots it.
    struct DayFigures {
        // The counts start at 0, so dayFigures() reads as zeros until an answer has been counted.
        quint64 yesterdayPvCount = 0;
        quint64 todayPvCount = 0;
        quint64 yesterdayOrderCount = 0;
        quint64 todayOrderCount = 0;
        sys::Decimal yesterdayIncome;
        sys::Decimal todayIncome;
    };
    // Static, with both days passed in, so it uses no controller state and can be run on any
    // answer without a page.
    static DayFigures dayFiguresOf(
        const sys::Value &baseInfo, const QString &yesterday, const QString &today);

    explicit BaseInfoViewController(QObject *parent = nullptr);
    ~BaseInfoViewController() override;

    const sys::DictionaryPtr &dicBaseInfo() const { return _dicBaseInfo; }
    const sys::DictionaryPtr &dicShareInfo() const { return _dicShareInfo; }
    // Stores the pointer, not a copy of the entries.
    void setDicShareInfo(const sys::DictionaryPtr &info) { _dicShareInfo = info; }
    const QString &yesterday() const { return _yesterday; }
    const QString &today() const { return _today; }
    const DayFigures &dayFigures() const { return _dayFigures; }
    ui::TableView *tableView() const { return _tableView; }

    // The day label texts of a curve section.
    QString leftText(int section) const;
    QString rightText(int section) const;

    int numberOfSectionsInTableView(ui::TableView *) override { return kSectionCount; }
    // With one row in each section, the section alone identifies a cell and the row index is
    // always 0.
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Being const, it can fill the given cell but cannot reassign the controller's own members.
    void configureCurve(CurveCell *cell, int section) const;

    sys::DictionaryPtr _dicBaseInfo;
    sys::DictionaryPtr _dicShareInfo;
    QString _yesterday;
    QString _today;
    DayFigures _dayFigures;
    // Null before the table is made, and cleared by QPointer when the table is destroyed, so
    // callers of tableView() must allow for null.
    QPointer<ui::TableView> _tableView;
};
