// The four sections of the wallet overview ("wallet/orgAccountInfo"): the account's figures, its
// cards, an outstanding fine and the withdrawal limit. Texts keep the server's formatting; a
// number sent for a text becomes its decimal text and a numeric text sent for a count its
// number. Amounts are read as money only where they are compared or handed on.
#pragma once

#include "sys/Decimal.h"
#include "sys/Model.h"
#include "sys/Value.h"

#include <QString>

#include <memory>
#include <optional>

// The account's figures, in yuan as the server formats them.
class AccountInfo : public sys::ModelOf<AccountInfo> {
public:
    static const sys::FieldTable &fields();
    // Nullptr for anything but an object.
    static std::shared_ptr<AccountInfo> fromJSON(const sys::Value &json);

    // The withdrawable balance as money; none when it is missing or not an exact amount.
    [[nodiscard]] std::optional<sys::Decimal> balanceAmount() const;

    QString balance;
    QString income;
    QString expected_earning;
    QString week_income;
    QString month_income;
    quint64 is_tx = 0;
};

class CardInfo : public sys::ModelOf<CardInfo> {
public:
    static const sys::FieldTable &fields();
    static std::shared_ptr<CardInfo> fromJSON(const sys::Value &json);

    quint64 pay_card_count = 0;
    quint64 withdraw_card_count = 0;
};

// An outstanding fine.
class Owe : public sys::ModelOf<Owe> {
public:
    static inline const QString kFineFormat = QStringLiteral("应缴罚款：￥%@");

    static const sys::FieldTable &fields();
    static std::shared_ptr<Owe> fromJSON(const sys::Value &json);

    // The fine line with the exact amount in its shortest form (50, 12.5, 123456.78).
    [[nodiscard]] QString fineText() const;

    // 0 when missing; none (logged, and shown as "--") when it is there but not exactly an
    // amount.
    std::optional<sys::Decimal> owemoney = sys::Decimal();
    QString msg;
    QString url;
};

class DrawCashLimit : public sys::ModelOf<DrawCashLimit> {
public:
    static const sys::FieldTable &fields();
    static std::shared_ptr<DrawCashLimit> fromJSON(const sys::Value &json);

    quint64 drawLimit = 0;
    quint64 drawLeft = 0;
};

using AccountInfoPtr = std::shared_ptr<AccountInfo>;
using CardInfoPtr = std::shared_ptr<CardInfo>;
using OwePtr = std::shared_ptr<Owe>;
using DrawCashLimitPtr = std::shared_ptr<DrawCashLimit>;
