/*
 * Maps the server's JSON objects to wallet records through a field table that pairs each key with
 * a member.
 */
#include "wallet/WalletRecord.h"

#include "common/IMJSONAdapter.h"

// The table is built on the first call and shared afterwards. A new server field needs both a
// member and an entry here. `model` has no entry, so an answer cannot set it and a new record
// starts as kTradeRecord.
const sys::FieldTable &WalletRecord::fields()
{
    using M = WalletRecord;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("WalletRecord"),
        {
            sys::field("create_time", &M::create_time).json("create_time"),
            sys::field("op_type_name", &M::op_type_name).json("op_type_name"),
            sys::field("op_type", &M::op_type).json("op_type"),
            sys::field("op_money", &M::op_money).json("op_money"),
            sys::field("op_desc", &M::op_desc).json("op_desc"),
            sys::field("op_info", &M::op_info).json("op_info"),
            sys::field("op_info_original", &M::op_info_original).json("op_info_original"),
            sys::field("record_id", &M::record_id).json("record_id"),
            sys::field("curr_balance", &M::curr_balance).json("curr_balance"),
            sys::field("purchase_id", &M::purchase_id).json("purchase_id"),
            sys::field("income", &M::income).json("income"),
            sys::field("cost", &M::cost).json("cost"),
            sys::field("settlement", &M::settlement).json("settlement"),
            sys::field("op_status_color", &M::op_status_color).json("op_status_color"),
        });
    return table;
}

WalletRecordPtr WalletRecord::fromJSON(const sys::Value &json)
{
    // Null here lets the list loader skip a malformed entry and keep the others.
    if (!json.isDictionary())
        return nullptr;
    return IMJSONAdapter::modelOfClass<WalletRecord>(json);
}
