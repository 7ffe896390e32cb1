// The data of a pending-orders reply: the orders waiting for this institution's answer, the
// server's remark and the notice to read before accepting.
#pragma once

#include "leads/QMOrderInfoModel.h"

#include <memory>
#include <vector>

class QMOrderItems : public sys::ModelOf<QMOrderItems> {
public:
    static const sys::FieldTable &fields();
    // The element class of "items".
    static const sys::FieldTable &modelContainerPropertyGenericClass()
    {
        return QMOrderInfoModel::fields();
    }

    // The reply's data object; null for anything but an object. Elements of "items" that are
    // not objects are skipped, a missing "items" gives no orders.
    static std::shared_ptr<QMOrderItems> modelWithJson(const sys::Value &json);

    std::vector<QMOrderInfoModelPtr> orderItems;
    QString orderDescription;
    QString dialogText;
};
