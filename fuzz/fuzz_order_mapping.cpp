// The order-info orders' and the signed-up students' mapping: any JSON maps without a crash,
// nothing but an array gives records, never more records than the array holds objects, the
// same twice, and every order has a status text.
#include "api/ZQApplyStudentInfoModel.h"
#include "api/ZQOrderModel.h"
#include "fuzz/FuzzSupport.h"
#include "sys/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    const qsizetype objects = fuzzsupport::objectsIn(json);
    const QList<ZQOrderModelPtr> orders = ZQOrderModel::initWithNSArrayDic(json);
    const QList<ZQOrderModelPtr> again = ZQOrderModel::initWithNSArrayDic(json);
    FUZZ_CHECK(orders.size() <= objects);
    FUZZ_CHECK(orders.size() == again.size());
    for (qsizetype i = 0; i < orders.size(); ++i) {
        FUZZ_CHECK(orders[i]->isEqualTo(*again[i]));
        FUZZ_CHECK(!ZQOrderModel::statusText(orders[i]->orderStatus).isEmpty());
    }
    const QList<ZQApplyStudentInfoModelPtr> students
        = ZQApplyStudentInfoModel::initWithNSArrayDic(json);
    FUZZ_CHECK(students.size() <= objects);
    FUZZ_CHECK(students.size() == ZQApplyStudentInfoModel::initWithNSArrayDic(json).size());
    return 0;
}
