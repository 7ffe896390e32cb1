// One lesson of a class course on one day: the lesson's card and the class size on top, the
// students of the class below; a student opens the lesson's order page.
#pragma once

#include "courses/ScheduleCell.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include "ui/Label.h"

#include <QPointer>

class ClassDetailViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ClassDetailViewController");
    static inline const QString kSettingsName = QStringLiteral("班课详情");
    static inline const QString kTitle = QStringLiteral("班课详情");
    static inline const QString kClassSizeFormat = QStringLiteral("班级人数  %d人");
    // Option keys of the opener's arguments when the screen is made by name.
    static inline const QString kCourseInfoOption = QStringLiteral("dicCourseInfo");
    static inline const QString kDateOption = QStringLiteral("selDateStr");
    // The card (15 from the top, 60 high) and the class size line below it (21 high): a header
    // of 85 would leave the line's lower part under the first student.
    static constexpr double kHeaderHeight = 96;

    explicit ClassDetailViewController(QObject *parent = nullptr);
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();

    sys::Value dicCourseInfo() const { return _dicCourseInfo; }
    void setDicCourseInfo(const sys::Value &info) { _dicCourseInfo = info; }
    QString selDateStr() const { return _selDateStr; }
    void setSelDateStr(const QString &dateStr) { _selDateStr = dateStr; }
    ui::Label *studentNumLbl() const { return _studentNumLbl; }
    ScheduleCell *courseCard() const { return _courseCard; }

    QString listDataClassName() const override;
    QString viewSettingsPlistName() const override { return kSettingsName; }
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    ui::TableViewCell::AccessoryType cellAccessoryType(const ui::IndexPath &ip) override;
    double heightForFooterInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;

private:
    sys::Value _dicCourseInfo;
    QString _selDateStr;
    QPointer<ui::Label> _studentNumLbl;
    QPointer<ScheduleCell> _courseCard;
};
