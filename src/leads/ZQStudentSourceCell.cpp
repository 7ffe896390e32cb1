/*
 * Draws one lead as a table row and works out whether it still counts as unread. The labels and
 * the dot are built once at construction; after that a lead is merely stored and a layout
 * requested, so texts, colours and the dot's visibility are worked out in the layout pass,
 * together with the frames. The same pass empties the row when there is no lead, which keeps a
 * reused row from showing its former one.
 */
#include "leads/ZQStudentSourceCell.h"

#include "leads/CoreDataManager.h"

#include "api/NSStringutils.h"
#include "common/NSDateCategory.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"

namespace {

ui::Label *zqStudentSourceCellLabel(
    const QString &name, double fontSize, const ui::Color &color, ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setObjectName(name);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::whiteColor());
    return label;
}

}  // namespace

ZQStudentSourceCell::ZQStudentSourceCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(SelectionStyle::None);
    setupView();
}

void ZQStudentSourceCell::setupView()
{
    using namespace UIColorQMConstant;
    _noticeIcon = new ui::View(ui::Rect(), contentView());
    _noticeIcon->setObjectName(QStringLiteral("noticeIcon"));
    // The platform's system orange.
    _noticeIcon->setBackgroundColor(ui::Color::rgba(1, 0.5, 0, 1));
    // Half of the 7-point side set in layoutSubviews, so the square shows as a circle; change both
    // together.
    _noticeIcon->setCornerRadius(3.5);
    _noticeIcon->setClipsToBounds(true);
    _timeLabel
        = zqStudentSourceCellLabel(QStringLiteral("timeLabel"), 12, zq_gray_400(), contentView());
    _nameLabel
        = zqStudentSourceCellLabel(QStringLiteral("nameLabel"), 14, zq_gray_500(), contentView());
    _phoneLabel
        = zqStudentSourceCellLabel(QStringLiteral("phoneLabel"), 14, zq_gray_500(), contentView());
    _typeLabel
        = zqStudentSourceCellLabel(QStringLiteral("typeLabel"), 14, zq_gray_500(), contentView());
    _typeLabel->setTextAlignment(ui::TextAlignment::Right);
    _bottomLine = new ui::View(ui::Rect(), contentView());
    _bottomLine->setObjectName(QStringLiteral("bottomLine"));
    _bottomLine->setBackgroundColor(ui::Color::rgb(219, 219, 219));
}

void ZQStudentSourceCell::setModel(const StudentSourceModelPtr &model)
{
    _model = model;
    // Nothing is shown yet: layoutSubviews reads the lead, so a change to a lead already set also
    // needs a new layout.
    setNeedsLayout();
}

QString ZQStudentSourceCell::stringWithType(qint64 type)
{
    switch (type) {
    case StudentSourceModel::kTypePhoneCall:
        return QStringLiteral("400电话");
    case StudentSourceModel::kTypeTrialBooking:
        return QStringLiteral("预约试听");
    case StudentSourceModel::kTypeGoldOpportunity:
        return QStringLiteral("黄金商机");
    default:
        return QString("");
    }
}

QString ZQStudentSourceCell::stringWithType() const
{
    return stringWithType(_model ? _model->type : 0);
}

bool ZQStudentSourceCell::isReadLead(const StudentSourceModel &model)
{
    if (NSStringutils::isBlankString(sys::Value(model.key)))
        return false;
    return CoreDataManager::isReaded(model.key);
}

void ZQStudentSourceCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    using namespace UIColorQMConstant;
    const double w = width();
    // Three equal columns share what is left after 60 points of margins and gaps: a width of 375
    // gives 105 each, so the name spans 27 to 132, the phone 133 to 238 and the kind 250 to 355.
    const double c = (w - 60) / 3;
    // Placed first, because the dot is centred on this frame and the name hangs below it: with top
    // 13 and height 13 the dot starts at 16 and the name at 32.
    _timeLabel->setFrame(ui::Rect(27, 13, c, 13));
    _noticeIcon->setFrame(ui::Rect(10, _timeLabel->frame().center().y() - 3.5, 7, 7));
    _nameLabel->setFrame(ui::Rect(27, _timeLabel->frame().bottom() + 6, c, 16));
    _phoneLabel->setFrame(
        ui::Rect(_nameLabel->frame().right() + 1, _nameLabel->frame().y(), c, 16));
    _typeLabel->setFrame(ui::Rect(w - 20 - c, 34, c, 16));
    _bottomLine->setFrame(ui::Rect(0, contentView()->height() - 0.5, w, 0.5));

    if (!_model) {
        for (ui::Label *label :
            {_timeLabel.data(), _nameLabel.data(), _phoneLabel.data(), _typeLabel.data()})
            label->setText(QString());
        _noticeIcon->setHidden(true);
        return;
    }
    _timeLabel->setText(NSDateCategory::strFromDate(_model->time / 1000, kTimeFormat));
    _nameLabel->setText(
        NSStringutils::isBlankString(sys::Value(_model->name)) ? kUnknownName : _model->name);
    _phoneLabel->setText(_model->mobile);
    _typeLabel->setText(NSStringutils::isBlankString(sys::Value(_model->typeName))
            ? stringWithType()
            : _model->typeName);
    const bool read = isReadLead(*_model);
    _typeLabel->setTextColor(read ? zq_gray_400() : zq_gray_500());
    // History leads never show the dot, even unread ones; their kind text still takes the colour
    // of the read state.
    _noticeIcon->setHidden(read || _model->history);
}
