/*
 * Shows one order value as a table row of fixed height. setCellInfo stores the order, and updateUI
 * derives the texts, the picture and the status colour from it, mostly through static helpers that
 * have a fallback for missing fields. layoutSubviews then places the views from the content width
 * alone. The views are made once and can serve one order after another, so whatever depends on the
 * order has to be set in updateUI on every call, or a row would keep the previous order's value.
 */
#include "signup/OrderTableViewCell.h"

#include "api/Amount.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/URLImageView.h"
#include "framework/ZQUILabel.h"

#include "api/NSDictionaryJsonObject.h"
#include "common/NSDateCategory.h"
#include "sys/Decimal.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"

#include <algorithm>

namespace {

constexpr double kOrderRowStripHeight = 30;
constexpr double kOrderRowSide = 15;
constexpr double kOrderRowAvatar = 50;
constexpr double kOrderRowLine = 20;
constexpr double kOrderRowRightColumn = 110;
// The digits of whole seconds since 1970 at the head of "createTime".
constexpr qsizetype kOrderRowSecondsDigits = 10;

ui::Label *orderRowLabel(ui::View *parent, double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

// A missing key gives an empty string that is not null, so callers can join or show the result
// without a check.
QString orderRowText(const sys::Value &order, const char *key)
{
    return NSDictionaryJsonObject::stringValueForKey(order, QString::fromLatin1(key), QString(""));
}

}  // namespace

OrderTableViewCell::OrderTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    ui::View *content = contentView();
    _timeLbl = new ZQUILabel(ui::EdgeInsets{0, 10, 0, 0}, content);
    _avatarImgView = new URLImageView(ui::Rect(), content);
    _teacherNameLbl = orderRowLabel(content, 15, UIColorQMConstant::zq_gray_600());
    _teacherSexImgView = new ui::ImageView(ui::Image(), content);
    _studentLbl = orderRowLabel(content, 12, UIColorQMConstant::zq_gray_500());
    _courseLbl = orderRowLabel(content, 12, ui::Color::rgb(157, 157, 157));
    _payStatusLbl = orderRowLabel(content, 12, ui::Color::rgb(157, 157, 157));
    _moneyLbl = orderRowLabel(content, 12, UIColorQMConstant::zq_gray_600());
    _payTypeLbl = orderRowLabel(content, 12, UIColorQMConstant::zq_gray_500());
    for (ui::Label *right : {_payStatusLbl.data(), _moneyLbl.data(), _payTypeLbl.data()})
        right->setTextAlignment(ui::TextAlignment::Right);
    // Comes last because it styles the time label and the avatar view, which must exist by then.
    setShowStyle();
}

OrderTableViewCell::~OrderTableViewCell() = default;

double OrderTableViewCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    // The same for every order, as layoutSubviews gives each text a single line of fixed height.
    return kHeight;
}

QString OrderTableViewCell::getOrderPayStatus(qint64 status)
{
    // A code without a case, kNoStatus (-10) among them, reads 未知订单状态.
    switch (status) {
    case 0:
        return QStringLiteral("待支付");
    case 3:
        return QStringLiteral("已取消");
    case 10:
        return QStringLiteral("进行中");
    case 20:
        return QStringLiteral("已完成");
    case 40:
        return QStringLiteral("申诉中");
    case -1:
        return QStringLiteral("待评价");
    default:
        return QStringLiteral("未知订单状态");
    }
}

ui::Color OrderTableViewCell::getTextColorForStatus(qint64 status)
{
    // Orange covers awaiting payment (0), in appeal (40) and awaiting a review (-1), green is in
    // progress (10), and cancelled, completed and unknown orders share the grey.
    switch (status) {
    case 0:
    case 40:
    case -1:
        return ui::Color::rgb(252, 126, 35);
    case 10:
        return ui::Color::hex(0x58D658);
    default:
        return ui::Color::rgb(157, 157, 157);
    }
}

QString OrderTableViewCell::getCourseType(qint64 courseType)
{
    // Kinds 2 and 4 share one name; an order without a kind arrives as kNoCourseType (-1) and
    // takes the default.
    switch (courseType) {
    case 1:
        return QStringLiteral("一对一订单");
    case 2:
    case 4:
        return QStringLiteral("班课订单");
    case 3:
        return QStringLiteral("视频课订单");
    default:
        return QStringLiteral("未知订单类型");
    }
}

QString OrderTableViewCell::timeLineText(const sys::Value &order)
{
    const QString created = orderRowText(order, "createTime");
    // A shorter value holds no whole time: it shows none rather than a wrong one.
    QString time = QStringLiteral("");
    bool numeric = false;
    // Only the first ten characters count: "1500000000000", in milliseconds, gives 1500000000
    // seconds, which is 2017-07-14 02:40 UTC.
    const qint64 seconds = created.left(kOrderRowSecondsDigits).toLongLong(&numeric);
    // Both checks are needed: "150000" is a number but too short, and "2017-07-14" has ten
    // characters but is no number.
    if (created.size() >= kOrderRowSecondsDigits && numeric) {
        time = NSDateCategory::strFromDate(double(seconds), kTimeFormat);
        if (time.isNull())
            time = QStringLiteral("");
    }
    const qint64 kind = NSDictionaryJsonObject::integerValueForKey(
        order, QStringLiteral("courseType"), kNoCourseType);
    // The space stays when there is no time, so an order with neither field gives 未知订单类型 followed
    // by a space.
    return getCourseType(kind) + u' ' + time;
}

QString OrderTableViewCell::courseLineText(const sys::Value &order)
{
    const QString course = orderRowText(order, "courseName");
    // The hours are tested as a number but shown as text: course 数学 with "20" gives 数学,20小时.
    // Missing, zero or negative hours leave the course name alone.
    if (NSDictionaryJsonObject::floatValueForKey(order, QStringLiteral("totalHours"), 0) > 0)
        return sys::format(kHoursFormat, course, orderRowText(order, "totalHours"));
    return course;
}

QString OrderTableViewCell::moneyText(const sys::Value &order)
{
    // The raw value is passed on, not its text, so the form of the number is left to
    // Amount::display and only the currency sign is added here.
    return sys::format(kMoneyFormat,
        Amount::display(NSDictionaryJsonObject::objectValueForKey(order, QStringLiteral("total"))));
}

void OrderTableViewCell::setShowStyle()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::Gray);
    _timeLbl->setBackgroundColor(ui::Color::hex(0xEBEBED));
    _timeLbl->setTextColor(ui::Color::hex(0x6D6D6D));
    _timeLbl->setFont(ui::Font::system(12));
    _avatarImgView->setPlaceholder(ui::Image::named(kAvatarPlaceholder));
    // Without clipping, the corner radius set in layoutSubviews would not cut the picture to a
    // circle.
    _avatarImgView->setClipsToBounds(true);
}

void OrderTableViewCell::setCellInfo(const sys::Value &info)
{
    // The order is kept so that updateUI can run again without being given it.
    _dicOrderInfo = info;
    updateUI();
}

void OrderTableViewCell::updateUI()
{
    const sys::Value &order = _dicOrderInfo;
    const sys::Value avatar
        = NSDictionaryJsonObject::objectValueForKey(order, QStringLiteral("teacher_avatar"));
    // A nil avatar becomes a null address, and the call below still runs, so a reused row does not
    // keep the last teacher's picture.
    const QString avatarUrl = avatar.isNil() ? QString() : orderRowText(order, "teacher_avatar");
    UIImageViewAliyun::setAliyunImageWithURL(_avatarImgView, avatarUrl,
        ui::Image::named(kAvatarPlaceholder), ui::Size(kOrderRowAvatar, kOrderRowAvatar));
    _timeLbl->setText(timeLineText(order));
    _teacherNameLbl->setText(orderRowText(order, "teacherName"));
    _studentLbl->setText(sys::format(kStudentFormat, orderRowText(order, "studentName")));
    _courseLbl->setText(courseLineText(order));
    // The default is kNoStatus and not 0, because 0 is a real code: an order without a status
    // would otherwise read 待支付.
    const qint64 status
        = NSDictionaryJsonObject::integerValueForKey(order, QStringLiteral("status"), kNoStatus);
    _payStatusLbl->setText(getOrderPayStatus(status));
    // Text and colour come from the same status value, so they have to be set together.
    _payStatusLbl->setTextColor(getTextColorForStatus(status));
    _moneyLbl->setText(moneyText(order));
    _payTypeLbl->setText(orderRowText(order, "payType"));
    setNeedsLayout();
}

void OrderTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    _timeLbl->setFrame(ui::Rect(0, 0, w, kOrderRowStripHeight));
    // The body starts at 30 + 15 = 45; the avatar ends at 95 and the last text line at 45 + 40 +
    // 20 = 105, within the row's 130.
    const double bodyTop = kOrderRowStripHeight + 15;
    _avatarImgView->setFrame(ui::Rect(kOrderRowSide, bodyTop, kOrderRowAvatar, kOrderRowAvatar));
    _avatarImgView->setCornerRadius(kOrderRowAvatar / 2);
    const double textX = kOrderRowSide + kOrderRowAvatar + 10;
    // At a width of 375 the right column starts at 375 - 15 - 110 = 250 and the texts at 15 + 50 +
    // 10 = 75, which leaves them 250 - 75 - 10 = 165.
    const double rightX = w - kOrderRowSide - kOrderRowRightColumn;
    // On a narrow row the difference turns negative, at width 200 it is 75 - 75 - 10 = -10, and is
    // held at 0.
    const double textWidth = std::max(0.0, rightX - textX - 10);
    // Raised by 5, the first line spans 40 to 60, with a gap of 5 before the second at 65; the
    // third follows directly at 85.
    _teacherNameLbl->setFrame(ui::Rect(textX, bodyTop - 5, textWidth, kOrderRowLine));
    _teacherSexImgView->setFrame(ui::Rect(textX + textWidth, bodyTop, 0, 0));
    _studentLbl->setFrame(ui::Rect(textX, bodyTop + kOrderRowLine, textWidth, kOrderRowLine));
    _courseLbl->setFrame(ui::Rect(textX, bodyTop + 2 * kOrderRowLine, textWidth, kOrderRowLine));
    // The right column uses the same three heights as the left, so status, amount and pay type
    // line up with teacher, student and course; a change to one side needs the other.
    _payStatusLbl->setFrame(ui::Rect(rightX, bodyTop - 5, kOrderRowRightColumn, kOrderRowLine));
    _moneyLbl->setFrame(
        ui::Rect(rightX, bodyTop + kOrderRowLine, kOrderRowRightColumn, kOrderRowLine));
    _payTypeLbl->setFrame(
        ui::Rect(rightX, bodyTop + 2 * kOrderRowLine, kOrderRowRightColumn, kOrderRowLine));
}
