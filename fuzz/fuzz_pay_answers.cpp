// The payment answers the module maps: an order answer (whose parts fail quietly, so any JSON
// object maps), a card-info answer and a bank list, from arbitrary JSON; the amounts they carry
// read back exactly and the limit rule holds for them.
#include "api/Amount.h"
#include "fuzz/FuzzSupport.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPPayUtils.h"
#include "sys/Json.h"

namespace {

void checkAmount(const std::optional<sys::Decimal> &amount)
{
    if (!amount)
        return;
    FUZZ_CHECK(Amount::strict(amount->toString()) == amount);
}

void checkBank(const ZQPBankInfoModel &bank)
{
    FUZZ_CHECK(bank.cardTypeName().isNull() == (bank.cardType != u"C" && bank.cardType != u"D"));
    // A limit that was read pays its own amount, no limit pays any amount (read or not), and a
    // limit that could not be read pays nothing.
    if (bank.payEach)
        FUZZ_CHECK(ZQPPayUtils::canSupportPayWithEachPay(bank.payEach, bank.payEach));
    const sys::Decimal noLimit = *sys::Decimal::fromInteger(-1);
    FUZZ_CHECK(ZQPPayUtils::canSupportPayWithEachPay(noLimit, bank.payDay));
    FUZZ_CHECK(!ZQPPayUtils::canSupportPayWithEachPay(std::nullopt, bank.payDay));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});

    ZQPError error;
    const auto info = ZQPJSONAdapter::modelOfClass<ZQPPayInfoModel>(json, &error);
    FUZZ_CHECK(bool(info) == json.isDictionary());
    if (info) {
        if (const auto &order = info->orderInfoModel) {
            checkAmount(order->productPriceAmount());
            checkAmount(order->coinMoneyAmount());
        }
        for (const auto &group : {info->masterPayMethodModel, info->otherPayMethodModel}) {
            for (const auto &method : group
                    ? group->payMethodList
                    : std::vector<std::shared_ptr<ZQPPayMethodBankModel>>()) {
                FUZZ_CHECK(method->action >= 0 && method->action <= 8);
                const QString name = ZQPPayMethodBankModel::actionString(method->action);
                if (!name.isNull())
                    FUZZ_CHECK(ZQPPayMethodBankModel::actionType(name) == method->action);
            }
        }
        for (const auto &card : info->bankInfoList) {
            FUZZ_CHECK(card->payFlag == 0 || card->payFlag == 1);
            if (const auto bank = ZQPBankInfoModel::bankInfoWithPayCardModel(card))
                checkBank(*bank);
        }
    }

    const auto cardInfo = ZQPJSONAdapter::modelOfClass<ZQPCardInfoModel>(json, &error);
    if (cardInfo && cardInfo->bankInfo)
        checkBank(*cardInfo->bankInfo);

    const sys::Value list = json.isDictionary() ? json.dictionary()->value("credit") : json;
    if (const auto banks
        = ZQPJSONAdapter::modelsOfClass(ZQPBankInfoModel::fields(), list, &error)) {
        for (const sys::ModelPtr &bank : *banks)
            checkBank(*std::static_pointer_cast<ZQPBankInfoModel>(bank));
    }
    return 0;
}
