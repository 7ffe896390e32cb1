// "选择推荐课程": the institution's courses of one type to add to the recommended courses;
// those already recommended are left out and a pick past the limit is refused.
#pragma once

#include "framework/ZQListDataViewController.h"

#include <QStringList>

class SelCourseViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SelCourseViewController");
    static inline const QString kSettingsName = QStringLiteral("全部课程");
    static inline const QString kTitle = QStringLiteral("选择推荐课程");
    static inline const QString kDoneTitle = QStringLiteral("完成");
    static inline const QString kLimitFormat = QStringLiteral("最多只能推荐%ld门课程");
    static inline const QString kAddedText = QStringLiteral("添加成功");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static inline const QString kSelectImage = QStringLiteral("ic_select");
    static constexpr double kRowHeight = 110;
    static constexpr double kHintYOffset = -150;

    // `selected`: course id -> the recommended courses with that id; null when none.
    SelCourseViewController(
        const sys::DictionaryPtr &selected, qint64 courseType, QObject *parent = nullptr);
    static SelCourseViewController *initWithSelectedCourseDic(
        const sys::DictionaryPtr &selected, qint64 courseType);

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    void finishLoading() override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

    void finishAction();

    sys::DictionaryPtr dicCourseSelected() const { return _dicCourseSelected; }
    sys::DictionaryPtr dicCourseSelect() const { return _dicCourseSelect; }
    // The picked course ids in the order they were picked.
    QStringList pickedIds() const { return _pickedIds; }
    qint64 courseType() const { return _courseType; }
    qint64 recommendMaxCount() const { return _recommendMaxCount; }

protected:
    void viewDidLoad() override;

private:
    sys::DictionaryPtr _dicCourseSelected;
    sys::DictionaryPtr _dicCourseSelect;
    QStringList _pickedIds;
    qint64 _courseType = 0;
    qint64 _recommendMaxCount = 0;
};
