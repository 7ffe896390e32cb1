/*
 * Maps the offered pay methods from JSON and translates between the API's method texts and the
 * numeric actions. One table of pairs serves both directions: actionType searches it by text while
 * a method is being read, and actionString searches it by number. The two are not exact opposites,
 * because the balance is recognised as a text but gives none back. A group maps its list through
 * the table of ZQPPayMethodBankModel.
 */
#include "pay/core/ZQPPayMethodModel.h"

#include "pay/core/ZQPJSONAdapter.h"

#include <array>

namespace {

// payMethod points to a string literal, so an entry owns nothing and the table can be a
// compile-time constant.
struct ZQPPayMethodName {
    ZQPPayAction action;
    const char *payMethod;
};

// In the order in which a text is compared.
constexpr std::array<ZQPPayMethodName, 8> kZQPPayMethodNames{{
    {ZQPPayMethodBankModel::kActionAlipay, "alipay"},
    {ZQPPayMethodBankModel::kActionWeixin, "weixinpay"},
    {ZQPPayMethodBankModel::kActionUnionPay, "unionpay"},
    {ZQPPayMethodBankModel::kActionBankCard, "bankpay"},
    {ZQPPayMethodBankModel::kActionAddCard, "addandpay"},
    {ZQPPayMethodBankModel::kActionPos, "pospay"},
    {ZQPPayMethodBankModel::kActionBalance, "balancepay"},
    {ZQPPayMethodBankModel::kActionHuabai, "huabai"},
}};

}  // namespace

const sys::FieldTable &ZQPPayMethodBankModel::fields()
{
    using M = ZQPPayMethodBankModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("ZQPPayMethodBankModel"),
        {
            sys::field(QStringLiteral("action"), &M::action)
                .json("action")
                .transform(
                    sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
                        // Anything but a string is treated as no text, so a JSON number 1 gives
                        // kActionNone and not Alipay. An unknown method is thus an ordinary value,
                        // 0, rather than a mapping error.
                        return sys::Value(actionType(v.isString() ? v.toString() : QString()));
                    })),
            sys::field(QStringLiteral("icon"), &M::icon).json("icon"),
            sys::field(QStringLiteral("name"), &M::name).json("name"),
            sys::field(QStringLiteral("cardId"), &M::cardId)
                .json("id")
                .transform(ZQPJSONAdapter::integerValueTransformer()),
            sys::field(QStringLiteral("recommend"), &M::recommend)
                .json("recommend")
                .transform(ZQPJSONAdapter::boolValueTransformer()),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

ZQPPayAction ZQPPayMethodBankModel::actionType(const QString &payMethod)
{
    // Only a null text stops here; an empty one goes through the loop, matches nothing and gives
    // the same result.
    if (payMethod.isNull())
        return kActionNone;
    for (const ZQPPayMethodName &name : kZQPPayMethodNames) {
        // The comparison respects case: "alipay" gives 1, "Alipay" gives 0.
        if (payMethod == QLatin1String(name.payMethod))
            return name.action;
    }
    return kActionNone;
}

QString ZQPPayMethodBankModel::actionString(ZQPPayAction action)
{
    // This has to come before the loop, because the table does hold a text for action 7 and the
    // loop would return "balancepay".
    if (action == kActionBalance)
        return QString();
    for (const ZQPPayMethodName &name : kZQPPayMethodNames) {
        // Action 4 gives "bankpay"; 0 or 9 has no entry and ends in the null string below.
        if (name.action == action)
            return QString::fromLatin1(name.payMethod);
    }
    return QString();
}

const sys::FieldTable &ZQPPayMethodModel::fields()
{
    using M = ZQPPayMethodModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPPayMethodModel"),
        {
            sys::field(QStringLiteral("title"), &M::title).json("title"),
            sys::field(QStringLiteral("helpTitle"), &M::helpTitle).json("help.title"),
            sys::field(QStringLiteral("helpContent"), &M::helpContent).json("help.content"),
            sys::field(QStringLiteral("isClose"), &M::isClose).json("close"),
            sys::field(QStringLiteral("payMethodList"), &M::payMethodList)
                .json("list")
                .transform(
                    ZQPJSONAdapter::quietModelArrayTransformer(ZQPPayMethodBankModel::fields())),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

const sys::FieldTable &ZQPPayMethodBalanceModel::fields()
{
    using M = ZQPPayMethodBalanceModel;
    // Here help is itself the text, while a group reads help.title and help.content. action is
    // given no JSON key; the class presets it to kActionBalance.
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("ZQPPayMethodBalanceModel"),
        {
            sys::field(QStringLiteral("action"), &M::action),
            sys::field(QStringLiteral("isClose"), &M::isClose).json("close"),
            sys::field(QStringLiteral("canUseBalance"), &M::canUseBalance).json("can_use_balance"),
            sys::field(QStringLiteral("title"), &M::title).json("title"),
            sys::field(QStringLiteral("helpContent"), &M::helpContent).json("help"),
            sys::field(QStringLiteral("icon"), &M::icon).json("icon"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}
