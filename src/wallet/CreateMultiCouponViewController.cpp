/*
 * Builds the form for a new coupon batch, or for one coupon when _batch is false, and sends it to
 * the server. The cells are made once and kept; the table asks for them by section kind. Each edit
 * is copied into string members, and createCouponAction works from those and the switch, not from
 * the fields. After a valid check it sends the request; didCreateCoupon then shows a popup whose
 * answer shares the link or calls handOut, which passes it to the open chat or to a contact
 * picker.
 */
#include "wallet/CreateMultiCouponViewController.h"

#include "wallet/CouponTableViewController.h"

#include "framework/CouponOkView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/TextFieldCell.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQTextFieldView.h"
#include "kit/ZQBGButton.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQUserAccount.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "ui/DatePicker.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "vendor/Analytics.h"

namespace {

const ui::Color kCouponFormGrey = ui::Color::rgb(157, 157, 157);
const ui::Color kCouponFormOrange = ui::Color::rgb(252, 126, 35);
const ui::Color kCouponFormBackground = ui::Color::rgb(247, 247, 250);
constexpr double kCouponFormSide = 15;
constexpr double kCouponFormButtonHeight = 45;
constexpr double kCouponFormSwitchWidth = 50;
constexpr double kCouponFormSwitchHeight = 32;
constexpr double kCouponFormNoConditionWidth = 80;
constexpr double kCouponFormNoConditionRight = 75;
constexpr double kCouponFormDateTrailing = 20;

// A limit read as the app reads numeric texts; one below 1 gets its default.
qint64 couponFormLimit(const QString &key, qint64 fallback)
{
    // The limit comes from the online configuration as text. A configured 0 or -5 gives the
    // fallback, while 1 is the lowest value that is kept.
    const qint64 value = sys::Value(vendor::Analytics::shared().onlineConfigValue(key)).toInt();
    return value < 1 ? fallback : value;
}

// A typed amount or count: 0 when empty or not a number.
qint64 couponFormInteger(const QString &text)
{
    bool ok = false;
    // The whole text must be an integer: 50 with spaces around it gives 50, but 12.5 or a number
    // too big for 64 bits gives 0, which checkInput reports as a missing value or count.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// Callers that place the label by constraints pass an empty frame.
ui::Label *couponFormLabel(const ui::Rect &frame, double size, const ui::Color &color,
    ui::TextAlignment alignment, ui::View *parent)
{
    auto *label = new ui::Label(frame, parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace

// The public form is the batch one; the other constructor lets the single form pass false. The
// choice must be made at construction, because rows, sections, footer and checks all depend on it.
CreateMultiCouponViewController::CreateMultiCouponViewController(QObject *parent)
    : CreateMultiCouponViewController(true, parent)
{ }

CreateMultiCouponViewController::CreateMultiCouponViewController(bool batch, QObject *parent)
    : BaseViewController(parent), _batch(batch)
{
    setHidesBottomBarWhenPushed(true);
    // Year first and zero-padded, so comparing two of these texts also compares their days.
    // checkInput relies on that.
    _formater.setDateFormat(QStringLiteral("yyyy-MM-dd"));
}

CreateMultiCouponViewController::~CreateMultiCouponViewController()
{
    // The table holds this screen as its data source and delegate; clearing both keeps it from
    // calling into a destroyed object.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    // The answer of a request still out is dropped with this screen; its overlay goes now.
    if (_creating)
        ProgressHUDSimple::closeOnWindow();
}

CouponTableViewController *CreateMultiCouponViewController::parentCouponTableViewController() const
{
    return _parentCouponTableViewController;
}

void CreateMultiCouponViewController::setParentCouponTableViewController(
    CouponTableViewController *list)
{
    _parentCouponTableViewController = list;
}

void CreateMultiCouponViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(kCouponFormBackground);
    auto *tap = new ui::TapGesture(view());
    // A tap anywhere closes the keyboard, yet the touch still reaches the button, switch or field
    // under it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hiddenKeyboard(); });
    view()->addGestureRecognizer(tap);

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped);
    _tableView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    _tableView->setBackgroundColor(kCouponFormBackground);
    view()->addSubview(_tableView);
    // The order matters: the table callbacks hand out the cells and print the limits, so limits,
    // rows and footer are made before the table gets its data source. The footer in turn needs the
    // table to exist.
    loadLimits();
    makeRows();
    makeFooter();
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _tableView->reloadData();
}

void CreateMultiCouponViewController::loadLimits()
{
    // The section hints and checkInput both read these members, so the range shown to the user is
    // the range enforced.
    _couponMaxValue = couponFormLimit(kMaxValueKey, kDefaultMaxValue);
    _couponMinValue = couponFormLimit(kMinValueKey, kDefaultMinValue);
    _couponMaxCount = couponFormLimit(kMaxCountKey, kDefaultMaxCount);
}

// Makes a number row whose handler is a member function of this form. The form is also the field's
// delegate, so shouldChangeCharactersInRange limits the length before the handler sees the new
// text.
TextFieldCell *CreateMultiCouponViewController::makeTypedCell(const QString &left,
    const QString &placeholder, const QString &right,
    void (CreateMultiCouponViewController::*handler)(ui::TextField *))
{
    auto *cell = new TextFieldCell();
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->leftLbl()->setText(left);
    cell->rightLbl()->setText(right);
    ZQTextFieldView *field = cell->textField();
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::system(15));
    field->setType(ZQTextFieldView::kTypeNumberPad);
    field->setDelegate(this);
    // Runs on each edit, which keeps the matching string member current without reading the field
    // on submit. The cast holds because the target is registered on this text field only.
    field->addTarget(
        this,
        [this, handler](
            ui::Control *control) { (this->*handler)(static_cast<ui::TextField *>(control)); },
        ui::Control::kEditingChanged);
    return cell;
}

void CreateMultiCouponViewController::makeRows()
{
    const QString amount = QStringLiteral("填写金额");
    const QString yuan = QStringLiteral("元");
    _valueCell = makeTypedCell(QStringLiteral("面值"), amount, yuan,
        &CreateMultiCouponViewController::valueFieldDidChange);
    // A single coupon has no count row. _countCell stays unset then, and sectionKind does not
    // answer Count for that form.
    if (_batch)
        _countCell = makeTypedCell(QStringLiteral("张数"), QStringLiteral("填写数量"),
            QStringLiteral("张"), &CreateMultiCouponViewController::countFieldDidChange);
    _conditionValueCell = makeTypedCell(QStringLiteral("满"), amount, yuan,
        &CreateMultiCouponViewController::conditionValueFieldDidChange);

    _conditionCell = new TextFieldCell();
    _conditionCell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    _conditionCell->leftLbl()->setText(QStringLiteral("使用条件"));
    // This row uses only the caption of the text field cell; the switch and the no-condition label
    // take the place of the hidden parts.
    _conditionCell->textField()->setHidden(true);
    _conditionCell->rightLbl()->setHidden(true);
    ui::View *content = _conditionCell->contentView();
    _conditionSwitch = new ui::Switch(ui::Rect(), content);
    // Starting switched on makes numberOfRowsInSection show the amount row from the beginning, and
    // the no-condition label below starts hidden to match.
    _conditionSwitch->setOn(true);
    _conditionSwitch->addTarget(
        this, [this](ui::Control *control) { switchAction(static_cast<ui::Switch *>(control)); },
        ui::Control::kValueChanged);
    ui::Switch *toggle = _conditionSwitch;
    toggle->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.right().equalTo(content).offset(-kCouponFormSide);
        m.centerY().equalTo(content);
        m.width().equalTo(kCouponFormSwitchWidth);
        m.height().equalTo(kCouponFormSwitchHeight);
    });
    _noConditionLbl
        = couponFormLabel(ui::Rect(), 15, kCouponFormGrey, ui::TextAlignment::Right, content);
    _noConditionLbl->setText(kNoConditionText);
    _noConditionLbl->setHidden(true);
    // The switch covers 15 to 65 from the right edge, so an offset of 75 leaves a gap of 10
    // between it and the label.
    _noConditionLbl->makeConstraints([content](ui::layout::ConstraintMaker &m) {
        m.right().equalTo(content).offset(-kCouponFormNoConditionRight);
        m.centerY().equalTo(content);
        m.width().equalTo(kCouponFormNoConditionWidth);
        m.height().equalTo(15);
    });

    _enableDateCell = new TextFieldCell();
    _enableDateCell->leftLbl()->setText(QStringLiteral("生效日期"));
    configDateCell(_enableDateCell, true);
    _disableDateCell = new TextFieldCell();
    _disableDateCell->leftLbl()->setText(QStringLiteral("失效日期"));
    configDateCell(_disableDateCell, false);
}

// Sets up either date row; start chooses the initial day and the string member that the row writes
// to.
void CreateMultiCouponViewController::configDateCell(TextFieldCell *cell, bool start)
{
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->rightLbl()->setHidden(true);
    cell->textFieldTrailingSpace()->setOffset(-kCouponFormDateTrailing);
    ZQTextFieldView *field = cell->textField();
    field->setFont(ui::Font::system(15));
    field->setDateMode(ui::DatePicker::Mode::Date);
    field->setType(ZQTextFieldView::kTypeDatePicker);
    // The clock counts in seconds and QDateTime in milliseconds, hence the factor of 1000 here and
    // the division wherever a date is formatted.
    const double now = sys::Clock::now();
    const QDateTime today = QDateTime::fromMSecsSinceEpoch(qint64(now * 1000));
    ui::DatePicker *picker = field->datePicker();
    // Both pickers begin at today, but neither knows the other's day. An end before the start can
    // still be picked, and checkInput catches it.
    picker->setMinimumDate(today);
    // The start row opens on today and the end row kEndDateDays calendar days later.
    const double origin = start ? now : sys::Calendar::current().addDays(now, kEndDateDays);
    field->setOriginDate(QDateTime::fromMSecsSinceEpoch(qint64(origin * 1000)));
    // A reference, so the assignment below fills the member itself. A date already held is kept;
    // an empty one takes the picker's day, so a form whose dates are never touched still sends
    // both.
    QString &stored = start ? _enableDateString : _disableDateString;
    if (stored.isEmpty())
        stored = _formater.stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
    field->setText(stored);
    // Stores each change while the picker is still open, before Done or Cancel is pressed.
    picker->addTarget(
        this,
        [this, start](ui::Control *control) {
            auto *changed = static_cast<ui::DatePicker *>(control);
            if (start)
                enableDateChange(changed);
            else
                disableDateChange(changed);
        },
        ui::Control::kValueChanged);
    // Done keeps the picked day; Cancel has put the picker back on its origin day first.
    const auto follow = [this, start](ZQTextFieldView *f) {
        if (start)
            enableDateChange(f->datePicker());
        else
            disableDateChange(f->datePicker());
    };
    field->setFinishCallBack(this, follow);
    // Cancel has to store again too: the change handler above has already saved the day being
    // abandoned, and this overwrites it with the origin day.
    field->setCancelCallBack(this, follow);
}

void CreateMultiCouponViewController::makeFooter()
{
    const double width = ui::Screen::size().width();
    auto *footer = new ui::View(ui::Rect(0, 0, width, _batch ? 400 : 300));
    // Where the button starts in the single form, which has neither total nor tip.
    double buttonTop = 20;
    if (_batch) {
        _totalValueLbl = couponFormLabel(ui::Rect(0, 20, width, 15), 15, ui::Color::rgb(61, 61, 61),
            ui::TextAlignment::Center, footer);
        _totalValueLbl->setText(sys::format(kTotalFormat, qint64(0)));
        // The total covers 20 to 35, so the button starts at 50. It ends at 95, and the tip below
        // follows at 115.
        buttonTop = _totalValueLbl->frame().bottom() + 15;
    }
    _createCouponButton = ZQBGButton::buttonWithBGColor(kCouponFormOrange);
    footer->addSubview(_createCouponButton);
    _createCouponButton->setFrame(
        ui::Rect(kCouponFormSide, buttonTop, width - 2 * kCouponFormSide, kCouponFormButtonHeight));
    _createCouponButton->setTitle(kCreateTitle);
    _createCouponButton->setTitleColor(ui::Color::whiteColor());
    _createCouponButton->titleLabel()->setFont(ui::Font::system(15));
    _createCouponButton->addTarget(
        this, [this](ui::Control *) { createCouponAction(); }, ui::Control::kTouchUpInside);
    if (_batch) {
        _tipLbl
            = couponFormLabel(ui::Rect(0, _createCouponButton->frame().bottom() + 20, width, 15),
                13, kCouponFormGrey, ui::TextAlignment::Center, footer);
        _tipLbl->setText(kTip);
    }
    _tableView->setTableFooterView(footer);
}

// Maps a table section to its meaning, so that the other callbacks need not know which form is
// shown.
CreateMultiCouponViewController::Section CreateMultiCouponViewController::sectionKind(
    int section) const
{
    // The single form lacks the count section, so its later sections move up by one: section 1 is
    // read as 2, the condition, and section 2 as 3, the dates.
    if (!_batch && section >= 1)
        ++section;
    switch (section) {
    case 0:
        return Section::Value;
    case 1:
        return Section::Count;
    case 2:
        return Section::Condition;
    default:
        return Section::Dates;
    }
}

int CreateMultiCouponViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // Must agree with sectionKind: four kinds for a batch, and one fewer without the count.
    return _batch ? 4 : 3;
}

int CreateMultiCouponViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    switch (sectionKind(section)) {
    case Section::Condition:
        // The amount row exists only while the switch is on. switchAction reloads the table so
        // that this is asked again.
        return _conditionSwitch && _conditionSwitch->isOn() ? 2 : 1;
    case Section::Dates:
        return 2;
    default:
        return 1;
    }
}

ui::TableViewCell *CreateMultiCouponViewController::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    // The same cell objects are returned each time instead of reusable ones, so typed text, dates
    // and the switch survive a reload.
    switch (sectionKind(ip.section)) {
    case Section::Value:
        return _valueCell;
    case Section::Count:
        return _countCell;
    case Section::Condition:
        return ip.row == 0 ? _conditionCell : _conditionValueCell;
    case Section::Dates:
        return ip.row == 0 ? _enableDateCell : _disableDateCell;
    }
    // The four kinds have all returned above; this gives the function a result on every path.
    return _valueCell;
}

double CreateMultiCouponViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

bool CreateMultiCouponViewController::shouldHighlightRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return false;
}

double CreateMultiCouponViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    // Sections after the first get a taller header, because it may carry a hint line.
    return section == 0 ? 20 : 25;
}

double CreateMultiCouponViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 1;
}

ui::View *CreateMultiCouponViewController::viewForFooterInSection(ui::TableView *, int)
{
    return new ui::View(ui::Rect());
}

ui::View *CreateMultiCouponViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    auto *header
        = new ui::View(ui::Rect(0, 0, table->width(), heightForHeaderInSection(table, section)));
    QString hint;
    const Section kind = sectionKind(section);
    // A hint belongs to the section above it, so it is printed in the header of the next one. In a
    // batch the value range heads the count section and the count limit heads the condition
    // section. In the single form the value range heads the condition section, as this branch is
    // tested first. Testing section > 0 keeps section - 1 from going negative.
    if (section > 0 && sectionKind(section - 1) == Section::Value)
        hint = sys::format(kValueHintFormat, _couponMinValue, _couponMaxValue);
    else if (kind == Section::Condition && _batch)
        hint = sys::format(kCountHintFormat, _couponMaxCount);
    if (!hint.isEmpty()) {
        auto *label = couponFormLabel(
            ui::Rect(kCouponFormSide, 0, header->width() - 2 * kCouponFormSide, header->height()),
            13, kCouponFormGrey, ui::TextAlignment::Left, header);
        label->setText(hint);
    }
    return header;
}

bool CreateMultiCouponViewController::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    // Text still being composed is the input method's; the rule applies to what it commits.
    if (!field || field->markedTextRange() || replacement.isEmpty())
        return true;
    // The length the text would have after the edit: six characters with two selected and three
    // pasted give 6 - 2 + 3 = 7. Deletions have already been let through above.
    const qint64 length = field->text().size() - range.length + replacement.size();
    if (length <= kMaxLength)
        return true;
    ProgressHUDSimple::showWindowMessageThenHide(kLengthTip);
    return false;
}

void CreateMultiCouponViewController::valueFieldDidChange(ui::TextField *field)
{
    // The batch form waits for committed text, so that the total is not worked out from a
    // half-composed entry.
    if (_batch && field->markedTextRange())
        return;
    _valueString = field->text();
    if (_batch)
        calcTotalCount();
}

void CreateMultiCouponViewController::countFieldDidChange(ui::TextField *field)
{
    if (field->markedTextRange())
        return;
    // Stored before calcTotalCount, which reads the member and not the field.
    _countString = field->text();
    calcTotalCount();
}

void CreateMultiCouponViewController::conditionValueFieldDidChange(ui::TextField *field)
{
    // The amount stays stored while the switch is off; createCouponAction ignores it then, and it
    // counts again once the switch is back on.
    _conditionValueString = field->text();
}

void CreateMultiCouponViewController::switchAction(ui::Switch *sender)
{
    // The label says that there is no condition, so it shows exactly when the switch is off. The
    // reload then adds or drops the amount row.
    _noConditionLbl->setHidden(sender->isOn());
    _tableView->reloadData();
}

void CreateMultiCouponViewController::enableDateChange(ui::DatePicker *picker)
{
    // Only the day is kept; the picker's time of day is lost in the text, so two picks on one day
    // compare as equal.
    _enableDateString
        = _formater.stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
}

void CreateMultiCouponViewController::disableDateChange(ui::DatePicker *picker)
{
    _disableDateString
        = _formater.stringFromDate(double(picker->date().toMSecsSinceEpoch()) / 1000.0);
}

void CreateMultiCouponViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

void CreateMultiCouponViewController::calcTotalCount()
{
    // Only the batch footer has a total label.
    if (!_totalValueLbl)
        return;
    // The total stays 0 until both fields hold a number: 50 with an empty count shows 0, and 50
    // with 20 shows 1000.
    qint64 total = 0;
    if (!_valueString.isEmpty() && !_countString.isEmpty()) {
        // Six digits each at most: the product stays far inside 64 bits.
        const qint64 product = couponFormInteger(_valueString) * couponFormInteger(_countString);
        total = product >= 1 ? product : 0;
    }
    _totalValueLbl->setText(sys::format(kTotalFormat, total));
}

// Answers the first failed check's message, or a null text when all pass. The order decides which
// message appears: value, then count, then dates.
QString CreateMultiCouponViewController::checkInput(qint64 value, qint64 count) const
{
    // A value of 0 covers an empty field and an unreadable one alike. The batch form answers a
    // negative value here too, while the single form leaves it to the range check.
    if (_batch ? value <= 0 : value == 0)
        return kNoValueText;
    // Both limits are themselves allowed.
    if (value < _couponMinValue || value > _couponMaxValue)
        return sys::format(kValueRangeFormat, _couponMinValue, _couponMaxValue);
    if (_batch && count <= 0)
        return kNoCountText;
    if (_batch && count > _couponMaxCount)
        return sys::format(kCountLimitFormat, _couponMaxCount);
    // A plain text comparison is enough for this date format. Equal days pass, so a coupon may be
    // valid for one day.
    if (_enableDateString > _disableDateString)
        return kDateOrderText;
    return QString();
}

void CreateMultiCouponViewController::createCouponAction()
{
    view()->endEditing(true);
    const qint64 value = couponFormInteger(_valueString);
    // The single form has no count field and always asks for one coupon; checkInput skips the
    // count checks for it.
    const qint64 count = _batch ? couponFormInteger(_countString) : 1;
    const QString failed = checkInput(value, count);
    if (!failed.isNull()) {
        UIViewControllerHUD::showHint(this, failed, kHintYOffset);
        return;
    }
    // Switching the condition off and leaving its amount empty mean the same to the server. With
    // the switch on, 200 is sent as 200; with it off, the typed 200 is ignored.
    const qint64 condition = !_conditionSwitch->isOn() || _conditionValueString.isEmpty()
        ? kNoCondition
        : couponFormInteger(_conditionValueString);
    ProgressHUDSimple::showWindowLoading(kLoadingText);
    // The loading overlay lies on the window and does not vanish with this screen. The flag tells
    // the destructor to close it; the success and failure paths clear the flag and close it
    // themselves.
    _creating = true;
    // Every recipient takes at most one coupon of the batch.
    constexpr qint64 maxRecvCount = 1;
    // The numbers are captured by value, so the success path works with what was sent even if the
    // fields have changed since.
    APIInstitutionWrapper::addCouponWithValue(
        value, count, condition, _enableDateString, _disableDateString, maxRecvCount,
        [this, value, count, condition](const HTTPRequestPtr &, const sys::Value &data) {
            didCreateCoupon(value, count, condition, data);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            // The form stays open with its entries after a failure, so the user can submit again.
            _creating = false;
            ProgressHUDSimple::closeOnWindow();
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
        },
        this);
}

void CreateMultiCouponViewController::didCreateCoupon(
    qint64 value, qint64 count, qint64 condition, const sys::Value &data)
{
    // Cleared before the popup opens, so that leaving the screen later does not close an overlay
    // belonging to something else.
    _creating = false;
    ProgressHUDSimple::closeOnWindow();
    const sys::DictionaryPtr shareInfo
        = NSDictionaryJsonObject::dictionaryValueForKey(data, kShareInfoKey);
    // An answer without share information leads to an empty link rather than a failure here; the
    // sending paths check for it later.
    const QString url = NSDictionaryJsonObject::stringValueForKey(
        shareInfo ? sys::Value(shareInfo) : sys::Value(), kUrlKey, QString(""));
    const sys::DictionaryPtr coupon = sys::Dictionary::create({
        {kValueKey, value},
        {kCountKey, count},
        {kConditionValueKey, condition},
        {kEnableDateKey, _enableDateString},
        {kDisableDateKey, _disableDateString},
    });
    // Only the batch form keeps the coupon, because only its path through handOut opens the picker
    // that receives it.
    if (_batch)
        _dicCouponInfo = coupon;
    const sys::Value share = shareInfo ? sys::Value(shareInfo) : sys::Value();
    // Sharing needs just the captured data and works even after this screen is gone. Sending needs
    // the screen's contact and navigation, so it is skipped once the weak pointer is null.
    QPointer<CreateMultiCouponViewController> weak(this);
    auto *popup = new CouponOkView();
    popup->showWithCallback([weak, share, value, url](qint64 action) {
        if (action == CouponOkView::kActionShare)
            ShareHelper::shareWebViewWithDic(share);
        else if (action == CouponOkView::kActionSend && weak)
            weak->handOut(value, url);
        return true;
    });
}

void CreateMultiCouponViewController::handOut(qint64 value, const QString &url)
{
    // A form opened from a chat already has its recipient. It skips the checks below because
    // sendChatViewCouponUrl makes its own for permission and link.
    if (_dicContactInfo) {
        sendCreatedCoupon(value, url);
        return;
    }
    // Without a contact only a batch can go on to the picker.
    if (!_batch)
        return;
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || !account->isAuthorized(kSendPermission)) {
        ProgressHUDSimple::showWindowErrorThenHide(kNoPermissionText);
        return;
    }
    // An answer without "share_info" gives no link: the picker would send empty messages.
    if (url.isEmpty()) {
        ProgressHUDSimple::showWindowErrorThenHide(CouponTableViewController::kNoLinkText);
        return;
    }
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    ViewControllerManager::ScreenArguments arguments;
    // The picker gets the coupon and its link as named options, since it is created by class name
    // and this code does not know its type.
    arguments.options = sys::Dictionary::create({
        {QStringLiteral("dicCouponInfo"), _dicCouponInfo},
        {QStringLiteral("couponUrl"), url},
    });
    ui::ViewController *picker = ViewControllerManager::makeScreen(kPickerClassName, arguments);
    // No screen for that name means there is nothing to push.
    if (!picker)
        return;
    // The back arrow is a feature of BaseViewController, so another kind of screen is pushed
    // without it.
    if (auto *screen = qobject_cast<BaseViewController *>(picker))
        screen->setBackArrow();
    picker->setTitle(kPickerTitle);
    nav->pushViewController(picker, true);
}

void CreateMultiCouponViewController::sendCreatedCoupon(qint64 value, const QString &url)
{
    // The list that opened this form does the sending: it checks permission and link, asks with
    // its sheet and, after a successful send, returns to the chat past both screens.
    if (_parentCouponTableViewController)
        _parentCouponTableViewController->sendChatViewCouponUrl(url, value, _dicContactInfo);
}
