// The kept purchase files (history and unsubmitted receipts) as read back from disk: any bytes
// give nil or a tree without a crash, every record read from it has a product, and a record
// written again reads back the same.
#include "fuzz/FuzzSupport.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPDataModel.h"

namespace {

void checkRecord(const sys::Value &value)
{
    const auto record = ZQPApplePayResultModel::fromValue(value);
    if (!record)
        return;
    FUZZ_CHECK(!record->product().productId.isEmpty());
    const auto again = ZQPApplePayResultModel::fromValue(record->toValue());
    FUZZ_CHECK(again && again->toValue() == record->toValue());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value content
        = ZQPDataModel::unarchiveObjectWithData(fuzzsupport::bytes(data, size));
    if (const sys::ArrayPtr list = content.array()) {
        for (const sys::Value &item : list->items())
            checkRecord(item);
    } else if (const sys::DictionaryPtr dictionary = content.dictionary()) {
        for (const auto &entry : dictionary->items())
            checkRecord(entry.second);
    }
    return 0;
}
