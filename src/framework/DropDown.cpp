/*
 * Shows a list of texts in a shadowed box beside a control and acts as the data source and
 * delegate of its own table. showDropDown() places the box, stores the texts and callbacks and
 * reloads the table; a row tap starts hideDropDown() and then reports the choice, while the
 * dismiss callback waits for the end of the fade. The open flag links the two: it limits what a
 * repeated call changes and tells a finishing fade that the list was opened again. Direction and
 * row limit are read at opening, so they must be set before it.
 */
#include "framework/DropDown.h"

#include "framework/UIColorQMConstant.h"

#include "sys/Logger.h"
#include "sys/NumericText.h"
#include "ui/Animation.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {
const char *const kDropDownLog = "framework";
constexpr double kDropDownShadowOpacity = 0.3;
constexpr double kDropDownShadowRadius = 2;
constexpr double kDropDownShadowX = 0.5;
constexpr double kDropDownShadowY = 2;
constexpr double kDropDownCheckRight = 26;
constexpr double kDropDownCheckTop = 15;
constexpr double kDropDownCheckWidth = 11;
constexpr double kDropDownCheckHeight = 9;

ui::Transform dropDownClosedTransform()
{
    // Shrinks both axes: at 0.95, a box 200 wide appears 190 wide when closed.
    return QTransform::fromScale(DropDown::kClosedScale, DropDown::kClosedScale);
}
}  // namespace

DropDown::DropDown() : DropDown(ui::Rect()) { }

DropDown::DropDown(const ui::Rect &frame) : ui::View(frame)
{
    setUpView();
}

DropDown::~DropDown()
{
    // Detached first so that the table cannot call back into an object that is being destroyed.
    _table->setDelegate(nullptr);
    _table->setDataSource(nullptr);
    sys::logDebug(kDropDownLog, "----%@ dealloc", QString::fromLatin1(metaObject()->className()));
}

void DropDown::setUpView()
{
    _isopen = false;
    setBackgroundColor(ui::Color::clear());

    // Created before the box, so it lies beneath it and gets just the taps that miss the list. The
    // flexible mask lets it follow when showDropDown() resizes this view to the host.
    _tapCatcher = new ui::View(bounds(), this);
    _tapCatcher->setBackgroundColor(ui::Color::clear());
    _tapCatcher->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    auto *tap = new ui::TapGesture(_tapCatcher);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hideDropDown(); });
    _tapCatcher->addGestureRecognizer(tap);

    _contentView = new ui::View(ui::Rect(), this);
    _contentView->setBackgroundColor(ui::Color::whiteColor());
    // The shadow falls outside the box's bounds and would be cut off by clipping.
    _contentView->setClipsToBounds(false);
    _contentView->setShadow(ui::Color::black(), kDropDownShadowOpacity,
        ui::Point(kDropDownShadowX, kDropDownShadowY), kDropDownShadowRadius);

    _table = new ui::TableView(_contentView->bounds(), ui::TableView::Style::Plain, _contentView);
    _table->setBackgroundColor(ui::Color::clear());
    _table->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    _table->setSeparatorColor(UIColorQMConstant::zq_gray_100());
    // The box is still empty here; the mask makes the table grow with it, so later code sets the
    // box's frame alone.
    _table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _table->setDataSource(this);
    _table->setDelegate(this);
}

void DropDown::showDropDown(ui::View *view, ui::View *host, double height, double width,
    const QStringList &arr, const SelectedContentBlock &selectedContentBlock,
    const DissmissBlock &dissmissBlock)
{
    // Without a control or a host nothing is changed, and the callbacks are neither stored nor
    // called.
    if (!view || !host) {
        sys::logWarning(kDropDownLog, "a drop-down list has no control or no view to open in");
        return;
    }
    if (superview() == host)
        host->bringSubviewToFront(this);
    setFrame(host->bounds());
    _selectedContentBlock = selectedContentBlock;
    _dissmissBlock = dissmissBlock;
    // On a list that is already open, a second call has replaced the callbacks and fitted the
    // frame to the host; its texts, row height and width are ignored.
    if (_isopen)
        return;

    _isopen = true;
    // The box is placed in the host's coordinates, while the control's frame is in those of its
    // superview. A control without a superview has its frame taken as it is.
    const ui::Rect control
        = view->superview() ? view->superview()->convertRectTo(view->frame(), host) : view->frame();
    _height = float(height);
    _view = view;

    const int count = int(arr.size());
    const bool beyond = count > _maxRow;
    // With a limit of 5 and rows 40 high, 8 texts give a scrolling box of 200, and 3 texts give a
    // fixed one of 120.
    const int shown = beyond ? _maxRow : count;
    _table->setScrollEnabled(beyond);
    const double listHeight = shown * height;

    ui::performWithoutAnimation([&] {
        // A closing fade may still hold the box shrunk; frames are set on the upright box.
        _contentView->setTransform(ui::Transform());
        const bool down = _dirction == 1;
        // For a control at y 300 that is 30 high and a list of 200, the box starts at 330 when
        // opening downward and at 100 when opening upward.
        _contentView->setFrame(down
                ? ui::Rect(control.x(), control.y() + control.height(), width, listHeight)
                : ui::Rect(control.x(), control.y() - listHeight, width, listHeight));
        // The vertical offset changes sign with the direction, so the shadow falls away from the
        // control.
        _contentView->setShadow(ui::Color::black(), kDropDownShadowOpacity,
            ui::Point(kDropDownShadowX, down ? kDropDownShadowY : -kDropDownShadowY),
            kDropDownShadowRadius);
        // The starting state of the opening animation, set after the frame because the frame is
        // meant for the unscaled box.
        _contentView->setTransform(dropDownClosedTransform());
        _contentView->setAlpha(0);
    });
    _list = arr;
    host->addSubview(this);

    ui::AnimationOptions options;
    options.duration = kAnimationDuration;
    options.beginFromCurrentState = true;
    ui::animate(this, options, [this] {
        _contentView->setTransform(ui::Transform());
        _contentView->setAlpha(1);
    });
    _table->reloadData();
}

void DropDown::showDropDown(ui::View *view, ui::View *host, double height, const QStringList &arr,
    const SelectedContentBlock &selectedContentBlock, const DissmissBlock &dissmissBlock)
{
    // A null control gets width 0 here and is turned away by the check in the full overload.
    showDropDown(
        view, host, height, view ? view->width() : 0, arr, selectedContentBlock, dissmissBlock);
}

void DropDown::showDropDown(ui::View *view, double height, const QStringList &arr,
    const SelectedContentBlock &selectedContentBlock, const DissmissBlock &dissmissBlock)
{
    showDropDown(
        view, view ? view->superview() : nullptr, height, arr, selectedContentBlock, dissmissBlock);
}

void DropDown::hideDropDown()
{
    // Cleared before the fade rather than after it, so showDropDown() can open the list again
    // while it is still fading.
    _isopen = false;
    ui::AnimationOptions options;
    options.duration = kAnimationDuration;
    // A list closed halfway through its opening fades from its present look instead of jumping to
    // full size first.
    options.beginFromCurrentState = true;
    ui::animate(
        this, options,
        [this] {
            _contentView->setTransform(dropDownClosedTransform());
            _contentView->setAlpha(0);
        },
        [this](bool) {
            // Opened again while it faded: the new opening keeps the list and its callbacks.
            if (_isopen)
                return;
            ui::performWithoutAnimation([this] {
                _contentView->setTransform(ui::Transform());
                _contentView->setAlpha(1);
            });
            // Removal comes before the callback, which therefore finds the view already out of the
            // host.
            removeFromSuperview();
            if (_dissmissBlock)
                _dissmissBlock();
        });
}

int DropDown::numberOfRowsInSection(ui::TableView *, int)
{
    return int(_list.size());
}

double DropDown::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return _height;
}

ui::TableViewCell *DropDown::cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    // The font and the check mark are set up once per cell, so the font should be chosen before
    // the first opening. Text, alignment and colour are set again below on each use.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, identifier);
        cell->textLabel()->setFont(_textFont);
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
        cell->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        auto *check = new ui::ImageView(ui::Image::named(QStringLiteral("ic_checkmark_orange_n")));
        check->setFrame(ui::Rect(width() - kDropDownCheckRight, kDropDownCheckTop,
            kDropDownCheckWidth, kDropDownCheckHeight));
        check->setTag(kCheckMarkTag);
        check->setHidden(true);
        cell->contentView()->addSubview(check);
    }
    ui::View *check = cell->contentView()->viewWithTag(kCheckMarkTag);
    // A reused cell may still show the mark of its former row.
    check->setHidden(true);
    const int row = ip.row;
    cell->textLabel()->setText(_list.value(row));
    cell->textLabel()->setTextAlignment(_textAlignment);
    cell->textLabel()->setTextColor(UIColorQMConstant::zq_gray_600());
    // An index text of "2" colours the third row; the mark is added to the colour only when asked
    // for. An empty text selects no row.
    if (!_defaultIndex.isEmpty() && sys::NumericText::leadingInteger(_defaultIndex) == row) {
        cell->textLabel()->setTextColor(UIColorQMConstant::zq_orange_600());
        if (_needArrow)
            check->setHidden(false);
    }
    auto *selected = new ui::View();
    selected->setBackgroundColor(ui::Color::lightGray());
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void DropDown::willDisplayCell(ui::TableView *, ui::TableViewCell *cell, const ui::IndexPath &)
{
    // The table gives every cell its own inset when placing it; the list's rows keep none.
    cell->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
}

void DropDown::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    hideDropDown();
    const int row = ip.row;
    sys::Value value;
    // With 3 values, row 2 reports the third value, while row 4 falls back to its text and logs a
    // warning. With no values set, the text is reported without a warning.
    if (_data && row < _data->count()) {
        value = _data->at(row);
    } else {
        if (_data)
            sys::logWarning(kDropDownLog,
                "drop-down data has no value for row %ld, the text is reported", qint64(row));
        value = sys::Value(_list.value(row));
    }
    // The index is the tapped row in either case, whether a value or the text is passed with it.
    if (_selectedContentBlock)
        _selectedContentBlock(value, row);
}
