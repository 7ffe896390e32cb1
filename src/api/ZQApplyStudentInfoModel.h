// One student signed up for a class course, as the class-course sign-up list gets it: name,
// mobile, sign-up time, total price, lesson hours bought, account number and call-back key.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QList>
#include <QString>

#include <memory>

class ZQApplyStudentInfoModel;
using ZQApplyStudentInfoModelPtr = std::shared_ptr<ZQApplyStudentInfoModel>;

class ZQApplyStudentInfoModel : public sys::ModelOf<ZQApplyStudentInfoModel> {
public:
    static const sys::FieldTable &fields();

    // One model per readable object of the list's "studentList", in order; anything but an
    // array gives none.
    static QList<ZQApplyStudentInfoModelPtr> initWithNSArrayDic(const sys::Value &array);

    QString studentName;
    QString mobile;
    QString signTime;
    QString totalPrice;  // yuan, shown as sent
    qint64 totalClassCount = 0;
    qint64 studentNumber = 0;  // the chat peer's user number
    QString key;  // the call-back key
};
