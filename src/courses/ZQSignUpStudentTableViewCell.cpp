/*
 * Builds one row of a sign-up list and fills it from a model. The constructor creates the subviews
 * once with empty frames; setModel stores the model and calls updateInfo, which rewrites the texts
 * and asks for layout, and layoutSubviews then places everything by hand. Texts come before frames
 * because several labels are measured by their content. Taps travel the other way: each button
 * passes the row and its stored model to the delegate.
 */
#include "courses/ZQSignUpStudentTableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <cmath>

namespace {

constexpr double kStudentRowInset = 15;
// The name, ID and phone labels are centred within this height, and the detail lines start 8
// points below it, at 42.
constexpr double kStudentRowBand = 34;

ui::Label *studentRowLabel(ui::View *parent, double pointSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(pointSize));
    label->setTextColor(color);
    return label;
}

ui::Button *studentRowButton(ui::View *parent, const QString &title, const QString &image)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setImage(ui::Image::named(image));
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(15));
    button->setTitleColor(UIColorQMConstant::zq_gray_500());
    return button;
}

// Measures against a limit far larger than a row, so the text's natural size comes back, then
// rounds up so that a fraction of a point cuts nothing off: 41.2 by 16.7 becomes 42 by 17.
ui::Size studentRowFit(const ui::Label *label)
{
    const ui::Size size = label->sizeThatFits(ui::Size(10000, 10000));
    return ui::Size(std::ceil(size.width()), std::ceil(size.height()));
}

}  // namespace

ZQSignUpStudentTableViewCell::ZQSignUpStudentTableViewCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    setUpView();
}

ZQSignUpStudentTableViewCell::~ZQSignUpStudentTableViewCell() = default;

void ZQSignUpStudentTableViewCell::setUpView()
{
    ui::View *content = contentView();
    content->setBackgroundColor(ui::Color::whiteColor());
    // Made before the name, ID and phone labels, which are its siblings and not its children, so
    // that they are drawn on top of the band.
    _headerView = new ui::View(ui::Rect(), content);
    _headerView->setBackgroundColor(UIColorQMConstant::zq_blue_30());
    _nameLabel = studentRowLabel(content, 15, UIColorQMConstant::zq_gray_600());
    _idlabel = studentRowLabel(content, 14, UIColorQMConstant::zq_gray_400());
    _phoneLabel = studentRowLabel(content, 13, UIColorQMConstant::zq_gray_400());
    _courseCountLabel = studentRowLabel(content, 13, UIColorQMConstant::zq_gray_400());
    _priceLabel = studentRowLabel(content, 13, UIColorQMConstant::zq_gray_400());
    _timeLabel = studentRowLabel(content, 13, UIColorQMConstant::zq_gray_400());
    _lineLabel = new ui::View(ui::Rect(), content);
    _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _line1Label = new ui::View(ui::Rect(), content);
    _line1Label->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    // The space that opens the title keeps the words off the icon.
    _sendMessageBtn = studentRowButton(
        content, QStringLiteral(" 发消息"), QStringLiteral("ic_checksignup_sendmsg"));
    _sendMessageBtn->addTarget(
        this, [this](ui::Control *) { sendMessage(); }, ui::Control::kTouchUpInside);
    _callBtn = studentRowButton(
        content, QStringLiteral(" 打电话"), QStringLiteral("ic_checksignup_dail"));
    _callBtn->addTarget(
        this, [this](ui::Control *) { callPhone(); }, ui::Control::kTouchUpInside);
    _bottomLabel = new ui::View(ui::Rect(), content);
    _bottomLabel->setBackgroundColor(UIColorQMConstant::zq_gray_100());
}

void ZQSignUpStudentTableViewCell::setModel(const ZQApplyStudentInfoModelPtr &model)
{
    _model = model;
    updateInfo();
}

void ZQSignUpStudentTableViewCell::updateInfo()
{
    // Stands in for a null model, so a reused row drops the texts of the student it showed before.
    const ZQApplyStudentInfoModel empty;
    const ZQApplyStudentInfoModel &m = _model ? *_model : empty;
    _nameLabel->setText(m.studentName);
    _idlabel->setText(sys::format("(ID:%ld)", m.studentNumber));
    // A missing text shows as nothing after its caption, never as "(null)".
    const auto shown = [](const QString &text) { return text.isNull() ? QString("") : text; };
    _phoneLabel->setText(sys::format("Tel：%@", shown(m.mobile)));
    _courseCountLabel->setText(sys::format("购买课时数：%ld课时", m.totalClassCount));
    _priceLabel->setText(sys::format("总价格：￥%@", shown(m.totalPrice)));
    _timeLabel->setText(sys::format("报名时间：%@", shown(m.signTime)));
    setNeedsLayout();
}

// Passes on the model as stored, which is null if none was set; with no delegate alive the tap
// does nothing.
void ZQSignUpStudentTableViewCell::sendMessage()
{
    if (ZQSignUpStudentTableViewCellDelegate *d = _delegate.get())
        d->turnToSendMessageWithCell(this, _model);
}

void ZQSignUpStudentTableViewCell::callPhone()
{
    if (ZQSignUpStudentTableViewCellDelegate *d = _delegate.get())
        d->turnToCallPhoneWithCell(this, _model);
}

void ZQSignUpStudentTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->width();
    const double h = contentView()->height();
    _headerView->setFrame(ui::Rect(0, 0, w, kStudentRowBand));
    const ui::Size name = studentRowFit(_nameLabel);
    _nameLabel->setFrame(ui::Rect(
        kStudentRowInset, (kStudentRowBand - name.height()) / 2, name.width(), name.height()));
    const ui::Size id = studentRowFit(_idlabel);
    _idlabel->setFrame(ui::Rect(_nameLabel->frame().right() + 2,
        (kStudentRowBand - id.height()) / 2, id.width(), id.height()));
    // Anchored to the right edge: in a row 375 wide a phone text of 100 starts at 375 - 15 - 100 =
    // 260.
    const ui::Size phone = studentRowFit(_phoneLabel);
    _phoneLabel->setFrame(ui::Rect(w - kStudentRowInset - phone.width(),
        (kStudentRowBand - phone.height()) / 2, phone.width(), phone.height()));
    double y = kStudentRowBand + 8;
    for (ui::Label *label : {_courseCountLabel.data(), _priceLabel.data(), _timeLabel.data()}) {
        const double height = studentRowFit(label).height();
        label->setFrame(ui::Rect(kStudentRowInset, y, w - 2 * kStudentRowInset, height));
        y += height + 7;
    }
    // From here on positions count from the bottom edge: at a height of 159 this line lies at 111,
    // the buttons span 112 to 149, and the grey strip fills the last 10 points.
    _lineLabel->setFrame(ui::Rect(kStudentRowInset, h - 48, w - 2 * kStudentRowInset, 1));
    _line1Label->setFrame(ui::Rect(w / 2 - 1, h - 44, 1, 30));
    // Both buttons take their widths from the divider's frame, so the divider has to be placed
    // first.
    _sendMessageBtn->setFrame(ui::Rect(0, h - 47, _line1Label->frame().left(), 37));
    _callBtn->setFrame(
        ui::Rect(_line1Label->frame().right(), h - 47, w - _line1Label->frame().right(), 37));
    _bottomLabel->setFrame(ui::Rect(0, h - 10, w, 10));
}
