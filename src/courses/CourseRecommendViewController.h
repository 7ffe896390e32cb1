// "推荐课程": the courses the institution's public home page recommends, in its order: remove
// one, move one up or down and save the order with "完成", open a course's page, and add
// courses of a chosen type through the pick list up to the limit.
#pragma once

#include "courses/SelCourseTypeViewController.h"

#include "framework/RecommendListViewController.h"
#include "kit/CustomActionSheet.h"

#include <QPointer>

class CourseRecommendViewController : public RecommendListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseRecommendViewController");
    static inline const QString kSettingsName = QStringLiteral("推荐课程");
    static inline const QString kTitle = QStringLiteral("推荐课程");
    static inline const QString kAddButtonTitle = QStringLiteral("添加推荐课程");
    static inline const QString kEmptyText
        = QStringLiteral("您还没有推荐课程至机构主页，马上推荐吧！~");
    static inline const QString kEmptyButtonTitle = QStringLiteral("+推荐课程");
    static inline const QString kRemoveTitle = QStringLiteral("移除");
    static inline const QString kUpTitle = QStringLiteral("上移");
    static inline const QString kDownTitle = QStringLiteral("下移");
    static inline const QString kDeletingText = QStringLiteral("删除中");
    static constexpr qint64 kTypeSheetHeight = 271;

    explicit CourseRecommendViewController(QObject *parent = nullptr);
    ~CourseRecommendViewController() override;

    // The course type the picker's row stands for: 4, 2, 3, 13 for rows 0 to 3; 0 otherwise.
    static qint64 courseTypeOfRow(qint64 row);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void recommendCourse();
    void addRecommendation() override { recommendCourse(); }
    // The type sheet's row: the pick list of that type's courses.
    void courseTypeSelected(qint64 row);
    void hideRecommondBtn(bool hide) { hideRecommendButton(hide); }

    SelCourseTypeViewController *vcSelectCourseType() const { return _vcSelectCourseType; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<SelCourseTypeViewController> _vcSelectCourseType;
    QPointer<CustomActionSheet> _typeSheet;
    // The selected courses captured when the type sheet opened.
    sys::DictionaryPtr _selectedCourses;
};
