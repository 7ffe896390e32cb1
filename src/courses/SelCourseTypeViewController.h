// The course-type picker that course lists slide up: one row per entry of the bundle list
// "CourseType" (or "addCourseType" for type 1); a tap hands the row's index to the opener and
// asks it to close. Row 0 shows only for an institution on the white list.
#pragma once

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include "sys/Value.h"

#include <QPointer>

#include <functional>

class CustomActionSheet;

class SelCourseTypeViewController final : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kCourseTypeList = QStringLiteral("CourseType");
    static inline const QString kAddCourseTypeList = QStringLiteral("addCourseType");
    static inline const QString kTextKey = QStringLiteral("text");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static constexpr double kRowHeight = 45;
    static constexpr double kCancelHeight = 45;

    using SelectAction = std::function<void(qint64 index)>;
    using CancelAction = std::function<void()>;

    explicit SelCourseTypeViewController(QObject *parent = nullptr);

    // A picker of `type` owned by `owner`, shown as a bottom sheet `height` high at the table's
    // x, y and width: a choice calls `chosen`, then the sheet closes (as on cancel) and the
    // picker is dropped once it has. `picker` and `sheet` hold the two while they live.
    static void showSheet(QObject *owner, quint64 type, const ui::Rect &tableFrame, qint64 height,
        SelectAction chosen, QPointer<SelCourseTypeViewController> *picker,
        QPointer<CustomActionSheet> *sheet);

    // 1: "addCourseType"; any other value: "CourseType".
    quint64 type() const { return _type; }
    void setType(quint64 type) { _type = type; }
    // Read from the bundle on first use; empty when the list is missing.
    sys::ArrayPtr profiles();
    SelectAction selectAction() const { return _selectAction; }
    void setSelectAction(SelectAction action) { _selectAction = std::move(action); }
    CancelAction cancelAction() const { return _cancelAction; }
    void setCancelAction(CancelAction action) { _cancelAction = std::move(action); }
    // The cancel button: calls the cancel block.
    void cancelAction(QObject *sender);

    ui::TableView *tableView() const { return _tableView; }
    ui::Button *cancelButton() const { return _cancelButton; }

    int numberOfRowsInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;
    void willDisplayCell(
        ui::TableView *table, ui::TableViewCell *cell, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Row 0 is shown only to white-listed institutions.
    static bool firstRowShown();

    quint64 _type = 0;
    sys::ArrayPtr _profiles;
    SelectAction _selectAction;
    CancelAction _cancelAction;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _cancelButton;
};
