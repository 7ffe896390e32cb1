/*
 * Fills order records from a JSON array and gives status codes their display texts.
 * initWithNSArrayDic hands each dictionary to IMJSONAdapter with ZQOrderModel as the class to
 * build, and fields() supplies the table that pairs members with JSON keys. statusText needs no
 * record, only the code, and the field table is the only state kept between calls.
 */
#include "api/ZQOrderModel.h"

#include "common/IMJSONAdapter.h"
#include "sys/Error.h"
#include "sys/Logger.h"

const sys::FieldTable &ZQOrderModel::fields()
{
    using M = ZQOrderModel;
    // Built on the first call and kept, so the returned reference stays valid; a new member needs
    // its own entry here to get a JSON key.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQOrderModel"),
        {
            sys::field("purchaseId", &M::purchaseId).json("purchaseId"),
            sys::field("orderTimeStr", &M::orderTimeStr).json("orderTimeStr"),
            sys::field("realIncome", &M::realIncome).json("realIncome"),
            sys::field("className", &M::className).json("className"),
            sys::field("courseName", &M::courseName).json("courseName"),
            sys::field("coursePictureUrl", &M::coursePictureUrl).json("coursePictureUrl"),
            sys::field("studentName", &M::studentName).json("studentName"),
            sys::field("remark", &M::remark).json("remark"),
            sys::field("courseType", &M::courseType).json("courseType"),
            sys::field("courseWay", &M::courseWay).json("courseWay"),
            sys::field("orderStatus", &M::orderStatus).json("orderStatus"),
            sys::field("buyCount", &M::buyCount).json("buyCount"),
        });
    return table;
}

QList<ZQOrderModelPtr> ZQOrderModel::initWithNSArrayDic(const sys::Value &array)
{
    QList<ZQOrderModelPtr> orders;
    const sys::ArrayPtr items = array.array();
    if (!items)
        return orders;
    // Element by element: one order the app cannot read must not hide the rest of the page.
    for (const sys::Value &item : items->items()) {
        // Declared inside the loop so that a warning never carries an earlier element's error. An
        // element that is not a dictionary skips the adapter, so its warning shows the error just
        // as constructed.
        sys::Error error;
        ZQOrderModelPtr order
            = item.dictionary() ? IMJSONAdapter::modelOfClass<ZQOrderModel>(item, &error) : nullptr;
        if (order)
            orders.append(order);
        else
            sys::logWarning("api", "an order the app cannot read: %@", error.description());
    }
    return orders;
}

QString ZQOrderModel::statusText(qint64 orderStatus)
{
    switch (orderStatus) {
    case kStatusPaid:
        return QStringLiteral("已付款");
    case kStatusFailed:
        return QStringLiteral("交易失败");
    case kStatusClosed:
        return QStringLiteral("已关闭");
    case kStatusExpired:
        return QStringLiteral("过期未支付");
    case kStatusRefunded:
        return QStringLiteral("退款");
    case kStatusRefundAsked:
        return QStringLiteral("申请退款中");
    case kStatusFinished:
        return QStringLiteral("已完成");
    // Also serves kStatusUnpaid (0), which has no case of its own, next to unlisted codes such as
    // 7.
    default:
        return QStringLiteral("待付款");
    }
}
