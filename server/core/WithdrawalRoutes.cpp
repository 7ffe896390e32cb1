/*
 * Handles a bank card from binding to unbinding and the withdrawals made to it in between.
 * bindBank stores the card with a random "bankNo"; drawCashInfo shows it to the app, and drawCash
 * and unbindBankCard demand it back. Both of these also need a code that sendMoneyCode issued
 * beforehand for that very purpose. Money moves only in drawCash, where the balance, the count
 * left and the code are checked and changed in one transaction. The bank and region lists only
 * feed the binding form.
 */
#include "server/core/WithdrawalRoutes.h"

#include "server/core/PlatformServer.h"
#include "server/core/Wallet.h"

#include "sys/Crypto.h"
#include "sys/Decimal.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

const QString kBankKind = QStringLiteral("pay_banks");

ApiReply badRequest(const QString &msg)
{
    return ApiReply::error(kCodeBadRequest, msg);
}

// The withdrawal, the card and the codes for them are the owner's and the wallet right's.
std::optional<ApiReply> refusalOfRole(const ApiRequest &r)
{
    // An empty result lets the caller go on; a value is the finished answer to return. The money
    // and card handlers call this first, before they read the card or spend a code.
    if (mayManageWallet(*r.account))
        return std::nullopt;
    return ApiReply::error(kCodeForbidden, QStringLiteral("没有资金管理权限，请联系机构负责人"));
}

// Codes of money operations go to the owner's phone, whoever asks for them: the owner is who
// must agree to money leaving the institution.
QString moneyCodeMobile(Store &store, const ApiRequest &r)
{
    // Sending a code and checking it both look the number up here, so the two use the same phone
    // while the owner stays the same. The result is empty when the institution has no owner.
    const std::optional<Account> owner = store.institutionOwner(r.data.id());
    return owner ? owner->mobile : QString();
}

// One answer for a mistaken and an expired code, shared by withdrawing and unbinding.
ApiReply wrongCode()
{
    return ApiReply::error(kCodeWrongCode, QStringLiteral("验证码错误或已过期"));
}

// The first stored card is taken as the card, which relies on bindBank refusing a second one. Null
// means none is bound.
sys::DictionaryPtr boundCard(const ApiRequest &r)
{
    const std::vector<sys::DictionaryPtr> cards = r.data.recordsAfter(kWithdrawCardKind);
    return cards.empty() ? nullptr : cards.front();
}

// `def` stands in only for an empty text. A text that is not a number gives zero, so an unreadable
// "draw_max" blocks withdrawals instead of falling back to 50000.00.
sys::Decimal amountIn(const sys::DictionaryPtr &record, const char *key, const QString &def)
{
    const QString text = record->value(QString::fromLatin1(key)).toString();
    return sys::Decimal::fromString(text.isEmpty() ? def : text).value_or(sys::Decimal());
}

// A count never stored means the full allowance of 3, while a stored 0 means none left. The value
// is not clamped, so callers must treat anything below 1 as used up.
qint64 drawsLeft(const sys::DictionaryPtr &wallet)
{
    const sys::Value left = wallet->value("draw_left");
    return left.isNothing() ? kWithdrawalsPerPeriod : left.toInt();
}

// The most this withdrawal may take: the wallet's single maximum, at most the balance.
sys::Decimal drawLimit(const Wallet &wallet)
{
    // With 800.00 held and a maximum of 50000.00 the limit is 800.00; with 60000.00 held it is
    // 50000.00. A negative balance or maximum gives zero.
    const sys::Decimal balance = wallet.held(Wallet::Purse::Balance);
    const sys::Decimal maximum = amountIn(wallet.record(), "draw_max", kWithdrawalMaximum);
    return std::max(sys::Decimal(), std::min(balance, maximum));
}

// "6222****5678": the first four digits of a long number, the last four always.
QString maskedCard(const QString &digits)
{
    // Sixteen digits become four digits, eight stars and four digits; seven digits become three
    // stars and four digits. Fewer than four would make the star count negative, which bindBank's
    // pattern rules out.
    const qsizetype keepFront = digits.size() >= 12 ? 4 : 0;
    return digits.left(keepFront) + QString(digits.size() - keepFront - 4, u'*') + digits.right(4);
}

// This works on a masked number too, since masking leaves the last four digits readable. Shorter
// texts come back whole.
QString lastFour(const QString &card)
{
    return card.size() > 4 ? card.right(4) : card;
}

ApiReply drawCashInfo(ApiRequest &r)
{
    if (const auto refused = refusalOfRole(r))
        return *refused;
    const sys::DictionaryPtr card = boundCard(r);
    if (!card)
        return badRequest(QStringLiteral("请先绑定银行卡"));
    const Wallet wallet(r.data);
    const sys::Decimal limit = drawLimit(wallet);
    // The count is shown as at least 0, so the message never offers a negative number of
    // withdrawals.
    const qint64 left = std::max<qint64>(0, drawsLeft(wallet.record()));
    return ApiReply::ok(sys::Dictionary::create({
        {"icon_url", card->value("icon_url")},
        {"bankName", card->value("bankName")},
        {"cardNum", card->value("card_masked")},
        {"bankNo", card->value("bankNo")},
        {"drawMsg",
            QStringLiteral("本次最多可提现%1元，本期还可提现%2次")
                .arg(walletMoneyText(limit))
                .arg(left)},
        // Exact amounts travel as text; the app reads a text or a number alike.
        {"drawLimit", walletMoneyText(limit)},
        {"drawLeft", left},
    }));
}

ApiReply sendMoneyCode(PlatformServer &server, Store &store, ApiRequest &r)
{
    if (const auto refused = refusalOfRole(r))
        return *refused;
    // The default -1 makes a missing category an error; otherwise it would pass for 0, a
    // withdrawal.
    const qint64 category = r.integer("category", -1);
    if (category != 0 && category != 1)
        return badRequest(QStringLiteral("请求参数错误"));
    const QString mobile = moneyCodeMobile(store, r);
    if (mobile.isEmpty())
        return badRequest(QStringLiteral("机构负责人未绑定手机号"));
    // Only "10" means a voice call; any other type, or none, counts as a text message.
    const QString channel
        = r.text("type") == QLatin1String("10") ? QStringLiteral("call") : QStringLiteral("sms");
    // The guard comes before issueCode, so a request refused as too frequent creates no code that
    // nobody is told.
    if (!server.codeGuard().allowSend(mobile, channel, r.peerAddress()))
        return ApiReply::error(kCodeTooFrequent, QStringLiteral("验证码发送太频繁，请稍后再试"));
    // The code is issued for one purpose: drawCash takes only withdrawal codes and unbindBankCard
    // only unbinding codes, so neither can stand in for the other.
    const QString code = store.issueCode(mobile, category == 0 ? kWithdrawCodes : kUnbindCodes);
    server.announceCode(mobile, code);
    return ApiReply::ok();
}

ApiReply drawCash(Store &store, ApiRequest &r)
{
    if (const auto refused = refusalOfRole(r))
        return *refused;
    const sys::DictionaryPtr card = boundCard(r);
    // The request must repeat the card as drawCashInfo showed it. Each binding has its own
    // "bankNo", so a screen left open from an earlier card is refused even if the same number was
    // bound again.
    if (!card || r.text("bankNo") != card->value("bankNo").toString()
        || r.text("cardNum") != card->value("card_masked").toString())
        return badRequest(QStringLiteral("银行卡信息有误，请重新绑定"));
    // Two decimals at most: a yuan amount as the app sends it.
    static const QRegularExpression amountPattern(
        QStringLiteral("\\A[0-9]{1,12}(\\.[0-9]{1,2})?\\z"));
    // The pattern is tested before the text is parsed, which keeps out signs, exponents and
    // spaces: "12.5" passes, while "12.505", "-1" and ".5" do not.
    const QString amountText = r.text("amount");
    const std::optional<sys::Decimal> amount = amountPattern.match(amountText).hasMatch()
        ? sys::Decimal::fromString(amountText)
        : std::nullopt;
    // "0" and "0.00" fit the pattern, so zero is turned away here.
    if (!amount || *amount <= sys::Decimal())
        return badRequest(QStringLiteral("金额不能为空"));

    // The checks, the balance taken, the withdrawal's record and the count left are one
    // transaction: a payment beside it sees the balance before or after, never between.
    std::optional<ApiReply> reply;
    // Set only after both wallet writes succeed, so the log line below cannot report a refused
    // withdrawal.
    bool withdrew = false;
    const bool kept = store.transaction([&]() {
        Wallet wallet(r.data);
        // An amount above the balance is above drawLimit too, so the balance is compared first to
        // give the more exact answer: with 100.00 held, a request for 200.00 is told that the
        // balance is short, not that the limit was passed.
        const sys::Decimal balance = wallet.held(Wallet::Purse::Balance);
        const qint64 left = drawsLeft(wallet.record());
        if (*amount > balance)
            reply = badRequest(QStringLiteral("余额不足"));
        else if (*amount > drawLimit(wallet))
            reply = badRequest(QStringLiteral("提现金额超出本次可提现金额"));
        else if (left <= 0)
            reply = badRequest(QStringLiteral("提现次数已使用完，无法提现"));
        // The code is taken last, so that a refused amount does not use it up; a wrong one is
        // counted (this transaction keeps that write).
        else if (store.takeCode(moneyCodeMobile(store, r), kWithdrawCodes, r.text("code"))
            != Store::CodeCheck::Right)
            reply = wrongCode();
        // No wallet write has happened yet at this point, so keeping the transaction keeps at most
        // the code check's own write. Returning false here would lose the count of wrong tries.
        if (reply)
            return true;
        // The values follow the field order of LedgerEntry; the empty text is the purchase id, as
        // a withdrawal belongs to no order.
        const LedgerEntry entry{QStringLiteral("21"), QStringLiteral("提现"),
            QStringLiteral("withdraw"),
            QStringLiteral("提现至%1(%2)")
                .arg(card->value("bankName").toString(),
                    lastFour(card->value("card_masked").toString())),
            QStringLiteral("处理中"), QString(), r.account->id};
        // If either step fails, both are given up, so the balance cannot drop without the count
        // dropping too. A first withdrawal with no stored count writes 2, from the default of 3.
        if (wallet.take(Wallet::Purse::Balance, *amount, entry) != Wallet::Result::Done
            || !wallet.setCount(QStringLiteral("draw_left"), left - 1))
            return false;
        withdrew = true;
        return true;
    });
    // This is tested before `reply`, because a refusal decided inside a transaction that was not
    // kept may have lost its write, such as the wrong code's count.
    if (!kept)
        return ApiReply::error(kCodeServerError, QStringLiteral("提现失败，请稍后重试"));
    if (reply)
        return *reply;
    if (withdrew)
        serverLog(QStringLiteral("institution %1 withdrew %2 to the card ending %3")
                      .arg(r.data.id())
                      .arg(amount->toFixed(2), lastFour(card->value("card_masked").toString())));
    return ApiReply::ok();
}

// Banks that take withdrawals: the debit banks of the platform's list.
sys::ArrayPtr withdrawalBanks(Store &store)
{
    auto list = sys::Array::create();
    for (const sys::DictionaryPtr &bank : store.platform().recordsAfter(kBankKind)) {
        if (bank->value("card_type").toString() != QLatin1String("D"))
            continue;
        // The icon file is named by the code in lower case: "ABC" gives bank-abc.png.
        const QString code = bank->value("code").toString();
        list->append(sys::Dictionary::create({
            {"code", code},
            {"name", bank->value("name")},
            {"icon_url", QStringLiteral("orbilo-base:/images/bank-%1.png").arg(code.toLower())},
        }));
    }
    return list;
}

sys::DictionaryPtr regionById(Store &store, const QString &id)
{
    // A form field left empty counts as no region, without a lookup for an empty "area_id".
    if (id.isEmpty())
        return nullptr;
    return store.platform().recordWhere(kRegionKind, QStringLiteral("area_id"), id);
}

// One listing serves both levels: parent "0" gives the provinces, a province's id its cities. An
// unknown parent gives an empty list, not an error.
ApiReply regions(Store &store, const QString &parent)
{
    auto list = sys::Array::create();
    for (const sys::DictionaryPtr &region : store.platform().recordsAfter(kRegionKind)) {
        if (region->value("pid").toString() == parent)
            list->append(sys::Dictionary::create(
                {{"id", region->value("area_id")}, {"name", region->value("name")}}));
    }
    return ApiReply::ok(sys::Dictionary::create({{"list", list}}));
}

ApiReply bindBank(Store &store, ApiRequest &r)
{
    // The form sends no verification code (its "code" is the bank's): the role is the check,
    // and a card already bound must first be unbound with a code to the owner's phone.
    if (const auto refused = refusalOfRole(r))
        return *refused;
    // The bank is sought in the same filtered list the form is filled from, so a bank of another
    // card type cannot be bound by sending its code. If a code occurs twice, the later entry wins.
    sys::DictionaryPtr bank;
    const sys::ArrayPtr banks = withdrawalBanks(store);
    for (const sys::Value &item : banks->items()) {
        if (item["code"].toString() == r.text("code"))
            bank = item.dictionary();
    }
    if (!bank)
        return badRequest(QStringLiteral("请先选择银行"));
    // At least seven digits guarantees that maskedCard hides three or more of them.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{7,30}\\z"));
    const QString card = r.text("card");
    if (!digits.match(card).hasMatch())
        return badRequest(QStringLiteral("银行卡必须是7~30位"));
    // Trimming comes before the test, so a name of spaces counts as empty. The limit of 40 is in
    // UTF-16 units.
    const QString holder = r.text("uname").trimmed();
    if (holder.isEmpty() || holder.size() > 40)
        return badRequest(QStringLiteral("开户名称不能为空"));
    // The province must be a top region and the city its direct child, so a city of another
    // province is refused even though both ids exist.
    const sys::DictionaryPtr province = regionById(store, r.text("province"));
    const sys::DictionaryPtr city = regionById(store, r.text("city"));
    if (!province || province->value("pid").toString() != QLatin1String("0") || !city
        || city->value("pid").toString() != province->value("area_id").toString())
        return badRequest(QStringLiteral("开户行地区不能为空"));
    // This check upholds the one-card rule that boundCard relies on when it takes the first
    // record.
    if (boundCard(r))
        return badRequest(QStringLiteral("已绑定银行卡，请先解除绑定"));
    // The full number ends with this request: the record gets only its masked form. "bankNo" is 8
    // random bytes as 16 hex digits, naming this binding and not the bank, whose code is kept in
    // "bank_code".
    r.data.addRecord(kWithdrawCardKind,
        sys::Dictionary::create({
            {"bankNo", QString::fromLatin1(sys::Crypto::randomBytes(8).toHex())},
            {"bank_code", bank->value("code")},
            {"bankName", bank->value("name")},
            {"icon_url", bank->value("icon_url")},
            {"card_masked", maskedCard(card)},
            {"uname", holder},
            {"province", province->value("area_id")},
            {"city", city->value("area_id")},
        }));
    serverLog(QStringLiteral("institution %1 bound a card ending %2")
                  .arg(r.data.id())
                  .arg(card.right(4)));
    return ApiReply::ok();
}

ApiReply unbindBankCard(Store &store, ApiRequest &r)
{
    if (const auto refused = refusalOfRole(r))
        return *refused;
    const sys::DictionaryPtr card = boundCard(r);
    // The card is compared before the code is taken, so a request for a card no longer bound does
    // not use up the owner's code.
    if (!card || r.text("bankNo") != card->value("bankNo").toString())
        return badRequest(QStringLiteral("银行卡不存在"));
    if (store.takeCode(moneyCodeMobile(store, r), kUnbindCodes, r.text("code"))
        != Store::CodeCheck::Right)
        return wrongCode();
    // Removal goes by the record's own "id", not by "bankNo"; afterwards boundCard finds nothing
    // and bindBank accepts a new card.
    r.data.removeRecord(kWithdrawCardKind, card->value("id").toInt());
    return ApiReply::ok();
}

}  // namespace

void registerWithdrawalRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The handlers hold references to the server and its store, so both must outlive the routes.
    Store &store = server.store();
    server.route(QStringLiteral("/service/drawCashInfo.do"), A::SignedIn,
        [](ApiRequest &r) { return drawCashInfo(r); });
    server.route(QStringLiteral("/service/getCode.do"), A::SignedIn,
        [&server, &store](ApiRequest &r) { return sendMoneyCode(server, store, r); });
    server.route(QStringLiteral("/service/drawCash.do"), A::SignedIn,
        [&store](ApiRequest &r) { return drawCash(store, r); });
    // The bank, province and city lists need only a signed-in account; the wallet right is checked
    // once the form is sent to bindBank.
    server.route(QStringLiteral("/service/getBankList.do"), A::SignedIn, [&store](ApiRequest &) {
        return ApiReply::ok(sys::Dictionary::create({{"list", withdrawalBanks(store)}}));
    });
    server.route(QStringLiteral("/service/getProvince.do"), A::SignedIn,
        [&store](ApiRequest &) { return regions(store, QStringLiteral("0")); });
    server.route(QStringLiteral("/service/getCityByPid.do"), A::SignedIn,
        [&store](ApiRequest &r) { return regions(store, r.text("area_id")); });
    server.route(QStringLiteral("/service/bindBank.do"), A::SignedIn,
        [&store](ApiRequest &r) { return bindBank(store, r); });
    server.route(QStringLiteral("/service/unbindBankCard.do"), A::SignedIn,
        [&store](ApiRequest &r) { return unbindBankCard(store, r); });
}

}  // namespace platformserver
