// "请选择课程": the institution's courses of one type with check marks; "完成" files every
// checked course under one category in a single request.
#pragma once

#include "framework/ZQListDataViewController.h"

class AddCourseViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("AddCourseViewController");
    static inline const QString kSettingsName = QStringLiteral("全部课程");
    static inline const QString kTitle = QStringLiteral("请选择课程");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kAddedHint = QStringLiteral("添加课程成功");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static constexpr double kRowHeight = 110;
    static constexpr double kHintYOffset = -150;

    AddCourseViewController(
        const QString &categoryId, qint64 courseType, QObject *parent = nullptr);
    static AddCourseViewController *initWithCategoryId(
        const QString &categoryId, qint64 courseType);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void finishAction();

    QString toCategoryId() const { return _toCategoryId; }
    qint64 toCourseType() const { return _toCourseType; }
    // Course id (text) -> the checked course.
    sys::DictionaryPtr dicCourseSelected();

protected:
    void viewDidLoad() override;

private:
    QString _toCategoryId;
    qint64 _toCourseType = 0;
    sys::DictionaryPtr _dicCourseSelected;
};
