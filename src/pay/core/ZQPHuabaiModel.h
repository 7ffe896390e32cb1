// An order's Huabai instalment offer: whether instalments are possible, the order, and one
// entry per plan. The amounts are exact decimals, read strictly from a JSON number or a numeric
// string (none when absent or unreadable); an array or an object in their place fails the whole
// mapping.
#pragma once

#include "pay/core/ZQPDataModel.h"
#include "sys/Decimal.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ZQPHuabaiDetailModel final : public sys::ModelOf<ZQPHuabaiDetailModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString everyPerFee;
    QString everyPerRepayment;
    std::optional<sys::Decimal> needAllMoney;
    std::optional<sys::Decimal> totalMoney;  // paid through Huabai for this plan, fees included
    QString totalFee;
    QString needAllRete;
    qint64 periods = 0;
};

class ZQPHuabaiModel final : public sys::ModelOf<ZQPHuabaiModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    bool canFq = false;
    QString courseName;
    QString platFee;
    std::optional<sys::Decimal> totalMoney;
    QString orderId;
    std::optional<sys::Decimal> orderMoney;
    // Empty when the server sent no plans or plans that cannot be mapped.
    std::vector<std::shared_ptr<ZQPHuabaiDetailModel>> detailList;
    QString noFQMessage;
    // The plan the server marks as chosen; choosedPeriods 0 when it marks none.
    QString choosedEveryPerFee;
    QString choosedEveryPerRepayment;
    std::optional<sys::Decimal> choosedNeedAllMoney;
    std::optional<sys::Decimal> choosedfqTotalMoney;
    QString choosedTotalFee;
    QString choosedAllRate;
    qint64 choosedPeriods = 0;
};
