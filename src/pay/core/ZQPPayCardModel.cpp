/*
 * Maps saved cards, banks and the card form to and from field values, and derives one from
 * another: a saved card yields a bank, and card and bank together prefill a form. Limits go
 * through zqpAmountField, which shows them to the field table as text and keeps them in the
 * members as exact decimals. A form also takes its name and ID number from the shared pay account,
 * so the account has to be filled in before the form is created.
 */
#include "pay/core/ZQPPayCardModel.h"

#include "api/Amount.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPJSONAdapter.h"

namespace {

// A limit read from the text form the adapter gives a number or a string; none when it is no
// amount.
template <class M>
sys::Field zqpAmountField(const QString &name, std::optional<sys::Decimal> M::*member)
{
    // The field is declared as a string, so both lambdas meet the table as text. They capture the
    // member pointer by value and so stay valid after this function returns.
    return sys::field(
        name, sys::FieldKind::String,
        [member](const sys::Model &m) {
            // The cast is not checked at run time, so the field may only be put in a table whose
            // models really are of type M.
            const std::optional<sys::Decimal> &amount = static_cast<const M &>(m).*member;
            return sys::Value(amount ? amount->toString() : QString());
        },
        [member](sys::Model &m, const sys::Value &v) {
            // A value that is no amount replaces an earlier limit with none; it does not leave the
            // old one standing.
            static_cast<M &>(m).*member = Amount::strict(v);
        });
}

}  // namespace

const sys::FieldTable &ZQPPayCardModel::fields()
{
    using M = ZQPPayCardModel;
    // A saved card takes its code from card_name, whereas ZQPBankInfoModel reads the member of the
    // same name from code.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPPayCardModel"),
        {
            sys::field(QStringLiteral("cardId"), &M::cardId)
                .json("card_id")
                .transform(ZQPJSONAdapter::integerValueTransformer()),
            sys::field(QStringLiteral("cardNo"), &M::cardNo).json("card_no"),
            sys::field(QStringLiteral("code"), &M::code).json("card_name"),
            sys::field(QStringLiteral("cardType"), &M::cardType).json("card_type"),
            sys::field(QStringLiteral("mobile"), &M::mobile).json("owner_mobile"),
            sys::field(QStringLiteral("isExp"), &M::isExp)
                .json("card_exp")
                .transform(ZQPJSONAdapter::boolValueTransformer()),
            sys::field(QStringLiteral("uniqueId"), &M::uniqueId).json("unique_id"),
            zqpAmountField(QStringLiteral("payDay"), &M::payDay).json("pay_day"),
            zqpAmountField(QStringLiteral("payEach"), &M::payEach).json("pay_each"),
            sys::field(QStringLiteral("usePasswd"), &M::usePasswd)
                .json("use_passwd")
                .transform(ZQPJSONAdapter::boolValueTransformer()),
            // The flag's truth as 0 or 1: "true" and 2 are both 1.
            sys::field(QStringLiteral("payFlag"), &M::payFlag)
                .json("pay_flag")
                .transform(
                    sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
                        // The shared conversion decides what counts as true, so this flag follows
                        // the same rule as isExp and usePasswd. Whatever does not come out as true
                        // gives 0, the SMS confirmation.
                        const sys::TransformResult truth
                            = ZQPJSONAdapter::boolValueTransformer()->transformedValue(v);
                        return sys::Value(qint64(truth.value.toBool() ? 1 : 0));
                    })),
            sys::field(QStringLiteral("iconUrl"), &M::iconUrl).json("icon_url"),
            sys::field(QStringLiteral("title"), &M::title).json("title"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

const sys::FieldTable &ZQPBankInfoModel::fields()
{
    using M = ZQPBankInfoModel;
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPBankInfoModel"),
        {
            sys::field(QStringLiteral("code"), &M::code).json("code"),
            sys::field(QStringLiteral("iconUrl"), &M::iconUrl).json("icon_url"),
            sys::field(QStringLiteral("name"), &M::name).json("name"),
            zqpAmountField(QStringLiteral("payDay"), &M::payDay).json("pay_day"),
            zqpAmountField(QStringLiteral("payEach"), &M::payEach).json("pay_each"),
            sys::field(QStringLiteral("payFast"), &M::payFast).json("pay_fast"),
            sys::field(QStringLiteral("payInfo"), &M::payInfo).json("pay_info"),
            sys::field(QStringLiteral("cardType"), &M::cardType).json("card_type"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

std::shared_ptr<ZQPBankInfoModel> ZQPBankInfoModel::bankInfoWithPayCardModel(
    const std::shared_ptr<ZQPPayCardModel> &card)
{
    if (!card)
        return nullptr;
    // name, payFast and payInfo keep their defaults, since a saved card has no such members. The
    // limits are copied, so a later change to the card does not reach this bank.
    auto bank = std::make_shared<ZQPBankInfoModel>();
    bank->code = card->code;
    bank->iconUrl = card->iconUrl;
    bank->payDay = card->payDay;
    bank->payEach = card->payEach;
    bank->cardType = card->cardType;
    return bank;
}

QString ZQPBankInfoModel::cardTypeName() const
{
    // Both kinds are compared exactly, case included: "C" gives the credit name, while "c" or an
    // empty kind falls through to the null string.
    if (isCredit())
        return QStringLiteral("信用卡");
    if (cardType == kDebitType)
        return QStringLiteral("储蓄卡");
    return QString();
}

const sys::FieldTable &ZQPCardInfoModel::fields()
{
    using M = ZQPCardInfoModel;
    // periodDate and cardCode are given no JSON key; they are what the user types into the form.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPCardInfoModel"),
        {
            sys::field(QStringLiteral("bankInfo"), &M::bankInfo).json("bank_info"),
            sys::field(QStringLiteral("cardNum"), &M::cardNum).json("card_info.card_no"),
            sys::field(QStringLiteral("name"), &M::name).json("card_info.card_name"),
            sys::field(QStringLiteral("idNum"), &M::idNum).json("card_info.card_id_no"),
            sys::field(QStringLiteral("periodDate"), &M::periodDate),
            sys::field(QStringLiteral("cardCode"), &M::cardCode),
            sys::field(QStringLiteral("phone"), &M::phone).json("card_info.card_phone"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

ZQPCardInfoModel::ZQPCardInfoModel()
{
    // The values are copied, so a form that is already open does not follow later changes to the
    // account.
    const ZQPAccountManager *account = ZQPAccountManager::shareInstance();
    name = account->name();
    idNum = account->ownerId();
}

std::shared_ptr<ZQPCardInfoModel> ZQPCardInfoModel::cardInfoWithPayCard(
    const std::shared_ptr<ZQPPayCardModel> &card)
{
    if (!card)
        return nullptr;
    // Construction has already set name and idNum from the account. cardNum, periodDate and
    // cardCode stay empty: the saved number is masked and would be of no use in the form.
    auto form = std::make_shared<ZQPCardInfoModel>();
    form->phone = card->mobile;
    form->bankInfo = ZQPBankInfoModel::bankInfoWithPayCardModel(card);
    return form;
}
