// One entry of the institution's SMS account history ("app/message/records.do" "list"):
// messages added to the balance (1), messages given as a present (2) or one sending task (11)
// with its counts.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ZQSMSServiceModel : public sys::ModelOf<ZQSMSServiceModel> {
public:
    static constexpr qint64 kTypeAdded = 1;
    static constexpr qint64 kTypePresent = 2;
    static constexpr qint64 kTypeSendTask = 11;
    // States of a sending task.
    static constexpr qint64 kStatusSending = 0;
    static constexpr qint64 kStatusSent = 1;

    static const sys::FieldTable &fields();
    // Field name to JSON key.
    static const QList<QPair<QString, QString>> &modelCustomPropertyMapper();
    // The same map of any field table (the SMS account's too).
    static QList<QPair<QString, QString>> propertyMapperOf(const sys::FieldTable &table);
    // Nullptr for anything but an object.
    static std::shared_ptr<ZQSMSServiceModel> fromJSON(const sys::Value &json);
    // One record per object of the array, in its order; none for anything but an array.
    static std::optional<QList<std::shared_ptr<ZQSMSServiceModel>>> listFromJSON(
        const sys::Value &json);

    qint64 ID = 0;
    qint64 type = 0;
    qint64 operationCount = 0;
    QString operationInfo;
    qint64 status = kStatusSending;
    qint64 successCount = 0;
    qint64 failCount = 0;
    qint64 referId = 0;
    QString createTime;
};

using ZQSMSServiceModelPtr = std::shared_ptr<ZQSMSServiceModel>;
