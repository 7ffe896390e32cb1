// "分类": the institution's categories with the number of courses in each; a row opens the
// category's courses, the bottom buttons create a category or open the editing list, and an
// empty list shows a panel that offers the first category.
#pragma once

#include "framework/NoDataView.h"
#include "framework/ZQListDataViewController.h"

#include "ui/Button.h"

#include <QPointer>

// Joins overrides that describe the list to its base, such as the list data name, the arrows and
// the header height, with two buttons and a panel laid out around the table. The table, listData()
// and the refresh flag come from the base; this class reaches them through its methods.
class CourseCategoryViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseCategoryViewController");
    // The settings name that viewSettingsPlistName() returns; it is separate from kTitle, so
    // rewording the screen title must not touch it.
    static inline const QString kSettingsName = QStringLiteral("课程分类");
    static inline const QString kTitle = QStringLiteral("分类");
    static inline const QString kAddTitle = QStringLiteral("新建分类");
    static inline const QString kEditTitle = QStringLiteral("编辑分类");
    static inline const QString kEmptyText = QStringLiteral("您还没有分类，马上创建分类吧！~");
    static inline const QString kEmptyButtonTitle = QStringLiteral("+新建分类");
    static inline const QString kAddImage = QStringLiteral("ic_add_orange");
    static constexpr double kButtonHeight = 45;
    static constexpr double kHeaderHeight = 8;

    explicit CourseCategoryViewController(QObject *parent = nullptr);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    ui::TableViewCell::AccessoryType cellAccessoryType(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void addCategoryAction();
    void editCategoryAction();

    ui::Button *addCategoryButton() const { return _addCategoryButton; }
    ui::Button *editCategoryButton() const { return _editCategoryButton; }
    NoDataView *noDataView() const { return _noDataView; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    // The buttons are owned by the view they sit in; a QPointer turns null when its button goes,
    // and the layout code tests for that.
    QPointer<ui::Button> _addCategoryButton;
    QPointer<ui::Button> _editCategoryButton;
    // Null while no panel shows, which finishLoading() takes as the go-ahead to create one.
    QPointer<NoDataView> _noDataView;
};
