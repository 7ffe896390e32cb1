// The institution's course and teacher settings as "app/vexil/auth.do" answers them: whether it
// is on the white list, and the web pages where teachers and courses are listed, added and
// edited. Numbers may arrive as numeric text.
#pragma once

#include "sys/Model.h"
#include "sys/Value.h"

#include <QString>

#include <memory>

class TeacherCourseInfoModel;
using TeacherCourseInfoModelPtr = std::shared_ptr<TeacherCourseInfoModel>;

class TeacherCourseInfoModel : public sys::ModelOf<TeacherCourseInfoModel> {
public:
    static const sys::FieldTable &fields();
    // The answer's data mapped through the IM adapter; nullptr when it cannot be mapped.
    static TeacherCourseInfoModelPtr fromAnswer(const sys::Value &data);

    bool isInWhiteList = false;
    qint64 teacherCount = 0;
    qint64 courseCount = 0;
    QString teacherUrl;
    QString courseUrl;
    QString teacherEditUrl;
    QString courseEditUrl;
    QString courseQRs;
};
