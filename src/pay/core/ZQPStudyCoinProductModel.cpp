/*
 * Describes two server objects by field tables that tie each member to its JSON key and name
 * ZQPDataModel's table as parent. The amounts stay as the server's text and are parsed only when
 * asked for.
 */
#include "pay/core/ZQPStudyCoinProductModel.h"

#include "api/Amount.h"

const sys::FieldTable &ZQPStudyCoinProductModel::fields()
{
    using M = ZQPStudyCoinProductModel;
    // Built on the first call and shared by later ones, so the returned reference stays good until
    // the program ends.
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPStudyCoinProductModel"),
            {
                sys::field(QStringLiteral("appleProductId"), &M::appleProductId).json("product_id"),
                sys::field(QStringLiteral("payMoney"), &M::payMoney).json("pay_money"),
                sys::field(QStringLiteral("coinMoney"), &M::coinMoney).json("coin_money"),
                sys::field(QStringLiteral("hover"), &M::hover).json("is_hover"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

// Parsed from the text at each call, so the result follows a later change of payMoney.
std::optional<sys::Decimal> ZQPStudyCoinProductModel::payMoneyAmount() const
{
    return Amount::strict(payMoney);
}

std::optional<sys::Decimal> ZQPStudyCoinProductModel::coinMoneyAmount() const
{
    return Amount::strict(coinMoney);
}

const sys::FieldTable &ZQPSystemNoticeModel::fields()
{
    using M = ZQPSystemNoticeModel;
    // Binds the private members directly, which works because the table is built inside the class;
    // other code reads them through the getters.
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPSystemNoticeModel"),
            {
                sys::field(QStringLiteral("content"), &M::_content).json("content"),
                sys::field(QStringLiteral("createTime"), &M::_createTime).json("create_time"),
                sys::field(QStringLiteral("title"), &M::_title).json("title"),
                sys::field(QStringLiteral("url"), &M::_url).json("url"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}
