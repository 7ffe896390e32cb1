/*
 * Joins a filter bar to a paged list of account movements. viewDidLoad builds the table, the
 * filter and the table header in that order, and a change in the filter is copied into the list
 * data before a refresh starts. When a load ends, finishLoading moves the total from the list's
 * additional data into the header label. The list and cell classes are found by name, so the
 * constructor makes sure both are registered. The getters for the bar, the pickers, the id and the
 * dates pass through to the filter.
 */
#include "wallet/CashQueryViewController.h"

#include "wallet/MoneyListInfoView.h"
#include "wallet/MoneyOpeListData.h"

#include "framework/UIViewBorders.h"
#include "framework/ZQClassRegistry.h"

#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
const ui::Color kCashQueryText = ui::Color::rgb(109, 109, 109);
const ui::Color kCashQueryHighlight = ui::Color::rgb(252, 126, 35);
const ui::Color kCashQueryHeaderLines = ui::Color::rgb(247, 247, 250);
constexpr double kWithdrawalsSide = 15;
constexpr double kWithdrawalsTitleWidth = 60;
}  // namespace

CashQueryViewController::CashQueryViewController(QObject *parent) : ZQListDataViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
    // One missing name is enough to register both again; once both are known, later controllers
    // skip the step.
    if (!ZQClassRegistry::hasListData(MoneyOpeListData::kClassName)
        || !ZQClassRegistry::hasCell(MoneyListInfoView::kNibName))
        registerClasses();
}

void CashQueryViewController::registerClasses()
{
    ZQClassRegistry::registerListData(
        MoneyOpeListData::kClassName, [] { return new MoneyOpeListData(); });
    ZQClassRegistry::registerCell<MoneyListInfoView>(MoneyListInfoView::kNibName);
}

QString CashQueryViewController::listDataClassName() const
{
    return MoneyOpeListData::kClassName;
}

MoneyOpeListData *CashQueryViewController::moneyList()
{
    // The cast gives null when the list data is of another class than the one listDataClassName
    // names.
    return qobject_cast<MoneyOpeListData *>(listData());
}

// Until viewDidLoad has made the filter, this and the getters below answer null, or an empty text
// for the id and the dates.
ui::View *CashQueryViewController::topView() const
{
    return _filter ? _filter->filtView() : nullptr;
}

ui::Button *CashQueryViewController::teacherButton() const
{
    return _filter ? _filter->teacherBtn() : nullptr;
}

ui::Button *CashQueryViewController::dateButton() const
{
    return _filter ? _filter->dateBtn() : nullptr;
}

SelectContactViewController *CashQueryViewController::vcTeacher() const
{
    return _filter ? _filter->vcTeacher() : nullptr;
}

SelectDateViewController *CashQueryViewController::vcDate() const
{
    return _filter ? _filter->vcDate() : nullptr;
}

QString CashQueryViewController::teacherId() const
{
    return _filter ? _filter->teacherId() : QString("");
}

QString CashQueryViewController::beginDate() const
{
    return _filter ? _filter->beginDate() : QString("");
}

QString CashQueryViewController::endDate() const
{
    return _filter ? _filter->endDate() : QString("");
}

void CashQueryViewController::viewDidLoad()
{
    // The list runs below the filter bar.
    auto *table = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, view());
    table->setBackgroundColor(ui::Color::whiteColor());
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Handed over before the layout call below, which reaches the table through tableView().
    setTableView(table);
    RecordFilterController::Style style;
    style.normal = kCashQueryText;
    style.highlight = kCashQueryHighlight;
    style.pickerGap = 1;
    style.ignoreTapOnOpenPicker = false;
    _filter = new RecordFilterController(this, style);
    // Called by hand once the filter exists: makeTableHeader takes its width from the table, which
    // was created with an empty frame.
    viewDidLayoutSubviews();
    makeTableHeader();
    ZQListDataViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The filter keeps this callback, so it holds the controller by QPointer, which turns null
    // when the controller is destroyed.
    QPointer<CashQueryViewController> self(this);
    _filter->setFilterChanged(
        [self](const QString &teacherId, const QString &begin, const QString &end) {
            if (!self)
                return;
            MoneyOpeListData *list = self->moneyList();
            // All three values are in place before the refresh; started earlier, it could load
            // with the previous filter.
            list->setTeacherId(teacherId);
            list->setStartTime(begin);
            list->setEndTime(end);
            self->beginRefresh();
        });
}

void CashQueryViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    // Without the filter there is no bar to place, and the table keeps the frame it has.
    if (!_filter)
        return;
    const ui::Rect bounds = view()->bounds();
    _filter->layoutBar(bounds.width());
    // The table gets the height the bar leaves, held at zero when the view is lower than the bar.
    tableView()->setFrame(ui::Rect(0, RecordFilterController::kBarHeight, bounds.width(),
        std::max(0.0, bounds.height() - RecordFilterController::kBarHeight)));
}

void CashQueryViewController::makeTableHeader()
{
    ui::TableView *table = tableView();
    const double width = table->width();
    auto *header = new ui::View(ui::Rect(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(ui::Color::whiteColor());
    auto *title = new ui::Label(
        ui::Rect(kWithdrawalsSide, 0, kWithdrawalsTitleWidth, kHeaderHeight), header);
    title->setFont(ui::Font::system(15));
    title->setTextColor(kCashQueryText);
    title->setText(kIncomeTitle);
    // The value starts where the title ends: with a width of 320 it begins at 15 + 60 = 75 and
    // gets 320 - 15 - 75 = 230. Below a width of 90 the difference would be negative, so it is
    // held at zero.
    const double valueX = kWithdrawalsSide + kWithdrawalsTitleWidth;
    _imcomeLabel = new ui::Label(
        ui::Rect(valueX, 0, std::max(0.0, width - kWithdrawalsSide - valueX), kHeaderHeight),
        header);
    _imcomeLabel->setFont(ui::Font::system(20));
    // Lets the value follow the header's width, since viewDidLayoutSubviews does not set this
    // frame again.
    _imcomeLabel->setAutoresizingMask(ui::View::kFlexibleWidth);
    UIViewBorders::addTopBorderWithHeight(header, 1, kCashQueryHeaderLines);
    UIViewBorders::addBottomBorderWithHeight(header, 10, kCashQueryHeaderLines);
    table->setTableHeaderView(header);
}

void CashQueryViewController::finishLoading()
{
    if (!_imcomeLabel)
        return;
    const sys::Value total = listData()->mAdditional()[kTotalKey];
    // The total may arrive as text or as a number. Text is shown exactly as received and a number
    // is formatted; whatever else comes, a bool included, shows "0".
    if (total.isString())
        _imcomeLabel->setText(total.toString());
    else if (total.isNumber() && !total.isBool())
        _imcomeLabel->setText(sys::format("%@", total));
    else
        _imcomeLabel->setText(QStringLiteral("0"));
}

ui::TableViewCell::SelectionStyle CashQueryViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

ui::TableViewCell::AccessoryType CashQueryViewController::cellAccessoryType(const ui::IndexPath &)
{
    return ui::TableViewCell::AccessoryType::None;
}

// This and the two calls below go straight to the filter, so viewDidLoad must have run first.
void CashQueryViewController::teacherButtonAction()
{
    _filter->teacherBtnAction();
}

void CashQueryViewController::dateButtonAction()
{
    _filter->dateBtnAction();
}

void CashQueryViewController::showCustomDate(bool hide, const ui::Color &color)
{
    _filter->showCustomDate(hide, color);
}
