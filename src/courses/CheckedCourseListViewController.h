// The base of the course pickers: the institution's courses of one type as rows with a check
// mark at the left, no action bar and no arrow; a tap checks or unchecks a course and "完成"
// hands in what is checked. What a check means and what "完成" sends are the picker's own.
#pragma once

#include "framework/ZQListDataViewController.h"

class CourseAllList;

class CheckedCourseListViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kSettingsName = QStringLiteral("全部课程");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static constexpr double kRowHeight = 110;
    static constexpr double kHintYOffset = -150;

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    virtual void finishAction() = 0;

    qint64 courseType() const { return _courseType; }

protected:
    CheckedCourseListViewController(const QString &title, qint64 courseType, QObject *parent);

    void viewDidLoad() override;

    // A course's id as text ("" when missing): the key of the checks.
    static QString courseId(const sys::Value &course);
    // The list asked for, once the view is loaded.
    CourseAllList *courseList();
    [[nodiscard]] virtual bool isCourseChecked(const QString &id) = 0;
    // A tap on the course's row: checks or unchecks it (or refuses); the row then shows
    // `isCourseChecked`.
    virtual void toggleCourse(const QString &id, const sys::Value &course) = 0;

private:
    QString _title;
    qint64 _courseType = 0;
};
