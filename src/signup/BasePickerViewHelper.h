// Serves a bottom picker panel with one column of rows (texts, or value holders shown by their
// name) and a title, and hands the chosen row or the cancel to the screen's blocks.
#pragma once

#include "framework/ZQPickerViewBlock.h"
#include "sys/Value.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BasePickerViewHelper final : public QObject, public ZQPickerViewDelegate {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 40;

    using OkCallback = std::function<void(ZQPickerViewBlock *picker, const sys::Value &item)>;
    using CancelCallback = std::function<void(ZQPickerViewBlock *picker)>;

    explicit BasePickerViewHelper(QObject *parent = nullptr);

    ZQPickerViewBlock *pickerView() const { return _pickerView; }
    // Keeps the panel weakly and becomes its delegate.
    void setPickerView(ZQPickerViewBlock *pickerView);
    sys::ArrayPtr list() const { return _list; }
    QString title() const { return _title; }
    void setOkCallback(OkCallback callback) { _okCallback = std::move(callback); }
    void setCancelCallback(CancelCallback callback) { _cancelCallback = std::move(callback); }

    // Shows `list` with the wheel on `current` (the field's value), or on the first row when
    // the list lacks it: the panel is shared by every field, and its wheel would otherwise
    // stay where the last field left it.
    void reloadWithList(
        const sys::ArrayPtr &list, const QString &title, const sys::Value &current = sys::Value());
    // The row of `item` in `list`: a text by itself, a value holder by its id; -1 when absent.
    static int rowOfItem(const sys::ArrayPtr &list, const sys::Value &item);
    // The row's text: the item itself or its holder's name; "" for anything else.
    static QString titleOfItem(const sys::Value &item);

    QString titleForComponent(int component) override;
    int numberOfComponentsInPickerView(ui::PickerView *picker) override;
    // An empty list still shows one blank row.
    int numberOfRowsInComponent(ui::PickerView *picker, int component) override;
    double rowHeightForComponent(ui::PickerView *picker, int component) override;
    double widthForComponent(ui::PickerView *picker, int component) override;
    QString titleForRow(ui::PickerView *picker, int row, int component) override;
    ui::View *viewForRow(
        ui::PickerView *picker, int row, int component, ui::View *reusing) override;
    void onOk(ui::PickerView *picker) override;
    void onCancel(ui::PickerView *picker) override;

private:
    QPointer<ZQPickerViewBlock> _pickerView;
    sys::ArrayPtr _list;
    QString _title;
    OkCallback _okCallback;
    CancelCallback _cancelCallback;
};
