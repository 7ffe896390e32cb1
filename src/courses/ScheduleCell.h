// The card of one lesson: the coloured time block with begin and end, the lesson-type block
// (1对1 or 班课), the subject, the lecturing teacher and the lesson's state in its own colour.
// The schedule's day list, its search results and the class detail's header show it.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/Color.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class ScheduleCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ScheduleCell");
    static inline const QString kTeacherFormat = QStringLiteral("主讲老师：%@");
    static constexpr double kCellHeight = 60;
    static inline const ui::Color kOrange = ui::Color::rgb(252, 126, 35);
    static inline const ui::Color kBlue = ui::Color::rgb(63, 165, 242);
    static inline const ui::Color kGrey = ui::Color::rgb(157, 157, 157);
    static inline const ui::Color kGreen = ui::Color::rgb(10, 187, 8);

    // The style comes from the card's own layout; the identifier is the table's for reuse.
    explicit ScheduleCell(const QString &reuseIdentifier = kNibName);
    static void registerNib();

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    // "1\n对\n1" for 1, "班\n课" for 2, empty otherwise.
    static QString getCourseTypeStr(qint64 type);
    static QString getCourseStatusStr(qint64 status);
    // Grey for the ended and cancelled states, else blue for a class course, orange otherwise.
    static ui::Color getColorByStatus(qint64 status, qint64 type);

    void setCellInfo(const sys::Value &info) override;
    void updateUI();
    void setShowStyle();

    sys::Value dicCourseInfo() const { return _dicCourseInfo; }
    ui::View *bgView() const { return _bgView; }
    ui::View *timeView() const { return _timeView; }
    ui::Label *beginTimeLbl() const { return _beginTimeLbl; }
    ui::Label *endTimeLbl() const { return _endTimeLbl; }
    ui::Label *courseTypeLbl() const { return _courseTypeLbl; }
    ui::View *courseInfoView() const { return _courseInfoView; }
    ui::Label *courseNameLbl() const { return _courseNameLbl; }
    ui::Label *teacherNameLbl() const { return _teacherNameLbl; }
    ui::Label *statusLbl() const { return _statusLbl; }

protected:
    void layoutSubviews() override;

private:
    sys::Value _dicCourseInfo;
    QPointer<ui::View> _bgView;
    QPointer<ui::View> _timeView;
    QPointer<ui::Label> _beginTimeLbl;
    QPointer<ui::Label> _endTimeLbl;
    QPointer<ui::Label> _courseTypeLbl;
    QPointer<ui::View> _courseInfoView;
    QPointer<ui::Label> _courseNameLbl;
    QPointer<ui::Label> _teacherNameLbl;
    QPointer<ui::Label> _statusLbl;
};
