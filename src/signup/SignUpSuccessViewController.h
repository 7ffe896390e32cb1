// The sign-up voucher "报名凭证": the student, one section per course line, the totals and, once
// the fee is collected, the trade number, pay type and time; redrawn from the server's detail
// every time it is shown.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Value.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
class Label;
}  // namespace ui

class SignUpSuccessViewController final : public BaseViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpSuccessViewController");
    static inline const QString kTitle = QStringLiteral("报名凭证");
    static inline const QString kNoteTitle = QStringLiteral("相关票据");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kChargeTitle = QStringLiteral("收费");
    static inline const QString kSucceededText = QStringLiteral(" 报名完成！");
    static inline const QString kUnpaidText = QStringLiteral("未缴费");
    static inline const QString kTradeNoFormat = QStringLiteral("缴费单号:%@");
    static inline const QString kStudentNameCaption = QStringLiteral("学生姓名：");
    static inline const QString kStudentMobileCaption = QStringLiteral("学生手机：");
    static inline const QString kTotalFormat = QStringLiteral("课程总金额：%@");
    static inline const QString kPayTypeFormat = QStringLiteral("支付方式：%@");
    static inline const QString kPayTimeFormat = QStringLiteral("支付时间：%@");
    static inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    static inline const QString kSucceedImageName = QStringLiteral("ic_succeed2");
    static constexpr qint64 kStatusUnpaid = 2;
    static constexpr double kHeaderHeight = 142;
    static constexpr double kRowHeight = 45;
    static constexpr double kLineHeaderHeight = 10;
    static constexpr double kClosingFooterHeight = 150;
    static constexpr double kFooterHeight = 1;

    explicit SignUpSuccessViewController(QObject *parent = nullptr);
    ~SignUpSuccessViewController() override;

    sys::Value dicSignupInfo() const { return _dicSignupInfo; }
    void setDicSignupInfo(const sys::Value &info) { _dicSignupInfo = info; }
    bool chargingCompleted() const { return _chargingCompleted; }
    void setChargingCompleted(bool completed) { _chargingCompleted = completed; }
    bool hideFinishButton() const { return _hideFinishButton; }
    // Takes effect at the next redraw; a hidden button never shows again.
    void hideFinishButton(bool hide) { _hideFinishButton = hide; }
    const std::function<void()> &sucesssAction() const { return _sucesssAction; }
    void setSucesssAction(std::function<void()> action) { _sucesssAction = std::move(action); }
    sys::ArrayPtr courseArray() const { return _courseArray; }
    ui::TableView *tableView() const { return _tableView; }
    ui::Button *finishButton() const { return _finishButton; }
    ui::Label *totalMoneyLabel();
    ui::Label *payTypeLabel();
    ui::Label *payTimeLabel();

    void finishAction();
    void noteAction();
    void updateUI();
    // The pay time line for "signUpTime" in milliseconds (whole seconds, cut); 0 when absent.
    [[nodiscard]] static QString payTimeText(const sys::Value &signUpTime);

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *, int section) override;
    bool shouldHighlightRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return false;
    }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadDetail();
    void answered(const sys::Value &answer);
    ui::View *closingFooter();
    ui::Label *makeClosingLabel(const QString &text);
    void fillClosingLines();
    bool isLastSection(int section) const;

    sys::Value _dicSignupInfo;
    bool _chargingCompleted = false;
    bool _hideFinishButton = false;
    bool _drawn = false;
    std::function<void()> _sucesssAction;
    sys::ArrayPtr _courseArray;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _finishButton;
    // The closing footer holds the sum, pay type and time lines; the table may drop a footer it no
    // longer shows, so both are made again when gone.
    QPointer<ui::View> _closingFooter;
    QPointer<ui::Label> _totalMoneyLabel;
    QPointer<ui::Label> _payTypeLabel;
    QPointer<ui::Label> _payTimeLabel;
};
