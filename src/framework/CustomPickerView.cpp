/*
 * Lays a dimming layer, a bar and a picker over a view controller's view and slides them between a
 * place below the bottom edge and their shown place. The constructor attaches everything out of
 * sight, so show() has to follow. Both buttons and a tap on the dimmed layer tell the delegate
 * first and then run dismiss(), which ends by deleting the view; an instance therefore serves for
 * one showing.
 */
#include "framework/CustomPickerView.h"

#include "framework/UIImageutils.h"

#include "ui/Animation.h"
#include "ui/Gesture.h"
#include "ui/NavigationItem.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

CustomPickerView::CustomPickerView(
    ui::ViewController *target, ui::View *customToolView, double duration)
    : ui::View(target->view()->bounds()), _duration(duration), _toolView(customToolView)
{
    ui::View *screen = target->view();
    const double w = width();
    const double h = height();
    setBackgroundColor(ui::Color::clear());

    _backgroundView = new ui::View(bounds(), this);
    _backgroundView->setBackgroundColor(ui::Color::white(0, 0.3));
    // show() raises this to 1; the dimming stays partial because the colour itself has an alpha of
    // 0.3.
    _backgroundView->setAlpha(0);
    auto *tap = new ui::TapGesture(_backgroundView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { tapGest(); });
    _backgroundView->addGestureRecognizer(tap);

    screen->addSubview(this);

    if (!_toolView)
        setDefaultToolView();
    // Whatever y the bar came with, it is replaced by the bottom edge; x, width and height are
    // kept, so a custom bar must arrive with its size set.
    const ui::Rect bar = _toolView->frame();
    _toolView->setFrame(ui::Rect(bar.x(), h, bar.width(), bar.height()));
    addSubview(_toolView);

    _pickerView = new ui::PickerView(ui::Rect(0, h, w, kPickerHeight), this);
    _pickerView->setBackgroundColor(ui::Color::whiteColor());
}

CustomPickerView::CustomPickerView(ui::ViewController *target, ui::View *customToolView)
    : CustomPickerView(target, customToolView, kDefaultDuration)
{ }

CustomPickerView::CustomPickerView(ui::ViewController *target)
    : CustomPickerView(target, nullptr, kDefaultDuration)
{ }

void CustomPickerView::setDelegate(CustomPickerViewDelegate *delegate)
{
    // The picker asks the delegate for rows directly; the reference kept here serves the two
    // button calls.
    _delegate = delegate;
    _pickerView->setDelegate(delegate);
    _pickerView->setDataSource(delegate);
}

void CustomPickerView::setTag(int tag)
{
    // The qualified call is needed because this method hides the base one; unqualified, it would
    // call itself.
    ui::View::setTag(tag);
    _pickerView->setTag(tag);
}

void CustomPickerView::setDefaultToolView()
{
    const double w = width();
    const double h = height();
    auto *bar
        = new ui::Toolbar(ui::Rect(0, h - kPickerHeight - kDefaultBarHeight, w, kDefaultBarHeight));
    bar->setBackgroundImage(
        UIImageutils::buttonImageFromColor(ui::Color::whiteColor(), ui::Rect(0, 0, 10, 10)),
        ui::Toolbar::BarPosition::Any);
    bar->setBarStyle(ui::Toolbar::BarStyle::Default);
    auto *cancel
        = new ui::BarButtonItem(QStringLiteral("取消"), ui::BarButtonItem::Style::Bordered, bar);
    cancel->setAction(this, [this](ui::BarButtonItem *) { cancleBtnPressed(); });
    auto *space = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::FlexibleSpace, bar);
    auto *done = new ui::BarButtonItem(QStringLiteral("确认"), ui::BarButtonItem::Style::Done, bar);
    done->setAction(this, [this](ui::BarButtonItem *) { doneBtnPressed(); });
    bar->setItems({cancel, space, space, done});
    _toolView = bar;
}

void CustomPickerView::show()
{
    const double w = width();
    const double h = height();
    ui::animate(this, _duration, [this, w, h] {
        _backgroundView->setAlpha(1);
        const ui::Rect bar = _toolView->frame();
        // The bar sits right on top of the picker: in a view 600 high, the picker moves to 384 and
        // a bar of 44 to 340.
        _toolView->setFrame(
            ui::Rect(bar.x(), h - kPickerHeight - bar.height(), bar.width(), bar.height()));
        _pickerView->setFrame(ui::Rect(0, h - kPickerHeight, w, kPickerHeight));
    });
}

void CustomPickerView::dismiss()
{
    const double w = width();
    const double h = height();
    ui::animate(
        this, _duration,
        [this, w, h] {
            const ui::Rect bar = _toolView->frame();
            _toolView->setFrame(ui::Rect(bar.x(), h, bar.width(), bar.height()));
            _pickerView->setFrame(ui::Rect(0, h, w, kPickerHeight));
            _backgroundView->setAlpha(0);
        },
        [this](bool) {
            // Made per use: once out of sight it is done with.
            removeFromSuperview();
            // Deferred deletion lets this completion return before the object goes away.
            deleteLater();
        });
}

void CustomPickerView::doneBtnPressed()
{
    // The delegate may delete this view during the call; the guarded pointer then turns null and
    // dismiss() is skipped.
    QPointer<CustomPickerView> self(this);
    if (_delegate)
        _delegate->custonPickerViewDoneBtnpressed(this);
    if (self)
        dismiss();
}

void CustomPickerView::cancleBtnPressed()
{
    // Guarded for the same reason as in doneBtnPressed(), since the delegate's code runs before
    // the slide.
    QPointer<CustomPickerView> self(this);
    if (_delegate)
        _delegate->custonPickerViewCancleBtnpressed(this);
    if (self)
        dismiss();
}

void CustomPickerView::tapGest()
{
    cancleBtnPressed();
}
