// The filter bar that the two money lists share: a teacher button and a period button over the
// list, the teacher picker and the period picker laid over the list below the bar (one at a
// time, with a fade), the custom-range screen pushed for the period picker's custom row, and
// the custom days shown on the period button. It keeps the confirmed filter and hands every
// confirmed change to the host, which refreshes its list with it.
#pragma once

#include "wallet/SelectContactViewController.h"
#include "wallet/SelectDateViewController.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

class RecordFilterController final : public QObject {
    Q_OBJECT
public:
    static inline const QString kCustomTitle = QStringLiteral("自选日期");
    static constexpr double kBarHeight = 45;

    struct Style {
        ui::Color normal;  // button titles and custom days while no picker is open
        ui::Color highlight;  // the button of the open picker
        double pickerGap = 0;  // between the bar's bottom and the pickers' top
        // A tap on the button of the picker already open does nothing.
        bool ignoreTapOnOpenPicker = true;
    };
    // (teacher id, first day, last day): the filter confirmed; empty texts for no filter.
    using FilterChanged
        = std::function<void(const QString &teacherId, const QString &begin, const QString &end)>;

    // Adds the bar to the host's view (which it loads) at its top.
    RecordFilterController(ui::ViewController *host, const Style &style);

    void setFilterChanged(FilterChanged changed) { _filterChanged = std::move(changed); }
    // Lays the bar out across the host's view.
    void layoutBar(double width);

    ui::View *filtView() const { return _filtView; }
    ui::Button *teacherBtn() const { return _teacherBtn; }
    ui::Button *dateBtn() const { return _dateBtn; }
    ui::View *customDateView() const { return _customDateView; }
    ui::Label *customLeftLabel() const { return _customLeftLabel; }
    ui::Label *customRightLabel() const { return _customRightLabel; }
    // Made on first use.
    SelectContactViewController *vcTeacher() const { return _vcTeacher; }
    SelectDateViewController *vcDate() const { return _vcDate; }

    const QString &teacherId() const { return _teacherId; }
    const QString &beginDate() const { return _beginDate; }
    const QString &endDate() const { return _endDate; }

    void teacherBtnAction();
    void dateBtnAction();
    // hide: the period title on the button and no custom days; else the custom days in
    // `color` in place of the title.
    void showCustomDate(bool hide, const ui::Color &color);

private:
    SelectContactViewController *teacherPicker();
    SelectDateViewController *datePicker();
    void addPicker(RecordPickerViewController *picker);
    void setTitleColors(const ui::Color &teacher, const ui::Color &date);
    void showConfirmedTitles();
    void closeWithTitles(RecordPickerViewController *picker);
    void teacherConfirmed(const QString &teacherId);
    void dateConfirmed(const QString &begin, const QString &end);
    void openCustomDate();
    void makeCustomDateView();
    bool periodIsCustom();

    QPointer<ui::ViewController> _host;
    Style _style;
    FilterChanged _filterChanged;
    QPointer<ui::View> _filtView;
    QPointer<ui::Button> _teacherBtn;
    QPointer<ui::Button> _dateBtn;
    QPointer<ui::View> _customDateView;
    QPointer<ui::Label> _customLeftLabel;
    QPointer<ui::Label> _customRightLabel;
    QPointer<SelectContactViewController> _vcTeacher;
    QPointer<SelectDateViewController> _vcDate;
    QString _teacherId = QString("");
    QString _beginDate = QString("");
    QString _endDate = QString("");
};
