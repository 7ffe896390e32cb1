// The pay methods the payment API offers for an order: a group with its help text, one method
// of a group, the balance option, and the pay actions by which the module names a way of paying.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <QString>

#include <memory>
#include <vector>

// The way of paying: 1 Alipay, 2 WeChat, 3 UnionPay, 4 saved bank card, 5 new bank card,
// 6 POS, 7 balance, 8 Huabai; 0 none.
using ZQPPayAction = qint64;

class ZQPPayMethodBankModel final : public sys::ModelOf<ZQPPayMethodBankModel, ZQPDataModel> {
public:
    static constexpr ZQPPayAction kActionNone = 0;
    static constexpr ZQPPayAction kActionAlipay = 1;
    static constexpr ZQPPayAction kActionWeixin = 2;
    static constexpr ZQPPayAction kActionUnionPay = 3;
    static constexpr ZQPPayAction kActionBankCard = 4;
    static constexpr ZQPPayAction kActionAddCard = 5;
    static constexpr ZQPPayAction kActionPos = 6;
    static constexpr ZQPPayAction kActionBalance = 7;
    static constexpr ZQPPayAction kActionHuabai = 8;

    static const sys::FieldTable &fields();

    // The action of a pay_method text, compared exactly; 0 for any other text or none.
    static ZQPPayAction actionType(const QString &payMethod);
    // The pay_method text of an action; null for 0, the balance (its call names itself) and
    // any other number.
    static QString actionString(ZQPPayAction action);

    ZQPPayAction action = kActionNone;
    QString icon;
    QString name;
    qint64 cardId = 0;
    bool recommend = false;
    bool isRecommend() const { return recommend; }
};

class ZQPPayMethodModel final : public sys::ModelOf<ZQPPayMethodModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString title;
    QString helpTitle;
    QString helpContent;
    bool isClose = false;
    std::vector<std::shared_ptr<ZQPPayMethodBankModel>> payMethodList;
};

class ZQPPayMethodBalanceModel final : public sys::ModelOf<ZQPPayMethodBalanceModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    ZQPPayAction action = ZQPPayMethodBankModel::kActionBalance;
    bool isClose = false;
    bool canUseBalance = false;
    QString title;
    QString helpContent;
    QString icon;
};
