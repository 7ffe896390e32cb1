// "绑定银行卡": the card number (regrouped in fours while typing), the holder's name and the
// bank's region, checked in that order before the binding; a bound card opens the withdrawal.
#pragma once

#include "framework/BaseViewController.h"
#include "kit/ZQBGButton.h"
#include "sys/Decimal.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <memory>

class LevelSelectModel;

class BindBankViewController final : public BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("绑定银行卡");
    static inline const QString kNoBank = QStringLiteral("请先选择银行");
    static inline const QString kCardTitle = QStringLiteral("卡号");
    static inline const QString kCardPlaceholderFormat = QStringLiteral("%@卡号");
    static inline const QString kNameTitle = QStringLiteral("姓名");
    static inline const QString kNamePlaceholder = QStringLiteral("请输入持卡人姓名");
    static inline const QString kRegionTitle = QStringLiteral("开户行地区");
    static inline const QString kRegionPlaceholder = QStringLiteral("请选择开户行所在城市");
    static inline const QString kBindTitle = QStringLiteral("绑定");
    static inline const QString kBadCard = QStringLiteral("银行卡必须是7~30位");
    static inline const QString kNoName = QStringLiteral("开户名称不能为空");
    static inline const QString kNoRegion = QStringLiteral("开户行地区不能为空");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static inline const QString kBound = QStringLiteral("绑定成功");
    static constexpr qsizetype kMaxCardText = 37;  // 30 digits in 8 groups with 7 spaces
    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 15;

    // The card text without spaces, regrouped in blocks of four and cut to 37 characters.
    [[nodiscard]] static QString regroupCardNumber(const QString &text);
    // The first failed check's message, or a null text when the form is complete.
    [[nodiscard]] static QString checkInput(
        const QString &card, const QString &name, const QString &region);

    BindBankViewController(const QString &bankName, const QString &bankCode, const QString &bankUrl,
        QObject *parent = nullptr);
    ~BindBankViewController() override;

    void setBalance(const sys::Decimal &balance) { _balance = balance; }
    const sys::Decimal &balance() const { return _balance; }
    const std::shared_ptr<LevelSelectModel> &selModel() const { return _selModel; }
    // Stores the chosen region and shows the city's name in the region field.
    void setRegion(const std::shared_ptr<LevelSelectModel> &model);

    [[nodiscard]] QString checkInputStatus() const;
    void updateNextButtonStatus(ui::Button *button);
    void nextAction(QObject *sender);
    void showCashView();
    void textFieldDidChange(ui::TextField *field);

    ui::TableView *tableView() const { return _tableView; }
    ui::TextField *cardField() const { return _cardField; }
    ui::TextField *nameField() const { return _nameField; }
    ui::TextField *regionField() const { return _regionField; }
    ZQBGButton *nextButton() const { return _nextButton; }

    int numberOfSectionsInTableView(ui::TableView *) override { return 4; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // One binding per form: a second tap while the first is on its way, or after it bound the
    // card, would only be refused by the server.
    enum class Binding { None, Sending, Bound };

    QString _bankName;
    QString _bankCode;
    QString _bankUrl;
    sys::Decimal _balance;
    std::shared_ptr<LevelSelectModel> _selModel;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::TextField> _cardField;
    QPointer<ui::TextField> _nameField;
    QPointer<ui::TextField> _regionField;
    QPointer<ZQBGButton> _nextButton;
    // The texts outlive a row's reuse.
    QString _card;
    QString _name;
    QString _region;
    Binding _binding = Binding::None;
};
