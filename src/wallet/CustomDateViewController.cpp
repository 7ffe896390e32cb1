/*
 * Builds a page with two date rows and an OK button, and keeps the chosen days as "yyyy-MM-dd"
 * text. Loading creates both rows before the table gets its data source, and each row starts from
 * its picker's day. Wheel moves, Done and Cancel all run through beginDateChange() or
 * endDateChange(), which update the stored text and then the row. OK compares the two texts and
 * either shows a message or calls the action the owner has set, which reads the days back through
 * the getters.
 */
#include "wallet/CustomDateViewController.h"

// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "ui/Button.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/TextFieldCell.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQTextFieldView.h"

#include "sys/Clock.h"
#include "ui/DatePicker.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
const ui::Color kCustomDateLabel = ui::Color::rgb(157, 157, 157);
const ui::Color kCustomDateLine = ui::Color::rgb(221, 221, 221);
const ui::Color kCustomDateOk = ui::Color::rgb(252, 126, 35);
constexpr double kCustomDateFieldWidth = 120;
constexpr double kCustomDateOkGap = 20;

// Converts seconds since the epoch to the milliseconds Qt expects. The multiplication happens
// before the cast to keep the fraction: 1.5 becomes 1500, while casting first would give 1000.
QDateTime customDateTime(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000));
}
}  // namespace

CustomDateViewController::CustomDateViewController(QObject *parent) : BaseViewController(parent) { }

// Created on first use, which is normally the building of the first row. Both days go through this
// one formatter, and okBtnAction() depends on their sharing its format.
sys::DateFormatter &CustomDateViewController::formater()
{
    if (!_formater) {
        _formater = std::make_unique<sys::DateFormatter>();
        _formater->setDateFormat(QStringLiteral("yyyy-MM-dd"));
    }
    return *_formater;
}

void CustomDateViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    TextFieldCell::registerNib();
    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    _tableView->setBackgroundColor(ui::Color::clear());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // The table is given exactly the height of its header and two rows, so there is nothing to
    // scroll to.
    _tableView->setScrollEnabled(false);
    _okBtn = new ui::Button(ui::Button::Type::Custom, view());
    _okBtn->setBackgroundColor(ui::Color::whiteColor());
    _okBtn->setTitle(kOkTitle);
    _okBtn->setTitleColor(kCustomDateOk);
    _okBtn->titleLabel()->setFont(ui::Font::system(16));
    _okBtn->addTarget(
        this, [this](ui::Control *) { okBtnAction(); }, ui::Control::kTouchUpInside);
    // Both rows must exist before the data source is set, since cellForRowAtIndexPath() hands out
    // these members and would return null to a table that asked earlier.
    _beginCell = makeDateCell(true);
    _endCell = makeDateCell(false);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    // Run by hand because a layout pass that came before the table existed has returned without
    // placing anything.
    viewDidLayoutSubviews();
}

void CustomDateViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Guards against a layout pass before viewDidLoad() has made the views. The button needs no
    // test of its own, as it is created in the same method as the table.
    if (!_tableView)
        return;
    const double width = view()->bounds().width();
    // 10 + 2 * 45 = 100, so the button starts at 100 + 20 = 120.
    const double listHeight = kHeaderHeight + 2 * kRowHeight;
    _tableView->setFrame(ui::Rect(0, 0, width, listHeight));
    _okBtn->setFrame(ui::Rect(0, listHeight + kCustomDateOkGap, width, kRowHeight));
}

TextFieldCell *CustomDateViewController::makeDateCell(bool start)
{
    auto *cell = new TextFieldCell();
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->leftLbl()->setText(start ? kStartLabel : kEndLabel);
    cell->leftLbl()->setTextColor(kCustomDateLabel);
    cell->leftLbl()->setFont(ui::Font::system(15));
    cell->rightLbl()->setHidden(true);
    ZQTextFieldView *field = cell->textField();
    field->setDateMode(ui::DatePicker::Mode::Date);
    field->setType(ZQTextFieldView::kTypeDatePicker);
    field->setFont(ui::Font::system(15));
    field->setTextAlignment(ui::TextAlignment::Center);
    // Read once, so that the latest allowed day and the origin day come from the same instant and
    // the origin cannot fall past the maximum. The limit is set when the row is built and does not
    // move while the page stays open.
    const double now = sys::Clock::now();
    ui::DatePicker *picker = field->datePicker();
    picker->setMaximumDate(customDateTime(now));
    field->setOriginDate(customDateTime(now));
    // A reference to the member, so the assignment below fills the start or the end string itself.
    // An untouched row thus still has a day for OK to compare.
    QString &stored = start ? _beginDateString : _endDateString;
    if (stored.isEmpty())
        stored = formater().stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
    field->setText(stored);
    picker->addTarget(
        this,
        [this, start](ui::Control *control) {
            // The cast holds because this target is registered on the date picker alone.
            auto *changed = static_cast<ui::DatePicker *>(control);
            start ? beginDateChange(changed) : endDateChange(changed);
        },
        ui::Control::kValueChanged);
    // Done keeps the picked day; Cancel has put the wheel back on its origin day (today).
    const auto follow = [this, start](ZQTextFieldView *f) {
        start ? beginDateChange(f->datePicker()) : endDateChange(f->datePicker());
    };
    // Done and Cancel can share one callback because it takes no value from the event: it reads
    // whatever day the wheel stands on by then.
    field->setFinishCallBack(this, follow);
    field->setCancelCallBack(this, follow);
    // Centred in the row instead of running to its trailing edge.
    ui::View *content = cell->contentView();
    field->remakeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.centerX().equalTo(content);
        m.top().bottom().equalTo(content);
        m.width().equalTo(kCustomDateFieldWidth);
    });
    // Only the start row gets the line, which therefore separates the two rows.
    if (start)
        UIViewBorders::addBottomBorderWithHeight(content, 0.5, kCustomDateLine, 15, 15, 0);
    return cell;
}

void CustomDateViewController::beginDateChange(ui::DatePicker *picker)
{
    _beginDateString
        = formater().stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
    // The member is assigned only after makeDateCell() returns, so a change reported while the row
    // is being built finds no cell here. The string is stored either way.
    if (_beginCell)
        _beginCell->textField()->setText(_beginDateString);
}

void CustomDateViewController::endDateChange(ui::DatePicker *picker)
{
    _endDateString = formater().stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
    if (_endCell)
        _endCell->textField()->setText(_endDateString);
}

void CustomDateViewController::okBtnAction()
{
    // The days compare as text: "yyyy-MM-dd" sorts as the calendar does.
    if (_beginDateString > _endDateString) {
        // Only a later start is refused; the same day in both rows passes. Nothing restricts the
        // wheels against each other, so this is where a reversed range is caught.
        ProgressHUDSimple::showMessageThenHide(kStartAfterEnd, view(), this);
        return;
    }
    if (_clickCustomOkBtnAction) {
        // A copy is called because the action may replace the stored function or destroy this
        // page, and either would otherwise destroy the closure while it is running.
        const auto action = _clickCustomOkBtnAction;
        action();
    }
}

ui::TableViewCell *CustomDateViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // The two cells are built once and handed out again each time, so they keep their text and
    // picker state. Any row but 0 gets the end cell.
    return ip.row == 0 ? _beginCell.data() : _endCell.data();
}

ui::View *CustomDateViewController::viewForHeaderInSection(ui::TableView *table, int)
{
    // The height has to agree with heightForHeaderInSection(), and viewDidLayoutSubviews() counts
    // it into the table's height as well.
    auto *header = new ui::View(ui::Rect(0, 0, table->width(), kHeaderHeight));
    header->setBackgroundColor(ui::Color::clear());
    return header;
}
