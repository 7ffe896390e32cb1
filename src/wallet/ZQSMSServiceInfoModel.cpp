/*
 * Ties the account object's fields to their JSON keys in one table, derives the name-to-key pairs
 * from that same table, and builds a model from a JSON object while leaving the price as the text
 * received.
 */
#include "wallet/ZQSMSServiceInfoModel.h"

#include "api/Amount.h"
#include "common/IMJSONAdapter.h"
#include "wallet/ZQSMSServiceModel.h"

const sys::FieldTable &ZQSMSServiceInfoModel::fields()
{
    using M = ZQSMSServiceInfoModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQSMSServiceInfoModel"),
            {
                sys::field("ID", &M::ID).json("id"),
                sys::field("userID", &M::userID).json("userId"),
                sys::field("remainCount", &M::remainCount).json("leftCount"),
                sys::field("isOpenMessage", &M::isOpenMessage).json("status"),
                sys::field("message", &M::message).json("message"),
                sys::field("unitPrice", &M::unitPrice).json("smsValue"),
            });
    return table;
}

const QList<QPair<QString, QString>> &ZQSMSServiceInfoModel::modelCustomPropertyMapper()
{
    static const QList<QPair<QString, QString>> map = ZQSMSServiceModel::propertyMapperOf(fields());
    return map;
}

ZQSMSServiceInfoModelPtr ZQSMSServiceInfoModel::fromJSON(const sys::Value &json)
{
    if (!json.isDictionary())
        return nullptr;
    return IMJSONAdapter::modelOfClass<ZQSMSServiceInfoModel>(json);
}

std::optional<sys::Decimal> ZQSMSServiceInfoModel::unitPriceAmount() const
{
    // Only an empty price falls back to "0.1"; text that is present but not an exact amount gives
    // none instead of the default, so callers must check the result.
    return Amount::strict(unitPrice.isEmpty() ? kDefaultUnitPrice : unitPrice);
}
