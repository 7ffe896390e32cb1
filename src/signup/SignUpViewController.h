// The "办理报名" form: the student's name and mobile and the course lines with their counts,
// discounts and reductions, checked and sent as a new sign-up; the voucher follows.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <functional>

namespace ui {
class Label;
}  // namespace ui

class SignUpViewController final : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SignUpViewController");
    static inline const QString kVoucherScreen = QStringLiteral("SignUpSuccessViewController");
    static inline const QString kTitle = QStringLiteral("办理报名");
    static inline const QString kFinishTitle = QStringLiteral("完成");
    static inline const QString kSelectCourseTitle = QStringLiteral("+选择报名课程");
    static inline const QString kTotalFormat = QStringLiteral("课程总金额：%@");
    static inline const QString kReceivedFormat = QStringLiteral("已收费用：%@");
    static inline const QString kDiscountTooHigh = QStringLiteral("折扣不能大于100");
    static inline const QString kNoName = QStringLiteral("请输入学生姓名");
    static inline const QString kNoMobile = QStringLiteral("请输入学生手机号");
    static inline const QString kBadMobile = QStringLiteral("手机号输入错误");
    static inline const QString kNoCourse = QStringLiteral("请选择报名课程");
    static inline const QString kNotReceived = QStringLiteral("课程总金额必须和已收费用一致");
    static inline const QString kNegativeLine = QStringLiteral("单个课程应收费用不能小于0");
    static inline const QString kDeleteMessage = QStringLiteral("是否确认删除课程？");
    static inline const QString kConfirmMessage
        = QStringLiteral("生成报名表后将无法修改，是否继续？");
    static inline const QString kSignUpFailed = QStringLiteral("报名失败：%@");
    // The field tags of the form.
    enum FieldTag { kNameTag = 1, kMobileTag, kCountTag, kDiscountTag, kReductionTag, kPayTag };
    static constexpr qint64 kNameLength = 10;
    static constexpr qint64 kMobileLength = 11;
    static constexpr qint64 kCountLength = 3;
    static constexpr qint64 kReductionLength = 5;
    static constexpr qint64 kMaxDiscount = 100;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 230;

    explicit SignUpViewController(QObject *parent = nullptr);
    ~SignUpViewController() override;

    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    // An opener by name hands the way back to its screen as an action; it runs in place of
    // the pop to `controller`.
    void setFinishAction(std::function<void()> action) { _finishAction = std::move(action); }
    bool chargingCompleted() const { return _chargingCompleted; }
    void setChargingCompleted(bool on) { _chargingCompleted = on; }
    QString signupPurchaseId() const { return _signupPurchaseId; }
    void setSignupPurchaseId(const QString &id) { _signupPurchaseId = id; }
    // None when the opener's amount could not be read.
    std::optional<sys::Decimal> receivedMoney() const { return _receivedMoney; }
    void setReceivedMoney(const std::optional<sys::Decimal> &money) { _receivedMoney = money; }
    QString fastPayUrl() const { return _fastPayUrl; }
    void setFastPayUrl(const QString &url) { _fastPayUrl = url; }

    QString studentName() const { return _studentName; }
    QString studentMobile() const { return _studentMobile; }
    sys::ArrayPtr courseArray();
    // None while a line's amount could not be read.
    std::optional<sys::Decimal> totalMoney() const { return _totalMoney; }
    ui::Label *totalMoneyLabel();
    ui::Label *receivedMoneyLabel();
    ui::TableView *tableView() const { return _tableView; }

    void finishAction(QObject *sender);
    void selectCourseAction(QObject *sender);
    void deleteAction(ui::View *sender);
    void editChangeAction(ui::TextField *field);
    // The line's payable amount from its keys: count and discount as integers (1 and 100 when
    // absent), price and reduction as decimals (0 when absent); none when it does not fit.
    [[nodiscard]] static std::optional<sys::Decimal> calcPayPrice(const sys::Value &line);
    void accountReceivableChanged();
    void hiddenKeyboard();
    // The chosen lines: a course already on the form raises that line's count instead.
    void addCourseLines(const QList<sys::Value> &lines);
    // The text of the first finishing check that fails, empty when all pass.
    [[nodiscard]] QString finishCheckMessage() const;
    // The form fields of the sign-up request.
    [[nodiscard]] sys::DictionaryPtr signUpParameters() const;

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForFooterInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void sendSignUp();
    void signUpSucceeded(const sys::Value &answer);
    void voucherFinished(const sys::Value &answer);
    void storePayPrice(const sys::DictionaryPtr &line);
    bool returnToController();

    QPointer<ui::ViewController> _controller;
    std::function<void()> _finishAction;
    bool _chargingCompleted = false;
    QString _signupPurchaseId;
    std::optional<sys::Decimal> _receivedMoney = sys::Decimal();
    QString _fastPayUrl;
    QString _studentName = QString("");
    QString _studentMobile = QString("");
    sys::ArrayPtr _courseArray;
    std::optional<sys::Decimal> _totalMoney = sys::Decimal();
    QPointer<ui::Label> _totalMoneyLabel;
    QPointer<ui::Label> _receivedMoneyLabel;
    QPointer<ui::TableView> _tableView;
};
