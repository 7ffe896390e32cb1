// The whole answer of the order-info call: the order, its pay-method groups, the balance
// option and the user's saved cards. A part that cannot be mapped is left empty, silently.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <memory>
#include <vector>

class ZQPOrderInfoModel;
class ZQPPayCardModel;
class ZQPPayMethodModel;
class ZQPPayMethodBalanceModel;

class ZQPPayInfoModel final : public sys::ModelOf<ZQPPayInfoModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    std::vector<std::shared_ptr<ZQPPayCardModel>> bankInfoList;
    std::shared_ptr<ZQPPayMethodModel> masterPayMethodModel;
    std::shared_ptr<ZQPPayMethodModel> otherPayMethodModel;
    std::shared_ptr<ZQPOrderInfoModel> orderInfoModel;
    std::shared_ptr<ZQPPayMethodBalanceModel> balancePayModel;
};
