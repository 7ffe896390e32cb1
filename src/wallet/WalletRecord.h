// One entry of the wallet's trade records or balance records, as the payment server lists it.
// Every field is the server's text (a number becomes its decimal text; null and other kinds
// leave the field empty); `model` is set by the records screen before the row shows it.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QString>

#include <memory>

class WalletRecord : public sys::ModelOf<WalletRecord> {
public:
    // Display modes.
    static constexpr quint64 kTradeRecord = 0;
    static constexpr quint64 kBalanceRecord = 1;

    static const sys::FieldTable &fields();
    // Nullptr for anything but an object.
    static std::shared_ptr<WalletRecord> fromJSON(const sys::Value &json);

    QString create_time;
    QString op_type_name;
    QString op_type;
    QString op_money;
    QString op_desc;
    QString op_info;
    QString op_info_original;
    QString record_id;
    QString curr_balance;
    QString purchase_id;
    QString income;
    QString cost;
    QString settlement;
    QString op_status_color;
    quint64 model = kTradeRecord;
};

using WalletRecordPtr = std::shared_ptr<WalletRecord>;
