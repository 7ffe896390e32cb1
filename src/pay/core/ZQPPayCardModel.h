// Bank cards: a saved card as the order answer lists it, a bank (and card kind) that can be
// bound, and a card being added or rebound. Limits are exact amounts in yuan (none when
// unreadable); -1 is no limit.
#pragma once

#include "pay/core/ZQPDataModel.h"
#include "sys/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ZQPPayCardModel final : public sys::ModelOf<ZQPPayCardModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    qint64 cardId = 0;
    QString cardNo;  // masked by the server
    QString code;
    QString cardType;  // "C" credit, "D" debit
    QString mobile;
    bool isExp = false;
    QString uniqueId;
    std::optional<sys::Decimal> payDay;
    std::optional<sys::Decimal> payEach;
    bool usePasswd = false;
    // 1: one-key payment with the platform pay password; 0: confirmation by SMS code.
    qint64 payFlag = 0;
    QString iconUrl;
    QString title;
};

class ZQPBankInfoModel final : public sys::ModelOf<ZQPBankInfoModel, ZQPDataModel> {
public:
    static inline const QString kCreditType = QStringLiteral("C");
    static inline const QString kDebitType = QStringLiteral("D");

    static const sys::FieldTable &fields();
    // Nil for no card; else the card's code, icon, limits and kind.
    static std::shared_ptr<ZQPBankInfoModel> bankInfoWithPayCardModel(
        const std::shared_ptr<ZQPPayCardModel> &card);

    bool isCredit() const { return cardType == kCreditType; }
    // "信用卡", "储蓄卡", or null for any other kind.
    QString cardTypeName() const;

    QString code;
    QString iconUrl;
    QString name;
    std::optional<sys::Decimal> payDay;
    std::optional<sys::Decimal> payEach;
    bool payFast = false;
    QString payInfo;
    QString cardType;
};

// What the user types for a card. Holds the card's secrets while a form is open: it is never
// archived, and the calls that send it clear the security code and expiry once the request is
// built.
class ZQPCardInfoModel final : public sys::ModelOf<ZQPCardInfoModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();
    // Nil for no card; else a form with the card's phone and bank.
    static std::shared_ptr<ZQPCardInfoModel> cardInfoWithPayCard(
        const std::shared_ptr<ZQPPayCardModel> &card);

    // Name and ID number start as the pay account's, as read now.
    ZQPCardInfoModel();

    std::shared_ptr<ZQPBankInfoModel> bankInfo;
    QString cardNum;
    QString name;
    QString idNum;
    QString periodDate;
    QString cardCode;
    QString phone;
};
