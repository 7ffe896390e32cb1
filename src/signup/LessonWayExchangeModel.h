// The lesson ways of a one-to-one course: the server's codes, their type values and names.
#pragma once

#include <QString>

class LessonWayExchangeModel final {
public:
    LessonWayExchangeModel() = delete;

    static constexpr quint64 kDiscussType = 1;
    static constexpr quint64 kOnlineType = 2;
    static constexpr quint64 kStudentType = 4;
    static constexpr quint64 kTeacherType = 8;

    // "discuss" 1, "online" 2, "student" 4, "teacher" 8; any other code (or none) 1.
    static quint64 lessonWayTypeWithString(const QString &code);
    // 2 在线授课, 4 学生上门, 8 老师上门; every other value 协商地点.
    static QString lessonNameWithLessonType(quint64 type);
    static QString lessonNameWithString(const QString &code);
};
