// "添加银行卡": the amount to pay and the card number, grouped by four digits as it is typed
// with the caret kept where the user typed; "下一步" opens the card form for the number.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"

#include "ui/TextField.h"

#include <memory>

class ZQPOrderInfoModel;
namespace ui {
class Button;
class Label;
}  // namespace ui

class ZQPBankNumViewController final : public ZQPBaseViewController, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("添加银行卡");
    static inline const QString kNextTitle = QStringLiteral("下一步");
    static inline const QString kIllegalNumberMessage = QStringLiteral("请输入正确卡号");
    // More digits than this are refused; more than kEnableDigits enable "下一步".
    static constexpr int kMaxDigits = 20;
    static constexpr int kEnableDigits = 13;

    // Builds the screen's views at once (the order is set first).
    explicit ZQPBankNumViewController(const std::shared_ptr<ZQPOrderInfoModel> &orderInfo);
    ~ZQPBankNumViewController() override;

    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo() const { return _orderInfo; }
    ui::TextField *numTextField();
    ui::Label *moneyLabel();
    ui::Button *nextButton();
    ui::Button *callButton();
    ui::Button *bankListButton() const { return _bankListButton; }

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldReturn(ui::TextField *field) override;
    void textFeildChangedAction(ui::TextField *field);
    void nextAction();
    void showBankListViewAction();
    void callAction();

protected:
    void viewDidLoad() override;

private:
    void buildViews();

    std::shared_ptr<ZQPOrderInfoModel> _orderInfo;
    ui::TextField *_numTextField = nullptr;
    ui::Label *_moneyLabel = nullptr;
    ui::Button *_nextButton = nullptr;
    ui::Button *_callButton = nullptr;
    ui::Button *_bankListButton = nullptr;
    // The field just before the latest change, to put back a refused one.
    QString _bankCardText;
    ui::TextRange _bankCardSelection;
};
