// One teacher of the institution as the teacher list ("service/getTeacherList.do") returns it,
// shared by the teachers screen and the recommended-teacher picker; and the row model of the
// recommended list, which no screen creates.
#pragma once

#include "sys/Model.h"
#include "sys/ValueTransformer.h"

#include <QList>
#include <QString>

#include <memory>

class AllTeacherListModel;
using AllTeacherListModelPtr = std::shared_ptr<AllTeacherListModel>;

class AllTeacherListModel : public sys::ModelOf<AllTeacherListModel> {
public:
    static const sys::FieldTable &fields();

    // A JSON number as its decimal text (no fraction, no grouping); a text stays as it is.
    static sys::ValueTransformerPtr decimalTextTransformer();
    // A JSON count of milliseconds since 1970 as the whole second at or before it.
    static sys::ValueTransformerPtr millisecondsDateTransformer();
    // The teachers of a "service/getTeacherList.do" answer, in its order (none when its
    // "list" is no array).
    static QList<std::shared_ptr<AllTeacherListModel>> listOfAnswer(const sys::Value &data);

    QString teacherId;
    QString teacherNumber;
    QString name;
    QString mobile;
    QString avatarUrl;
    QString summary;
    QString homeUrl;  // the teacher's public home page
    QString editUrl;  // the page on which the institution edits the teacher
    qint64 courseNum = 0;
    qint64 commentNum = 0;
    double createDate = 0;  // seconds since 1970
    bool isRecommend = false;
};

class RecommendTeacherListModel : public sys::ModelOf<RecommendTeacherListModel> {
public:
    static const sys::FieldTable &fields();

    QString teacherId;
    QString deleteId;
    QString name;
    QString mobile;
    QString avaterUrl;
    QString homeUrl;
    QString editUrl;
    qint64 courseNum = 0;
    qint64 relateId = 0;
    qint64 commentCount = 0;
    double createDate = 0;  // seconds since 1970
};
