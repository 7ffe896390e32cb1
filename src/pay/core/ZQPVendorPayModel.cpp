/*
 * Ties the members of the payment orders to the JSON keys they are read from. Each fields() builds
 * its table on the first call and returns a reference to that same table afterwards, with
 * ZQPDataModel's table linked as the parent. A dotted key such as "query_weixin.appid" reaches
 * into a nested object, while a plain one such as "pay_type" is read beside those objects.
 */
#include "pay/core/ZQPVendorPayModel.h"

// Keys are spelled out apart from the member names, so renaming a member leaves the JSON side
// alone. They also differ in case: timeStamp reads the all-lowercase "timestamp", while
// packageValue keeps its capital letter.
const sys::FieldTable &ZQPVendorPayWXModel::fields()
{
    using M = ZQPVendorPayWXModel;
    // A function-local static is initialised once, even if threads race to the first call.
    // ZQPDataModel::fields() is called during that step, so the parent's table is obtained before
    // this one is complete.
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("ZQPVendorPayWXModel"),
        {
            sys::field(QStringLiteral("payType"), &M::payType).json("pay_type"),
            sys::field(QStringLiteral("appid"), &M::appid).json("query_weixin.appid"),
            sys::field(QStringLiteral("noncestr"), &M::noncestr).json("query_weixin.noncestr"),
            sys::field(QStringLiteral("packageValue"), &M::packageValue)
                .json("query_weixin.packageValue"),
            sys::field(QStringLiteral("partnerid"), &M::partnerid).json("query_weixin.partnerid"),
            sys::field(QStringLiteral("prepayid"), &M::prepayid).json("query_weixin.prepayid"),
            sys::field(QStringLiteral("sign"), &M::sign).json("query_weixin.sign"),
            sys::field(QStringLiteral("timeStamp"), &M::timeStamp).json("query_weixin.timestamp"),
            sys::field(QStringLiteral("money"), &M::money).json("query_weixin.money"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

const sys::FieldTable &ZQPVendorPayAliModel::fields()
{
    using M = ZQPVendorPayAliModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPVendorPayAliModel"),
            {
                sys::field(QStringLiteral("query"), &M::query).json("query"),
                sys::field(QStringLiteral("payType"), &M::payType).json("pay_type"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

// Uses the same two keys as ZQPVendorPayAliModel, so the keys of an answer cannot tell the two
// orders apart; the caller's choice of class does.
const sys::FieldTable &ZQPVendorHuabaiModel::fields()
{
    using M = ZQPVendorHuabaiModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPVendorHuabaiModel"),
            {
                sys::field(QStringLiteral("query"), &M::query).json("query"),
                sys::field(QStringLiteral("payType"), &M::payType).json("pay_type"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

// The two key prefixes differ by a final "s" and are not interchangeable: "query_unionpay" is
// itself the string, while "query_unionpays" is the object that also holds money.
const sys::FieldTable &ZQPVendorPayUPModel::fields()
{
    using M = ZQPVendorPayUPModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPVendorPayUPModel"),
            {
                sys::field(QStringLiteral("query"), &M::query).json("query_unionpay"),
                sys::field(QStringLiteral("payType"), &M::payType).json("pay_type"),
                sys::field(QStringLiteral("tn"), &M::tn).json("query_unionpays.tn"),
                sys::field(QStringLiteral("orderTime"), &M::orderTime)
                    .json("query_unionpays.orderTime"),
                sys::field(QStringLiteral("orderNumber"), &M::orderNumber)
                    .json("query_unionpays.orderNumber"),
                sys::field(QStringLiteral("money"), &M::money).json("query_unionpays.money"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

// All keys are plain ones and there is no "pay_type", so this order carries no payment type of its
// own.
const sys::FieldTable &ZQPVendorPayPosModel::fields()
{
    using M = ZQPVendorPayPosModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(
        QStringLiteral("ZQPVendorPayPosModel"),
        {
            sys::field(QStringLiteral("purchaseId"), &M::purchaseId).json("purchase_id"),
            sys::field(QStringLiteral("orgName"), &M::orgName).json("org_name"),
            sys::field(QStringLiteral("courseType"), &M::courseType).json("course_type"),
            sys::field(QStringLiteral("teacherNumber"), &M::teacherNumber).json("teacher_number"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}
