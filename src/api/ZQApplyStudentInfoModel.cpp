/*
 * Turns the sign-up list's array into student models. initWithNSArrayDic passes each dictionary to
 * the IM adapter, which is given the model class whose field table names the keys, and collects
 * the results in order. Unreadable elements are logged and left out, so the result can be shorter
 * than the input.
 */
#include "api/ZQApplyStudentInfoModel.h"

#include "common/IMJSONAdapter.h"
#include "sys/Error.h"
#include "sys/Logger.h"

const sys::FieldTable &ZQApplyStudentInfoModel::fields()
{
    using M = ZQApplyStudentInfoModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQApplyStudentInfoModel"),
            {
                sys::field("studentName", &M::studentName).json("studentName"),
                sys::field("mobile", &M::mobile).json("mobile"),
                sys::field("signTime", &M::signTime).json("signTime"),
                sys::field("totalPrice", &M::totalPrice).json("totalPrice"),
                sys::field("totalClassCount", &M::totalClassCount).json("totalClassCount"),
                sys::field("studentNumber", &M::studentNumber).json("studentNumber"),
                sys::field("key", &M::key).json("key"),
            });
    return table;
}

QList<ZQApplyStudentInfoModelPtr> ZQApplyStudentInfoModel::initWithNSArrayDic(
    const sys::Value &array)
{
    QList<ZQApplyStudentInfoModelPtr> students;
    const sys::ArrayPtr items = array.array();
    // Callers get an empty list here, the same as for an array with no readable student.
    if (!items)
        return students;
    // Element by element: one student the app cannot read must not hide the others.
    for (const sys::Value &item : items->items()) {
        // Declared inside the loop so that an earlier student's error cannot show up in a later
        // warning.
        sys::Error error;
        // An element that is no dictionary never reaches the adapter, so its warning carries an
        // untouched error.
        ZQApplyStudentInfoModelPtr student = item.dictionary()
            ? IMJSONAdapter::modelOfClass<ZQApplyStudentInfoModel>(item, &error)
            : nullptr;
        if (student)
            students.append(student);
        else
            sys::logWarning(
                "api", "a signed-up student the app cannot read: %@", error.description());
    }
    return students;
}
