// All courses of one category, of every type and status, with a button that adds courses to
// the category: a course-type sheet, then the course picker of the chosen type.
#pragma once

#include "courses/CourseBaseViewController.h"
#include "courses/SelCourseTypeViewController.h"

#include "kit/CustomActionSheet.h"
#include "ui/Button.h"

#include <QPointer>

class CoursesByCategoryViewController : public CourseBaseViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CoursesByCategoryViewController");
    static inline const QString kSettingsName = QStringLiteral("全部课程");
    static inline const QString kAddCourseTitle = QStringLiteral("添加课程");
    static inline const QString kAddCourseScreen = QStringLiteral("AddCourseViewController");
    // The options a screen factory reads, and those the course picker gets.
    static inline const QString kCategoryIdOption = QStringLiteral("categoryId");
    static inline const QString kTitleOption = QStringLiteral("title");
    static inline const QString kCourseTypeOption = QStringLiteral("courseType");
    static constexpr double kAddButtonHeight = 45;
    static constexpr qint64 kTypeSheetHeight = 181;

    explicit CoursesByCategoryViewController(const QString &categoryId, QObject *parent = nullptr);
    static CoursesByCategoryViewController *initWithCategoryId(const QString &categoryId);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;

    void addCourseAction();
    // The type sheet's row: 0 picks courses of type 4, 1 of type 2; other rows nothing.
    void courseTypeSelected(qint64 index);

    QString categoryId() const { return _categoryId; }
    SelCourseTypeViewController *vcSelectCourseType() const { return _vcSelectCourseType; }
    ui::Button *addCourseButton() const { return _addCourseButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString _categoryId;
    QPointer<SelCourseTypeViewController> _vcSelectCourseType;
    QPointer<CustomActionSheet> _typeSheet;
    QPointer<ui::Button> _addCourseButton;
};
