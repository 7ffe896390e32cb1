// One student lead as the lead list holds it: who reached the institution through the platform,
// when and how (a 400-number call, a trial-lesson booking or a gold opportunity).
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>

class StudentSourceModel;
using StudentSourceModelPtr = std::shared_ptr<StudentSourceModel>;

class StudentSourceModel : public sys::ModelOf<StudentSourceModel> {
public:
    // Kinds of lead in "type".
    static constexpr qint64 kTypePhoneCall = 1;
    static constexpr qint64 kTypeTrialBooking = 2;
    static constexpr qint64 kTypeGoldOpportunity = 3;

    static const sys::FieldTable &fields();

    // One lead from a JSON object; keys without a field are ignored, missing keys leave the
    // field empty. Null for anything but an object, or an object whose values cannot be read.
    static StudentSourceModelPtr modelWithJson(const sys::Value &json);
    // One lead per readable object of the array, in order.
    static QList<StudentSourceModelPtr> modelsWithArray(const sys::Value &array);

    // The lead as a JSON object (what the detail screen is handed).
    sys::DictionaryPtr toJson() const;

    QString key;
    double time = 0;  // milliseconds since 1970
    QString name;
    QString mobile;
    qint64 status = 0;
    QString statusName;
    bool history = false;
    qint64 type = 0;
    QString typeName;
};
