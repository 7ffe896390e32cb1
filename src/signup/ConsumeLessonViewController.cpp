/*
 * Each appearance of the screen asks for the order, and showDetail copies the reply into the
 * fields that the labels, the table, the picker and the QR request then read. The table lists the
 * lessons first and, when the allowance is above zero, one free-length row after them, so a row
 * index equal to the lesson count means the free length. Picker rows turn into hours and back
 * through small static functions that keep no state. The create button works out a fee for the
 * selected row, requests an address and pushes the QR screen when one comes back. The purchase id
 * and the guarantee flag have to be set before the screen appears.
 */
#include "signup/ConsumeLessonViewController.h"

#include "api/APIWrapper.h"
#include "api/Amount.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQUtil.h"
#include "framework/ProgressHUDSimple.h"
#include "kit/UIImageViewAliyun.h"
#include "kit/ZQBGButton.h"
#include "signup/ConsumeQRCodeViewController.h"
#include "sys/DateTime.h"
#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

#include <algorithm>

namespace {

// Used for the first frame in viewDidLoad and again in layout, where the table's top is derived
// from it: 130 + 15 = 145.
constexpr double kConsumeInfoHeight = 130;
// Half of this is the corner radius that makes the avatar round, and layout starts the name and
// lesson labels at 15 + 50 + 12 = 77.
constexpr double kConsumeAvatarSide = 50;
constexpr double kConsumeTableTop = 15;

// Labels start with an empty frame, so they show nothing until viewDidLayoutSubviews places them.
ui::Label *consumeLessonLabel(ui::View *parent, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    return label;
}

// Hours as the order gives them; a missing or unreadable figure counts none.
sys::Decimal consumeLessonHours(const sys::Value &value)
{
    // Money does not get this fallback: unitPriceOf and the create action keep an unreadable
    // amount as none, so that it is not mistaken for a fee of zero.
    return Amount::strict(value).value_or(sys::Decimal());
}

}  // namespace

ConsumeLessonViewController::ConsumeLessonViewController(QObject *parent)
    : BaseViewController(parent)
{ }

ConsumeLessonViewController::~ConsumeLessonViewController()
{
    // The pointer is null when viewDidLoad never ran or the table is already gone. Otherwise the
    // table could outlive this object and call back into it, so both links are cut.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    // The picker holds this object as its delegate too, and exists once a first reply has been
    // shown.
    if (_pickerView)
        _pickerView->setDelegate(nullptr);
}

// Two results must stay apart: a price of 0 gives a fee of 0, while none makes feeOf return none
// and stops the request. For example, 300 over 10 hours gives 30 an hour.
std::optional<sys::Decimal> ConsumeLessonViewController::unitPriceOf(const sys::Value &detail)
{
    const sys::Decimal hours = consumeLessonHours(detail["total_length"]);
    // An order without hours would give an infinite price: it counts as none.
    if (hours.isZero())
        return sys::Decimal();
    const std::optional<sys::Decimal> money = Amount::strict(detail["pay_money"]);
    return money ? money->divide(hours) : std::nullopt;
}

double ConsumeLessonViewController::progressOf(const sys::Value &detail)
{
    // Plain doubles are enough here, as the result drives the progress bar and no money. With 10
    // hours in total and 4 left the share is 1 - 4 / 10 = 0.6.
    const double total = detail["total_length"].toDouble();
    if (total <= 0)
        return 0;
    // More hours left than the total would give a negative share, so the result is held between 0
    // and 1.
    return std::clamp(1 - detail["last_length"].toDouble() / total, 0.0, 1.0);
}

sys::Decimal ConsumeLessonViewController::firstLengthFor(const sys::Decimal &allowance)
{
    // An allowance of 5 hours starts at 2, one of 1.2 hours starts at 1.2, which need not be a
    // multiple of the picker's half hour.
    return allowance >= kFirstLength ? kFirstLength : allowance;
}

int ConsumeLessonViewController::pickerRowsFor(const sys::Decimal &allowance)
{
    if (allowance <= sys::Decimal())
        return 0;
    // Whole half hours, a started one counted: 1.2 hours give the rows 0.5, 1 and 1.5.
    const qint64 step = kLengthStep.micros();
    // Adding one step less one micro before the integer division rounds up. The cap comes first,
    // so an allowance of 8 hours counts as 6 and gives 12 rows.
    return int((std::min(allowance, kLongestLength).micros() + step - 1) / step);
}

int ConsumeLessonViewController::pickerRowFor(const sys::Decimal &length, int rows)
{
    // Without rows the upper bound below would be -1, and std::clamp is undefined when its upper
    // bound is under the lower one.
    if (rows <= 0)
        return 0;
    // Integer division truncates toward zero, so a length under half an hour stands on row 0.
    const qint64 row = (length.micros() - kLengthStep.micros()) / kLengthStep.micros();
    // Two hours stand on row (2 - 0.5) / 0.5 = 3, and lengthOfPickerRow(3) gives 2 hours back. A
    // length between steps goes down: 1.2 hours stand on row 1, which is 1 hour.
    return int(std::clamp<qint64>(row, 0, rows - 1));
}

sys::Decimal ConsumeLessonViewController::lengthOfPickerRow(int row)
{
    // Inverse of pickerRowFor for whole half hours: row 0 is 0.5 hours and row 3 is 2. The row is
    // widened before 1 is added, and a failed multiplication gives zero.
    return kLengthStep.multiply(qint64(row) + 1).value_or(sys::Decimal());
}

std::optional<sys::Decimal> ConsumeLessonViewController::feeOf(
    const sys::Decimal &length, const std::optional<sys::Decimal> &unitPrice)
{
    // A missing unit price is passed on as none, which the create action checks before it sends
    // anything.
    return unitPrice ? length.multiply(*unitPrice) : std::nullopt;
}

QString ConsumeLessonViewController::lessonLineOf(const sys::Value &lesson)
{
    // Both times have to follow kTimePattern; one that cannot be parsed counts as 0 in the period.
    // The same line is shown in the table and handed to the QR screen.
    sys::DateFormatter formatter;
    formatter.setDateFormat(kTimePattern);
    const double start
        = formatter.dateFromString(lesson["start_time"].toString(QString(""))).value_or(0);
    const double end
        = formatter.dateFromString(lesson["end_time"].toString(QString(""))).value_or(0);
    return sys::format(
        "%@(￥%@)", ZQUtil::getPeriodTime(start, end), Amount::display(lesson["money"]));
}

void ConsumeLessonViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));

    // The info block, the table and the button all sit in this scroll view and move together. The
    // picker is added to the view itself, so it stays at the bottom edge.
    _scrollView = new ui::ScrollView(view()->bounds(), view());
    _infoView = new ui::View(
        ui::Rect(0, 0, ui::Screen::bounds().width(), kConsumeInfoHeight), _scrollView);
    _infoView->setBackgroundColor(ui::Color::whiteColor());
    _avatarView = new ui::ImageView(ui::Image::named(QStringLiteral("icon_head2")), _infoView);
    _avatarView->setFrame(ui::Rect(15, 15, kConsumeAvatarSide, kConsumeAvatarSide));
    _avatarView->setCornerRadius(kConsumeAvatarSide / 2);
    _avatarView->setClipsToBounds(true);
    _nameLabel = consumeLessonLabel(_infoView, 16, ui::Color::rgb(61, 61, 61));
    _lessonLabel = consumeLessonLabel(_infoView, 13, ui::Color::rgb(157, 157, 157));
    _priceLabel = consumeLessonLabel(_infoView, 16, ui::Color::rgb(252, 126, 35));
    _priceLabel->setTextAlignment(ui::TextAlignment::Right);
    _progressView = new ui::ProgressView(ui::ProgressView::Style::Default, _infoView);
    _progressView->setProgressTintColor(ui::Color::rgb(252, 126, 35));
    _progressView->setTrackTintColor(ui::Color::rgb(238, 238, 238));
    _progressView->setCornerRadius(2);
    _progressView->setClipsToBounds(true);
    _doneLabel = consumeLessonLabel(_infoView, 13, ui::Color::rgb(109, 109, 109));
    _leftLabel = consumeLessonLabel(_infoView, 13, ui::Color::rgb(109, 109, 109));
    _leftLabel->setTextAlignment(ui::TextAlignment::Right);

    _tableView = new ui::TableView(ui::Rect(), ui::TableView::Style::Plain, _scrollView);
    _tableView->setCornerRadius(3);
    _tableView->setClipsToBounds(true);
    _tableView->setBorderWidth(0.5);
    _tableView->setBorderColor(ui::Color::rgb(221, 221, 221));
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::SingleLine);
    _tableView->setSeparatorColor(ui::Color::rgb(221, 221, 221));
    _tableView->setSeparatorInset(ui::EdgeInsets());
    // Layout gives the table the height of its rows, so the outer scroll view does the scrolling.
    _tableView->setScrollEnabled(false);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    _createButton = new ZQBGButton(ui::Rect(), ui::Color::rgb(252, 126, 35), _scrollView);
    _createButton->setTitle(kCreateTitle);
    _createButton->setTitleColor(ui::Color::whiteColor());
    _createButton->titleLabel()->setFont(ui::Font::system(15));
    // The handler holds the controller weakly and checks it before use.
    QPointer<ConsumeLessonViewController> self(this);
    _createButton->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->onCreateQRCodeAction(sender);
        },
        ui::Control::kTouchUpInside);
    // Row 0 is the first lesson, or the free length when the order has no lessons.
    _selectedRow = 0;
}

void ConsumeLessonViewController::viewWillAppear(bool animated)
{
    // Coming back from the QR screen passes through here too, so the figures are loaded afresh.
    // The reply puts the selection back on row 0 but keeps a free length that is already chosen.
    BaseViewController::viewWillAppear(animated);
    getData();
}

void ConsumeLessonViewController::viewDidLayoutSubviews()
{
    // Runs again after each reply, because showDetail asks for layout once the number of rows may
    // have changed.
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    _scrollView->setFrame(bounds);
    _infoView->setFrame(ui::Rect(0, 0, width, kConsumeInfoHeight));
    const double left = 15 + kConsumeAvatarSide + 12;
    _nameLabel->setFrame(ui::Rect(left, 17, width - left - 125, 22));
    _priceLabel->setFrame(ui::Rect(width - 125, 17, 110, 22));
    _lessonLabel->setFrame(ui::Rect(left, 43, width - left - 15, 18));
    _progressView->setFrame(ui::Rect(15, 82, width - 30, 4));
    _doneLabel->setFrame(ui::Rect(15, 96, (width - 30) / 2, 20));
    _leftLabel->setFrame(ui::Rect(width / 2, 96, width / 2 - 15, 20));
    const int rows = numberOfRowsInSection(_tableView, 0);
    // Three rows give 3 × 55 - 1 = 164. Without rows the height is 0, as the formula alone would
    // give -1.
    const double tableHeight = rows ? rows * kRowHeight - 1 : 0;
    const double tableTop = kConsumeInfoHeight + kConsumeTableTop;
    _tableView->setFrame(ui::Rect(15, tableTop, width - 30, tableHeight));
    // With three rows the button's top is 145 + 164 + 37 = 346, and the content ends 20 points
    // below the button, at 416.
    const double buttonTop = tableTop + tableHeight + 37;
    _createButton->setFrame(ui::Rect(15, buttonTop, width - 30, 50));
    _scrollView->setContentSize(ui::Size(width, buttonTop + 50 + 20));
}

void ConsumeLessonViewController::getData()
{
    ProgressHUDSimple::showLoading(QString(), view());
    // The reply can arrive after the controller has gone, so both handlers test this pointer
    // first. After a failure the fields keep the values of the last successful load.
    QPointer<ConsumeLessonViewController> self(this);
    APIWrapper::purchaseDetail(
        _purchaseId,
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            ProgressHUDSimple::closeLoadingView(self->view());
            self->showDetail(data);
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view(), self);
        },
        this);
}

// The order of steps matters: the hours and the unit price must be stored before the table
// reloads, since the free-length row reads them, and the allowance before the picker is rebuilt,
// since it sets the picker's row count.
void ConsumeLessonViewController::showDetail(const sys::Value &data)
{
    const sys::Value detail = data["detail"];
    _orderDetail = detail.dictionary();
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_avatarView,
        detail["teacher_avatar_url"].toString(), ui::Image::named(QStringLiteral("icon_head2")),
        _avatarView->frame().size());
    _nameLabel->setText(detail["teacher_user_name"].toString(QString("")));
    const sys::Decimal totalLength = consumeLessonHours(detail["total_length"]);
    _lessonLabel->setText(
        sys::format(kLessonLineFormat, detail["subject_name"].toString(QString("")),
            detail["lesson_way"].toString(QString("")), totalLength.toString()));
    _priceLabel->setText(QStringLiteral("￥") + Amount::display(detail["pay_money"]));
    _lastLength = consumeLessonHours(detail["last_length"]);
    _allowLessonLength = consumeLessonHours(detail["allow_lesson_length"]);
    // Hours done are the total less the hours left. If 12 were left of 10, the difference of -2
    // would be shown as 0.
    const sys::Decimal done = totalLength.subtract(_lastLength).value_or(sys::Decimal());
    _doneLabel->setText(sys::format(kDoneFormat, std::max(sys::Decimal(), done).toString()));
    _unitPrice = unitPriceOf(detail);
    _progressView->setProgress(progressOf(detail));
    QString left = sys::format(kLeftFormat, _lastLength.toString());
    if (_usePlatEnsure)
        left += QStringLiteral("，余额￥") + Amount::display(detail["last_pay_money"]);
    _leftLabel->setText(left);
    // Filled in when no length is chosen yet, so a reload does not overwrite the choice made in
    // the picker.
    if (_currentUseLength.isZero() && hasFreeLengthRow())
        _currentUseLength = firstLengthFor(_allowLessonLength);
    const sys::ArrayPtr lessons = data["order"].array();
    // An empty list is stored as null, and the row counts treat null as no lessons.
    _orders = lessons && lessons->count() ? lessons : nullptr;
    // The old index may point to another lesson, or past the end, in the new list.
    _selectedRow = 0;
    _tableView->reloadData();
    rebuildPicker();
    view()->setNeedsLayout();
}

void ConsumeLessonViewController::rebuildPicker()
{
    if (_pickerView) {
        // deleteLater leaves the old panel alive until the event loop runs, so it is detached
        // first and cannot ask this object for rows meanwhile.
        _pickerView->setDelegate(nullptr);
        _pickerView->removeFromSuperview();
        _pickerView->deleteLater();
    }
    const double width = view()->bounds().width();
    // The new panel starts just below the visible area, which pickerViewIsHidden reads as hidden.
    // A reload therefore closes a picker that was open.
    _pickerView
        = new ZQPickerViewBlock(ui::Rect(0, view()->bounds().height(), width, kPickerHeight));
    _pickerView->setDelegate(this);
    // The delegate must be set before this, as it supplies the number of rows and their views.
    _pickerView->reloadAllComponents();
    view()->addSubview(_pickerView);
}

QString ConsumeLessonViewController::freeLengthText() const
{
    QString text = sys::format(kLengthFormat, _currentUseLength.toString());
    // The fee is recomputed from the current length on each call: 2 hours at 30 an hour come to
    // 60.
    if (_usePlatEnsure)
        text += sys::format("(￥%@)", Amount::display(feeOf(_currentUseLength, _unitPrice)));
    return text;
}

int ConsumeLessonViewController::numberOfRowsInSection(ui::TableView *, int)
{
    // Layout uses this count for the table's height, so the two stay in step. The free-length row
    // is always the last one.
    return int(_orders ? _orders->count() : 0) + (hasFreeLengthRow() ? 1 : 0);
}

ui::TableViewCell *ConsumeLessonViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    const int lessons = int(_orders ? _orders->count() : 0);
    const bool freeRow = ip.row == lessons;
    // The two kinds of cell have different styles, so each has its own reuse identifier; a lesson
    // cell must not be reused where the detail label is needed.
    const QString identifier = freeRow ? QStringLiteral("free") : QStringLiteral("lesson");
    ui::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new ui::TableViewCell(
            freeRow ? ui::TableViewCell::Style::Value1 : ui::TableViewCell::Style::Default,
            identifier);
    cell->textLabel()->setFont(ui::Font::system(15));
    if (freeRow) {
        // Building the cell can set the length: a zero is replaced by the starting length, so that
        // the row and the request agree.
        if (_currentUseLength.isZero())
            _currentUseLength = firstLengthFor(_allowLessonLength);
        cell->textLabel()->setText(kFreeLengthTitle);
        cell->detailTextLabel()->setFont(ui::Font::system(14));
        cell->detailTextLabel()->setText(freeLengthText());
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
    } else {
        cell->textLabel()->setText(lessonLineOf(_orders->at(ip.row)));
        cell->setAccessoryType(ui::TableViewCell::AccessoryType::None);
    }
    // The mark depends on _selectedRow alone, so a change of selection shows only after a reload.
    cell->imageView()->setImage(ui::Image::named(
        ip.row == _selectedRow ? QStringLiteral("ic_selected") : QStringLiteral("ic_select")));
    return cell;
}

void ConsumeLessonViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // Stored before the reload, because the cells compare their row with it to draw the mark.
    _selectedRow = ip.row;
    table->reloadData();
    const int lessons = int(_orders ? _orders->count() : 0);
    // A lesson has a fixed length, so choosing one slides an open picker away.
    if (ip.row < lessons) {
        if (!pickerViewIsHidden())
            setPickerHidden(true);
        return;
    }
    // A tap on the free-length row while the picker is open leaves the picker as it is, including
    // a wheel position not yet confirmed.
    if (!pickerViewIsHidden() || !_pickerView)
        return;
    const int rows = pickerRowsFor(_allowLessonLength);
    // The wheel is moved to the current length before the panel slides in, so confirming at once
    // keeps a length that is a whole number of half hours.
    if (rows > 0)
        _pickerView->pickerView()->selectRow(pickerRowFor(_currentUseLength, rows), 0, true);
    setPickerHidden(false);
}

bool ConsumeLessonViewController::pickerViewIsHidden()
{
    // Visibility is read from the panel's position, with no separate flag to keep in step. No
    // panel at all counts as hidden.
    return !_pickerView || _pickerView->frame().y() >= view()->bounds().height();
}

void ConsumeLessonViewController::setPickerHidden(bool hidden)
{
    if (!_pickerView)
        return;
    const double height = view()->bounds().height();
    const ui::Rect from = _pickerView->frame();
    // In a view 600 points high the 200-point panel shows at y = 400 and hides at y = 600.
    const double y = hidden ? height : height - from.height();
    // The panel is held weakly because rebuildPicker can replace and delete it before the block
    // runs.
    QPointer<ZQPickerViewBlock> panel = _pickerView;
    ui::animate(this, ZQPickerViewBlock::kSlideDuration, [panel, from, y] {
        if (panel)
            panel->setFrame(ui::Rect(from.x(), y, from.width(), from.height()));
    });
}

QString ConsumeLessonViewController::titleForComponent(int)
{
    return kPickerTitle;
}

void ConsumeLessonViewController::onOk(ui::PickerView *picker)
{
    // The wheel's position becomes the chosen length here and not while it turns. The reload
    // follows so that the free-length row shows the new hours and fee.
    _currentUseLength = lengthOfPickerRow(picker->selectedRowInComponent(0));
    _tableView->reloadData();
    setPickerHidden(true);
}

void ConsumeLessonViewController::onCancel(ui::PickerView *)
{
    // The length stays as it was, and the next opening puts the wheel back on it.
    setPickerHidden(true);
}

int ConsumeLessonViewController::numberOfRowsInComponent(ui::PickerView *, int)
{
    // Depends on the allowance, which is why showDetail rebuilds the picker after storing a new
    // one.
    return pickerRowsFor(_allowLessonLength);
}

double ConsumeLessonViewController::widthForComponent(ui::PickerView *, int)
{
    return view()->bounds().width();
}

ui::View *ConsumeLessonViewController::viewForRow(ui::PickerView *, int row, int, ui::View *reusing)
{
    // The cast gives null both for no view and for a view of another kind, and a new label is made
    // then. The text is set in either case, so a reused label does not keep its old row's hours.
    auto *label = qobject_cast<ui::Label *>(reusing);
    if (!label)
        label = new ui::Label(ui::Rect(0, 0, view()->bounds().width(), kPickerRowHeight));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(sys::format(kLengthFormat, lengthOfPickerRow(row).toString()));
    return label;
}

void ConsumeLessonViewController::didSelectRow(ui::PickerView *, int, int)
{
    // Turning the wheel does not change the chosen length; onOk does that.
    _tableView->reloadData();
}

void ConsumeLessonViewController::onCreateQRCodeAction(QObject *)
{
    const int lessons = int(_orders ? _orders->count() : 0);
    // An index equal to the lesson count is let through, since it stands for the free length.
    if (_selectedRow < 0 || _selectedRow > lessons)
        return;
    const bool freeLength = _selectedRow == lessons;
    QPointer<ConsumeLessonViewController> self(this);
    QString payInfo;
    // Builds the success handler once the payment line is known. The line and the kind of row are
    // copied in, so a selection changed during the request does not alter what the QR screen
    // shows.
    const auto opened = [self, freeLength](const QString &info) {
        return [self, info, freeLength](const HTTPRequestPtr &, const sys::Value &data) {
            if (!self)
                return;
            const QString url = data["url"].toString(QString(""));
            // A confirmation without an address would be a code that leads nowhere.
            if (url.isEmpty()) {
                ProgressHUDSimple::showErrorThenHide(kCreateFailed, self->view(), self);
                return;
            }
            ProgressHUDSimple::closeLoadingView(self->view());
            self->openQRCode(url, info, freeLength);
        };
    };
    const auto failed = [self](const HTTPRequestPtr &, const sys::Error &error) {
        if (self)
            ProgressHUDSimple::showErrorThenHide(
                NSErrorAPIResponse::reason(error), self->view(), self);
    };
    // The fee goes to the student's confirmation: one that could not be read is never sent.
    const std::optional<sys::Decimal> fee = freeLength
        ? feeOf(_currentUseLength, _unitPrice)
        : Amount::strict(_orders->at(_selectedRow)["money"]);
    // Checked before the loading view opens, so a refusal leaves none behind. A tap before the
    // first reply also ends here, as there is no unit price yet.
    if (!fee) {
        ProgressHUDSimple::showMessageThenHide(Amount::kUnreadableMessage, view(), this);
        return;
    }
    ProgressHUDSimple::showLoading(QString(), view());
    if (freeLength) {
        payInfo = sys::format(kPayLineFormat, _currentUseLength.toString());
        // The text shows two decimals while the request takes the fee as computed: 1.5 hours at
        // 30.25 send 45.375.
        if (_usePlatEnsure)
            payInfo += sys::format("(￥%@)", fee->toFixed(2));
        APIWrapper::createSubmitPayUrlWithTimeLength(
            _currentUseLength, *fee, _purchaseId, opened(payInfo), failed, this);
    } else {
        // A lesson is sent by its serial number with its own fee; the unit price and the chosen
        // length play no part.
        const sys::Value lesson = _orders->at(_selectedRow);
        payInfo = lessonLineOf(lesson);
        APIWrapper::createSubmitPayUrlWithSerialNumber(
            lesson["serial_number"].toString(), *fee, _purchaseId, opened(payInfo), failed, this);
    }
}

void ConsumeLessonViewController::openQRCode(
    const QString &url, const QString &payInfo, bool freeLength)
{
    // The screen may have left its navigation stack while the request was running, and then there
    // is nothing to push onto.
    if (!navigationController())
        return;
    auto *qr = new ConsumeQRCodeViewController;
    qr->setHidesBottomBarWhenPushed(true);
    qr->setUrl(url);
    qr->setOrderDetail(_orderDetail);
    qr->setPayInfo(payInfo);
    // A scheduled lesson hands no tip and no guarantee: its screen speaks of the lesson only.
    if (freeLength) {
        // With the guarantee the tip speaks of confirming the fee, without it of confirming the
        // lesson.
        qr->setTipText(_usePlatEnsure ? kFeeTip : kLessonTip);
        qr->setUsePlatEnsure(_usePlatEnsure);
    }
    navigationController()->pushViewController(qr, true);
}
