/*
 * Draws one notice and measures the row it needs. The constructor builds the subviews once,
 * setInfos() turns the message's "ext_type", "ext_date" and "msg" into their images and texts, and
 * layoutSubviews() places them from those texts. fittingHeight() repeats the same arithmetic
 * without placing anything, so both rely on the shared constants and on adminChatCellTextWidth().
 * Set the cell's width and call setInfos() before asking for the height.
 */
#include "chat/AdminChatTableViewCell.h"

#include "api/NSStringutils.h"
#include "common/NSDateCategory.h"
#include "framework/UIColorQMConstant.h"
#include "sys/DateTime.h"
#include "ui/Font.h"

#include <algorithm>

namespace {

constexpr double kAdminChatCellIcon = 40;
constexpr double kAdminChatCellSide = 12;
constexpr double kAdminChatCellTimeTop = 10;
constexpr double kAdminChatCellTimeHeight = 20;
constexpr double kAdminChatCellTitleTop = 40;
constexpr double kAdminChatCellBubbleTop = 60;
// The bubble's text sits inside its border, the tail on the left.
constexpr double kAdminChatCellTextLeft = 18;
constexpr double kAdminChatCellTextRight = 12;
constexpr double kAdminChatCellTextVertical = 10;
constexpr double kAdminChatCellBottom = 10;
constexpr double kAdminChatCellRightGap = 40;

// A kind is recognised by one or two words; an unused second slot is null and must be skipped when
// matching.
struct AdminChatCellKind {
    const char *words[2];
    const char *title;
    const char *icon;
};

const AdminChatCellKind kAdminChatCellKinds[] = {
    {{"支付", "订单"}, "订单通知", "ic_order"},
    {{"评论", nullptr}, "评价通知", "ic_review"},
    {{"注册", nullptr}, "注册信息", "ic_register"},
    {{"课程", "课堂"}, "课程提醒", "ic_course"},
    {{"系统", nullptr}, "系统信息", "ic_system"},
    {{"账户", nullptr}, "账户信息", "ic_cash"},
    {{"聊天", nullptr}, "聊天信息", "ic_chat"},
};

// Compares the whole type, not a part of it, and returns a pointer into the static table. Null
// means no kind matched, which includes numeric types such as "1"; the callers then choose the
// fallback.
const AdminChatCellKind *adminChatCellKind(const QString &type)
{
    for (const AdminChatCellKind &kind : kAdminChatCellKinds) {
        for (const char *word : kind.words) {
            if (word && type == QString::fromUtf8(word))
                return &kind;
        }
    }
    return nullptr;
}

// The width left for text after the icon column, the right gap and the bubble's inner margins. A
// 375 wide cell gives 375 - 58 - 40 - 18 - 12 = 247; below 128 the result is held at 0 instead of
// turning negative.
double adminChatCellTextWidth(double cellWidth)
{
    return std::max(0.0,
        cellWidth - (kAdminChatCellSide + kAdminChatCellIcon + 6) - kAdminChatCellRightGap
            - kAdminChatCellTextLeft - kAdminChatCellTextRight);
}

}  // namespace

// The frames stay empty here because they depend on the texts. The time label is a child of its
// grey box and the content label a child of the bubble, so layoutSubviews() gives both frames in
// their parent's coordinates.
AdminChatTableViewCell::AdminChatTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());

    _timeBgView = new ui::View(ui::Rect(), contentView());
    _timeBgView->setCornerRadius(4);
    _timeBgView->setClipsToBounds(true);
    _timeBgView->setBackgroundColor(UIColorQMConstant::zq_gray_400());
    _timeLabel = new ui::Label(ui::Rect(), _timeBgView);
    _timeLabel->setObjectName(QStringLiteral("timeLabel"));
    _timeLabel->setFont(ui::Font::system(12));
    _timeLabel->setTextColor(ui::Color::whiteColor());
    _timeLabel->setTextAlignment(ui::TextAlignment::Center);

    _photoImageView = new ui::ImageView(ui::Image(), contentView());
    _photoImageView->setObjectName(QStringLiteral("photoImageView"));
    _nameLabel = new ui::Label(ui::Rect(), contentView());
    _nameLabel->setObjectName(QStringLiteral("nameLabel"));
    _nameLabel->setFont(ui::Font::system(13));
    _nameLabel->setTextColor(UIColorQMConstant::zq_gray_500());

    _bubbleImageView = new ui::ImageView(ui::Image(), contentView());
    // The 35 point caps keep the bubble's left and top edges unstretched while the middle grows
    // with the text.
    _bubbleImageView->setImage(ui::Image::named(kBubbleImage).stretchable(35, 35));
    _bubbleImageView->setUserInteractionEnabled(true);
    _contentLabel = new ZQUILabel(ui::EdgeInsets{0, 0, 0, 0}, _bubbleImageView);
    _contentLabel->setObjectName(QStringLiteral("contentLabel"));
    _contentLabel->setFont(ui::Font::system(15));
    _contentLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _contentLabel->setNumberOfLines(0);
}

QString AdminChatTableViewCell::nameWithType(const QString &type)
{
    const AdminChatCellKind *kind = adminChatCellKind(type);
    // Types outside the table get the same title and icon as the system kind, so a notice of a new
    // kind still has a heading.
    return QString::fromUtf8(kind ? kind->title : "系统信息");
}

QString AdminChatTableViewCell::phoneImageName(const QString &type)
{
    const AdminChatCellKind *kind = adminChatCellKind(type);
    return QString::fromUtf8(kind ? kind->icon : "ic_system");
}

QString AdminChatTableViewCell::typeText(const sys::Value &info)
{
    const sys::Value type = info["ext_type"];
    if (type.isString())
        return type.toString();
    if (type.isInt())
        return QString::number(type.toInt());
    // A whole number sent as a double prints without a fraction, 2.0 as "2", so it compares equal
    // to the same number sent as an integer.
    if (type.isDouble())
        return QString::number(type.toDouble());
    return QString("");
}

QString AdminChatTableViewCell::timeText(const QString &extDate)
{
    sys::DateFormatter formatter;
    formatter.setDateFormat(kDateFormat);
    if (const std::optional<double> date = formatter.dateFromString(extDate))
        return NSDateCategory::formattedTime(*date);
    // If the unreadable text is empty, layoutSubviews() hides the time box.
    return extDate;
}

void AdminChatTableViewCell::setInfos(const sys::Value &info)
{
    const QString type = typeText(info);
    _photoImageView->setImage(ui::Image::named(phoneImageName(type)));
    _timeLabel->setText(timeText(info["ext_date"].toString(QString(""))));
    _nameLabel->setText(nameWithType(type));
    _contentLabel->setText(info["msg"].toString(QString("")));
    // The bubble and time box are sized from the texts just set, so a reused cell must be laid out
    // again even when its own size has not changed.
    setNeedsLayout();
    layoutIfNeeded();
}

double AdminChatTableViewCell::fittingHeight() const
{
    const double textHeight = NSStringutils::stringHeightWithFont(
        _contentLabel->text(), _contentLabel->font(), adminChatCellTextWidth(bounds().width()));
    // Bubble top, text, both vertical margins, bottom gap and one spare point: a text 54 high
    // gives 60 + 54 + 20 + 10 + 1 = 145. The minimum of 20 matches layoutSubviews(), so the
    // smallest row is 111; change both places together.
    return kAdminChatCellBubbleTop + std::max(textHeight, 20.0) + 2 * kAdminChatCellTextVertical
        + kAdminChatCellBottom + 1;
}

void AdminChatTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Hiding the box does not move the rest up: the icon, name and bubble have fixed tops.
    const bool hasTime = !_timeLabel->text().isEmpty();
    _timeBgView->setHidden(!hasTime);
    // The extra 12 leaves 6 on each side of the centred time.
    const double timeWidth
        = NSStringutils::stringLengthWithFont(_timeLabel->text(), _timeLabel->font()) + 12;
    _timeBgView->setFrame(ui::Rect(
        (width - timeWidth) / 2, kAdminChatCellTimeTop, timeWidth, kAdminChatCellTimeHeight));
    _timeLabel->setFrame(_timeBgView->bounds());

    _photoImageView->setFrame(ui::Rect(
        kAdminChatCellSide, kAdminChatCellTitleTop, kAdminChatCellIcon, kAdminChatCellIcon));
    const double left = kAdminChatCellSide + kAdminChatCellIcon + 6;
    // With a width of 375 the name starts at 66 and is 297 wide, ending 12 before the right edge.
    _nameLabel->setFrame(ui::Rect(left + 8, kAdminChatCellTitleTop - 2, width - left - 20, 18));

    // The text wraps at its own width, so the bubble fits the text.
    const double textWidth = adminChatCellTextWidth(width);
    const double textHeight = std::max(20.0,
        NSStringutils::stringHeightWithFont(
            _contentLabel->text(), _contentLabel->font(), textWidth));
    // A short text takes its own length plus one spare point; a longer one is limited to the
    // wrapping width that its height was measured with.
    const double usedWidth = std::min(textWidth,
        NSStringutils::stringLengthWithFont(_contentLabel->text(), _contentLabel->font()) + 1);
    // A text 99 long gives a bubble 100 + 18 + 12 = 130 wide; one 15 long would give 46 and is
    // raised to 60.
    _bubbleImageView->setFrame(ui::Rect(left, kAdminChatCellBubbleTop,
        std::max(60.0, usedWidth + kAdminChatCellTextLeft + kAdminChatCellTextRight),
        textHeight + 2 * kAdminChatCellTextVertical));
    // The width is read back from the bubble, so its frame must be set first. At the 60 minimum
    // the label gets 30, more than the text asked for.
    _contentLabel->setFrame(ui::Rect(kAdminChatCellTextLeft, kAdminChatCellTextVertical,
        _bubbleImageView->bounds().width() - kAdminChatCellTextLeft - kAdminChatCellTextRight,
        textHeight));
}
