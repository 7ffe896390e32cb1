/*
 * Shows one order as a table row and tells the table how tall that row must be. setModel() keeps
 * the shared model and updateInfo() copies its fields into labels built once in the constructor,
 * then asks for a layout. layoutSubviews() places the upper part from the top and the lower band
 * from the bottom, so the height from heightForData() decides the room between them. That static
 * method measures the remark by itself, before a cell exists, so its text, font and blank test
 * must stay in step with updateInfo().
 */
#include "signup/ZQOrderListTableViewCell.h"

#include "api/NSStringutils.h"
#include "framework/AsynImageView.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kOrderRowInset = 15;
constexpr double kOrderRowStrip = 10;
// Covers everything below the picture area: a 1-point line, 36 points for the texts and the
// 10-point grey strip.
constexpr double kOrderRowLowerBand = 47;
constexpr int kOrderAmountSmallTail = 3;

ui::Label *orderRowLabel(ui::View *parent, const ui::Font &font, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

ui::View *orderRowLine(ui::View *parent, const ui::Color &color)
{
    auto *line = new ui::View(ui::Rect(), parent);
    line->setBackgroundColor(color);
    return line;
}

// Rounded up, so that a fractional size does not leave the frame slightly too small for its text.
// The 10000 stands for unlimited height, and the width decides the wrapping.
double orderRowTextHeight(const ui::Label *label, double width)
{
    return std::ceil(label->sizeThatFits(ui::Size(width, 10000)).height());
}

double orderRowTextWidth(const ui::Label *label)
{
    return std::ceil(label->sizeThatFits(ui::Size(10000, 10000)).width());
}

}  // namespace

ZQOrderListTableViewCell::ZQOrderListTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    ui::View *content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());
    _nameLabel = orderRowLabel(content, ui::Font::system(14), UIColorQMConstant::zq_gray_600());
    _timeLabel = orderRowLabel(content, ui::Font::system(12), UIColorQMConstant::zq_gray_400());
    _statusLabel = orderRowLabel(content, ui::Font::system(14), UIColorQMConstant::zq_orange());
    _statusLabel->setTextAlignment(ui::TextAlignment::Right);
    _topLine = orderRowLine(content, UIColorQMConstant::zq_gray_200());
    _pictureView = new AsynImageView(ui::Rect(), content);
    _pictureView->setCornerRadius(4);
    // Without clipping, the rounded corners would not cut the picture itself.
    _pictureView->setClipsToBounds(true);
    _titleLabel = orderRowLabel(content, ui::Font::bold(14), UIColorQMConstant::zq_gray_600());
    _courseLabel = orderRowLabel(content, ui::Font::system(13), UIColorQMConstant::zq_gray_600());
    _remarkLabel = orderRowLabel(content, ui::Font::system(12), UIColorQMConstant::zq_gray_400());
    // Two lines is also the most that heightForData() makes room for.
    _remarkLabel->setNumberOfLines(2);
    _bottomLine = orderRowLine(content, UIColorQMConstant::zq_gray_200());
    _courseTypeLabel
        = orderRowLabel(content, ui::Font::system(12), UIColorQMConstant::zq_gray_500());
    _countLabel = orderRowLabel(content, ui::Font::system(12), UIColorQMConstant::zq_gray_500());
    _countLabel->setTextAlignment(ui::TextAlignment::Right);
    _amountLabel = orderRowLabel(content, ui::Font::system(12), UIColorQMConstant::zq_gray_600());
    _amountLabel->setTextAlignment(ui::TextAlignment::Right);
    _bottomStrip = orderRowLine(content, UIColorQMConstant::zq_gray_100());
}

ZQOrderListTableViewCell::~ZQOrderListTableViewCell() = default;

// Also accepts null, which updateInfo() shows as a default order. The model is shared, not copied
// here, so after changing it in place call updateInfo() to refresh the row.
void ZQOrderListTableViewCell::setModel(const ZQOrderModelPtr &model)
{
    _model = model;
    updateInfo();
}

// The empty case returns early because the suffix alone would look like an address. The size is in
// pixels, cut to whole numbers: scale 2 asks for "120w_80h", scale 3 for "180w_120h".
QString ZQOrderListTableViewCell::pictureUrl(const QString &coursePictureUrl, double scale)
{
    if (coursePictureUrl.isEmpty())
        return QString();
    return sys::format("%@@0e_%dw_%dh_1c_0i_1o_90Q_1x.png", coursePictureUrl,
        int(kPictureWidth * scale), int(kPictureHeight * scale));
}

// Just two values are tested for; any other type reads as "班课" and any other way as "线下".
QString ZQOrderListTableViewCell::courseTypeText(qint64 courseType, qint64 courseWay)
{
    const QString kind = courseType == ZQOrderModel::kCourseTypeOneToOne ? QStringLiteral("1对1")
                                                                         : QStringLiteral("班课");
    const QString way = courseWay == ZQOrderModel::kCourseWayLive ? QStringLiteral("直播")
                                                                  : QStringLiteral("线下");
    return kind + way;
}

// Splits by character count, not at the decimal point, so the small tail is the decimals only when
// the amount has two of them. "1280.00" gives a large "1280" and a small ".00".
ui::AttributedString ZQOrderListTableViewCell::amountText(const QString &realIncome)
{
    ui::TextAttributes caption;
    caption.font = ui::Font::system(12);
    caption.color = UIColorQMConstant::zq_gray_500();
    ui::TextAttributes small;
    small.font = ui::Font::system(12);
    small.color = UIColorQMConstant::zq_gray_600();
    ui::TextAttributes large;
    large.font = ui::Font::system(15);
    large.color = UIColorQMConstant::zq_gray_600();
    ui::AttributedString text(QStringLiteral("金额："), caption);
    text.append(QStringLiteral("￥"), small);
    // A short amount has no small tail to split off: all of it is set large.
    if (realIncome.size() < kOrderAmountSmallTail) {
        text.append(realIncome, large);
        return text;
    }
    // At least 0 after the check above. An amount of exactly three characters has an empty head
    // and is set small as a whole.
    const qsizetype head = realIncome.size() - kOrderAmountSmallTail;
    text.append(realIncome.left(head), large);
    text.append(realIncome.mid(head), small);
    return text;
}

// Writes each field on every call, since a reused cell still holds the previous order's texts and
// picture.
void ZQOrderListTableViewCell::updateInfo()
{
    // A default order stands in for a missing model, so the code below needs no null checks. It
    // has to outlive the reference m, hence a local of the whole method.
    const ZQOrderModel empty;
    const ZQOrderModel &m = _model ? *_model : empty;
    _nameLabel->setText(m.studentName);
    _timeLabel->setText(m.orderTimeStr);
    updateStatusLabel();
    const QString url = pictureUrl(m.coursePictureUrl, ui::Screen::scale());
    _pictureView->setImageWithURL(url.isEmpty() ? QUrl() : QUrl(url),
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()));
    _titleLabel->setText(m.className);
    _courseLabel->setText(m.courseName);
    _amountLabel->setAttributedText(amountText(m.realIncome));
    _countLabel->setText(sys::format("数量：%ld", m.buyCount));
    // A blank remark is hidden and also emptied, so that an old remark neither shows nor adds its
    // height to the layout.
    const bool blank = NSStringutils::isBlankString(sys::Value(m.remark));
    _remarkLabel->setHidden(blank);
    _remarkLabel->setText(blank ? QString() : sys::format("备注：%@", m.remark));
    updateCourseTypeLabel();
    setNeedsLayout();
}

// The status frame is as wide as this text and the name and time share what is left, so a new
// status needs the layout that updateInfo() requests.
void ZQOrderListTableViewCell::updateStatusLabel()
{
    _statusLabel->setText(ZQOrderModel::statusText(_model ? _model->orderStatus : 0));
}

void ZQOrderListTableViewCell::updateCourseTypeLabel()
{
    _courseTypeLabel->setText(
        courseTypeText(_model ? _model->courseType : 0, _model ? _model->courseWay : 0));
}

// Measures the remark with its caption, as the label shows it, at the screen width because no cell
// is at hand. Up to 30 points gives 186, anything higher 196, however long the remark is, as the
// label stops at two lines.
double ZQOrderListTableViewCell::heightForData(const ZQOrderModelPtr &model)
{
    if (!model || NSStringutils::isBlankString(sys::Value(model->remark)))
        return kPlainHeight;
    const double height
        = NSStringutils::stringHeightWithFont(sys::format("备注：%@", model->remark),
            ui::Font::system(12), ui::Screen::size().width() - kRemarkWidthInset);
    return height <= kOneLineRemarkLimit ? kOneLineRemarkHeight : kTwoLineRemarkHeight;
}

void ZQOrderListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    // First line: the status keeps its width, the name gives way first, then the time.
    const double lineTop = 12;
    const double firstHeight = orderRowTextHeight(_nameLabel, w);
    const double statusWidth = orderRowTextWidth(_statusLabel);
    const double statusLeft = w - kOrderRowInset - statusWidth;
    _statusLabel->setFrame(ui::Rect(statusLeft, lineTop, statusWidth, firstHeight));
    // The two tens are the gaps between name and time and between time and status. With w = 375
    // and a status 42 wide, the status starts at 318 and room is 283; a time of 120 leaves the
    // name at most 163. Since the time is capped at room, the name's width cannot go negative.
    const double room = std::max(0.0, statusLeft - kOrderRowInset - 10 - 10);
    const double timeWidth = std::min(orderRowTextWidth(_timeLabel), room);
    const double nameWidth = std::min(orderRowTextWidth(_nameLabel), room - timeWidth);
    _nameLabel->setFrame(ui::Rect(kOrderRowInset, lineTop, nameWidth, firstHeight));
    _timeLabel->setFrame(ui::Rect(kOrderRowInset + nameWidth + 10, lineTop + 1, timeWidth,
        orderRowTextHeight(_timeLabel, w)));
    _topLine->setFrame(ui::Rect(0, 39, w, 1));

    const double pictureTop = 50;
    _pictureView->setFrame(ui::Rect(kOrderRowInset, pictureTop, kPictureWidth, kPictureHeight));
    const double textLeft = kOrderRowInset + kPictureWidth + 10;
    const double textWidth = std::max(0.0, w - textLeft - kOrderRowInset);
    double y = pictureTop;
    // Stacks the texts from the picture's top, each moved down by the height of the one before
    // plus 4. The list order is the order on screen.
    for (ui::Label *label : {_titleLabel.data(), _courseLabel.data(), _remarkLabel.data()}) {
        const double height = orderRowTextHeight(label, textWidth);
        label->setFrame(ui::Rect(textLeft, y, textWidth, height));
        y += height + 4;
    }

    // Measured from the bottom, so a taller row gains its space above the line. A height of 150
    // puts the line at 103, 13 points below the picture; 186 puts it at 139.
    const double bandTop = h - kOrderRowLowerBand;
    _bottomLine->setFrame(ui::Rect(kOrderRowInset, bandTop, w - 2 * kOrderRowInset, 1));
    const double bandHeight = kOrderRowLowerBand - kOrderRowStrip - 1;
    // Placed from right to left, because the count ends 10 points before the amount starts. With w
    // = 375, an amount 90 wide starts at 270 and a count 50 wide runs from 210 to 260.
    const double rightTextWidth = orderRowTextWidth(_amountLabel);
    const double rightTextLeft = w - kOrderRowInset - rightTextWidth;
    _amountLabel->setFrame(ui::Rect(rightTextLeft, bandTop + 1, rightTextWidth, bandHeight));
    const double countWidth = orderRowTextWidth(_countLabel);
    _countLabel->setFrame(
        ui::Rect(rightTextLeft - 10 - countWidth, bandTop + 1, countWidth, bandHeight));
    _courseTypeLabel->setFrame(
        ui::Rect(kOrderRowInset, bandTop + 1, orderRowTextWidth(_courseTypeLabel), bandHeight));
    _bottomStrip->setFrame(ui::Rect(0, h - kOrderRowStrip, w, kOrderRowStrip));
}
