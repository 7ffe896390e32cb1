// The leads' readers of the platform's answers: the lead list's records (StudentSourceModel),
// the dispatched orders (QMOrderInfoModel) and the pending-orders reply (QMOrderItems). Any JSON
// reads without a crash; nothing but an array (an object for the reply) gives records, never
// more than it holds objects, the same twice; a lead reads back from what it writes; an order
// copies field by field; an avatar address gets the size suffix once, and an empty one stays
// empty.
#include "fuzz/FuzzSupport.h"
#include "leads/QMOrderInfoModel.h"
#include "leads/QMOrderItems.h"
#include "leads/StudentSourceModel.h"
#include "sys/Json.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    const qsizetype objects = fuzzsupport::objectsIn(json);

    const QList<StudentSourceModelPtr> leads = StudentSourceModel::modelsWithArray(json);
    FUZZ_CHECK(leads.size() <= objects);
    FUZZ_CHECK(leads.size() == StudentSourceModel::modelsWithArray(json).size());
    for (const StudentSourceModelPtr &lead : leads) {
        const StudentSourceModelPtr again = StudentSourceModel::modelWithJson(lead->toJson());
        FUZZ_CHECK(again && again->isEqualTo(*lead));
    }
    FUZZ_CHECK(!StudentSourceModel::modelWithJson(json) || json.isDictionary());

    const QList<QMOrderInfoModelPtr> orders = QMOrderInfoModel::getOrderListWithArray(json);
    FUZZ_CHECK(orders.size() <= objects);
    for (const QMOrderInfoModelPtr &order : orders) {
        FUZZ_CHECK(order->copyOrder()->isEqualTo(*order));
        const QString url = QMOrderInfoModel::avatarUrlAtScale(order->avatarUrl, 2);
        if (order->avatarUrl.isEmpty() || order->avatarUrl.contains(u'@'))
            FUZZ_CHECK(url == order->avatarUrl);
        else
            FUZZ_CHECK(url.startsWith(order->avatarUrl)
                && QMOrderInfoModel::avatarUrlAtScale(url, 2) == url);
    }

    const std::shared_ptr<QMOrderItems> reply = QMOrderItems::modelWithJson(json);
    FUZZ_CHECK(!reply || json.isDictionary());
    if (reply) {
        const sys::Value items = json[QStringLiteral("items")];
        FUZZ_CHECK(qsizetype(reply->orderItems.size()) <= fuzzsupport::objectsIn(items));
        for (const QMOrderInfoModelPtr &order : reply->orderItems)
            FUZZ_CHECK(order != nullptr);
    }
    return 0;
}
