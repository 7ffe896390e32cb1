/*
 * Turns a lesson way's code into its type value, and a type value into its Chinese name; the name
 * for a code chains the two lookups.
 */
#include "signup/LessonWayExchangeModel.h"

quint64 LessonWayExchangeModel::lessonWayTypeWithString(const QString &code)
{
    if (code == QLatin1String("online"))
        return kOnlineType;
    if (code == QLatin1String("student"))
        return kStudentType;
    if (code == QLatin1String("teacher"))
        return kTeacherType;
    return kDiscussType;
}

QString LessonWayExchangeModel::lessonNameWithLessonType(quint64 type)
{
    // Only a whole value matches: the types are powers of two, but a combination such as 2 | 4 = 6
    // takes the default name.
    switch (type) {
    case kOnlineType:
        return QStringLiteral("在线授课");
    case kStudentType:
        return QStringLiteral("学生上门");
    case kTeacherType:
        return QStringLiteral("老师上门");
    default:
        return QStringLiteral("协商地点");
    }
}

QString LessonWayExchangeModel::lessonNameWithString(const QString &code)
{
    return lessonNameWithLessonType(lessonWayTypeWithString(code));
}
