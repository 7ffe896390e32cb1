/*
 * Asks the payment API which bank a card number belongs to and which banks are supported, and maps
 * the answers to bank models. Both calls pass a server error on first and touch the data only
 * without one. The list call splits the answer into credit and debit through one shared helper,
 * which also stamps the card kind on each bank.
 */
#include "pay/core/ZQPBankWrapper.h"

#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayWrapper.h"

namespace {

// The banks of one list of the answer, each given the list's card kind; a mapping failure sets
// `error` and gives what was read before it (nothing).
ZQPBankWrapper::BankList zqpBanksOfKind(const sys::Value &data, const QString &key,
    const QString &cardType, std::optional<ZQPError> *error)
{
    ZQPBankWrapper::BankList banks;
    const sys::ArrayPtr list = NSDictionaryZQPJsonUtils::zqp_arrayValueForKey(data, key);
    // A list the answer lacks counts as empty and leaves the error untouched.
    if (!list)
        return banks;
    ZQPError mappingError;
    const auto models = ZQPJSONAdapter::modelsOfClass(
        ZQPBankInfoModel::fields(), sys::Value(list), &mappingError);
    if (!models) {
        *error = mappingError;
        return banks;
    }
    for (const sys::ModelPtr &model : *models) {
        // The cast is unchecked; it holds because the models were made from the ZQPBankInfoModel
        // table just above.
        auto bank = std::static_pointer_cast<ZQPBankInfoModel>(model);
        bank->cardType = cardType;
        banks.push_back(bank);
    }
    return banks;
}

}  // namespace

void ZQPBankWrapper::getBankSuggestWithBankNum(
    const QString &bankNum, BankBlock result, QObject *context)
{
    // Its caller asks only for a number typed; an empty one is answered, never left hanging.
    if (bankNum.isEmpty()) {
        ZQPLog::error(kBankNumEmptyReason);
        result(nullptr, ZQPPayWrapper::parameterError(kBankNumEmptyReason));
        return;
    }
    ZQPPayWrapper::POSTPath(
        QStringLiteral("pay/suggestBank"), sys::Dictionary::create({{"bank_num", bankNum}}),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            // No data without an error means no bank is known, so this must be caught before the
            // mapping below could report it as a failure.
            if (answer.data().isNothing()) {
                result(nullptr, std::nullopt);
                return;
            }
            ZQPError error;
            auto bank = ZQPJSONAdapter::modelOfClass<ZQPBankInfoModel>(answer.data(), &error);
            // The error object exists even on success, so it is handed over only when no bank came
            // out.
            result(bank, bank ? std::nullopt : std::optional<ZQPError>(error));
        },
        context);
}

void ZQPBankWrapper::getBankListWithResul(BankListBlock result, QObject *context)
{
    ZQPPayWrapper::POSTPath(
        QStringLiteral("pay/supportBankList"), sys::Dictionary::create(),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result({}, {}, answer.error());
                return;
            }
            // The helper writes this only on failure, so a credit failure survives a debit list
            // that maps well; the list that did map is still delivered beside the error.
            std::optional<ZQPError> error;
            const BankList credit = zqpBanksOfKind(
                answer.data(), QStringLiteral("credit"), ZQPBankInfoModel::kCreditType, &error);
            // Read second, so its failure is the one reported.
            const BankList debit = zqpBanksOfKind(
                answer.data(), QStringLiteral("deposit"), ZQPBankInfoModel::kDebitType, &error);
            result(credit, debit, error);
        },
        context);
}
