// The money centre ("查询"): the institution's account movements page by page, narrowed to one
// teacher and one period from the filter bar, with the income total of the filter above.
#pragma once

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"
#include "wallet/RecordFilterController.h"

#include "ui/Label.h"

#include <QPointer>

class MoneyOpeListData;

class CashQueryViewController final : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CashQueryViewController");
    static inline const QString kTitle = QStringLiteral("查询");
    static inline const QString kSettingsName = QStringLiteral("资金中心");
    // The test panel's row.
    static inline const QString kPanelTitle = QStringLiteral("资金中心");
    static inline const QString kIncomeTitle = QStringLiteral("收入：￥");
    static inline const QString kTotalKey = QStringLiteral("total_money");
    static constexpr double kHeaderHeight = 55;

    explicit CashQueryViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &) override;
    ui::TableViewCell::AccessoryType cellAccessoryType(const ui::IndexPath &) override;

    MoneyOpeListData *moneyList();
    RecordFilterController *filter() const { return _filter; }
    ui::View *topView() const;
    ui::Button *teacherButton() const;
    ui::Button *dateButton() const;
    ui::Label *imcomeLabel() const { return _imcomeLabel; }
    SelectContactViewController *vcTeacher() const;
    SelectDateViewController *vcDate() const;
    QString teacherId() const;
    QString beginDate() const;
    QString endDate() const;

    void teacherButtonAction();
    void dateButtonAction();
    void showCustomDate(bool hide, const ui::Color &color);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void makeTableHeader();

    QPointer<RecordFilterController> _filter;
    QPointer<ui::Label> _imcomeLabel;
};
