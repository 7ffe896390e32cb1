// "请选择课程": the institution's courses of one type with check marks; "完成" files every
// checked course under one category in a single request.
#pragma once

#include "courses/CheckedCourseListViewController.h"

class AddCourseViewController : public CheckedCourseListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("AddCourseViewController");
    static inline const QString kTitle = QStringLiteral("请选择课程");
    static inline const QString kAddedHint = QStringLiteral("添加课程成功");

    AddCourseViewController(
        const QString &categoryId, qint64 courseType, QObject *parent = nullptr);
    static AddCourseViewController *initWithCategoryId(
        const QString &categoryId, qint64 courseType);

    void finishAction() override;

    QString toCategoryId() const { return _toCategoryId; }
    qint64 toCourseType() const { return courseType(); }
    // Course id (text) -> the checked course.
    sys::DictionaryPtr dicCourseSelected();

protected:
    void viewDidLoad() override;
    [[nodiscard]] bool isCourseChecked(const QString &id) override;
    void toggleCourse(const QString &id, const sys::Value &course) override;

private:
    QString _toCategoryId;
    sys::DictionaryPtr _dicCourseSelected;
};
