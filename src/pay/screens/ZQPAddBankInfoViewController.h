// "完善卡信息": the form of a card being added (for a typed number, whose bank is asked for) or
// rebound (a saved card's details loaded by id, bank, name and ID number locked): the fields of
// the card's kind, the SMS code with its count-down, the agreement tick and "立即支付".
#pragma once

#include "pay/screens/ZQPBankInfoFooterView.h"
#include "pay/screens/ZQPTableViewController.h"
#include "pay/screens/ZQPTimeDownButton.h"

#include "sys/Value.h"
#include "ui/TextField.h"

#include <QPointer>

#include <memory>

class ZQPCardInfoModel;
class ZQPOrderInfoModel;

class ZQPAddBankInfoViewController final : public ZQPTableViewController,
                                           public ui::TextFieldDelegate,
                                           public ZQPTimeDownButtonDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("完善卡信息");
    static inline const QString kFieldCellId = QStringLiteral("ZQPTextFieldTableViewCell");
    static inline const QString kCardNumCellId = QStringLiteral("cardNumCell");
    static inline const QString kNoAgreementMessage = QStringLiteral("请先同意用户协议");
    static inline const QString kChooseBankText = QStringLiteral("请选择所属银行");
    // The key of a row dictionary, and the property of a field that holds its row's key.
    static constexpr const char *kRowKeyProperty = "zqp_object";
    static constexpr double kRowHeight = 44;

    // A typed card number.
    ZQPAddBankInfoViewController(
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &bankNum);
    // Rebinding a saved card.
    ZQPAddBankInfoViewController(
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, qint64 cardId);
    ~ZQPAddBankInfoViewController() override;

    const sys::ArrayPtr &creditEditList() const { return _creditEditList; }
    const sys::ArrayPtr &cashEditList() const { return _cashEditList; }
    const sys::ArrayPtr &bankEditList() const { return _bankEditList; }
    // Made on first read (name and ID number from the pay account).
    const std::shared_ptr<ZQPCardInfoModel> &cardInfo();
    const QString &cardNum() const { return _cardNum; }
    const std::shared_ptr<ZQPOrderInfoModel> &orderInfo() const { return _orderInfo; }
    qint64 cardId() const { return _cardId; }
    const QString &smsCode() const { return _smsCode; }
    const QString &thirdType() const { return _thirdType; }
    const QString &bankToken() const { return _bankToken; }
    bool agressProtocol() const { return _agressProtocol; }
    bool idNumChanged() const { return _idNumChanged; }
    bool isRetryBindBank() const { return _isRetryBindBank; }
    ZQPTimeDownButton *timeButton();
    ZQPBankInfoFooterView *footerView() const { return _footer; }

    void startSuggestBankWithCardNum(const QString &cardNum);
    void getSmsCodeAction();
    void payAction();
    void agressAction();
    void showProtocolAction();
    void callAction();
    void showPhoneHelpView();
    void editChangeAction(ui::TextField *field);
    void didBeginEditAction(ui::TextField *field);
    void didEndEditAction(ui::TextField *field);
    bool textFieldShouldReturn(ui::TextField *field) override;

    int numberOfSectionsInTableView(ui::TableView *) override;
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    // The rows of a section: the bank list, then the field list of the bank's kind.
    sys::ArrayPtr rowsOfSection(int section) const;
    ui::TableViewCell *bankCell(ui::TableView *table, const ui::IndexPath &ip);
    ui::TableViewCell *fieldCell(
        ui::TableView *table, const ui::IndexPath &ip, const sys::DictionaryPtr &row);
    QString maskedIdNum();
    // Forgets the SMS code and the card's security code once a payment carried them.
    void clearSentSecrets();

    sys::ArrayPtr _creditEditList;
    sys::ArrayPtr _cashEditList;
    sys::ArrayPtr _bankEditList;
    std::shared_ptr<ZQPCardInfoModel> _cardInfo;
    QString _cardNum;
    std::shared_ptr<ZQPOrderInfoModel> _orderInfo;
    qint64 _cardId = 0;
    QString _smsCode;
    QString _thirdType;
    QString _bankToken;
    bool _agressProtocol = false;
    bool _idNumChanged = false;
    bool _isRetryBindBank = false;
    // Weak: it lives in a cell, which the table may delete first.
    QPointer<ZQPTimeDownButton> _timeButton;
    QPointer<ZQPBankInfoFooterView> _footer;
};
