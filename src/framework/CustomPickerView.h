// A bottom picker over a whole screen: it dims the screen and slides a bar (取消 / 确认) and a
// 216-point picker in from the bottom edge; a tap on the dimmed area cancels.
#pragma once

#include "ui/PickerView.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

namespace ui {
class ViewController;
}

class CustomPickerView;

// The screen's side: the picker's rows and the two buttons. Both calls receive the picker view
// itself.
class CustomPickerViewDelegate : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    virtual void custonPickerViewDoneBtnpressed(CustomPickerView *picker) { Q_UNUSED(picker); }
    // 取消 or the dimmed area.
    virtual void custonPickerViewCancleBtnpressed(CustomPickerView *picker) { Q_UNUSED(picker); }
};

class CustomPickerView : public ui::View {
    Q_OBJECT
public:
    static constexpr double kPickerHeight = 216;
    static constexpr double kDefaultDuration = 0.25;
    static constexpr double kDefaultBarHeight = 44;

    // Covers the screen's view, adds itself to it and waits below its bottom edge; without a
    // tool view the default bar is made.
    CustomPickerView(ui::ViewController *target, ui::View *customToolView, double duration);
    CustomPickerView(ui::ViewController *target, ui::View *customToolView);
    explicit CustomPickerView(ui::ViewController *target);

    double duration() const { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    ui::View *toolView() const { return _toolView; }
    ui::View *backgroundView() const { return _backgroundView; }
    ui::PickerView *pickerView() const { return _pickerView; }
    CustomPickerViewDelegate *delegate() const { return _delegate.get(); }
    // Also the picker's data source and delegate.
    void setDelegate(CustomPickerViewDelegate *delegate);
    // Kept for the screen; the view does nothing with it.
    int selectIndex() const { return _selectIndex; }
    void setSelectIndex(int index) { _selectIndex = index; }
    // The view and its picker share the tag, so the delegate can tell pickers apart.
    void setTag(int tag);

    void setDefaultToolView();
    void show();
    // Slides out and removes (and later deletes) the view when the slide has finished.
    void dismiss();
    void doneBtnPressed();
    void cancleBtnPressed();
    void tapGest();

private:
    double _duration = kDefaultDuration;
    QPointer<ui::View> _toolView;
    QPointer<ui::View> _backgroundView;
    QPointer<ui::PickerView> _pickerView;
    ui::WeakDelegate<CustomPickerViewDelegate> _delegate;
    int _selectIndex = 0;
};
