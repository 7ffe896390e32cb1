/*
 * Shows one SMS record as a table row: name and time on the left, and on the right a status column
 * of one line, or of three for a send task that has been sent. setModel stores the record,
 * setupViews and showCorrectUI choose the visible lines and fill them, and placeViews computes the
 * frames. Layout and height measurement share placeViews, so the row's height follows from the
 * positions its labels get.
 */
#include "wallet/ZQSMSServiceCell.h"

#include "framework/UIColorQMConstant.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

ui::Label *smsCellLabel(ui::View *superview, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setFont(ui::Font::system(ZQSMSServiceCell::kFontSize));
    label->setTextColor(color);
    return label;
}

ui::TextAttributes smsCellAttributes(const ui::Color &color, double baselineOffset = 0)
{
    ui::TextAttributes attributes;
    attributes.font = ui::Font::system(ZQSMSServiceCell::kFontSize);
    attributes.color = color;
    if (baselineOffset != 0)
        attributes.baselineOffset = baselineOffset;
    return attributes;
}

// A picture followed by a text raised to its middle.
ui::AttributedString smsCellPictureText(
    const QString &image, const QString &text, const ui::Color &color)
{
    ui::AttributedString shown = ui::AttributedString::attachment(ui::Image::named(image));
    shown.append(text, smsCellAttributes(color, ZQSMSServiceCell::kBaselineOffset));
    return shown;
}

}  // namespace

ZQSMSServiceCell::ZQSMSServiceCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _nameLabel = smsCellLabel(contentView(), UIColorQMConstant::zq_gray_600());
    _nameLabel->setNumberOfLines(2);
    _timeLabel = smsCellLabel(contentView(), UIColorQMConstant::zq_gray_400());
    _statusView = new ui::View(ui::Rect(), contentView());
    _statusView->setBackgroundColor(ui::Color::clear());
    // Goes through the addresses of the members so that the loop assigns them; a list of the
    // pointers themselves would fill copies.
    for (QPointer<ui::Label> *label : {&_statusLabel, &_refuseLabel, &_receiveLabel}) {
        *label = smsCellLabel(_statusView, UIColorQMConstant::zq_gray_500());
        (*label)->setTextAlignment(ui::TextAlignment::Right);
    }
}

// placeViews counts lines by this test, while showCorrectUI fills them by its own type and status
// checks. Change both together, or the row's height will not match its visible lines.
bool ZQSMSServiceCell::isShowDetailInfo() const
{
    const std::shared_ptr<ZQSMSServiceModel> record = model();
    return record && record->type == ZQSMSServiceModel::kTypeSendTask
        && record->status == ZQSMSServiceModel::kStatusSent;
}

void ZQSMSServiceCell::setModel(const std::shared_ptr<ZQSMSServiceModel> &model)
{
    _model = model;
    setupViews();
    showCorrectUI();
}

void ZQSMSServiceCell::setupViews()
{
    const bool detail = isShowDetailInfo();
    _refuseLabel->setHidden(!detail);
    _receiveLabel->setHidden(!detail);
    setNeedsLayout();
}

void ZQSMSServiceCell::showCorrectUI()
{
    // Hides both detail lines first, so that those of an earlier record do not stay; below, only
    // the sent branch shows them again.
    _refuseLabel->setHidden(true);
    _receiveLabel->setHidden(true);
    const std::shared_ptr<ZQSMSServiceModel> record = model();
    if (!record)
        return;
    _nameLabel->setText(record->operationInfo);
    _timeLabel->setText(record->createTime);
    const QString count = QString::number(record->operationCount);
    switch (record->type) {
    case ZQSMSServiceModel::kTypePresent:
        // Replaces the plain name just set with a picture and the same text, then falls through to
        // share the status text of an addition.
        _nameLabel->setAttributedText(smsCellPictureText(QStringLiteral("sms_present"),
            record->operationInfo, UIColorQMConstant::zq_gray_600()));
        [[fallthrough]];
    case ZQSMSServiceModel::kTypeAdded:
        _statusLabel->setAttributedText(ui::AttributedString(
            sys::format(kAddedFormat, count), smsCellAttributes(UIColorQMConstant::zq_orange())));
        break;
    case ZQSMSServiceModel::kTypeSendTask:
        if (record->status == ZQSMSServiceModel::kStatusSending) {
            _statusLabel->setAttributedText(smsCellPictureText(
                QStringLiteral("ic_hc_send_n"), kSendingText, UIColorQMConstant::zq_orange()));
        } else if (record->status == ZQSMSServiceModel::kStatusSent) {
            _statusLabel->setText(sys::format(kSentFormat, count));
            _refuseLabel->setText(sys::format(kRefusedFormat, QString::number(record->failCount)));
            ui::AttributedString charged(
                kChargedText, smsCellAttributes(UIColorQMConstant::zq_gray_500()));
            charged.append(QString::number(record->successCount),
                smsCellAttributes(UIColorQMConstant::zq_red()));
            _receiveLabel->setAttributedText(charged);
            _refuseLabel->setHidden(false);
            _receiveLabel->setHidden(false);
        } else {
            // Any status other than sending and sent ends up here, including values this code does
            // not know.
            _statusLabel->setAttributedText(
                ui::AttributedString(kFailedText, smsCellAttributes(UIColorQMConstant::zq_red())));
        }
        break;
    // A record of another type keeps its name and time and gets no status text; on a reused cell
    // prepareForReuse has already emptied the column.
    default:
        break;
    }
    setNeedsLayout();
}

void ZQSMSServiceCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    // Clears both forms of text, because showCorrectUI writes some labels as plain and some as
    // attributed text, and not every record writes all five.
    for (ui::Label *label : {_nameLabel.data(), _timeLabel.data(), _statusLabel.data(),
             _refuseLabel.data(), _receiveLabel.data()}) {
        label->setAttributedText(std::nullopt);
        label->setText(QString());
    }
}

// Moves the labels even when called only to measure, so after sizeThatFits with another width the
// frames fit the row again only after the next layoutSubviews.
double ZQSMSServiceCell::placeViews(double width) const
{
    const bool detail = isShowDetailInfo();
    double columnWidth = 0;
    double columnHeight = 0;
    for (ui::Label *label : {_statusLabel.data(), _refuseLabel.data(), _receiveLabel.data()}) {
        if (label != _statusLabel && !detail)
            continue;
        const ui::Size size = label->sizeThatFits(ui::Size(width, 1000));
        columnWidth = std::max(columnWidth, size.width());
        // The width stays 0 until all lines are measured; the second loop then gives each the
        // widest. The gap of 10 comes only below an earlier line: heights of 17 put the lines at
        // 0, 27 and 54, and the column ends at 71.
        label->setFrame(ui::Rect(0, columnHeight + (columnHeight > 0 ? 10 : 0), 0, size.height()));
        columnHeight = label->frame().bottom();
    }
    for (ui::Label *label : {_statusLabel.data(), _refuseLabel.data(), _receiveLabel.data()}) {
        ui::Rect frame = label->frame();
        frame.setWidth(columnWidth);
        label->setFrame(frame);
    }
    _statusView->setFrame(
        ui::Rect(width - kMargin - columnWidth, kMargin, columnWidth, columnHeight));
    const double nameWidth = std::max(0.0, _statusView->frame().left() - 2 * kMargin);
    const ui::Size nameSize = _nameLabel->sizeThatFits(ui::Size(nameWidth, 1000));
    _nameLabel->setFrame(ui::Rect(kMargin, kMargin, nameWidth, nameSize.height()));
    const ui::Size timeSize = _timeLabel->sizeThatFits(ui::Size(nameWidth, 1000));
    _timeLabel->setFrame(
        ui::Rect(kMargin, _nameLabel->frame().bottom() + 10, nameWidth, timeSize.height()));
    return (detail ? _statusView->frame().bottom() : _timeLabel->frame().bottom()) + kMargin;
}

void ZQSMSServiceCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    placeViews(contentView()->width());
}

ui::Size ZQSMSServiceCell::sizeThatFits(const ui::Size &size) const
{
    return ui::Size(size.width(), placeViews(size.width()));
}
