// "编辑分类": the categories in their order, each with delete, rename, move up and move down.
// A delete is sent at once; moves are kept until "完成" sends the whole order.
#pragma once

#include "framework/ReorderableListViewController.h"

#include <QPointer>

class ZQObjectButton;

class EditCategoryViewController : public ReorderableListViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("EditCategoryViewController");
    static inline const QString kSettingsName = QStringLiteral("编辑分类");
    static inline const QString kTitle = QStringLiteral("编辑分类");
    static inline const QString kDelCaption = QStringLiteral("删除分类");
    static inline const QString kEditCaption = QStringLiteral("编辑分类");
    static inline const QString kUpCaption = QStringLiteral("上移");
    static inline const QString kDownCaption = QStringLiteral("下移");
    static inline const QString kDelAlertTitle = QStringLiteral("确认要删除该分类？");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kDelTitle = QStringLiteral("删除");
    static inline const QString kSavedHint = QStringLiteral("分类保存成功");
    static constexpr double kHeaderHeight = 30;
    static constexpr double kHintYOffset = -150;

    explicit EditCategoryViewController(QObject *parent = nullptr);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

    void delAction(ZQObjectButton *sender);
    void editAction(ZQObjectButton *sender);
    void finishAction() override;
    // The category ids in the list's order, joined by ",".
    QString orderedIds();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    void deleteCategory(const QString &categoryId);
};
