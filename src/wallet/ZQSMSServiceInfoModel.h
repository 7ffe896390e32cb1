// The institution's SMS account ("app/message/records.do" "info"): messages left, whether the
// students are notified by SMS, an optional notice and the price of one message.
#pragma once

#include "sys/Decimal.h"
#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>

class ZQSMSServiceInfoModel : public sys::ModelOf<ZQSMSServiceInfoModel> {
public:
    // The price of one message while the server gives none.
    static inline const QString kDefaultUnitPrice = QStringLiteral("0.1");

    static const sys::FieldTable &fields();
    // Field name to JSON key.
    static const QList<QPair<QString, QString>> &modelCustomPropertyMapper();
    // Nullptr for anything but an object.
    static std::shared_ptr<ZQSMSServiceInfoModel> fromJSON(const sys::Value &json);

    // `unitPrice` as money, kDefaultUnitPrice when it is empty; none when it is not an exact
    // amount.
    [[nodiscard]] std::optional<sys::Decimal> unitPriceAmount() const;

    QString ID;
    QString userID;
    QString remainCount;
    bool isOpenMessage = false;
    QString message;
    QString unitPrice;
};

using ZQSMSServiceInfoModelPtr = std::shared_ptr<ZQSMSServiceInfoModel>;
