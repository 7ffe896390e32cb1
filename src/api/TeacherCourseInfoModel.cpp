/*
 * Maps the answer's dictionary onto a typed model. The table ties each member to its JSON key,
 * some of them shorter than the member's name, such as "tCount" for teacherCount, and fromAnswer
 * hands the data to the IM adapter to build the model.
 */
#include "api/TeacherCourseInfoModel.h"

#include "common/IMJSONAdapter.h"

const sys::FieldTable &TeacherCourseInfoModel::fields()
{
    using M = TeacherCourseInfoModel;
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("TeacherCourseInfoModel"),
            {
                sys::field("isInWhiteList", &M::isInWhiteList).json("auth"),
                sys::field("teacherCount", &M::teacherCount).json("tCount"),
                sys::field("courseCount", &M::courseCount).json("cCount"),
                sys::field("teacherUrl", &M::teacherUrl).json("teacherUrl"),
                sys::field("courseUrl", &M::courseUrl).json("courseUrl"),
                sys::field("teacherEditUrl", &M::teacherEditUrl).json("teacherEditUrl"),
                sys::field("courseEditUrl", &M::courseEditUrl).json("courseEditUrl"),
                sys::field("courseQRs", &M::courseQRs).json("courseQRs"),
            });
    return table;
}

TeacherCourseInfoModelPtr TeacherCourseInfoModel::fromAnswer(const sys::Value &data)
{
    if (!data.isDictionary())
        return nullptr;
    return IMJSONAdapter::modelOfClass<TeacherCourseInfoModel>(data);
}
