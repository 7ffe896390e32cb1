/*
 * Runs the sign-up form: two student fields, a list of course lines and a footer with the totals.
 * The cells only display; names, course dictionaries and the total live in this controller, and
 * edits are written back to it. Each line carries its own "payPrice", which
 * accountReceivableChanged sums into _totalMoney, so that call must follow each change to the
 * course array: the final check and the request both read the total. Finishing goes from the check
 * to a confirmation, the request and the voucher screen, and from there back to the starting
 * controller or on to the charge screen.
 */
#include "signup/SignUpViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/JsonUtils.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UITextFieldCategory.h"
#include "framework/UIViewBorders.h"
#include "framework/UIViewzqpObject.h"
#include "shell/ViewControllerManager.h"
#include "signup/ChargeViewController.h"
#include "signup/CourseInfoCell.h"
#include "signup/EditTableViewCell.h"
#include "signup/SelectCourseViewController.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kSignUpOrange = ui::Color::rgb(252, 126, 35);
constexpr double kSignUpInset = 15;
constexpr double kSignUpBarHeight = 45;
constexpr double kSignUpLabelWidth = 200;
constexpr double kSignUpLabelHeight = 21;

// The row a course field stands for, -1 when it carries none.
int signUpFieldRow(const ui::View *field)
{
    // The pointer form of any_cast yields null instead of throwing when the field holds nothing or
    // another type. The row must therefore be stored as exactly an int, as cellForRowAtIndexPath
    // does.
    const std::any row = UIViewzqpObject::zqp_object(field);
    const int *value = std::any_cast<int>(&row);
    return value ? *value : -1;
}

}  // namespace

SignUpViewController::SignUpViewController(QObject *parent) : BaseViewController(parent) { }

SignUpViewController::~SignUpViewController()
{
    // The observer and the table's two pointers refer to this object, so they are cleared before
    // it goes. The table is tested because it exists only once viewDidLoad has run.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

// Made on first use, so callers of this getter get an array to work on. The const methods
// finishCheckMessage and signUpParameters read the member directly and must handle null
// themselves.
sys::ArrayPtr SignUpViewController::courseArray()
{
    if (!_courseArray)
        _courseArray = sys::Array::create();
    return _courseArray;
}

// Created without a parent; viewForFooterInSection puts it into the footer. The text is taken from
// the current total, so a label made after the courses were chosen is right from the start.
ui::Label *SignUpViewController::totalMoneyLabel()
{
    if (!_totalMoneyLabel) {
        _totalMoneyLabel = new ui::Label(ui::Rect());
        _totalMoneyLabel->setTextAlignment(ui::TextAlignment::Right);
        _totalMoneyLabel->setFont(ui::Font::system(13));
        _totalMoneyLabel->setText(
            sys::format(kTotalFormat, CourseInfoCell::moneyText(_totalMoney)));
    }
    return _totalMoneyLabel;
}

ui::Label *SignUpViewController::receivedMoneyLabel()
{
    if (!_receivedMoneyLabel) {
        _receivedMoneyLabel = new ui::Label(ui::Rect());
        _receivedMoneyLabel->setTextAlignment(ui::TextAlignment::Right);
        _receivedMoneyLabel->setFont(ui::Font::system(13));
        // Before the fee is collected the text holds a zero amount and the label is hidden. An
        // empty _receivedMoney is passed on as empty, not turned into zero.
        _receivedMoneyLabel->setText(sys::format(kReceivedFormat,
            CourseInfoCell::moneyText(
                _chargingCompleted ? _receivedMoney : std::optional(sys::Decimal()))));
        _receivedMoneyLabel->setHidden(!_chargingCompleted);
    }
    return _receivedMoneyLabel;
}

void SignUpViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    // The callbacks below hold this guarded pointer, which turns null when the controller is
    // destroyed, so a late call does nothing.
    QPointer<SignUpViewController> self(this);
    setRightString(
        [self](QObject *sender) {
            if (self)
                self->finishAction(sender);
        },
        kFinishTitle);

    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    // Both cell kinds are registered before the data source is set, so a row request can already
    // dequeue them.
    _tableView->registerCell(EditTableViewCell::kNibName, [] { return new EditTableViewCell; });
    _tableView->registerCell(CourseInfoCell::kNibName, [] { return new CourseInfoCell; });
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);

    // This sums the stored "payPrice" values and does not read the fields. If it runs before
    // editChangeAction has stored the edited line, it sums the old amount, and editChangeAction
    // sums again afterwards.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::TextField::kTextDidChangeNotification), nullptr,
        [self](const sys::Notification &) {
            if (self)
                self->accountReceivableChanged();
        });
    receivedMoneyLabel()->setHidden(!_chargingCompleted);
    auto *tap = new ui::TapGesture(view());
    // Lets the touch go on to the buttons and fields below; otherwise the tap that hides the
    // keyboard would swallow their taps.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [self](ui::GestureRecognizer *) {
        if (self)
            self->hiddenKeyboard();
    });
    view()->addGestureRecognizer(tap);
}

void SignUpViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (_tableView)
        _tableView->setFrame(view()->bounds());
}

// Section 0 is always the name and mobile rows; section 1 follows the course array, which must
// therefore change before the table is told to drop a row.
int SignUpViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 ? 2 : int(courseArray()->count());
}

double SignUpViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    return ip.section == 0 ? EditTableViewCell::kHeight : CourseInfoCell::kHeight;
}

// Cells are reused, so texts, tags, borders and targets are set again on each call, and old
// targets and borders are removed first.
ui::TableViewCell *SignUpViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    QPointer<SignUpViewController> self(this);
    // Shared by the student and course fields; editChangeAction tells them apart by tag. A sender
    // that is not a text field becomes null and is ignored there.
    const auto edited = [self](ui::Control *sender) {
        if (self)
            self->editChangeAction(qobject_cast<ui::TextField *>(sender));
    };
    if (ip.section == 0) {
        auto *cell = qobject_cast<EditTableViewCell *>(
            table->dequeueReusableCell(EditTableViewCell::kNibName, ip));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        ui::TextField *field = cell->rightTextField();
        // Without this a reused cell would call the edit handler once for each time it had been
        // handed out.
        field->removeTarget(this);
        field->setDelegate(this);
        if (ip.row == 0) {
            cell->leftLabel()->setText(QStringLiteral("学生姓名："));
            field->setPlaceholder(QStringLiteral("请填写学生姓名"));
            field->setText(_studentName);
            // editChangeAction uses the tag to choose between _studentName and _studentMobile.
            field->setTag(kNameTag);
            field->setKeyboardType(ui::KeyboardType::Default);
            UIViewBorders::removeAllBorders(cell->contentView());
            UIViewBorders::addBottomBorderWithHeight(
                cell->contentView(), 0.5, ui::Color::rgb(221, 221, 221), kSignUpInset, 0, 0);
        } else {
            cell->leftLabel()->setText(QStringLiteral("学生手机："));
            field->setPlaceholder(QStringLiteral("请输入手机号"));
            field->setText(_studentMobile);
            field->setTag(kMobileTag);
            field->setKeyboardType(ui::KeyboardType::NumberPad);
            // The last student row has no line below it, and a cell that served the name row
            // before would still carry one.
            UIViewBorders::removeAllBorders(cell->contentView());
        }
        field->addTarget(this, edited, ui::Control::kEditingChanged);
        return cell;
    }
    auto *cell
        = qobject_cast<CourseInfoCell *>(table->dequeueReusableCell(CourseInfoCell::kNibName, ip));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    cell->setCellInfo(courseArray()->at(ip.row));
    // Borders would pile up on a reused cell. The new one is as thick as kBottomGap and forms the
    // grey gap between two courses.
    UIViewBorders::removeAllBorders(cell);
    UIViewBorders::addBottomBorderWithHeight(
        cell, CourseInfoCell::kBottomGap, ui::Color::rgb(239, 239, 244));
    // The row is fixed here, not looked up at the tap, so it is right only until rows move;
    // deleteAction reloads the table for that reason.
    cell->deleteButton()->setTag(ip.row);
    cell->deleteButton()->removeTarget(this);
    cell->deleteButton()->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->deleteAction(sender);
        },
        ui::Control::kTouchUpInside);
    for (ui::TextField *field : {cell->courseCountTextField(), cell->discountTextField(),
             cell->preferentialTextField(), cell->accountReceivableTextField()}) {
        // Gives signUpFieldRow its row. The tag cannot carry it, since the tag already says which
        // value the field edits.
        UIViewzqpObject::setZqp_object(field, int(ip.row));
        field->removeTarget(this);
        field->addTarget(this, edited, ui::Control::kEditingChanged);
    }
    return cell;
}

ui::View *SignUpViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    auto *header = new ui::View(ui::Rect(0, 0, table->bounds().width(), kHeaderHeight));
    header->setBackgroundColor(ui::Color::clear());
    auto *label = new ui::Label(
        ui::Rect(kSignUpInset, 0, table->bounds().width() - 30, kHeaderHeight), header);
    label->setFont(ui::Font::system(13));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(section == 0 ? QStringLiteral("学生信息") : QStringLiteral("课程信息"));
    return header;
}

// The student section gets a footer of one point; the course section's holds the select button and
// the totals.
double SignUpViewController::heightForFooterInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : kFooterHeight;
}

ui::View *SignUpViewController::viewForFooterInSection(ui::TableView *table, int section)
{
    const double width = table->bounds().width();
    auto *footer = new ui::View(ui::Rect(0, 0, width, heightForFooterInSection(table, section)));
    if (section == 0)
        return footer;
    // The gap above the bar sets it apart from the last course row and is dropped when there is
    // none.
    const double barTop = courseArray()->isEmpty() ? 0 : kSignUpInset;
    auto *bar = new ui::View(ui::Rect(0, barTop, width, kSignUpBarHeight), footer);
    bar->setBackgroundColor(ui::Color::whiteColor());
    auto *button = new ui::Button(ui::Button::Type::Custom, bar);
    button->setFrame(bar->bounds());
    button->setTitle(kSelectCourseTitle);
    button->setTitleColor(kSignUpOrange);
    button->titleLabel()->setFont(ui::Font::system(15));
    QPointer<SignUpViewController> self(this);
    button->addTarget(
        this,
        [self](ui::Control *sender) {
            if (self)
                self->selectCourseAction(sender);
        },
        ui::Control::kTouchUpInside);
    // At a width of 375 the labels start at 375 - 15 - 200 = 160. With courses in the list the
    // total sits at 15 + 45 + 15 = 75 and the received sum at 75 + 21 + 10 = 106.
    const double left = width - kSignUpInset - kSignUpLabelWidth;
    const double totalTop = barTop + kSignUpBarHeight + kSignUpInset;
    ui::Label *total = totalMoneyLabel();
    // The label belongs to the controller, not to one footer, so adding it here moves it over from
    // the footer it was in before.
    footer->addSubview(total);
    total->setFrame(ui::Rect(left, totalTop, kSignUpLabelWidth, kSignUpLabelHeight));
    ui::Label *received = receivedMoneyLabel();
    footer->addSubview(received);
    received->setFrame(
        ui::Rect(left, totalTop + kSignUpLabelHeight + 10, kSignUpLabelWidth, kSignUpLabelHeight));
    return footer;
}

// Student fields are only stored. A course field changes its line's dictionary, recomputes the
// line's amount, puts the line back into the array, refreshes the amount shown in the row and sums
// the total anew, in that order.
void SignUpViewController::editChangeAction(ui::TextField *field)
{
    if (!field)
        return;
    switch (field->tag()) {
    case kNameTag:
        // The limit is applied before the text is read, so what is stored is what the field still
        // shows.
        UITextFieldCategory::limitMaxNum(field, kNameLength, true);
        _studentName = field->text();
        return;
    case kMobileTag:
        UITextFieldCategory::limitMaxNum(field, kMobileLength, true);
        _studentMobile = field->text();
        return;
    case kCountTag:
    case kDiscountTag:
    case kReductionTag:
        break;
    default:
        return;
    }
    const int row = signUpFieldRow(field);
    // Covers a field without a row (-1) and a row number left over from a longer list.
    if (row < 0 || row >= courseArray()->count())
        return;
    const sys::DictionaryPtr line = courseArray()->at(row).dictionary();
    if (!line)
        return;
    // A read-only line is copied before it is changed, and the replace below then puts the copy in
    // its place; a mutable line is changed directly.
    const sys::DictionaryPtr edited = line->isMutable() ? line : line->mutableCopy();
    if (field->tag() == kCountTag) {
        UITextFieldCategory::limitMaxNum(field, kCountLength, true);
        edited->set(QStringLiteral("count"), field->text());
    } else if (field->tag() == kDiscountTag) {
        // A discount above kMaxDiscount is set back to that maximum in the field first, so the
        // text stored below is already the capped one.
        if (CourseInfoCell::integerOf(sys::Value(field->text()), 0) > kMaxDiscount) {
            ProgressHUDSimple::showMessageThenHide(kDiscountTooHigh, view(), this);
            field->setText(QString::number(kMaxDiscount));
            accountReceivableChanged();
        }
        edited->set(QStringLiteral("discount"), field->text());
    } else {
        UITextFieldCategory::limitMaxNum(field, kReductionLength, true);
        edited->set(QStringLiteral("preferential"), field->text());
    }
    // The amount is derived from the values just set, so this has to follow them and come before
    // the total is summed.
    storePayPrice(edited);
    courseArray()->replace(row, edited);
    if (_tableView) {
        // Only the amount field of this row is rewritten, which leaves the field being typed in
        // alone. A row with no cell at the moment gives null and is filled from the array when it
        // is next asked for.
        if (auto *cell = qobject_cast<CourseInfoCell *>(
                _tableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 1)))) {
            cell->accountReceivableTextField()->setText(
                CourseInfoCell::moneyText(calcPayPrice(edited)));
        }
    }
    accountReceivableChanged();
}

// A missing count is taken as 1 and a missing discount as kMaxDiscount. The price has no such
// default: it is read strictly, and the result may be empty.
std::optional<sys::Decimal> SignUpViewController::calcPayPrice(const sys::Value &line)
{
    return CourseInfoCell::payable(Amount::strict(line["originPrice"]),
        CourseInfoCell::integerOf(line["count"], 1),
        CourseInfoCell::integerOf(line["discount"], kMaxDiscount),
        CourseInfoCell::reductionOf(line["preferential"]));
}

void SignUpViewController::storePayPrice(const sys::DictionaryPtr &line)
{
    // A line whose amount could not be read or does not fit keeps no amount: the total then is
    // unreadable too, and the form refuses to finish.
    const std::optional<sys::Decimal> amount = calcPayPrice(sys::Value(line));
    // Stored as text, so the amount is not rounded through a floating-point number before
    // accountReceivableChanged reads it back.
    if (amount)
        line->set(QStringLiteral("payPrice"), amount->toString());
    else
        line->remove(QStringLiteral("payPrice"));
}

// Starts from zero, so an empty list totals zero. One unreadable amount, or a sum that fails,
// empties the total, and it stays empty for the remaining lines: 100 and 50.5 give 150.5, but 100,
// an unreadable amount and 50 give no total at all.
void SignUpViewController::accountReceivableChanged()
{
    std::optional<sys::Decimal> total = sys::Decimal();
    for (const sys::Value &line : courseArray()->items()) {
        const std::optional<sys::Decimal> price = Amount::strict(line["payPrice"]);
        total = total && price ? total->add(*price) : std::nullopt;
    }
    _totalMoney = total;
    totalMoneyLabel()->setText(sys::format(kTotalFormat, CourseInfoCell::moneyText(_totalMoney)));
}

void SignUpViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

void SignUpViewController::selectCourseAction(QObject *)
{
    // Tested before the screen is created, so none is made that could not be shown.
    if (!navigationController())
        return;
    auto *choice = new SelectCourseViewController;
    QPointer<SignUpViewController> self(this);
    choice->setConfirmAction([self](const QList<sys::Value> &lines) {
        if (self)
            self->addCourseLines(lines);
    });
    navigationController()->pushViewController(choice, true);
}

// Merges the chosen courses by "orgCourseNumber". A course already in the list has its count
// raised by one, so 2 becomes 3, whatever count the chosen entry carries; a new one is appended
// with the values it came with. The array is searched afresh for each entry, so a course chosen
// twice in one go also ends up as one line.
void SignUpViewController::addCourseLines(const QList<sys::Value> &lines)
{
    const sys::ArrayPtr array = courseArray();
    for (const sys::Value &chosen : lines) {
        const QString number = NSDictionaryJsonObject::stringValueForKey(
            chosen, QStringLiteral("orgCourseNumber"), QString(""));
        bool matched = false;
        for (qsizetype i = 0; i < array->count() && !matched; ++i) {
            const sys::Value line = array->at(i);
            if (NSDictionaryJsonObject::stringValueForKey(
                    line, QStringLiteral("orgCourseNumber"), QString(""))
                != number)
                continue;
            matched = true;
            // The change is made on a copy that then replaces the line, so any other holder of the
            // old dictionary does not see it change.
            const sys::DictionaryPtr raised = line.dictionary()->mutableCopy();
            raised->set(QStringLiteral("count"), CourseInfoCell::integerOf(line["count"], 1) + 1);
            storePayPrice(raised);
            array->replace(i, raised);
        }
        if (!matched && chosen.isDictionary())
            array->append(chosen);
    }
    if (_tableView)
        _tableView->reloadData();
    accountReceivableChanged();
}

void SignUpViewController::deleteAction(ui::View *sender)
{
    if (!sender)
        return;
    // Read now, because the button's cell may serve another row by the time the alert is answered.
    const int row = sender->tag();
    QPointer<SignUpViewController> self(this);
    ui::AlertView::show(QStringLiteral("提示"), kDeleteMessage, QStringLiteral("取消"),
        {QStringLiteral("确定")}, this, [self, row](ui::AlertView *, int index) {
            // Index 1 is the confirming button. The list may have changed while the alert was
            // open, so the row is checked again.
            if (!self || index != 1 || row < 0 || row >= self->courseArray()->count())
                return;
            // The array must shrink first: the table asks numberOfRowsInSection during the
            // deletion and expects the new count.
            self->courseArray()->removeAt(row);
            if (self->_tableView) {
                self->_tableView->deleteRowsAtIndexPaths(
                    {ui::IndexPath::forRow(row, 1)}, ui::TableView::RowAnimation::Automatic);
                // The rows below have moved up but their buttons and fields still hold the old
                // numbers: with row 0 of three deleted, the last line is row 1 while its button
                // still says 2. The reload numbers them again.
                self->_tableView->reloadData();
            }
            self->accountReceivableChanged();
        });
}

// Returns the first reason to refuse, or an empty string when the form may be sent. The order
// matters, since later checks rely on earlier ones.
QString SignUpViewController::finishCheckMessage() const
{
    if (_studentName.isEmpty())
        return kNoName;
    if (_studentMobile.isEmpty())
        return kNoMobile;
    if (_studentMobile.size() < kMobileLength)
        return kBadMobile;
    if (!_courseArray || _courseArray->isEmpty())
        return kNoCourse;
    // Has to precede the comparison with the received sum, which dereferences the total.
    if (!_totalMoney)
        return Amount::kUnreadableMessage;
    if (_chargingCompleted) {
        // The received sum may differ from the total by less than one cent in either direction:
        // 100 against 99.995 passes, 100 against 99.99 is refused. A missing received sum or a
        // failed subtraction leaves the gap empty and is refused too.
        static const sys::Decimal cent = *sys::Decimal::fromString(QStringLiteral("0.01"));
        const std::optional<sys::Decimal> gap
            = _receivedMoney ? _receivedMoney->subtract(*_totalMoney) : std::nullopt;
        if (!gap || (gap->isNegative() ? gap->negated() : *gap) >= cent)
            return kNotReceived;
    }
    // A negative line can hide in a positive total, as 100 and -20 still sum to 80, so each line
    // is looked at by itself. An unreadable amount is passed over here because it shows up as an
    // empty total.
    for (const sys::Value &line : _courseArray->items()) {
        const std::optional<sys::Decimal> price = Amount::strict(line["payPrice"]);
        if (price && price->isNegative())
            return kNegativeLine;
    }
    return QString();
}

// The whole course list travels as one JSON string. The fallbacks for a missing total or array
// matter only outside finishAction, whose check refuses both.
sys::DictionaryPtr SignUpViewController::signUpParameters() const
{
    const sys::DictionaryPtr param = sys::Dictionary::create({
        {"studentName", _studentName},
        {"studentMobile", _studentMobile},
        {"totalPrice", _totalMoney ? _totalMoney->toString() : QString("")},
        {"courseInfos",
            JsonUtils::jsonToString(
                sys::Value(_courseArray ? _courseArray : sys::Array::create()))},
    });
    // The purchase number goes along only when the fee was collected beforehand; otherwise it
    // first comes back with the server's answer.
    if (_chargingCompleted)
        NSDictionaryJsonObject::addObject(
            sys::Value(param), sys::Value(_signupPurchaseId), QStringLiteral("signupPurchaseId"));
    return param;
}

void SignUpViewController::finishAction(QObject *)
{
    // The form is checked before the question is asked, so the user is never asked to confirm a
    // form that would be refused.
    const QString refusal = finishCheckMessage();
    if (!refusal.isEmpty()) {
        ProgressHUDSimple::showMessageThenHide(refusal, view(), this);
        return;
    }
    QPointer<SignUpViewController> self(this);
    ui::AlertView::show(QStringLiteral("提示"), kConfirmMessage, QStringLiteral("取消"),
        {QStringLiteral("确定")}, this, [self](ui::AlertView *, int index) {
            if (self && index == 1)
                self->sendSignUp();
        });
}

void SignUpViewController::sendSignUp()
{
    QPointer<SignUpViewController> self(this);
    APIInstitutionWrapper::baoMingWithParam(
        signUpParameters(),
        [self](const HTTPRequestPtr &, const sys::Value &data) { self->signUpSucceeded(data); },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(
                sys::format(kSignUpFailed, NSErrorAPIResponse::reason(error)), self->view(), self);
        },
        this);
}

void SignUpViewController::signUpSucceeded(const sys::Value &answer)
{
    // Stored before the voucher opens, because voucherFinished passes it on to the charge screen.
    _signupPurchaseId = NSDictionaryJsonObject::stringValueForKey(
        answer, QStringLiteral("signupPurchaseId"), QString(""));
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = sys::Dictionary::create({
        {"signUpInfo", answer},
        {"hasPay", _chargingCompleted},
    });
    QPointer<SignUpViewController> self(this);
    // Runs later, when the voucher is finished, so it keeps its own copy of the answer for the
    // trade number and price needed then.
    arguments.finishAction = [self, answer] {
        if (self)
            self->voucherFinished(answer);
    };
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(ViewControllerManager::makeScreen(kVoucherScreen, arguments), true);
}

bool SignUpViewController::returnToController()
{
    return ChargeViewController::returnTo(this, _controller, _finishAction);
}

// The voucher's end has two ways on. With the fee already collected the flow returns to the
// controller it started from; otherwise the charge screen opens and is given the same controller
// and finish action, so that it can end the flow in their place.
void SignUpViewController::voucherFinished(const sys::Value &answer)
{
    if (_chargingCompleted) {
        returnToController();
        return;
    }
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *charge = new ChargeViewController;
    charge->setController(_controller);
    charge->setFinishAction(_finishAction);
    charge->setSignupPurchaseId(_signupPurchaseId);
    charge->setTradeNo(
        NSDictionaryJsonObject::stringValueForKey(answer, QStringLiteral("tradeNo"), QString("")));
    // The amount to charge comes from the server's answer, not from the total summed on this form,
    // and may be empty if it cannot be read.
    charge->setTotalPrice(Amount::strict(
        NSDictionaryJsonObject::objectValueForKey(answer, QStringLiteral("totalPrice"))));
    charge->setFastPayUrl(_fastPayUrl);
    // Pushed last, so the charge screen has its values before it is shown.
    nav->pushViewController(charge, true);
}
