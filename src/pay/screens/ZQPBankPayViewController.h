// The saved-card payment panel shown in a module alert titled with the amount due: pays the
// order with the chosen saved card by pay password, by security code and SMS code, or by SMS
// code, or leads to setting a pay password first; a tap on the card bar opens the card choice.
// It rebuilds for the chosen card every time it is about to appear.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPTimeDownButton.h"

#include "ui/NavigationController.h"

#include <QPointer>

#include <memory>

class ZQPBankPayView;
class ZQPPayCardModel;
class ZQPPayInfoModel;
class ZQPPayResultModel;

class ZQPBankPayViewController final : public ZQPBaseViewController,
                                       public ZQPTimeDownButtonDelegate {
    Q_OBJECT
public:
    // The server's answer that the card must be bound again.
    static constexpr qint64 kCodeRebindCard = 2003000009;
    static inline const QString kSmsSentMessage = QStringLiteral("验证码已发送,5分钟内有效");
    static inline const QString kSelectCardTitle = QStringLiteral("选择银行卡");

    ZQPBankPayViewController(const std::shared_ptr<ZQPPayInfoModel> &payInfo, qint64 payCardId);
    ~ZQPBankPayViewController() override;

    ui::NavigationController *navi() const { return _navi; }
    void setNavi(ui::NavigationController *navi) { _navi = navi; }
    const std::shared_ptr<ZQPPayInfoModel> &payModel() const { return _payModel; }
    qint64 currCardId() const { return _currCardId; }
    const QString &thirdType() const { return _thirdType; }
    const QString &token() const { return _token; }
    ZQPBankPayView *payView() const { return _payView; }

    void updatePayViewType();
    [[nodiscard]] qint64 payTypeWithPayInfo() const;
    [[nodiscard]] std::shared_ptr<ZQPPayCardModel> currPayCardInfo() const;
    void sendSMSBtnPressed();
    void payBtnPressed();
    void passwordCompletionHandler(const QString &password);
    void tipsHelpBtnPressed();
    void showRebindBank(
        const std::shared_ptr<ZQPPayCardModel> &card, ui::NavigationController *navi);
    void reSelectCard();
    // The card choice's answer: another card forgets the codes asked for the one before.
    void selectCard(qint64 cardId);
    [[nodiscard]] double viewHeight() const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // The end of a saved-card payment whose answer came; `method` names it for the pending
    // payments.
    void payAnswered(const std::shared_ptr<ZQPPayResultModel> &result,
        const std::shared_ptr<ZQPPayCardModel> &card, const QString &method);

    std::shared_ptr<ZQPPayInfoModel> _payModel;
    qint64 _currCardId = 0;
    QPointer<ui::NavigationController> _navi;
    ZQPBankPayView *_payView = nullptr;
    QString _thirdType;
    QString _token;
};
