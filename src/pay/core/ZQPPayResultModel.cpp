/*
 * Builds payment results, either from an optional error or as a success that may offer setting the
 * pay password.
 */
#include "pay/core/ZQPPayResultModel.h"

#include "pay/core/ZQPAccountManager.h"

ZQPPayResultModel::ZQPPayResultModel(std::optional<ZQPError> error) : _error(std::move(error)) { }

std::shared_ptr<ZQPPayResultModel> ZQPPayResultModel::payResultWithZQPError(
    const std::optional<ZQPError> &error)
{
    return std::make_shared<ZQPPayResultModel>(error);
}

std::shared_ptr<ZQPPayResultModel> ZQPPayResultModel::payResultWithPayFlag(qint64 payFlag)
{
    auto result = std::make_shared<ZQPPayResultModel>();
    // Any flag but 1 short-circuits, so the account manager is not asked.
    result->_needPayPwd = payFlag == 1 && !ZQPAccountManager::shareInstance()->hasPayPwd();
    return result;
}
