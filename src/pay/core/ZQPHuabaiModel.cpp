/*
 * Maps the JSON of an instalment offer and its plans onto the two models through field tables,
 * each built once and chained to the table of ZQPDataModel. An amount takes two steps: the shared
 * converter turns the wire value into text or fails, then the field's setter reads that text into
 * the optional decimal. Plans go through a quiet converter instead, so trouble inside a plan does
 * not reach the offer.
 */
#include "pay/core/ZQPHuabaiModel.h"

#include "api/Amount.h"
#include "pay/core/ZQPJSONAdapter.h"

namespace {

// An amount keeps its exact decimal text from the wire: a JSON number by its shortest text, a
// string as it stands, read by the strict amount reader (anything else in it: no amount). A
// container, or a number no amount holds exactly, is no amount and fails the mapping, as for
// the module's other numbers.
sys::ValueTransformerPtr huabaiAmountTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // Text is not checked here. An unreadable string passes on to the field's setter,
              // which stores no amount, so the mapping goes on; only the failure below stops it.
              if (v.isNil() || v.isString())
                  return v;
              // The number is passed on as text, so 12.5 travels as "12.5" and the setter reads it
              // back as a decimal. A number the strict reader refuses drops through to the
              // failure.
              if (v.isNumber()) {
                  if (const auto amount = Amount::strict(v))
                      return sys::Value(amount->toString());
              }
              // "d" is only the type code named in the error text; no double is read here.
              return sys::TransformResult::failure(
                  ZQPJSONAdapter::transformerErrorWithValue(v, QStringLiteral("d")));
          });
    return t;
}

template <class M>
sys::Field huabaiAmountField(const QString &name, std::optional<sys::Decimal> M::*member)
{
    // The kind is String because the converter delivers text, while the member is a decimal. Its
    // own converter is needed: the adapter's default for String turns an array or object into nil
    // and would let the mapping succeed.
    return sys::field(
        name, sys::FieldKind::String,
        [member](const sys::Model &m) {
            // The cast is unchecked, so this field belongs only in the table of M itself. A
            // missing amount reads out as an empty text.
            const std::optional<sys::Decimal> &amount = static_cast<const M &>(m).*member;
            return sys::Value(amount ? amount->toString() : QString());
        },
        [member](sys::Model &m, const sys::Value &v) {
            // Assigns in either case, so a value that cannot be read clears an amount set earlier.
            static_cast<M &>(m).*member = Amount::strict(v);
        })
        .transform(huabaiAmountTransformer());
}

}  // namespace

const sys::FieldTable &ZQPHuabaiDetailModel::fields()
{
    using M = ZQPHuabaiDetailModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPHuabaiDetailModel"),
            {
                sys::field(QStringLiteral("everyPerFee"), &M::everyPerFee).json("every_period_fee"),
                sys::field(QStringLiteral("everyPerRepayment"), &M::everyPerRepayment)
                    .json("every_periods_repayment"),
                huabaiAmountField(QStringLiteral("needAllMoney"), &M::needAllMoney)
                    .json("fenqi_need_all_money"),
                huabaiAmountField(QStringLiteral("totalMoney"), &M::totalMoney)
                    .json("fenqi_total_money"),
                sys::field(QStringLiteral("totalFee"), &M::totalFee).json("total_fee"),
                sys::field(QStringLiteral("needAllRete"), &M::needAllRete)
                    .json("fenqi_need_all_rate_fee"),
                sys::field(QStringLiteral("periods"), &M::periods).json("periods"),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

// Dotted JSON names reach into the nested chosed_fenqi_type object, which has no model of its own.
// One bad plan empties the whole detailList: if the second of three has an object as its
// fenqi_total_money, all three are lost but the offer still maps. The same object in the offer's
// own fenqi_total_money fails the offer.
const sys::FieldTable &ZQPHuabaiModel::fields()
{
    using M = ZQPHuabaiModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPHuabaiModel"),
        {
            sys::field(QStringLiteral("canFq"), &M::canFq).json("can_use_fenqi"),
            sys::field(QStringLiteral("courseName"), &M::courseName).json("course_name"),
            sys::field(QStringLiteral("platFee"), &M::platFee).json("plat_fee"),
            huabaiAmountField(QStringLiteral("totalMoney"), &M::totalMoney)
                .json("fenqi_total_money"),
            sys::field(QStringLiteral("orderId"), &M::orderId).json("purchase_id"),
            huabaiAmountField(QStringLiteral("orderMoney"), &M::orderMoney).json("purchase_money"),
            sys::field(QStringLiteral("detailList"), &M::detailList)
                .json("fenqi_detail")
                .transform(
                    ZQPJSONAdapter::quietModelArrayTransformer(ZQPHuabaiDetailModel::fields())),
            sys::field(QStringLiteral("noFQMessage"), &M::noFQMessage).json("fenqi_message"),
            sys::field(QStringLiteral("choosedEveryPerFee"), &M::choosedEveryPerFee)
                .json("chosed_fenqi_type.every_period_fee"),
            sys::field(QStringLiteral("choosedEveryPerRepayment"), &M::choosedEveryPerRepayment)
                .json("chosed_fenqi_type.every_periods_repayment"),
            huabaiAmountField(QStringLiteral("choosedNeedAllMoney"), &M::choosedNeedAllMoney)
                .json("chosed_fenqi_type.fenqi_need_all_money"),
            huabaiAmountField(QStringLiteral("choosedfqTotalMoney"), &M::choosedfqTotalMoney)
                .json("chosed_fenqi_type.fenqi_total_money"),
            sys::field(QStringLiteral("choosedTotalFee"), &M::choosedTotalFee)
                .json("chosed_fenqi_type.total_fee"),
            sys::field(QStringLiteral("choosedAllRate"), &M::choosedAllRate)
                .json("chosed_fenqi_type.fenqi_need_all_rate_fee"),
            sys::field(QStringLiteral("choosedPeriods"), &M::choosedPeriods)
                .json("chosed_fenqi_type.periods"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}
