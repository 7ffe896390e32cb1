/*
 * Turns the JSON sections of the wallet overview into models. Each class lists its JSON keys and
 * members in a field table, and each fromJSON goes through one helper that turns away anything but
 * an object. The fine amount is the exception among the fields: it has its own reader and writer,
 * which keep a missing amount apart from an unreadable one.
 */
#include "wallet/WalletOverviewModels.h"

#include "api/Amount.h"
#include "common/IMJSONAdapter.h"
#include "sys/Format.h"
#include "sys/Logger.h"

namespace {

// The object check comes first, so a section sent as null, a text or a list gives a null pointer
// and not a model full of defaults. Callers can thus take a null section to mean that it was not
// there.
template <class T> std::shared_ptr<T> overviewSection(const sys::Value &json)
{
    if (!json.isDictionary())
        return nullptr;
    return IMJSONAdapter::modelOfClass<T>(json);
}

}  // namespace

const sys::FieldTable &AccountInfo::fields()
{
    using M = AccountInfo;
    // A function-local static: the table is built on the first call and shared by the later ones.
    // The other three classes do the same.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("AccountInfo"),
        {
            sys::field("balance", &M::balance).json("balance"),
            sys::field("income", &M::income).json("income"),
            sys::field("expected_earning", &M::expected_earning).json("expected_earning"),
            sys::field("week_income", &M::week_income).json("week_income"),
            sys::field("month_income", &M::month_income).json("month_income"),
            sys::field("is_tx", &M::is_tx).json("is_tx"),
        });
    return table;
}

AccountInfoPtr AccountInfo::fromJSON(const sys::Value &json)
{
    return overviewSection<AccountInfo>(json);
}

// Parsed on each call from the text the server sent, which stays untouched for display.
// withdrawStep refuses the withdrawal when this gives none.
std::optional<sys::Decimal> AccountInfo::balanceAmount() const
{
    return Amount::strict(balance);
}

const sys::FieldTable &CardInfo::fields()
{
    using M = CardInfo;
    // These counts do not decide where the withdraw button leads; withdrawStep goes by the list of
    // withdrawal cards.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("CardInfo"),
        {
            sys::field("pay_card_count", &M::pay_card_count).json("pay_card_count"),
            sys::field("withdraw_card_count", &M::withdraw_card_count).json("withdraw_card_count"),
        });
    return table;
}

CardInfoPtr CardInfo::fromJSON(const sys::Value &json)
{
    return overviewSection<CardInfo>(json);
}

const sys::FieldTable &Owe::fields()
{
    using M = Owe;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("Owe"),
        {
            sys::field(
                "owemoney", sys::FieldKind::Value,
                [](const sys::Model &m) {
                    // An amount is written out as its decimal text, and an unreadable one as an
                    // empty value.
                    const std::optional<sys::Decimal> &fine = static_cast<const M &>(m).owemoney;
                    return fine ? sys::Value(fine->toString()) : sys::Value();
                },
                [](sys::Model &m, const sys::Value &v) {
                    // Starts at zero and keeps it for an empty value. A sent 12.5 becomes that
                    // exact amount, while a text such as abc gives none and a logged warning, so a
                    // bad amount does not pass for a fine of 0.
                    std::optional<sys::Decimal> amount = sys::Decimal();
                    if (!v.isNothing()) {
                        amount = Amount::strict(v);
                        if (!amount)
                            sys::logWarning("wallet", "fine amount unreadable: %@", v.toString());
                    }
                    static_cast<M &>(m).owemoney = amount;
                })
                .json("owemoney"),
            sys::field("msg", &M::msg).json("msg"),
            sys::field("url", &M::url).json("url"),
        });
    return table;
}

OwePtr Owe::fromJSON(const sys::Value &json)
{
    return overviewSection<Owe>(json);
}

QString Owe::fineText() const
{
    // 12.5 gives 应缴罚款：￥12.5; an amount that could not be read puts the placeholder text after the
    // currency sign.
    return sys::format(kFineFormat, owemoney ? owemoney->toString() : Amount::kUnreadableText);
}

const sys::FieldTable &DrawCashLimit::fields()
{
    using M = DrawCashLimit;
    // Both counts default to 0, so a limit section sent without drawLeft reads as no draws left
    // and withdrawStep refuses.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("DrawCashLimit"),
        {
            sys::field("drawLimit", &M::drawLimit).json("drawLimit"),
            sys::field("drawLeft", &M::drawLeft).json("drawLeft"),
        });
    return table;
}

DrawCashLimitPtr DrawCashLimit::fromJSON(const sys::Value &json)
{
    return overviewSection<DrawCashLimit>(json);
}
