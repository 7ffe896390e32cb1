/*
 * Shows one course line with editable count, discount and reduction, and works out the amount
 * receivable from them. setCellInfo stores the line and updateUI copies it into the fields;
 * calcAccountReceivable then reads the fields back, takes the original price from the stored line
 * and passes all four to payable. Amounts travel as optional decimals, so a price or reduction
 * that cannot be read leaves the result without a value instead of a wrong number. Typed text is
 * not written back into the stored line.
 */
#include "signup/CourseInfoCell.h"

#include "api/Amount.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QRegularExpression>

namespace {

constexpr double kCourseCellInset = 15;
constexpr double kCourseCellTitleHeight = 40;
// The title row and four such lines need 40 + 4 * 35 = 180 points of cell height.
constexpr double kCourseCellLineHeight = 35;
constexpr double kCourseCellCaptionWidth = 80;
constexpr double kCourseCellDeleteWidth = 50;

// The order is that of the makeField calls and of the field array in layoutSubviews; all three
// must change together.
const char *const kCourseCellCaptions[] = {"购买数量：", "折扣(%)：", "优惠(元)：", "应收(元)："};

// A string is shown as it came, even when it is no number. Whole numbers are printed directly,
// other numbers go through the strict decimal reading and show a fixed text when that fails, and
// any other kind, such as a missing value, leaves the field empty.
QString courseCellNumberText(const sys::Value &value)
{
    if (value.isString())
        return value.toString();
    if (value.isInt())
        return QString::number(value.toInt());
    if (value.isNumber()) {
        const std::optional<sys::Decimal> amount = Amount::strict(value);
        return amount ? amount->toString() : Amount::kUnreadableText;
    }
    return QString("");
}

}  // namespace

CourseInfoCell::CourseInfoCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _courseNameLabel = new ui::Label(ui::Rect(), content);
    _courseNameLabel->setFont(ui::Font::system(15));
    _courseNameLabel->setTextColor(ui::Color::rgb(51, 51, 51));
    _priceLabel = new ui::Label(ui::Rect(), content);
    _priceLabel->setFont(ui::Font::system(14));
    _priceLabel->setTextColor(ui::Color::rgb(252, 126, 35));
    _priceLabel->setTextAlignment(ui::TextAlignment::Right);
    _deleteButton = new ui::Button(ui::Button::Type::Custom, content);
    _deleteButton->setTitle(QStringLiteral("删除"));
    _deleteButton->setTitleColor(ui::Color::rgb(153, 153, 153));
    _deleteButton->titleLabel()->setFont(ui::Font::system(14));
    // These four calls must keep this order: each one appends its caption to _captions, and
    // layoutSubviews pairs captions and fields by index.
    _courseCountTextField = makeField(QString::fromUtf8(kCourseCellCaptions[0]), 3);
    _courseCountTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _discountTextField = makeField(QString::fromUtf8(kCourseCellCaptions[1]), 4);
    _discountTextField->setKeyboardType(ui::KeyboardType::NumberPad);
    _preferentialTextField = makeField(QString::fromUtf8(kCourseCellCaptions[2]), 5);
    _preferentialTextField->setKeyboardType(ui::KeyboardType::DecimalPad);
    _accountReceivableTextField = makeField(QString::fromUtf8(kCourseCellCaptions[3]), 6);
    // This field only displays what calcAccountReceivable works out, so it takes no typing.
    _accountReceivableTextField->setEnabled(false);
    _accountReceivableTextField->setTextColor(ui::Color::rgb(252, 126, 35));
}

ui::TextField *CourseInfoCell::makeField(const QString &caption, int tag)
{
    auto *label = new ui::Label(ui::Rect(), contentView());
    label->setFont(ui::Font::system(14));
    label->setTextColor(ui::Color::rgb(102, 102, 102));
    label->setText(caption);
    _captions << label;
    auto *field = new ui::TextField(ui::Rect(), contentView());
    field->setFont(ui::Font::system(14));
    field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->setTag(tag);
    return field;
}

// With a content width of 375 the right edge is 360: the delete button spans 320 to 370, the price
// 210 to 310 and the name 15 to 210. The four lines start at 40, 75, 110 and 145, with fields from
// 95 to 360. The max calls keep widths from turning negative in a narrow cell.
void CourseInfoCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    const double right = width - kCourseCellInset;
    _deleteButton->setFrame(ui::Rect(
        right - kCourseCellDeleteWidth + 10, 0, kCourseCellDeleteWidth, kCourseCellTitleHeight));
    const double rightColumnEdge = right - kCourseCellDeleteWidth;
    _priceLabel->setFrame(ui::Rect(rightColumnEdge - 100, 0, 100, kCourseCellTitleHeight));
    _courseNameLabel->setFrame(ui::Rect(kCourseCellInset, 0,
        std::max(0.0, rightColumnEdge - 100 - kCourseCellInset), kCourseCellTitleHeight));
    ui::TextField *fields[] = {_courseCountTextField, _discountTextField, _preferentialTextField,
        _accountReceivableTextField};
    for (int i = 0; i < 4; ++i) {
        const double y = kCourseCellTitleHeight + i * kCourseCellLineHeight;
        if (ui::Label *caption = _captions.value(i))
            caption->setFrame(
                ui::Rect(kCourseCellInset, y, kCourseCellCaptionWidth, kCourseCellLineHeight));
        const double left = kCourseCellInset + kCourseCellCaptionWidth;
        fields[i]->setFrame(
            ui::Rect(left, y + 3, std::max(0.0, right - left), kCourseCellLineHeight - 6));
    }
}

void CourseInfoCell::setCellInfo(const sys::Value &line)
{
    _dicCourseInfo = line;
    updateUI();
}

// The fields must be filled before the amount is worked out, because calcAccountReceivable reads
// their text and not the line; called earlier, it would use what the cell showed before.
void CourseInfoCell::updateUI()
{
    const sys::Value &line = _dicCourseInfo;
    _courseNameLabel->setText(line["courseName"].toString(QString("")));
    _priceLabel->setText(moneyText(Amount::strict(line["originPrice"])));
    _courseCountTextField->setText(courseCellNumberText(line["count"]));
    _discountTextField->setText(courseCellNumberText(line["discount"]));
    _preferentialTextField->setText(courseCellNumberText(line["preferential"]));
    calcAccountReceivable();
}

void CourseInfoCell::calcAccountReceivable()
{
    // The fields as typed: an empty one counts 0.
    const std::optional<sys::Decimal> amount
        = payable(Amount::strict(_dicCourseInfo["originPrice"]),
            integerOf(sys::Value(_courseCountTextField->text()), 0),
            integerOf(sys::Value(_discountTextField->text()), 0),
            reductionOf(sys::Value(_preferentialTextField->text())));
    _accountReceivableTextField->setText(moneyText(amount));
}

// The discount is the percentage still to be paid, so 100 means full price. A price of 200, count
// 3, discount 85 and reduction 10 give 600, then 51000, then 510 and finally 500. Dividing comes
// after both multiplications, and a step without a result makes the whole amount nullopt.
std::optional<sys::Decimal> CourseInfoCell::payable(const std::optional<sys::Decimal> &originPrice,
    qint64 count, qint64 discount, const std::optional<sys::Decimal> &preferential)
{
    static const sys::Decimal hundred = *sys::Decimal::fromInteger(100);
    if (!originPrice || !preferential)
        return std::nullopt;
    const std::optional<sys::Decimal> gross = originPrice->multiply(count);
    const std::optional<sys::Decimal> discounted = gross ? gross->multiply(discount) : std::nullopt;
    const std::optional<sys::Decimal> net = discounted ? discounted->divide(hundred) : std::nullopt;
    return net ? net->subtract(*preferential) : std::nullopt;
}

// The absent value is returned only for a missing one; text without a leading number gives 0. So
// "12" gives 12, "3件" gives 3, "2.5" gives 2 and "abc" gives 0.
qint64 CourseInfoCell::integerOf(const sys::Value &value, qint64 absent)
{
    if (value.isNothing())
        return absent;
    if (value.isInt() || value.isBool())
        return value.toInt();
    if (value.isNumber()) {
        // A whole part beyond 64 bits is no count anyone typed.
        const double number = value.toDouble();
        // The limit lies just below the 64-bit maximum of about 9.22e18, which keeps the cast
        // defined; NaN fails the comparison and gives 0. Fractions are cut towards zero, so 2.9
        // becomes 2.
        return std::abs(number) < 9e18 ? qint64(number) : 0;
    }
    // At most 18 digits are captured, so toLongLong cannot overflow.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
    const QRegularExpressionMatch match = leading.match(value.toString(QString("")));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// No reduction is a valid entry and counts as zero, while an amount the strict reading rejects
// stays nullopt and makes payable return nullopt too.
std::optional<sys::Decimal> CourseInfoCell::reductionOf(const sys::Value &value)
{
    if (value.isNothing() || (value.isString() && value.toString().isEmpty()))
        return sys::Decimal();
    return Amount::strict(value);
}

// The currency sign is put in front even when there is no amount; what follows it is then up to
// Amount::display.
QString CourseInfoCell::moneyText(const std::optional<sys::Decimal> &amount)
{
    return QStringLiteral("￥") + Amount::display(amount);
}
