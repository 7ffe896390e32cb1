// "选择推荐课程": the institution's courses of one type to add to the recommended courses;
// those already recommended are left out and a pick past the limit is refused.
#pragma once

#include "courses/CheckedCourseListViewController.h"

#include <QStringList>

class SelCourseViewController : public CheckedCourseListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SelCourseViewController");
    static inline const QString kTitle = QStringLiteral("选择推荐课程");
    static inline const QString kLimitFormat = QStringLiteral("最多只能推荐%ld门课程");
    static inline const QString kAddedText = QStringLiteral("添加成功");

    // `selected`: course id -> the recommended courses with that id; null when none.
    SelCourseViewController(
        const sys::DictionaryPtr &selected, qint64 courseType, QObject *parent = nullptr);
    static SelCourseViewController *initWithSelectedCourseDic(
        const sys::DictionaryPtr &selected, qint64 courseType);

    void finishLoading() override;
    void finishAction() override;

    sys::DictionaryPtr dicCourseSelected() const { return _dicCourseSelected; }
    sys::DictionaryPtr dicCourseSelect() const { return _dicCourseSelect; }
    // The picked course ids in the order they were picked.
    QStringList pickedIds() const { return _pickedIds; }
    qint64 recommendMaxCount() const { return _recommendMaxCount; }

protected:
    void viewDidLoad() override;
    [[nodiscard]] bool isCourseChecked(const QString &id) override;
    void toggleCourse(const QString &id, const sys::Value &course) override;

private:
    sys::DictionaryPtr _dicCourseSelected;
    sys::DictionaryPtr _dicCourseSelect;
    QStringList _pickedIds;
    qint64 _recommendMaxCount = 0;
};
