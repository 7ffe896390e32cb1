/*
 * Builds a lesson card in code and fills it from the lesson's data. The constructor creates the
 * view tree and applies the fixed look; setCellInfo then stores the lesson and updateUI rewrites
 * the six texts and the colours that depend on it, so a recycled cell keeps nothing of the lesson
 * before. Static functions translate type and state codes into text and colour without needing a
 * cell. Positions are worked out in layoutSubviews from the current content size.
 */
#include "courses/ScheduleCell.h"

#include "framework/nibLoader.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

const ui::Color kScheduleCellBorder = ui::Color::rgb(221, 221, 221);
const ui::Color kScheduleCellTypeBackground = ui::Color::rgb(247, 247, 250);
const ui::Color kScheduleCellText = ui::Color::rgb(61, 61, 61);
constexpr double kScheduleCellTimeWidth = 46;
constexpr double kScheduleCellTypeWidth = 22;

ui::Label *scheduleCellLabel(ui::View *parent, double pointSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(pointSize));
    label->setTextColor(color);
    return label;
}

}  // namespace

ScheduleCell::ScheduleCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    // The card view holds the time, type and info blocks side by side, and the labels of the time
    // and info blocks are children of those blocks, so their frames are relative to them.
    _bgView = new ui::View(ui::Rect(), contentView());
    _timeView = new ui::View(ui::Rect(), _bgView);
    _beginTimeLbl = scheduleCellLabel(_timeView, 9, ui::Color::whiteColor());
    _endTimeLbl = scheduleCellLabel(_timeView, 9, ui::Color::whiteColor());
    for (ui::Label *label : {_beginTimeLbl.data(), _endTimeLbl.data()})
        label->setTextAlignment(ui::TextAlignment::Center);
    _courseTypeLbl = scheduleCellLabel(_bgView, 9, kScheduleCellText);
    _courseTypeLbl->setTextAlignment(ui::TextAlignment::Center);
    _courseInfoView = new ui::View(ui::Rect(), _bgView);
    _courseNameLbl = scheduleCellLabel(_courseInfoView, 12, kScheduleCellText);
    _teacherNameLbl = scheduleCellLabel(_courseInfoView, 12, ui::Color::rgb(109, 109, 109));
    _statusLbl = scheduleCellLabel(_courseInfoView, 12, kOrange);
    setShowStyle();
}

void ScheduleCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new ScheduleCell(); });
}

double ScheduleCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kCellHeight;
}

QString ScheduleCell::getCourseTypeStr(qint64 type)
{
    // The line breaks stack the characters to fit a column 22 points wide.
    if (type == 1)
        return QStringLiteral("1\n对\n1");
    if (type == 2)
        return QStringLiteral("班\n课");
    return QString();
}

QString ScheduleCell::getCourseStatusStr(qint64 status)
{
    // Several codes share one text. A code not listed gets a text of its own, and so does a lesson
    // without a state, which updateUI reads as 0.
    switch (status) {
    case 10:
        return QStringLiteral("待确认约课");
    case 20:
        return QStringLiteral("待上课");
    case 30:
        return QStringLiteral("上课中");
    case 40:
        return QStringLiteral("待确认课酬");
    case 50:
    case 60:
    case 62:
    case 100:
        return QStringLiteral("已结束");
    case 61:
    case 80:
    case 81:
        return QStringLiteral("已取消");
    case 63:
        return QStringLiteral("自动取消");
    case 90:
    case 91:
    case 92:
        return QStringLiteral("申诉中");
    case 103:
        return QStringLiteral("试听中");
    default:
        return QStringLiteral("未知状态");
    }
}

ui::Color ScheduleCell::getColorByStatus(qint64 status, qint64 type)
{
    // 100 ends a lesson too, but keeps the colour of its type.
    switch (status) {
    case 50:
    case 60:
    case 61:
    case 62:
    case 63:
    case 80:
    case 81:
        return kGrey;
    default:
        // A missing or unknown type counts as not 2 and gives orange. State 20 is blue for type 2
        // and orange for type 1, while state 61 is grey for both.
        return type == 2 ? kBlue : kOrange;
    }
}

void ScheduleCell::setShowStyle()
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _bgView->setCornerRadius(5);
    // The coloured blocks reach the card's edges, so without clipping they would cover the rounded
    // corners.
    _bgView->setClipsToBounds(true);
    _bgView->setBorderWidth(0.5);
    _bgView->setBorderColor(kScheduleCellBorder);
    // Stands until updateUI sets the colour of the lesson's state.
    _timeView->setBackgroundColor(kOrange);
    _courseTypeLbl->setBackgroundColor(kScheduleCellTypeBackground);
    _courseInfoView->setBackgroundColor(ui::Color::whiteColor());
    for (ui::Label *label : {_beginTimeLbl.data(), _endTimeLbl.data(), _courseTypeLbl.data()})
        label->setFont(ui::Font::system(9));
    for (ui::Label *label : {_courseNameLbl.data(), _teacherNameLbl.data(), _statusLbl.data()})
        label->setFont(ui::Font::system(12));
    _statusLbl->setTextAlignment(ui::TextAlignment::Right);
}

void ScheduleCell::setCellInfo(const sys::Value &info)
{
    _dicCourseInfo = info;
    updateUI();
}

void ScheduleCell::updateUI()
{
    using namespace NSDictionaryJsonObject;
    const sys::Value &info = _dicCourseInfo;
    // A time without "-" has no end: the whole text is the begin.
    const QStringList parts
        = stringValueForKey(info, QStringLiteral("time"), QString("")).split(u'-');
    // "09:00-10:30" gives 09:00 and 10:30. Splitting an empty text still gives one empty part, so
    // both labels are cleared for a lesson without a time.
    _beginTimeLbl->setText(parts.value(0));
    _endTimeLbl->setText(parts.value(1, QString("")));
    const qint64 type = integerValueForKey(info, QStringLiteral("courseType"), 0);
    const qint64 status = integerValueForKey(info, QStringLiteral("lesson_status"), 0);
    const QString typeText = getCourseTypeStr(type);
    _courseTypeLbl->setText(typeText);
    // The character count, breaks included, is an ample limit: 5 for the three lines of type 1 and
    // 3 for the two lines of type 2.
    _courseTypeLbl->setNumberOfLines(int(typeText.size()));
    _courseNameLbl->setText(stringValueForKey(info, QStringLiteral("subject"), QString("")));
    _teacherNameLbl->setText(sys::format(
        kTeacherFormat, stringValueForKey(info, QStringLiteral("teacher_name"), QString(""))));
    const QString statusText = getCourseStatusStr(status);
    _statusLbl->setText(statusText);
    const ui::Color colour = getColorByStatus(status, type);
    // Green goes to the state's text alone. A running lesson of type 2, state 30, shows green text
    // while its time block stays blue.
    _statusLbl->setTextColor(statusText == QStringLiteral("上课中") ? kGreen : colour);
    _timeView->setBackgroundColor(colour);
}

void ScheduleCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    // The 5 points above the card form the gap between rows. Content of 320 by 60 gives a card of
    // 304 by 55; the lower bound of 0 keeps sizes from going negative while the cell has no size
    // yet.
    _bgView->setFrame(ui::Rect(8, 5, std::max(0.0, w - 16), std::max(0.0, h - 5)));
    const double bw = _bgView->width();
    const double bh = _bgView->height();
    _timeView->setFrame(ui::Rect(0, 0, kScheduleCellTimeWidth, bh));
    // The two times sit around the middle with 4 points between them: at a height of 55, begin
    // spans 11.5 to 25.5 and end 29.5 to 43.5.
    _beginTimeLbl->setFrame(ui::Rect(0, bh / 2 - 16, kScheduleCellTimeWidth, 14));
    _endTimeLbl->setFrame(ui::Rect(0, bh / 2 + 2, kScheduleCellTimeWidth, 14));
    _courseTypeLbl->setFrame(ui::Rect(kScheduleCellTimeWidth, 0, kScheduleCellTypeWidth, bh));
    const double infoX = kScheduleCellTimeWidth + kScheduleCellTypeWidth;
    _courseInfoView->setFrame(ui::Rect(infoX, 0, std::max(0.0, bw - infoX), bh));
    const double iw = _courseInfoView->width();
    const double textW = std::max(0.0, iw - 12 - 80);
    _courseNameLbl->setFrame(ui::Rect(12, bh / 2 - 19, textW, 17));
    _teacherNameLbl->setFrame(ui::Rect(12, bh / 2 + 2, textW, 17));
    // The state column is 80 wide and ends 10 points before the right edge: an info block 236 wide
    // places it from 146 to 226.
    _statusLbl->setFrame(ui::Rect(std::max(0.0, iw - 90), 0, 80, bh));
}
