// The one owner of an institution's money on the server: the wallet's balance and study coins
// ("pay_wallets") and the SMS messages left ("sms_accounts") change only here. Each change runs
// inside a Store::transaction together with the record it belongs to (the order it pays, the
// receipt, the purchase) and writes its ledger row ("wallet_transactions", by purse in "list"),
// so a balance is always its start and its ledger, whatever runs beside it or wherever the
// process dies. Amounts are exact decimals, kept and sent as text.
#pragma once

#include "server/core/Store.h"
#include "sys/Decimal.h"

#include <QString>

#include <optional>

namespace platformserver {

inline const QString kPayWalletKind = QStringLiteral("pay_wallets");
inline const QString kWalletTransactionKind = QStringLiteral("wallet_transactions");
inline const QString kSmsAccountKind = QStringLiteral("sms_accounts");
// The permission code of the institution's money: withdrawals, the withdrawal card, the
// holder's identity. The owner has it always.
inline constexpr qint64 kWalletPermission = 28;
// What an account without it is told.
inline const QString kNoWalletRightText = QStringLiteral("没有资金管理权限，请联系机构负责人");

// The owner or an account the platform gave the wallet right.
bool mayManageWallet(const Account &account);

// An amount as the server keeps and sends it: exact, with at least two decimals ("12.50",
// "0.125").
QString walletMoneyText(const sys::Decimal &amount);

// What a movement's ledger row says of it, as the money records show it.
struct LedgerEntry {
    QString type;  // "op_type"
    QString typeName;  // "op_type_name"
    QString info;  // "op_info"
    QString text;  // "op_info_original"
    QString settlement;  // "settlement"
    QString purchaseId;  // the order it belongs to, if any
    qint64 accountId = 0;  // who moved the money
};

class Wallet {
public:
    enum class Purse { Balance, Coins, Sms };
    enum class Result { Done, Short, Failed };

    explicit Wallet(const InstitutionData &data) : _data(data) { }

    // What the purses hold now: a decision on them is taken inside the transaction that
    // changes them. A wallet never stored holds nothing.
    sys::Decimal held(Purse purse) const;
    // The wallet record ("draw_left", the holder, ...); an empty one when none is stored.
    sys::DictionaryPtr record() const;

    // Inside a Store::transaction only. Takes `amount` from the purse (Short, changing nothing,
    // when it holds less) or adds it, writing the purse and its ledger row; Failed when a write
    // failed (the caller's transaction is then to be rolled back). The ledger row's id in
    // `ledgerId`.
    Result take(Purse purse, const sys::Decimal &amount, const LedgerEntry &entry,
        qint64 *ledgerId = nullptr);
    Result add(Purse purse, const sys::Decimal &amount, const LedgerEntry &entry,
        qint64 *ledgerId = nullptr);
    // Sets a counter of the wallet record (withdrawals left), inside the same transaction.
    bool setCount(const QString &key, qint64 value);

private:
    Result move(
        Purse purse, const sys::Decimal &change, const LedgerEntry &entry, qint64 *ledgerId);
    // The id of the purse's record, stored now when there is none.
    qint64 ensureRecord(Purse purse);

    InstitutionData _data;
};

}  // namespace platformserver
