/*
 * Splits the order-info answer into its parts by giving each JSON member to the field table of
 * that part's own model class. Because the parts are mapped separately and any of them may end up
 * empty, a reader has to test each pointer before using it.
 */
#include "pay/core/ZQPPayInfoModel.h"

#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayMethodModel.h"

const sys::FieldTable &ZQPPayInfoModel::fields()
{
    using M = ZQPPayInfoModel;
    // bank_list yields saved cards, ZQPPayCardModel, and not ZQPBankInfoModel. Building this table
    // calls fields() of the part models, so none of those may refer back to this one: entering a
    // static's initialization again while it runs is undefined.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPPayInfoModel"),
        {
            sys::field(QStringLiteral("bankInfoList"), &M::bankInfoList)
                .json("bank_list")
                .transform(ZQPJSONAdapter::quietModelArrayTransformer(ZQPPayCardModel::fields())),
            sys::field(QStringLiteral("masterPayMethodModel"), &M::masterPayMethodModel)
                .json("master")
                .transform(ZQPJSONAdapter::quietModelTransformer(ZQPPayMethodModel::fields())),
            sys::field(QStringLiteral("otherPayMethodModel"), &M::otherPayMethodModel)
                .json("other")
                .transform(ZQPJSONAdapter::quietModelTransformer(ZQPPayMethodModel::fields())),
            sys::field(QStringLiteral("orderInfoModel"), &M::orderInfoModel)
                .json("order")
                .transform(ZQPJSONAdapter::quietModelTransformer(ZQPOrderInfoModel::fields())),
            // The balance option is read without the module's number and text conversions.
            sys::field(QStringLiteral("balancePayModel"), &M::balancePayModel)
                .json("balance")
                .transform(ZQPJSONAdapter::quietModelTransformer(
                    ZQPPayMethodBalanceModel::fields(), sys::JsonAdapter::standard())),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}
