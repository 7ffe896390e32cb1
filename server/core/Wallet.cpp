/*
 * Keeps an institution's purses and writes a ledger row for every amount taken or added. Taking
 * and adding both go through one move, which reads the purse, checks the new amount, stores it and
 * then appends the row. The caller must have a transaction open and must roll it back on a
 * failure, because the purse may already be written when the row fails. A purse is one field in
 * the first record of its kind; money and coins share a record, SMS has its own.
 */
#include "server/core/Wallet.h"

#include "server/core/PlatformServer.h"

#include <QDateTime>

namespace platformserver {

namespace {

struct PurseSpot {
    // A reference, so it has to be bound to a constant that outlives the struct; a temporary would
    // dangle.
    const QString &kind;
    QString key;
    QString list;  // the ledger's "list"
};

PurseSpot purseSpot(Wallet::Purse purse)
{
    switch (purse) {
    case Wallet::Purse::Coins:
        return {kPayWalletKind, QStringLiteral("coin_balance"), QStringLiteral("coins")};
    case Wallet::Purse::Sms:
        return {kSmsAccountKind, QStringLiteral("leftCount"), QStringLiteral("sms")};
    // Balance leaves the switch for the return below, which also gives the function a result for a
    // value outside the enum.
    case Wallet::Purse::Balance:
        break;
    }
    return {kPayWalletKind, QStringLiteral("balance"), QStringLiteral("balance")};
}

// The SMS purse counts messages; the others hold money.
QString purseText(Wallet::Purse purse, const sys::Decimal &amount)
{
    return purse == Wallet::Purse::Sms ? amount.toString() : walletMoneyText(amount);
}

// Only the first record of a kind counts; null when there is none.
sys::DictionaryPtr firstRecord(const InstitutionData &data, const QString &kind)
{
    const std::vector<sys::DictionaryPtr> found = data.recordsAfter(kind);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

// An account of type 1 needs no permission; any other must hold the wallet permission.
bool mayManageWallet(const Account &account)
{
    return account.type == 1 || account.hasPermission(kWalletPermission);
}

// A cent is 10'000 micros: 12'500'000 gives "12.50", while 12'345'000 leaves 5'000 over and keeps
// its third decimal.
QString walletMoneyText(const sys::Decimal &amount)
{
    // Whole cents show two decimals as money does; anything finer is kept, never rounded.
    return amount.micros() % 10'000 == 0 ? amount.toFixed(2) : amount.toString();
}

// The field may hold text or a number, as money is stored as text and SMS as a count. A missing
// record or an unreadable value reads as zero.
sys::Decimal Wallet::held(Purse purse) const
{
    const PurseSpot spot = purseSpot(purse);
    const sys::DictionaryPtr stored = firstRecord(_data, spot.kind);
    const sys::Value value = stored ? stored->value(spot.key) : sys::Value();
    if (value.isString())
        return sys::Decimal::fromString(value.toString().trimmed()).value_or(sys::Decimal());
    return sys::Decimal::fromValue(value).value_or(sys::Decimal());
}

// Gives an empty dictionary instead of null and, unlike ensureRecord, stores nothing.
sys::DictionaryPtr Wallet::record() const
{
    const sys::DictionaryPtr stored = firstRecord(_data, kPayWalletKind);
    return stored ? stored : sys::Dictionary::create();
}

// Creates both money fields at once because the two purses share the record. Callers take an id of
// zero or less as a failure.
qint64 Wallet::ensureRecord(Purse purse)
{
    const PurseSpot spot = purseSpot(purse);
    if (const sys::DictionaryPtr stored = firstRecord(_data, spot.kind))
        return stored->value("id").toInt();
    const sys::DictionaryPtr fresh = purse == Purse::Sms
        ? sys::Dictionary::create({{"leftCount", 0}})
        : sys::Dictionary::create({{"balance", "0.00"}, {"coin_balance", "0.00"}});
    return _data.addRecord(spot.kind, fresh);
}

// A negative amount is refused, as negating it would turn the taking into an adding.
Wallet::Result Wallet::take(
    Purse purse, const sys::Decimal &amount, const LedgerEntry &entry, qint64 *ledgerId)
{
    return amount.isNegative() ? Result::Failed : move(purse, amount.negated(), entry, ledgerId);
}

Wallet::Result Wallet::add(
    Purse purse, const sys::Decimal &amount, const LedgerEntry &entry, qint64 *ledgerId)
{
    return amount.isNegative() ? Result::Failed : move(purse, amount, entry, ledgerId);
}

Wallet::Result Wallet::move(
    Purse purse, const sys::Decimal &change, const LedgerEntry &entry, qint64 *ledgerId)
{
    // Outside a transaction the purse and its ledger could part: that is a fault of the caller.
    if (!_data.store().inTransaction()) {
        serverLog(QStringLiteral("a wallet change outside a transaction was refused"));
        return Result::Failed;
    }
    const PurseSpot spot = purseSpot(purse);
    const sys::Decimal before = held(purse);
    const std::optional<sys::Decimal> after = before.add(change);
    // SMS are whole messages: 100 less 0.5 would leave 99.5 and fails.
    if (!after || (purse == Purse::Sms && after->micros() % sys::Decimal::kUnit != 0))
        return Result::Failed;
    // Short means that the purse holds too little; nothing has been written up to here.
    if (after->isNegative())
        return Result::Short;
    const qint64 id = ensureRecord(purse);
    const sys::Value stored = purse == Purse::Sms
        ? sys::Value(after->micros() / sys::Decimal::kUnit)
        : sys::Value(walletMoneyText(*after));
    if (id <= 0
        || !_data.updateRecord(spot.kind, id, sys::Dictionary::create({{spot.key, stored}})))
        return Result::Failed;
    // The ledger keeps amounts unsigned and shows the direction apart. Taking 30 from 100 gives
    // "op_money" "30.00", "op_desc" "-", "income" "0.00", "cost" "30.00" and "curr_balance"
    // "70.00".
    const bool income = !change.isNegative();
    const sys::Decimal amount = income ? change : change.negated();
    const QString zero = purseText(purse, sys::Decimal());
    const sys::DictionaryPtr row = sys::Dictionary::create({
        {"list", spot.list},
        {"teacher_id", 0},
        {"create_time",
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"op_type", entry.type},
        {"op_type_name", entry.typeName},
        {"op_money", purseText(purse, amount)},
        {"op_desc", income ? "+" : "-"},
        {"op_info", entry.info},
        {"op_info_original", entry.text},
        {"curr_balance", purseText(purse, *after)},
        {"income", income ? purseText(purse, amount) : zero},
        {"cost", income ? zero : purseText(purse, amount)},
        {"settlement", entry.settlement},
        {"op_status_color", "#999999"},
    });
    if (!entry.purchaseId.isEmpty())
        row->set(QStringLiteral("purchase_id"), entry.purchaseId);
    if (entry.accountId > 0)
        row->set(QStringLiteral("account_id"), entry.accountId);
    const qint64 rowId = _data.addRecord(kWalletTransactionKind, row);
    if (rowId <= 0)
        return Result::Failed;
    // Set only on success; the caller may pass null.
    if (ledgerId)
        *ledgerId = rowId;
    return Result::Done;
}

// Writes no ledger row, so setting a purse's own field this way would part it from its ledger.
bool Wallet::setCount(const QString &key, qint64 value)
{
    if (!_data.store().inTransaction())
        return false;
    const qint64 id = ensureRecord(Purse::Balance);
    return id > 0
        && _data.updateRecord(kPayWalletKind, id, sys::Dictionary::create({{key, value}}));
}

}  // namespace platformserver
