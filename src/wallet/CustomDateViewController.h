// "自定义日期": a start day and an end day picked on date wheels (no day after today); OK hands
// them back unless the start comes after the end.
#pragma once

// TextFieldCell.h's field keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/BaseViewController.h"
#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"

#include "sys/DateTime.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>

namespace ui {
class DatePicker;
}

// The owner sets an action, shows the page and reads both days through the getters when the action
// runs, since the action gets no arguments. As moc requires, the QObject base comes first.
class CustomDateViewController final : public BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("自定义日期");
    static inline const QString kStartLabel = QStringLiteral("起始日期:");
    static inline const QString kEndLabel = QStringLiteral("结束日期:");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static inline const QString kStartAfterEnd = QStringLiteral("起始日期大于结束日期");
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 10;

    explicit CustomDateViewController(QObject *parent = nullptr);

    // Text in the form "yyyy-MM-dd", empty until viewDidLoad() has built the rows. The reference
    // follows later picks, so copy the string to keep a day.
    const QString &beginDateString() const { return _beginDateString; }
    const QString &endDateString() const { return _endDateString; }
    // Replaces any earlier action. With an empty function, OK still checks the order of the days
    // but then does nothing. okBtnAction() does not close the page, so that is left to the action.
    void setClickCustomOkBtnAction(std::function<void()> action)
    {
        _clickCustomOkBtnAction = std::move(action);
    }
    ui::TableView *tableView() const { return _tableView; }
    ui::Button *okBtn() const { return _okBtn; }
    // The start (row 0) and end (row 1) rows.
    TextFieldCell *dateCell(int row) const { return row == 0 ? _beginCell : _endCell; }

    void beginDateChange(ui::DatePicker *picker);
    void endDateChange(ui::DatePicker *picker);
    void okBtnAction();

    // The count is tied to the two cells in cellForRowAtIndexPath() and to the 2 * kRowHeight in
    // the layout. As scrolling is off, an extra row would be cut off unless both are changed.
    int numberOfRowsInSection(ui::TableView *, int) override { return 2; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    TextFieldCell *makeDateCell(bool start);
    sys::DateFormatter &formater();

    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _okBtn;
    QPointer<TextFieldCell> _beginCell;
    QPointer<TextFieldCell> _endCell;
    // Written by the change handlers and, while still empty, by makeDateCell(). These strings, not
    // the pickers, are what OK compares.
    QString _beginDateString;
    QString _endDateString;
    // Null until formater() is first called, so go through that method and not through this
    // pointer.
    std::unique_ptr<sys::DateFormatter> _formater;
    std::function<void()> _clickCustomOkBtnAction;
};
