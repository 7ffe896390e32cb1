/*
 * Binds bank cards, pays orders with them, looks up banks and sets the institution's pay password.
 * The card payments by SMS take two calls: a verify call stores a request under a random token and
 * issues a code, then the pay call must present that token and code for the same order, card and
 * account before it reaches settle. One-key payment asks for the pay password instead of a code.
 * Checks return an optional refusal, where nullopt means go on, and those that use something up
 * run last. The password is set in a similar sequence: send a code, check it, then present it
 * again with the new password.
 */
#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayDeskService.h"
#include "sys/Crypto.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

// The lifetime mobileVerify passes to keepCode when it puts a checked code back. The codes from
// issueCode are not given this value.
constexpr qint64 kPayCodeLifetime = 600;
// The code guard's channels of the payment API's own codes, apart from the platform's SMS and
// call codes: each has its screen and its count-down.
const QString kPayPasswordCodeChannel = QStringLiteral("pay-password");
const QString kPayCardCodeChannel = QStringLiteral("pay-card");

// The message is read as UTF-8 because the callers pass Chinese literals as plain char text.
PayReply payCardRefusal(qint64 code, const char *msg)
{
    return PayReply::error(code, QString::fromUtf8(msg));
}

PayReply payTooFrequent()
{
    return payCardRefusal(kPayCodeTooFrequent, "验证码发送太频繁，请稍后再试");
}

// The pay password and its codes are the owner's: the one password serves the whole
// institution's wallet.
std::optional<PayReply> payRefusalOfOwner(const PayRequest &request)
{
    // Account type 1 is the owner. The three pay password calls ask this first, so another account
    // neither causes a code to be sent nor uses one up.
    if (request.account->type == 1)
        return std::nullopt;
    return payCardRefusal(kPayCodeOwnerOnly, "请联系机构负责人设置支付密码");
}

// A phone number as the log shows it: 138****0001.
QString payMaskedMobile(const QString &mobile)
{
    // Below seven characters the first three and the last four would overlap, so such a number
    // becomes asterisks alone.
    return mobile.size() < 7 ? QStringLiteral("****")
                             : mobile.left(3) + QStringLiteral("****") + mobile.right(4);
}

// Both bounds are inclusive: with 3 and 4, "123" and "1234" pass while "12" and "12345" do not. An
// empty text fails even with a lower bound of 0, since the pattern wants at least one digit.
bool payDigits(const QString &text, int from, int to)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return text.size() >= from && text.size() <= to && digits.match(text).hasMatch();
}

// Copies just the listed fields, so anything else in the bank's record stays out of the answer. A
// field the record lacks is left out, not sent as null.
sys::DictionaryPtr payBankAnswer(const sys::DictionaryPtr &bank)
{
    auto out = sys::Dictionary::create();
    for (const char *key :
        {"code", "icon_url", "name", "pay_day", "pay_each", "pay_fast", "pay_info", "card_type"}) {
        const sys::Value value = bank->value(QString::fromLatin1(key));
        if (!value.isNil())
            out->set(QString::fromLatin1(key), value);
    }
    return out;
}

// Code and card type must both match, because one bank can have a credit and a deposit entry with
// different limits. Returns nullptr when no entry fits, which callers must handle.
sys::DictionaryPtr payBankOf(Store &store, const QString &code, const QString &cardType)
{
    for (const sys::DictionaryPtr &bank : store.platform().recordsAfter(kPayBankKind)) {
        if (bank->value("code").toString() == code
            && bank->value("card_type").toString() == cardType)
            return bank;
    }
    return nullptr;
}

// Refuses an amount beyond the card's per-payment limit (-1: none).
std::optional<PayReply> payRefusalOfLimit(
    const sys::DictionaryPtr &card, const sys::DictionaryPtr &order)
{
    // With a limit of 500, an order of 500 passes and one of 500.01 is refused. The test for -1
    // has to stay: as a plain number -1 is less than any positive price, so a card without a limit
    // would be refused each time.
    const std::optional<sys::Decimal> each = payAmountOf(card->value("pay_each"));
    const std::optional<sys::Decimal> price = payAmountOf(order->value("need_pay_money"));
    if (each && price && *each != *sys::Decimal::fromInteger(-1) && *each < *price)
        return payCardRefusal(kPayCodeCardRefused, "该银行卡不支持此笔支付");
    return std::nullopt;
}

// A saved-card payment needs the order and the card of the kind the request names.
std::optional<PayReply> payRefusalOfOrderAndCard(
    const PayRequest &request, const sys::DictionaryPtr &order, const sys::DictionaryPtr &card)
{
    if (!order)
        return payCardRefusal(kPayCodeOrderMissing, "订单不存在");
    // A card of another type than the request names is answered like a card that does not exist.
    // The order is checked first, so when both are wrong the client hears about the order.
    if (!card || card->value("card_type").toString() != PayDeskService::param(request, "card_type"))
        return payCardRefusal(kPayCodeCardMissing, "银行卡不存在");
    return std::nullopt;
}

// A saved card marked expired pays nothing until it is bound again.
std::optional<PayReply> payRefusalOfExpired(const sys::DictionaryPtr &card)
{
    // bankPay clears this mark when the card is bound again by its masked number.
    if (card->value("card_exp").toBool())
        return payCardRefusal(kPayCodeCardRebind, "银行卡信息已失效，请重新绑定");
    return std::nullopt;
}

}  // namespace

// Each token gives a purpose of its own, so a code issued for one payment request does not match
// another request on the same phone. Only the token's digest enters the purpose. issueVerification
// and refusalOfVerification must both build it here, or no code would be found.
QString payCardCodePurpose(const QString &token)
{
    return QStringLiteral("pay_sms:") + Store::tokenDigest(token);
}

// Ties a verification to a card without putting the card's text in the record. New cards pass the
// typed number, rebinding passes the masked number and fastpay passes the card's unique_id. The
// verify and pay calls must hash exactly the same text: a number sent with different spelling
// gives another key and is refused.
QString payCardKey(const QString &cardNumber)
{
    return sys::Crypto::sha256Hex(QStringLiteral("pay-card:") + cardNumber);
}

bool PayDeskService::hasPayPassword(const PayRequest &request)
{
    return institutionHasPayPassword(_store, request.account->institution);
}

// Turns the outcome of the shared password check into this API's answer codes, while the text
// comes from the check itself. Unset leaves the switch and reaches the last return, which also
// covers a value outside the listed cases.
std::optional<PayReply> PayDeskService::refusalOfPassword(
    const PayRequest &request, const QString &password)
{
    const PayPasswordCheck check = checkPayPassword(_store, *request.account, password);
    switch (check.outcome) {
    case PayPasswordCheck::Outcome::Right:
        return std::nullopt;
    case PayPasswordCheck::Outcome::Wrong:
        return PayReply::error(kPayCodePasswordWrong, check.message());
    case PayPasswordCheck::Outcome::Locked:
        return PayReply::error(kPayCodePasswordLocked, check.message());
    case PayPasswordCheck::Outcome::Unset:
        break;
    }
    return PayReply::error(kPayCodePasswordMissing, check.message());
}

// Sends are counted by phone, channel and client address. A request that did not come over HTTP
// has no address and is counted under "local".
bool PayDeskService::allowCodeSend(
    const PayRequest &request, const QString &mobile, const QString &channel)
{
    return _codes.allowSend(
        mobile, channel, request.http ? request.http->peerAddress : QStringLiteral("local"));
}

// Starts a card payment's verification and answers with the token the pay call must send back. The
// code is issued for the signed-in account's phone, not for an owner_mobile in the request, and
// refusalOfVerification takes it under that same phone.
PayReply PayDeskService::issueVerification(const PayRequest &request, const QString &thirdType,
    const QString &purchaseId, const QString &cardKey, const QString &cardTail)
{
    // Asked before anything is written, so a refused send leaves no verification record and no new
    // code behind.
    if (!allowCodeSend(request, request.account->mobile, kPayCardCodeChannel))
        return payTooFrequent();
    // Sixteen random bytes make a token of 32 hex characters. The client gets the token itself,
    // while the record below holds its digest, which is enough to find the record again.
    const QString token = QString::fromLatin1(sys::Crypto::randomBytes(16).toHex());
    data(_store, request)
        .addRecord(kPayVerificationKind,
            sys::Dictionary::create({
                {"token_digest", Store::tokenDigest(token)},
                {"third_type", thirdType},
                {"purchase_id", purchaseId},
                {"card_key", cardKey},
                {"account_id", request.account->id},
            }));
    const QString code = _store.issueCode(request.account->mobile, payCardCodePurpose(token));
    // No SMS exists: the code is read from this log. The card shows only its last digits.
    serverLog(QStringLiteral("pay code %1 for order %2, card ending %3, to %4")
                  .arg(code, purchaseId, cardTail, payMaskedMobile(request.account->mobile)));
    // Without a host the code is still issued and stands in the log.
    if (_host)
        _host->announceCode(request.account->mobile, code);
    return PayReply::ok(sys::Dictionary::create({{"third_type", thirdType}, {"token", token}}));
}

// Checks and then uses up a verification: nullopt means the payment may go on and the token is
// spent. Each failure gets the same answer, so the client cannot tell an unknown token from a
// wrong code.
std::optional<PayReply> PayDeskService::refusalOfVerification(
    const PayRequest &request, const QString &purchaseId, const QString &cardKey)
{
    const QString token = param(request, "token");
    const QString digest = Store::tokenDigest(token);
    // An empty token skips the lookup and is refused like an unknown one.
    const sys::DictionaryPtr asked = token.isEmpty()
        ? nullptr
        : data(_store, request)
              .recordWhere(kPayVerificationKind, QStringLiteral("token_digest"), digest);
    // A code serves the order and card it was asked for, by the account that asked.
    if (!asked || asked->value("third_type").toString() != param(request, "third_type")
        || asked->value("purchase_id").toString() != purchaseId
        || asked->value("card_key").toString() != cardKey
        || asked->value("account_id").toInt() != request.account->id)
        return payCardRefusal(kPayCodeSmsWrong, "验证码错误或已失效");
    // The code is taken only after the record has matched, so a request naming the wrong order or
    // card does not touch it.
    if (_store.takeCode(
            request.account->mobile, payCardCodePurpose(token), param(request, "sms_code"))
        != Store::CodeCheck::Right)
        return payCardRefusal(kPayCodeSmsWrong, "验证码错误或已失效");
    // Removing the record makes the token good for one payment. If settle refuses afterwards, the
    // client has to start again with a verify call.
    data(_store, request).removeRecord(kPayVerificationKind, asked->value("id").toInt());
    return std::nullopt;
}

namespace {

// The saved card a rebinding names by the masked number the desk gave out (the full number
// is never kept), of the same bank and kind; nullptr when the number names none.
sys::DictionaryPtr payCardToRebind(const InstitutionData &institution, const PayRequest &request)
{
    // Only a number with an asterisk can mean a saved card. A full number gives nullptr here and
    // is handled as a new card, even if a card with the same last digits is already saved.
    const QString number = PayDeskService::param(request, "card_num");
    if (!number.contains(u'*'))
        return nullptr;
    // The masked text is compared as a whole, so it must come back exactly as bankPay saved it,
    // spaces included.
    for (const sys::DictionaryPtr &card : institution.recordsAfter(kPayCardKind)) {
        if (card->value("card_no").toString() == number
            && card->value("card_name").toString() == PayDeskService::param(request, "card_name")
            && card->value("card_type").toString() == PayDeskService::param(request, "card_type"))
            return card;
    }
    return nullptr;
}

// The add-card fields both calls check: an order, a holder, a phone, a kind and a card number
// that looks like one (or names a saved card being bound again); a credit card's security
// code and expiry too.
bool payAddCardFieldsValid(const PayRequest &request, bool rebinding)
{
    // rebinding must be true only when payCardToRebind found a card, since it lifts the check on
    // the number. A masked number that names no saved card therefore fails as a bad request.
    const auto p = [&request](const char *key) { return PayDeskService::param(request, key); };
    const QString type = p("card_type");
    if (p("purchase_id").isEmpty() || p("owner_name").isEmpty() || p("owner_id").isEmpty()
        || !payDigits(p("owner_mobile"), 11, 11) || (type != u"C" && type != u"D")
        || p("card_name").isEmpty() || (!rebinding && !payDigits(p("card_num"), 12, 19)))
        return false;
    // A deposit card ("D") is complete at this point. A credit card ("C") also needs a security
    // code of 3 or 4 digits and an expiry of 4 digits.
    return type == u"D" || (payDigits(p("cvv"), 3, 4) && payDigits(p("exp"), 4, 4));
}

}  // namespace

// First step of paying with a card that is new or being bound again. It saves no card: that waits
// until bankPay has been paid.
PayReply PayDeskService::bankPayVerify(PayRequest &request)
{
    // Looked up before the field check, because whether a masked number is acceptable depends on
    // it.
    const sys::DictionaryPtr rebound = payCardToRebind(data(_store, request), request);
    if (!payAddCardFieldsValid(request, rebound != nullptr))
        return payCardRefusal(kPayCodeBadRequest, "请求参数错误");
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payCardRefusal(kPayCodeOrderMissing, "订单不存在");
    const QString cardNum = param(request, "card_num");
    return issueVerification(request, QStringLiteral("bankpay"), param(request, "purchase_id"),
        payCardKey(cardNum), cardNum.right(4));
}

// Second step after bankPayVerify: repeats the field checks, spends the verification, settles the
// order and only then binds the card. The fields are checked again because the verify call keeps
// only the order, the card key and the account, not what else was typed.
PayReply PayDeskService::bankPay(PayRequest &request)
{
    const InstitutionData institution = data(_store, request);
    const sys::DictionaryPtr rebound = payCardToRebind(institution, request);
    if (!payAddCardFieldsValid(request, rebound != nullptr))
        return payCardRefusal(kPayCodeBadRequest, "请求参数错误");
    const QString purchaseId = param(request, "purchase_id");
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payCardRefusal(kPayCodeOrderMissing, "订单不存在");
    const QString cardNum = param(request, "card_num");
    // The last check before the money, as it uses up the code: a bad field or an unknown order
    // leaves the code for another try.
    if (const auto refused = refusalOfVerification(request, purchaseId, payCardKey(cardNum)))
        return *refused;
    PayReply reply = settle(
        request, order, payAmountOf(request.params->value("money")), QStringLiteral("bankpay"));
    // On any other reply the card is neither saved nor refreshed, so a payment that failed binds
    // nothing.
    if (reply.code != kPayCodeOk)
        return reply;
    if (rebound) {
        // Bound again: the new phone, and the card is valid once more.
        rebound->set(QStringLiteral("owner_mobile"), param(request, "owner_mobile"));
        rebound->set(QStringLiteral("card_exp"), false);
        // Saved over the same record, so the card keeps its card_id, unique_id and limits.
        institution.saveRecord(kPayCardKind, rebound->value("id").toInt(), rebound);
        return PayReply::ok(sys::Dictionary::create({{"pay_flag", rebound->value("pay_flag")}}));
    }
    // The card is bound by its masked number; its secrets were used for this payment only.
    const QString type = param(request, "card_type");
    // The bank may be missing from the platform's list. The card is then bound with limits of -1,
    // meaning none, no icon, and a title without a bank name, such as "储蓄卡(0001)".
    const sys::DictionaryPtr bank = payBankOf(_store, param(request, "card_name"), type);
    const QString tail = cardNum.right(4);
    // The card's id is made from the record's, which the store never gives twice.
    const auto cardIdOfRecord = [](qint64 id, const sys::DictionaryPtr &card) {
        // Record 7 gets card_id 1007. This is done in a callback because the id is not known until
        // the store assigns it.
        card->set(QStringLiteral("card_id"), kPayCardIdBase + id);
    };
    // A number ending in 0001 is saved as "**** **** **** 0001". payCardToRebind compares against
    // this text, so a change of the mask would keep cards saved earlier from being bound again
    // under the new form. The random unique_id is what later fastpay calls send in place of a
    // number.
    institution.addRecord(kPayCardKind,
        sys::Dictionary::create({
            {"card_no", QStringLiteral("**** **** **** %1").arg(tail)},
            {"card_name", param(request, "card_name")},
            {"card_type", type},
            {"owner_mobile", param(request, "owner_mobile")},
            {"card_exp", false},
            {"unique_id", QString::fromLatin1(sys::Crypto::randomBytes(8).toHex())},
            {"pay_day", bank ? bank->value("pay_day") : sys::Value(-1)},
            {"pay_each", bank ? bank->value("pay_each") : sys::Value(-1)},
            {"pay_flag", 0},
            {"use_passwd", false},
            {"icon_url", bank ? bank->value("icon_url") : sys::Value("")},
            {"title",
                QStringLiteral("%1%2(%3)")
                    .arg(bank ? bank->value("name").toString() : QString(),
                        type == u"C" ? QStringLiteral("信用卡") : QStringLiteral("储蓄卡"), tail)},
        }),
        cardIdOfRecord);
    return PayReply::ok(sys::Dictionary::create({{"pay_flag", 1}}));
}

// First step of paying with a saved card. The key is made from unique_id, so the client must send
// the same one to fastPay.
PayReply PayDeskService::fastPayVerify(PayRequest &request)
{
    const sys::DictionaryPtr order = orderOf(request);
    const sys::DictionaryPtr card = savedCardOf(request);
    if (const auto refused = payRefusalOfOrderAndCard(request, order, card))
        return *refused;
    return issueVerification(request, QStringLiteral("fastpay"), param(request, "purchase_id"),
        payCardKey(param(request, "unique_id")), card->value("card_no").toString().right(4));
}

// Second step after fastPayVerify. Security code, expiry mark and limit are checked before the
// verification, so a refusal on any of them does not spend the SMS code.
PayReply PayDeskService::fastPay(PayRequest &request)
{
    const sys::DictionaryPtr order = orderOf(request);
    const sys::DictionaryPtr card = savedCardOf(request);
    if (const auto refused = payRefusalOfOrderAndCard(request, order, card))
        return *refused;
    if (param(request, "card_type") == u"C" && !payDigits(param(request, "cvv"), 3, 4))
        return payCardRefusal(kPayCodeBadRequest, "请求参数错误");
    if (const auto refused = payRefusalOfExpired(card))
        return *refused;
    if (const auto refused = payRefusalOfLimit(card, order))
        return *refused;
    if (const auto refused = refusalOfVerification(
            request, param(request, "purchase_id"), payCardKey(param(request, "unique_id"))))
        return *refused;
    return settle(
        request, order, payAmountOf(request.params->value("money")), QStringLiteral("fastpay"));
}

// Pays with a saved card and the pay password, without an SMS code. The password comes last, so a
// missing order or an unsuitable card is refused without counting as a password attempt. Cards are
// bound with pay_flag 0 and are refused here until it is 1.
PayReply PayDeskService::keyPay(PayRequest &request)
{
    const sys::DictionaryPtr order = orderOf(request);
    if (!order)
        return payCardRefusal(kPayCodeOrderMissing, "订单不存在");
    const sys::DictionaryPtr card = savedCardOf(request);
    // The card found must also carry the card_id the request names. Text that is not a number
    // converts to 0.
    if (!card || card->value("card_id").toInt() != param(request, "card_id").toLongLong())
        return payCardRefusal(kPayCodeCardMissing, "银行卡不存在");
    // One-key payment is only for a card that has it switched on.
    if (card->value("pay_flag").toInt() != 1)
        return payCardRefusal(kPayCodeCardRefused, "该银行卡不支持此笔支付");
    if (const auto refused = payRefusalOfExpired(card))
        return *refused;
    if (const auto refused = payRefusalOfLimit(card, order))
        return *refused;
    if (const auto refused = refusalOfPassword(request, param(request, "pay_password")))
        return *refused;
    return settle(
        request, order, payAmountOf(request.params->value("money")), QStringLiteral("keypay"));
}

// Joins three sources: the saved card, the bank's entry and the wallet record, which holds the
// holder's name and ID number. Mind card_name: in the saved card it is the bank's code, used for
// the lookup, but in the answer it is the holder's name.
PayReply PayDeskService::cardInfo(PayRequest &request)
{
    const sys::DictionaryPtr card = data(_store, request)
                                        .recordWhere(kPayCardKind, QStringLiteral("card_id"),
                                            param(request, "card_id").toLongLong());
    if (!card)
        return payCardRefusal(kPayCodeCardMissing, "银行卡不存在");
    const sys::DictionaryPtr purse = Wallet(data(_store, request)).record();
    // The holder's name and ID number are for the owner and the wallet right only.
    const bool holderShown = mayManageWallet(*request.account);
    const QString type = card->value("card_type").toString();
    const sys::DictionaryPtr bank = payBankOf(_store, card->value("card_name").toString(), type);
    return PayReply::ok(sys::Dictionary::create({
        {"bank_info", bank ? payBankAnswer(bank) : sys::Dictionary::create()},
        {"card_info",
            sys::Dictionary::create({
                {"card_id_no", holderShown ? purse->value("holder_id_no") : sys::Value("")},
                {"card_no", card->value("card_no")},
                {"card_phone", card->value("owner_mobile")},
                {"card_name", holderShown ? purse->value("holder_name") : sys::Value("")},
                {"card_type", type},
            })},
    }));
}

// Finds the bank from the leading digits of a card number, which may be typed with spaces and need
// not be complete: six digits are enough.
PayReply PayDeskService::suggestBank(PayRequest &request)
{
    const QString number = param(request, "bank_num").remove(u' ');
    if (!payDigits(number, 6, 19))
        return payCardRefusal(kPayCodeBadRequest, "请求参数错误");
    sys::DictionaryPtr best;
    qsizetype bestLength = 0;
    // The longest matching prefix wins, whatever order the store lists them in. With prefixes 12
    // and 1234, the number 123456 matches both, and 1234 is kept because its length 4 beats 2.
    // Between equal lengths the first one stays.
    for (const sys::DictionaryPtr &prefix : _store.platform().recordsAfter(kPayBankPrefixKind)) {
        const QString digits = prefix->value("prefix").toString();
        if (!digits.isEmpty() && number.startsWith(digits) && digits.size() > bestLength) {
            best = prefix;
            bestLength = digits.size();
        }
    }
    // A prefix only names a code and a card type. The bank's own entry must exist too, otherwise
    // the answer is the same as for an unknown prefix.
    const sys::DictionaryPtr bank = best
        ? payBankOf(_store, best->value("code").toString(), best->value("card_type").toString())
        : nullptr;
    // No data: the number belongs to no bank the platform binds.
    return bank ? PayReply::ok(payBankAnswer(bank)) : PayReply::ok();
}

// Entries of type "C" go to credit and all others to deposit. Both lists are present in the answer
// even when empty.
PayReply PayDeskService::supportBankList(PayRequest &)
{
    auto credit = sys::Array::create();
    auto deposit = sys::Array::create();
    for (const sys::DictionaryPtr &bank : _store.platform().recordsAfter(kPayBankKind))
        (bank->value("card_type").toString() == u"C" ? credit : deposit)
            ->append(payBankAnswer(bank));
    return PayReply::ok(sys::Dictionary::create({{"credit", credit}, {"deposit", deposit}}));
}

// First of three steps to set the pay password, followed by mobileVerify and setPayPassword. The
// limit is asked before a code is issued, so a refused send creates no new code.
PayReply PayDeskService::sendMobileVerify(PayRequest &request)
{
    if (const auto refused = payRefusalOfOwner(request))
        return *refused;
    if (!allowCodeSend(request, request.account->mobile, kPayPasswordCodeChannel))
        return payTooFrequent();
    const QString code = _store.issueCode(request.account->mobile, kPayPasswordCodePurpose);
    serverLog(QStringLiteral("pay password code %1 to %2")
                  .arg(code, payMaskedMobile(request.account->mobile)));
    if (_host)
        _host->announceCode(request.account->mobile, code);
    return PayReply::ok();
}

// Second step: lets the app check the code before it asks for the new password. Checking takes the
// code, so it is put back afterwards, or setPayPassword would refuse the very code just confirmed.
PayReply PayDeskService::mobileVerify(PayRequest &request)
{
    if (const auto refused = payRefusalOfOwner(request))
        return *refused;
    const QString code = param(request, "sms_code");
    if (_store.takeCode(request.account->mobile, kPayPasswordCodePurpose, code)
        != Store::CodeCheck::Right)
        return payCardRefusal(kPayCodeSmsWrong, "验证码错误或已失效");
    // The checked code is kept once more for the password it was asked for.
    _store.keepCode(request.account->mobile, kPayPasswordCodePurpose, code, kPayCodeLifetime);
    return PayReply::ok();
}

// Last step: takes the code again, this time for good, and stores the password for the whole
// institution.
PayReply PayDeskService::setPayPassword(PayRequest &request)
{
    if (const auto refused = payRefusalOfOwner(request))
        return *refused;
    const QString password = param(request, "pay_password");
    // Checked before the code is taken, so a password of the wrong form can be corrected and sent
    // again with the same code.
    if (!isPayPasswordForm(password))
        return payCardRefusal(kPayCodeBadRequest, "请求参数错误");
    if (_store.takeCode(
            request.account->mobile, kPayPasswordCodePurpose, param(request, "sms_code"))
        != Store::CodeCheck::Right)
        return payCardRefusal(kPayCodeSmsWrong, "验证码错误或已失效");
    // The institution's one password: the payment host and the finance check both ask it.
    if (!setInstitutionPayPassword(_store, request.account->institution, password))
        return payCardRefusal(kPayCodeServerError, "服务器开小差了，请稍后重试");
    // The log names the institution and the account, never the password.
    serverLog(QStringLiteral("pay password set for institution %1 by account %2")
                  .arg(request.account->institution)
                  .arg(request.account->id));
    return PayReply::ok();
}

// Answers with the last notice in the store's order, or with success and no data when there are
// none.
PayReply PayDeskService::systemNotice(PayRequest &)
{
    const std::vector<sys::DictionaryPtr> notices = _store.platform().recordsAfter(kPayNoticeKind);
    if (notices.empty())
        return PayReply::ok();
    const sys::DictionaryPtr &notice = notices.back();
    return PayReply::ok(sys::Dictionary::create({
        {"content", notice->value("content")},
        {"create_time", notice->value("create_time")},
        {"title", notice->value("title")},
        {"url", notice->value("url")},
    }));
}

}  // namespace platformserver
