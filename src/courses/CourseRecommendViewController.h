// "推荐课程": the courses the institution's public home page recommends, in its order: remove
// one, move one up or down and save the order with "完成", open a course's page, and add
// courses of a chosen type through the pick list up to the limit.
#pragma once

#include "courses/ReorderableListViewController.h"
#include "courses/SelCourseTypeViewController.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/NoDataView.h"
#include "kit/CustomActionSheet.h"

#include "ui/Button.h"

#include <QPointer>

class ZQObjectButton;

class CourseRecommendViewController : public ReorderableListViewController {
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
    static inline const QString kSortedText = QStringLiteral("排序成功");
    static inline const QString kAddImage = QStringLiteral("ic_add_orange.png");
    static constexpr double kAddButtonHeight = 45;
    static constexpr qint64 kTypeSheetHeight = 271;
    // The hints of this screen sit this much higher than the usual hint position.
    static constexpr double kHintYOffset = -150;

    explicit CourseRecommendViewController(QObject *parent = nullptr);
    ~CourseRecommendViewController() override;

    // The course type the picker's row stands for: 4, 2, 3, 13 for rows 0 to 3; 0 otherwise.
    static qint64 courseTypeOfRow(qint64 row);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void recommendCourse();
    // The type sheet's row: the pick list of that type's courses.
    void courseTypeSelected(qint64 row);
    void delAction(ZQObjectButton *sender);
    void finishAction() override;
    void hideRecommondBtn(bool hide);

    ui::Button *recommendButton() const { return _recommendButton; }
    NoDataView *noDataView() const { return _noDataView; }
    SelCourseTypeViewController *vcSelectCourseType() const { return _vcSelectCourseType; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    // The rows as they stand, editable in place.
    sys::ArrayPtr rows();

    QPointer<ui::Button> _recommendButton;
    QPointer<NoDataView> _noDataView;
    QPointer<SelCourseTypeViewController> _vcSelectCourseType;
    QPointer<CustomActionSheet> _typeSheet;
    // The selected courses captured when the type sheet opened.
    sys::DictionaryPtr _selectedCourses;
};
