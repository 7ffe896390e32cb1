/*
 * Runs a filter bar of two buttons and the picker behind each of them. A tap gets its picker, made
 * on first use and laid out hidden below the bar, fades it in and hides the other one. Confirming
 * stores the choice, resets titles and colors and calls the host's block with teacher id, first
 * day and last day; cancelling leaves the stored filter alone. The blocks given to the pickers
 * hold this object through a QPointer, so one that fires after its destruction does nothing.
 */
#include "wallet/RecordFilterController.h"

#include "wallet/CustomDateViewController.h"
#include "wallet/SelectContactViewController.h"
#include "wallet/SelectDateViewController.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"

#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace {
const ui::Color kRecordFilterCustomText = ui::Color::rgb(109, 109, 109);
constexpr double kRecordFilterDivider = 0.5;

// The backgrounds are one-color images because they are set per control state: white at rest, gray
// while pressed.
ui::Button *recordFilterButton(const QString &title, const ui::Color &color, ui::View *bar)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, bar);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setBackgroundImage(UIImageutils::imageWithColor(ui::Color::whiteColor()));
    button->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()), ui::Control::kHighlighted);
    return button;
}
}  // namespace

// The host is also the QObject parent, so it owns this object. The bar and its buttons have empty
// frames until layoutBar is called.
RecordFilterController::RecordFilterController(ui::ViewController *host, const Style &style)
    : QObject(host), _host(host), _style(style)
{
    _filtView = new ui::View(ui::Rect(), host->view());
    _filtView->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    _teacherBtn = recordFilterButton(
        SelectContactViewController::kAllTeachersTitle, style.normal, _filtView);
    _teacherBtn->addTarget(
        this, [this](ui::Control *) { teacherBtnAction(); }, ui::Control::kTouchUpInside);
    _dateBtn = recordFilterButton(SelectDateViewController::kAllTimeTitle, style.normal, _filtView);
    _dateBtn->addTarget(
        this, [this](ui::Control *) { dateBtnAction(); }, ui::Control::kTouchUpInside);
}

void RecordFilterController::layoutBar(double width)
{
    _filtView->setFrame(ui::Rect(0, 0, width, kBarHeight));
    // The gray of the bar shows through wherever the buttons leave it free, and so draws the
    // dividers. With a width of 375 each button is 187.25 wide, the second starts at 187.75, and
    // the free 0.5 between them is the vertical line; the buttons also end 0.5 above the bar's
    // bottom.
    const double half = (width - kRecordFilterDivider) / 2;
    _teacherBtn->setFrame(ui::Rect(0, 0, half, kBarHeight - kRecordFilterDivider));
    _dateBtn->setFrame(
        ui::Rect(half + kRecordFilterDivider, 0, half, kBarHeight - kRecordFilterDivider));
}

// Adds a picker as a child of the host, in the usual containment order: child first, then its
// view, and didMoveToParentViewController last.
void RecordFilterController::addPicker(RecordPickerViewController *picker)
{
    ui::View *hostView = _host->view();
    _host->addChildViewController(picker);
    ui::View *pickerView = picker->view();
    // Hidden from the start, because a picker can be made without being opened: teacherBtnAction
    // makes the period picker too, and dateConfirmed may make the teacher picker.
    pickerView->setHidden(true);
    hostView->addSubview(pickerView);
    ui::View *bar = _filtView;
    const double gap = _style.pickerGap;
    // The constraints tie the picker to the host's view and the bar, so its view must already be
    // in the host's view. With the bar 45 high and a gap of 10 the picker starts at 55 and reaches
    // down to the host's bottom.
    pickerView->makeConstraints([hostView, bar, gap](ui::layout::ConstraintMaker &m) {
        m.left().right().bottom().equalTo(hostView);
        m.top().equalTo(bar, ui::layout::Attr::Bottom).offset(gap);
    });
    picker->didMoveToParentViewController(_host);
}

SelectContactViewController *RecordFilterController::teacherPicker()
{
    if (!_vcTeacher) {
        _vcTeacher = new SelectContactViewController();
        addPicker(_vcTeacher);
    }
    return _vcTeacher;
}

SelectDateViewController *RecordFilterController::datePicker()
{
    if (!_vcDate) {
        _vcDate = new SelectDateViewController();
        addPicker(_vcDate);
    }
    return _vcDate;
}

// Without a period picker no custom range can have been chosen, so this is false until it is made.
bool RecordFilterController::periodIsCustom()
{
    return _vcDate && _vcDate->isCustomDate();
}

void RecordFilterController::setTitleColors(const ui::Color &teacher, const ui::Color &date)
{
    _teacherBtn->setTitleColor(teacher);
    _dateBtn->setTitleColor(date);
}

void RecordFilterController::teacherBtnAction()
{
    SelectContactViewController *teacher = teacherPicker();
    // A new picker is still hidden here, so the first tap always gets past this check.
    if (_style.ignoreTapOnOpenPicker && !teacher->hidden())
        return;
    SelectDateViewController *date = datePicker();
    // Unhiding through the picker's own setHidden also marks the confirmed choice again. The alpha
    // must be 0 before show, or there would be nothing to fade in.
    teacher->setHidden(false);
    teacher->view()->setAlpha(0);
    QPointer<SelectDateViewController> other(date);
    QPointer<SelectContactViewController> shown(teacher);
    teacher->show(false,
        [shown, other] {
            if (shown)
                shown->view()->setAlpha(1);
            if (other)
                other->view()->setHidden(true);
        },
        {});
    // The teacher button takes the highlight, and the period button goes back to normal, custom
    // days included, in case its picker was the open one.
    setTitleColors(_style.highlight, _style.normal);
    showCustomDate(!periodIsCustom(), _style.normal);
    QPointer<RecordFilterController> filter(this);
    // Set again on each opening, which replaces the blocks of the last one.
    teacher->setClickOkBtnAction([filter](const QString &id) {
        if (filter)
            filter->teacherConfirmed(id);
    });
    teacher->setClickCancelBtnAction([filter] {
        if (filter)
            filter->closeWithTitles(filter->_vcTeacher);
    });
}

void RecordFilterController::dateBtnAction()
{
    SelectDateViewController *date = datePicker();
    if (_style.ignoreTapOnOpenPicker && !date->hidden())
        return;
    date->setHidden(false);
    date->view()->setAlpha(0);
    // Unlike teacherBtnAction, this does not make the other picker: a null pointer just skips the
    // hiding.
    QPointer<SelectContactViewController> other(_vcTeacher);
    QPointer<SelectDateViewController> shown(date);
    date->show(false,
        [shown, other] {
            if (shown)
                shown->view()->setAlpha(1);
            if (other)
                other->view()->setHidden(true);
        },
        {});
    setTitleColors(_style.normal, _style.highlight);
    showCustomDate(!periodIsCustom(), _style.highlight);
    QPointer<RecordFilterController> filter(this);
    date->setClickOkBtnAction([filter](const QString &begin, const QString &end) {
        if (filter)
            filter->dateConfirmed(begin, end);
    });
    date->setClickCancelBtnAction([filter] {
        if (filter)
            filter->closeWithTitles(filter->_vcDate);
    });
    // The custom row leaves the picker open; it pushes the screen for the two days above it.
    date->setClickCustomDateAction([filter] {
        if (filter)
            filter->openCustomDate();
    });
}

// The way out for cancel in both pickers. The stored teacher and days stay as they are and the
// host's block is not called.
void RecordFilterController::closeWithTitles(RecordPickerViewController *picker)
{
    if (picker)
        picker->setHidden(true);
    setTitleColors(_style.normal, _style.normal);
    showCustomDate(!periodIsCustom(), _style.normal);
}

// Empty names leave the present title in place. Must run before showCustomDate: with a custom
// range this puts the period's title on the button, and showCustomDate then blanks it so that it
// does not lie under the custom days.
void RecordFilterController::showConfirmedTitles()
{
    if (_vcTeacher && !_vcTeacher->teacherName().isEmpty())
        _teacherBtn->setTitle(_vcTeacher->teacherName());
    if (_vcDate && !_vcDate->dateTitle().isEmpty())
        _dateBtn->setTitle(_vcDate->dateTitle());
}

void RecordFilterController::teacherConfirmed(const QString &teacherId)
{
    _vcTeacher->setHidden(true);
    _teacherId = teacherId;
    setTitleColors(_style.normal, _style.normal);
    showConfirmedTitles();
    showCustomDate(!periodIsCustom(), _style.normal);
    // Without a confirmed range the period picker's last confirmed one counts, not the row
    // marked in it now: a cancelled pick must not filter the list behind the button's back.
    if (_beginDate.isEmpty() || _endDate.isEmpty()) {
        _beginDate = _vcDate ? _vcDate->beginDate() : QString("");
        _endDate = _vcDate ? _vcDate->endDate() : QString("");
    }
    if (_filterChanged)
        _filterChanged(_teacherId, _beginDate, _endDate);
}

// Takes both days as given, empty ones included, and then reports the whole filter, not just the
// period.
void RecordFilterController::dateConfirmed(const QString &begin, const QString &end)
{
    _vcDate->setHidden(true);
    _beginDate = begin;
    _endDate = end;
    // Makes the picker if the user never opened it, so that it can be asked for its teacher id
    // below.
    SelectContactViewController *teacher = teacherPicker();
    setTitleColors(_style.normal, _style.normal);
    showConfirmedTitles();
    showCustomDate(!periodIsCustom(), _style.normal);
    if (_teacherId.isEmpty())
        _teacherId = teacher->teacherId();
    if (_filterChanged)
        _filterChanged(_teacherId, _beginDate, _endDate);
}

void RecordFilterController::openCustomDate()
{
    // Checked before the screen is created, so nothing is left over without a navigation stack.
    ui::NavigationController *nav = _host->navigationController();
    if (!nav)
        return;
    auto *custom = new CustomDateViewController();
    QPointer<RecordFilterController> filter(this);
    QPointer<CustomDateViewController> screen(custom);
    // Hands the chosen days to the period picker, not to the filter: _beginDate, _endDate and the
    // host's block wait for the picker's own confirmation in dateConfirmed. The highlight color
    // fits because that picker is still open underneath.
    custom->setClickCustomOkBtnAction([filter, screen] {
        if (!filter || !screen || !filter->_vcDate)
            return;
        filter->_vcDate->setCustomBeginDate(screen->beginDateString());
        filter->_vcDate->setCustomEndDate(screen->endDateString());
        filter->showCustomDate(!filter->periodIsCustom(), filter->_style.highlight);
        if (ui::NavigationController *stack = screen->navigationController())
            stack->popViewController(true);
    });
    nav->pushViewController(custom, true);
}

// Builds the overlay that stands in for the period button's title: a caption on the left and the
// two days, smaller, on the right.
void RecordFilterController::makeCustomDateView()
{
    const ui::Rect bounds = _dateBtn->bounds();
    _customDateView = new ui::View(bounds, _dateBtn);
    // The masks let the overlay and its labels follow the button when layoutBar changes its size
    // later.
    _customDateView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // The overlay covers the whole button, so it must not take touches; they have to reach the
    // button below.
    _customDateView->setUserInteractionEnabled(false);
    _customDateView->setBackgroundColor(ui::Color::clear());
    // Leaves 2 points between the labels: on a button 187 wide each is 92.5, and the right one
    // starts at 94.5.
    const double half = bounds.width() / 2 - 1;
    _customLeftLabel = new ui::Label(ui::Rect(0, 0, half, bounds.height()), _customDateView);
    _customLeftLabel->setFont(ui::Font::system(15));
    _customLeftLabel->setTextAlignment(ui::TextAlignment::Right);
    _customLeftLabel->setTextColor(kRecordFilterCustomText);
    _customLeftLabel->setText(kCustomTitle);
    _customLeftLabel->setAutoresizingMask(
        ui::View::kFlexibleWidth | ui::View::kFlexibleRightMargin | ui::View::kFlexibleHeight);
    _customRightLabel
        = new ui::Label(ui::Rect(bounds.width() - half, 0, half, bounds.height()), _customDateView);
    _customRightLabel->setFont(ui::Font::system(10));
    _customRightLabel->setTextAlignment(ui::TextAlignment::Left);
    // Zero means no line limit, which the two days need, as they stand on separate lines.
    _customRightLabel->setNumberOfLines(0);
    _customRightLabel->setTextColor(kRecordFilterCustomText);
    _customRightLabel->setAutoresizingMask(
        ui::View::kFlexibleWidth | ui::View::kFlexibleLeftMargin | ui::View::kFlexibleHeight);
}

void RecordFilterController::showCustomDate(bool hide, const ui::Color &color)
{
    // Three cases: hidden with a picker shows the picker's period title, hidden without one shows
    // the all-time title, and visible custom days blank the title. `color` goes to the labels
    // alone; the title's color comes from setTitleColors.
    _dateBtn->setTitle(hide && _vcDate ? _vcDate->dateTitle()
            : hide                     ? SelectDateViewController::kAllTimeTitle
                                       : QString(""));
    if (!_customDateView)
        makeCustomDateView();
    // Colors and days are renewed even while the overlay is hidden, so they are right as soon as
    // it appears.
    _customDateView->setHidden(hide);
    _customLeftLabel->setTextColor(color);
    _customRightLabel->setTextColor(color);
    _customRightLabel->setText(_vcDate
            ? sys::format("%@\n%@", _vcDate->customBeginDate(), _vcDate->customEndDate())
            : QString("\n"));
}
