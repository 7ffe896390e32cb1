/*
 * Shows the voucher of one sign-up as a grouped table with a finish button below it. The record
 * given by the opener supplies the purchase id; each appearance asks for the details again, and
 * the answer replaces the record, the paid state and the course lines before updateUI() redraws
 * from them. Section 0 holds the student, each later section one course line, and the last section
 * carries the closing footer with total, pay type and pay time. The footer is built on demand and
 * may be built again, so its labels are reached through accessors that make sure it exists.
 */
#include "signup/SignUpSuccessViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Amount.h"
#include "api/NSDictionaryJsonObject.h"
#include "common/NSDateCategory.h"
#include "signup/CourseInfoCell.h"
#include "signup/CourseInfoSuccessCell.h"
#include "signup/EditTableViewCell.h"
#include "signup/SignUpNoteViewController.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kVoucherOrange = ui::Color::rgb(252, 126, 35);
const ui::Color kVoucherBackground = ui::Color::rgb(247, 247, 250);
constexpr double kVoucherButtonHeight = 44;
constexpr double kVoucherButtonMargin = 15;
constexpr double kClosingLineWidth = 200;
constexpr double kClosingLineHeight = 21;
constexpr double kClosingLineRight = 23;

// Reads a text field of the record, with a fallback when the key is absent. Keys are plain Latin-1
// literals.
QString voucherText(const sys::Value &info, const char *key)
{
    return NSDictionaryJsonObject::stringValueForKey(info, QString::fromLatin1(key), QString(""));
}

}  // namespace

SignUpSuccessViewController::SignUpSuccessViewController(QObject *parent)
    : BaseViewController(parent), _courseArray(sys::Array::create())
{ }

// The table belongs to the view and can still be alive while the base class is torn down. Clearing
// both pointers keeps it from calling back into an object that is already half destroyed.
SignUpSuccessViewController::~SignUpSuccessViewController()
{
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
}

void SignUpSuccessViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    view()->setBackgroundColor(kVoucherBackground);
    _tableView = new ui::TableView(view()->bounds(), ui::TableView::Style::Grouped, view());
    _tableView->setBackgroundColor(kVoucherBackground);
    _tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    _tableView->setAllowsSelection(false);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    _finishButton = new ui::Button(ui::Button::Type::Custom, view());
    _finishButton->setTitle(kDoneTitle);
    _finishButton->setTitleColor(ui::Color::whiteColor());
    _finishButton->titleLabel()->setFont(ui::Font::system(17));
    _finishButton->setBackgroundColor(kVoucherOrange);
    _finishButton->setCornerRadius(3);
    _finishButton->addTarget(
        this, [this](ui::Control *) { finishAction(); }, ui::Control::kTouchUpInside);
    // The wish to hide the button can be stored before the view exists, as the screen factory
    // does, so it is applied here once there is a button.
    _finishButton->setHidden(_hideFinishButton);
}

void SignUpSuccessViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    const bool buttonShown = _finishButton && !_finishButton->isHidden();
    // A shown button takes 44 + 2 * 10 = 64 points. In a view 600 high the table ends at 536 and
    // the button runs from 546 to 590, leaving 10 above and below. With the button hidden the
    // table gets the full height.
    const double buttonArea = buttonShown ? kVoucherButtonHeight + 2 * 10 : 0;
    if (_tableView)
        _tableView->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() - buttonArea));
    if (_finishButton) {
        _finishButton->setFrame(
            ui::Rect(kVoucherButtonMargin, bounds.height() - kVoucherButtonHeight - 10,
                bounds.width() - 2 * kVoucherButtonMargin, kVoucherButtonHeight));
    }
}

void SignUpSuccessViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Paid elsewhere meanwhile (the charging screen, the web page): asked again every time.
    loadDetail();
}

void SignUpSuccessViewController::loadDetail()
{
    // The answer can arrive after the screen has been closed, so the callback holds a guarded
    // pointer and does nothing once that is null.
    QPointer<SignUpSuccessViewController> self(this);
    APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(
        voucherText(_dicSignupInfo, "signupPurchaseId"),
        [self](const HTTPRequestPtr &, const sys::Value &data) {
            if (self)
                self->answered(data);
        },
        // The screen keeps what it shows.
        [](const HTTPRequestPtr &, const sys::Error &) {}, this);
}

void SignUpSuccessViewController::answered(const sys::Value &answer)
{
    const qint64 status
        = NSDictionaryJsonObject::integerValueForKey(answer, QStringLiteral("status"), 0);
    // The record is replaced as a whole, not merged. The next loadDetail() takes
    // "signupPurchaseId" from it, so the answer has to carry that field too.
    _dicSignupInfo = answer;
    // Any status other than kStatusUnpaid counts as paid; an absent status is read as 0.
    _chargingCompleted = status != kStatusUnpaid;
    const sys::ArrayPtr lines
        = NSDictionaryJsonObject::arrayValueForKey(answer, QStringLiteral("courseInfos"));
    // _courseArray must never be null, because the section methods call count() on it unchecked.
    // An answer without "courseInfos" therefore gives an empty array.
    _courseArray = lines ? lines : sys::Array::create();
    updateUI();
}

QString SignUpSuccessViewController::payTimeText(const sys::Value &signUpTime)
{
    // The value is put under a key of a throwaway dictionary so that the keyed reader can do the
    // conversion to a 64-bit number. The division then drops the milliseconds: 1500000000999
    // becomes 1500000000 seconds.
    const qint64 milliseconds = NSDictionaryJsonObject::longLongValueForKey(
        sys::Value(sys::Dictionary::create({{"t", signUpTime}})), QStringLiteral("t"), 0);
    return sys::format(
        kPayTimeFormat, NSDateCategory::strFromDate(double(milliseconds / 1000), kTimeFormat));
}

void SignUpSuccessViewController::updateUI()
{
    // Has to be set before fillClosingLines(), which returns at once while it is false.
    _drawn = true;
    if (_chargingCompleted) {
        setRightString([this](QObject *) { noteAction(); }, kNoteTitle);
        _finishButton->setTitle(kDoneTitle);
    } else {
        _finishButton->setTitle(kChargeTitle);
    }
    _finishButton->setBackgroundColor(kVoucherOrange);
    if (_hideFinishButton)
        _finishButton->setHidden(true);
    fillClosingLines();
    // The table's height depends on whether the button is hidden, so the frames are worked out
    // again before the new rows are shown.
    view()->setNeedsLayout();
    _tableView->reloadData();
}

void SignUpSuccessViewController::fillClosingLines()
{
    // Before the first answer the labels keep the placeholder texts given by closingFooter().
    if (!_drawn)
        return;
    const sys::Value total
        = NSDictionaryJsonObject::objectValueForKey(_dicSignupInfo, QStringLiteral("totalPrice"));
    // Asking for the label may build the footer, and building it calls this method again. The
    // nested call finds _closingFooter already set and goes no deeper; the outer one then writes
    // the same texts once more.
    totalMoneyLabel()->setText(
        sys::format(kTotalFormat, CourseInfoCell::moneyText(Amount::strict(total))));
    payTypeLabel()->setText(sys::format(kPayTypeFormat, voucherText(_dicSignupInfo, "payTypeStr")));
    payTimeLabel()->setText(payTimeText(
        NSDictionaryJsonObject::objectValueForKey(_dicSignupInfo, QStringLiteral("signUpTime"))));
    payTypeLabel()->setHidden(!_chargingCompleted);
    payTimeLabel()->setHidden(!_chargingCompleted);
}

void SignUpSuccessViewController::finishAction()
{
    // Kept first: popping may end this screen.
    const std::function<void()> action = _sucesssAction;
    // A paid voucher closes itself first and then runs the action. An unpaid one stays on the
    // stack and leaves the next step, such as opening the charging screen, to the action.
    if (_chargingCompleted) {
        if (ui::NavigationController *nav = navigationController())
            nav->popViewController(true);
    }
    if (action)
        action();
}

void SignUpSuccessViewController::noteAction()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Created after the check for a navigation controller, so no screen is made that nobody would
    // take over.
    auto *notes = new SignUpNoteViewController;
    notes->setHidesBottomBarWhenPushed(true);
    notes->setSignupPurchaseId(voucherText(_dicSignupInfo, "signupPurchaseId"));
    nav->pushViewController(notes, true);
}

ui::Label *SignUpSuccessViewController::makeClosingLabel(const QString &text)
{
    // The label is a child of the footer, so _closingFooter must be set before this is called, and
    // the label goes away together with the footer.
    auto *label = new ui::Label(ui::Rect(), _closingFooter);
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setFont(ui::Font::system(13));
    label->setTextColor(ui::Color::rgb(51, 51, 51));
    label->setText(text);
    // The left margin stretches when the footer is resized, which keeps the line at its distance
    // from the right edge.
    label->setAutoresizingMask(ui::View::kFlexibleLeftMargin);
    return label;
}

ui::Label *SignUpSuccessViewController::totalMoneyLabel()
{
    // Called for its side effect: it builds the footer, and with it the label, if there is none at
    // the moment. Reading the member directly could give null.
    closingFooter();
    return _totalMoneyLabel;
}

ui::Label *SignUpSuccessViewController::payTypeLabel()
{
    closingFooter();
    return _payTypeLabel;
}

ui::Label *SignUpSuccessViewController::payTimeLabel()
{
    closingFooter();
    return _payTimeLabel;
}

ui::View *SignUpSuccessViewController::closingFooter()
{
    if (_closingFooter)
        return _closingFooter;
    // Held by the screen's view until the table takes it, so it never goes unowned.
    _closingFooter
        = new ui::View(ui::Rect(0, 0, view()->bounds().width(), kClosingFooterHeight), view());
    _closingFooter->setHidden(true);
    _closingFooter->setBackgroundColor(ui::Color::clear());
    _totalMoneyLabel = makeClosingLabel(sys::format(kTotalFormat, QStringLiteral("￥0.00")));
    _payTypeLabel = makeClosingLabel(sys::format(kPayTypeFormat, QString("")));
    _payTimeLabel = makeClosingLabel(sys::format(kPayTimeFormat, QString("")));
    // Measured from the right edge: in a footer 375 wide the lines start at 375 - 23 - 200 = 152.
    const double left = _closingFooter->bounds().width() - kClosingLineRight - kClosingLineWidth;
    double top = 15;
    for (ui::Label *label : {_totalMoneyLabel.data(), _payTypeLabel.data(), _payTimeLabel.data()}) {
        label->setFrame(ui::Rect(left, top, kClosingLineWidth, kClosingLineHeight));
        // The three lines start at 15, 41 and 67, and the last one ends at 88, which
        // kClosingFooterHeight has to leave room for.
        top += kClosingLineHeight + 5;
    }
    // A footer made again (the table dropped the last one with its labels) shows the answer.
    fillClosingLines();
    return _closingFooter;
}

bool SignUpSuccessViewController::isLastSection(int section) const
{
    // Courses fill sections 1 to count, so the last section equals the count: 3 for three courses.
    // With no courses it is section 0, and the student section carries the closing footer.
    return section == int(_courseArray->count());
}

int SignUpSuccessViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_courseArray->count()) + 1;
}

int SignUpSuccessViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    // Name and mobile in the student section, a single cell for each course.
    return section == 0 ? 2 : 1;
}

double SignUpSuccessViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    return ip.section == 0 ? kRowHeight : CourseInfoSuccessCell::kHeight;
}

double SignUpSuccessViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? kHeaderHeight : kLineHeaderHeight;
}

double SignUpSuccessViewController::heightForFooterInSection(ui::TableView *, int section)
{
    // Must pick the same section as viewForFooterInSection, or the closing footer would be given
    // the height of an ordinary gap.
    return isLastSection(section) ? kClosingFooterHeight : kFooterHeight;
}

ui::TableViewCell *SignUpSuccessViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0) {
        // The cast is unchecked and relies on the identifier being used for this class alone.
        auto *cell = static_cast<EditTableViewCell *>(
            table->dequeueReusableCellWithIdentifier(EditTableViewCell::kNibName));
        if (!cell)
            cell = new EditTableViewCell;
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // The cell is built around a text field for entering data; here it just displays, so input
        // is switched off.
        cell->rightTextField()->setEnabled(false);
        const bool name = ip.row == 0;
        cell->leftLabel()->setText(name ? kStudentNameCaption : kStudentMobileCaption);
        // Both texts are set on each call, so a reused cell cannot keep those of the other row.
        cell->rightTextField()->setText(
            voucherText(_dicSignupInfo, name ? "studentName" : "studentMobile"));
        return cell;
    }
    auto *cell = static_cast<CourseInfoSuccessCell *>(
        table->dequeueReusableCellWithIdentifier(CourseInfoSuccessCell::kNibName));
    if (!cell)
        cell = new CourseInfoSuccessCell;
    // Section 0 is the student, so section 1 shows course 0, section 2 course 1, and so on.
    cell->setCellInfo(_courseArray->at(ip.section - 1));
    return cell;
}

ui::View *SignUpSuccessViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    // Other sections get no view, just the empty gap of kLineHeaderHeight.
    if (section != 0)
        return nullptr;
    const double w = table->bounds().width();
    auto *header = new ui::View(ui::Rect(0, 0, w, kHeaderHeight));
    const ui::Image image = ui::Image::named(kSucceedImageName);
    auto *imageView = new ui::ImageView(image, header);
    // The image is centred at its own size, and the two lines below are placed from its bottom
    // edge. An image 60 high ends at 80, the title then runs from 88 to 116, and the last line
    // starts at 126.
    imageView->setFrame(
        ui::Rect((w - image.size().width()) / 2, 20, image.size().width(), image.size().height()));
    auto *title = new ui::Label(ui::Rect(15, imageView->frame().bottom() + 8, w - 30, 28), header);
    title->setFont(ui::Font::system(20));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(kVoucherOrange);
    title->setText(kSucceededText);
    auto *line = new ui::Label(ui::Rect(15, title->frame().bottom() + 10, w - 30, 21), header);
    line->setFont(ui::Font::system(15));
    line->setTextAlignment(ui::TextAlignment::Center);
    line->setTextColor(ui::Color::rgb(51, 51, 51));
    // Read from the record and not from _chargingCompleted, so until the first answer this line
    // follows the opener's record even if "hasPay" said otherwise.
    const bool unpaid
        = NSDictionaryJsonObject::integerValueForKey(_dicSignupInfo, QStringLiteral("status"), 0)
        == kStatusUnpaid;
    line->setText(
        unpaid ? kUnpaidText : sys::format(kTradeNoFormat, voucherText(_dicSignupInfo, "tradeNo")));
    return header;
}

ui::View *SignUpSuccessViewController::viewForFooterInSection(ui::TableView *, int section)
{
    // Goes through closingFooter() so that a footer the table has dropped is built again, already
    // filled from the latest answer.
    return isLastSection(section) ? closingFooter() : nullptr;
}
