/*
 * Builds a lead row in code, fills it from one item and computes its frames by hand. Construction
 * makes the parts and then styles them; after that setCellInfo() stores the item, updateUI() sets
 * texts, hidden flags and the fold of the address, and layoutForWidth() reads those results to
 * place everything. The same pass measures heights on a separate sizing row, so that a shown row
 * and its measured height follow one set of rules. Taps travel out through callbacks that carry
 * the stored item.
 */
#include "leads/GrabStudentCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewBorders.h"
#include "framework/URLImageView.h"

#include "api/TimeUtils.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

#include <QPointer>

#include <algorithm>

namespace {

constexpr double kGrabCellSide = 15;
constexpr double kGrabCellBaseHeight = 72;
constexpr double kGrabCellLineHeight = 36;
constexpr double kGrabCellTextPadding = 10;
constexpr double kGrabCellVoiceHeight = 30;
constexpr double kGrabCellVoiceWidth = 110;
constexpr double kGrabCellButtonsHeight = 54;
constexpr double kGrabCellButtonHeight = 34;
constexpr double kGrabCellGap = 10;
constexpr double kGrabCellMenuSize = 30;

ui::Color grabCellOrange()
{
    return ui::Color::rgb(252, 126, 35);
}

ui::Color grabCellGrey()
{
    return ui::Color::rgb(157, 157, 157);
}

// Starts with an empty frame, since layoutForWidth() places the label later; the parent passed in
// is the strip it belongs to.
ui::Label *grabCellLabel(ui::View *parent, double size)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    return label;
}

ui::Button *grabCellButton(ui::View *parent, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->setTitle(title);
    button->titleLabel()->setFont(ui::Font::system(14));
    return button;
}

double grabCellTextHeight(const ui::Label *label, double width)
{
    // Empty text still counts as one line, so a lead with neither voice nor message keeps a note
    // strip of one line height plus 20 of padding.
    if (label->text().isEmpty())
        return label->font().lineHeight();
    // The width is fixed and the height left open, so the answer is the full wrapped height of the
    // text.
    return ui::boundingSize(label->text(), label->font(), ui::Size(width, ui::kGreatestFinite))
        .height();
}

// The sizing row of the height computation, kept for the whole process.
GrabStudentCell *grabCellSizingRow()
{
    // QPointer turns null if the row is ever destroyed, and the next call then makes a new one
    // instead of returning a dangling pointer.
    static QPointer<GrabStudentCell> row;
    if (!row)
        row = new GrabStudentCell(ui::TableViewCell::Style::Default, GrabStudentCell::kNibName);
    return row;
}

}  // namespace

GrabStudentCell::GrabStudentCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    // The order matters: setShowStyle() dereferences the views, labels and buttons that
    // buildFromLayout() creates.
    buildFromLayout();
    setShowStyle();
}

GrabStudentCell::GrabStudentCell(Style, const QString &reuseIdentifier)
    : GrabStudentCell(reuseIdentifier)
{ }

GrabStudentCell::~GrabStudentCell() = default;

// Creates the tree of card, strips and controls and wires the taps. Apart from the avatar the
// parts have empty frames until the first layout, and no item is read here.
void GrabStudentCell::buildFromLayout()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _card = new ui::View(ui::Rect(), contentView());
    _card->setBackgroundColor(ui::Color::whiteColor());

    _baseInfoView = new ui::View(ui::Rect(), _card);
    // The 45 by 45 size is needed already here, because setShowStyle() derives the corner radius
    // from it before any layout has run.
    _avatarImgView = new URLImageView(ui::Rect(0, 0, 45, 45), _baseInfoView);
    // Shown while a picture loads and kept when it cannot: the slot is never empty.
    _avatarImgView->setPlaceholder(ui::Image::named(kDefaultAvatarImage));
    _nameLbl = grabCellLabel(_baseInfoView, 15);
    _nameLbl->setTextColor(ui::Color::rgb(61, 61, 61));
    _timeLbl = grabCellLabel(_baseInfoView, 12);
    _timeLbl->setTextAlignment(ui::TextAlignment::Right);
    _subjectLbl = grabCellLabel(_baseInfoView, 13);
    _paymentLbl = grabCellLabel(_baseInfoView, 13);
    _menuBtn = new ui::Button(ui::Button::Type::Custom, _baseInfoView);
    _menuBtn->setImage(ui::Image::named(QStringLiteral("ic_more_gray")));
    // The button calls the public action method, so calling menuAction() directly has the same
    // effect as a tap; the other buttons are wired alike.
    _menuBtn->addTarget(
        this, [this](ui::Control *) { menuAction(); }, ui::Control::kTouchUpInside);

    _lessonWayView = new ui::View(ui::Rect(), _card);
    _lessonWayLbl = grabCellLabel(_lessonWayView, 13);
    _needTryLbl = grabCellLabel(_lessonWayView, 13);
    _needTryLbl->setTextAlignment(ui::TextAlignment::Right);

    _addressView = new ui::View(ui::Rect(), _card);
    // The strip folds to zero height for online lessons, and clipping keeps the label from drawing
    // over the strip below.
    _addressView->setClipsToBounds(true);
    _addrLbl = grabCellLabel(_addressView, 13);

    _leaveMsgView = new ui::View(ui::Rect(), _card);
    _msgLbl = grabCellLabel(_leaveMsgView, 13);
    _voiceBtn = new ui::Button(ui::Button::Type::Custom, _leaveMsgView);
    _voiceBtn->addTarget(
        this, [this](ui::Control *) { voiceAction(); }, ui::Control::kTouchUpInside);

    _buttonsView = new ui::View(ui::Rect(), _card);
    _okBtn = grabCellButton(_buttonsView, kDefaultGrabTitle);
    _okBtn->addTarget(
        this, [this](ui::Control *) { okAction(); }, ui::Control::kTouchUpInside);
    _imBtn = grabCellButton(_buttonsView, kImTitle);
    _imBtn->addTarget(
        this, [this](ui::Control *) { imAction(); }, ui::Control::kTouchUpInside);
    _telBtn = grabCellButton(_buttonsView, kTelTitle);
    _telBtn->addTarget(
        this, [this](ui::Control *) { telAction(); }, ui::Control::kTouchUpInside);
}

// Meant to run once for a row, from the constructor: each run creates another volume picture and
// length label inside the voice button.
void GrabStudentCell::setShowStyle()
{
    const ui::Color line = ui::Color::rgb(221, 221, 221);
    UIViewBorders::addBottomBorderWithHeight(_baseInfoView, 0.5, line);
    UIViewBorders::addBottomBorderWithHeight(_lessonWayView, 0.5, line);
    UIViewBorders::addBottomBorderWithHeight(_leaveMsgView, 0.5, line);

    // Half of the width makes the square picture a circle: 45 gives a radius of 22.5. It shows
    // only together with the clipping below.
    _avatarImgView->setCornerRadius(_avatarImgView->width() / 2);
    _avatarImgView->setClipsToBounds(true);

    const ui::Color textGrey = ui::Color::rgb(109, 109, 109);
    for (ui::Label *label :
        {_subjectLbl, _paymentLbl, _timeLbl, _lessonWayLbl, _needTryLbl, _addrLbl, _msgLbl})
        label->setTextColor(textGrey);
    // Zero lifts the line limit, which the address and the message need because their strips grow
    // with the wrapped text.
    _addrLbl->setNumberOfLines(0);
    _msgLbl->setNumberOfLines(0);

    for (ui::Button *button : {_okBtn, _imBtn, _telBtn}) {
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
        button->setTitleColor(ui::Color::whiteColor());
    }
    _okBtn->setBackgroundColor(grabCellOrange());
    _imBtn->setBackgroundColor(grabCellOrange());
    _telBtn->setBackgroundColor(ui::Color::hex(0x6AB516));

    // The end caps of 15 and 10 stay unstretched, so that the bubble's edges keep their shape when
    // it is drawn at 110 by 30.
    _voiceBtn->setBackgroundImage(ui::Image::named(QStringLiteral("bg_words")).stretchable(15, 10));
    _voiceVolumeImageView = new ui::ImageView(ui::Image::named(kIdleVoiceImage), _voiceBtn);
    _voiceVolumeImageView->setUserInteractionEnabled(true);
    _voiceLengthLabel = new ui::Label(ui::Rect(), _voiceBtn);
    _voiceLengthLabel->setBackgroundColor(ui::Color::clear());
    _voiceLengthLabel->setFont(ui::Font::system(12));
    _voiceLengthLabel->setTextColor(ui::Color::whiteColor());
    _voiceStep = 0;
}

// Splits by whole minutes: 75 seconds give 1'15" and 5 seconds give 0'5". An hour is not split
// off, so 3600 gives 60'0".
QString GrabStudentCell::voiceLengthText(qint64 seconds)
{
    return sys::format("%d'%d", int(seconds / 60), int(seconds % 60)) + QLatin1Char('"');
}

// Stores the item before refreshing, because updateUI() and all the tap callbacks read the stored
// copy and not the argument.
void GrabStudentCell::setCellInfo(const sys::Value &info)
{
    _dicStudentInfo = info;
    updateUI();
}

// Brings every part in line with the stored item. Rows are reused, so whatever one item may change
// has to be set again for the next, including hidden and enabled flags. Frames are left to the
// layout pass.
void GrabStudentCell::updateUI()
{
    const sys::Value &item = _dicStudentInfo;
    // Falls back to empty text, so the checks below need to test only for emptiness.
    const auto text = [&item](const char *key) { return item[key].toString(QString("")); };

    const QString avatar = text("studentAvatar");
    if (!avatar.isEmpty()) {
        _avatarImgView->setUrl(avatar.toUtf8().constData(), 1);
    } else {
        // The call is made with null too, rather than skipped, so that a reused row does not keep
        // the address of the student it showed before.
        _avatarImgView->setUrl(nullptr, 1);
    }

    _nameLbl->setText(text("studentName"));
    _subjectLbl->setText(sys::format("科目：%@", text("subject")));
    _paymentLbl->setText(sys::format("课酬：%@", text("price")));
    // The division is done on integers before the cast, so the part below 1000 is dropped:
    // 1700000000999 becomes 1700000000.
    _timeLbl->setText(TimeUtils::getTimeString(double(item["time"].toInt() / 1000)));
    _lessonWayLbl->setText(text("lessonWay"));
    _needTryLbl->setText(item["needTry"].toBool() ? kNeedTryText : QString(""));

    const QString address = text("address");
    // Compares the label's text, so the lesson way must have been set above. An online lesson
    // folds the strip even when the item has an address.
    _addressCollapsed = _lessonWayLbl->text() == kOnlineLessonWay || address.isEmpty();
    _addrLbl->setText(_addressCollapsed ? QString("") : address);

    const QString voiceUrl = text("voiceUrl");
    // A voice note wins over text: when both are present the message is not shown. The layout
    // later looks at the hidden flag of the voice button to choose the strip's height.
    if (!voiceUrl.isEmpty()) {
        _msgLbl->setHidden(true);
        _voiceBtn->setHidden(false);
        _voiceLengthLabel->setText(voiceLengthText(item["voiceLen"].toInt()));
    } else {
        _voiceBtn->setHidden(true);
        _msgLbl->setHidden(false);
        _msgLbl->setText(text("studentMsg"));
    }

    // Starting point for the switch: an enabled grab button and the menu, with chat and phone
    // hidden. Each case states only its differences, and without this reset a reused row would
    // keep the buttons of its last lead.
    _okBtn->setHidden(false);
    _okBtn->setEnabled(true);
    _imBtn->setHidden(true);
    _telBtn->setHidden(true);
    _menuBtn->setHidden(false);
    switch (item["status"].toInt()) {
    case 0:
        // The name replaces the placeholder, so 李 gives 匹配到李老师，帮TA抢单. This is the one state
        // without the menu button, which also lets the time label move right.
        _okBtn->setTitle(sys::format(kGrabTitleFormat, text("teacherName")));
        _okBtn->setBackgroundColor(grabCellOrange());
        _menuBtn->setHidden(true);
        break;
    case 1:
    case -2:
        // Chat takes the place of the grab button, and the phone button stays hidden even if the
        // item has a number.
        _okBtn->setHidden(true);
        _imBtn->setHidden(false);
        break;
    case 2:
        _okBtn->setHidden(true);
        _imBtn->setHidden(false);
        // The phone button needs a number; without one the layout gives chat the full width.
        _telBtn->setHidden(text("studentTel").isEmpty());
        break;
    case 3:
        // The disabled button serves as a grey notice here and for status -1, so a tap on it does
        // not reach okAction().
        _okBtn->setEnabled(false);
        _okBtn->setTitle(kChosenOtherTitle);
        _okBtn->setBackgroundColor(grabCellGrey());
        break;
    case -1:
        _okBtn->setEnabled(false);
        _okBtn->setTitle(kTakenTitle);
        _okBtn->setBackgroundColor(grabCellGrey());
        break;
    default:
        _okBtn->setTitle(kDefaultGrabTitle);
        _okBtn->setBackgroundColor(grabCellOrange());
        // The sizing row is never on screen: only a shown row tells of the state.
        if (!_sizing)
            ProgressHUDSimple::showMessageThenHide(kStatusErrorText, this);
        break;
    }
    // New texts and hidden flags change widths and strip heights, so the frames have to be
    // computed again.
    setNeedsLayout();
}

// Shows the picture of the current step and then moves on, so from step 0 the calls give one, two,
// three and one again. The third picture is also the idle one, which is why the last case needs no
// picture of its own.
void GrabStudentCell::changeVoicePlayImage()
{
    QString name;
    switch (_voiceStep) {
    case 0:
        name = QStringLiteral("ic_word_one");
        _voiceStep = 1;
        break;
    case 1:
        name = QStringLiteral("ic_word_two");
        _voiceStep = 2;
        break;
    default:
        name = kIdleVoiceImage;
        _voiceStep = 0;
        break;
    }
    _voiceVolumeImageView->setImage(ui::Image::named(name));
}

void GrabStudentCell::resetVoicePlayImage()
{
    _voiceStep = 0;
    _voiceVolumeImageView->setImage(ui::Image::named(kIdleVoiceImage));
}

// The callback gets the whole stored item, and an unset callback makes the tap do nothing. The
// grab, chat and phone actions below follow the same pattern.
void GrabStudentCell::menuAction()
{
    if (clickMenuBtnAction)
        clickMenuBtnAction(_dicStudentInfo);
}

void GrabStudentCell::okAction()
{
    if (clickOkBtnAction)
        clickOkBtnAction(_dicStudentInfo);
}

void GrabStudentCell::imAction()
{
    if (clickImBtnAction)
        clickImBtnAction(_dicStudentInfo);
}

void GrabStudentCell::telAction()
{
    if (clickTelBtnAction)
        clickTelBtnAction(_dicStudentInfo);
}

// Passes the row along with the item, because the receiver has to animate this row while the note
// plays and reset it afterwards.
void GrabStudentCell::voiceAction()
{
    if (clickVoiceBtnAction)
        clickVoiceBtnAction(_dicStudentInfo, this);
}

// Stacks the strips from the top, with top holding the height used so far. It relies on the texts
// and hidden flags left by updateUI(). An online lead with a voice note takes 72 + 36 + 0 + 50 +
// 54 = 212 for the card, and 222 is returned with the gap.
double GrabStudentCell::layoutForWidth(double width)
{
    // Clamped at zero so that a row not yet given a width produces no negative frames. At 375 wide
    // it is 345.
    const double inner = std::max(0.0, width - 2 * kGrabCellSide);
    double top = 0;

    _baseInfoView->setFrame(ui::Rect(0, top, width, kGrabCellBaseHeight));
    _avatarImgView->setFrame(ui::Rect(kGrabCellSide, 13, 45, 45));
    const double textLeft = _avatarImgView->frame().right() + 10;
    // The menu button reaches into half of the side margin: at 375 wide it starts at 337.5 and
    // ends 7.5 short of the edge.
    const double menuLeft = width - kGrabCellSide / 2 - kGrabCellMenuSize;
    _menuBtn->setFrame(ui::Rect(menuLeft, 8, kGrabCellMenuSize, kGrabCellMenuSize));
    // The time ends at the menu button, or at the side margin when status 0 hides the menu: 337.5
    // or 360 in a row 375 wide.
    const double timeRight = _menuBtn->isHidden() ? width - kGrabCellSide : menuLeft;
    const double timeWidth = ui::singleLineSize(_timeLbl->text(), _timeLbl->font()).width();
    _timeLbl->setFrame(ui::Rect(timeRight - timeWidth, 14, timeWidth, 18));
    // The name gets what the time leaves over, less a gap of 8. The time must therefore be placed
    // first, and a long time can shrink the name to nothing.
    _nameLbl->setFrame(
        ui::Rect(textLeft, 14, std::max(0.0, _timeLbl->frame().x() - 8 - textLeft), 18));
    // Subject and pay share the space right of the picture equally: (375 - 15 - 70) / 2 = 145
    // each.
    const double half = std::max(0.0, (width - kGrabCellSide - textLeft) / 2);
    _subjectLbl->setFrame(ui::Rect(textLeft, 40, half, 18));
    _paymentLbl->setFrame(ui::Rect(textLeft + half, 40, half, 18));
    top += kGrabCellBaseHeight;

    _lessonWayView->setFrame(ui::Rect(0, top, width, kGrabCellLineHeight));
    _lessonWayLbl->setFrame(ui::Rect(kGrabCellSide, 0, inner / 2, kGrabCellLineHeight));
    _needTryLbl->setFrame(ui::Rect(kGrabCellSide + inner / 2, 0, inner / 2, kGrabCellLineHeight));
    top += kGrabCellLineHeight;

    // A folded address row keeps no height at all.
    double addressHeight = 0;
    if (!_addressCollapsed) {
        const double textHeight = grabCellTextHeight(_addrLbl, inner);
        _addrLbl->setFrame(ui::Rect(kGrabCellSide, kGrabCellTextPadding, inner, textHeight));
        addressHeight = textHeight + 2 * kGrabCellTextPadding;
    }
    _addressView->setHidden(_addressCollapsed);
    _addressView->setFrame(ui::Rect(0, top, width, addressHeight));
    top += addressHeight;

    double noteHeight = 0;
    // Only the visible one of the two is placed; the hidden one keeps its old frame, which does no
    // harm because it has no part in the height.
    if (!_voiceBtn->isHidden()) {
        _voiceBtn->setFrame(ui::Rect(
            kGrabCellSide, kGrabCellTextPadding, kGrabCellVoiceWidth, kGrabCellVoiceHeight));
        // Centres the 7 by 11 picture in the button at y 9.5. The length label then starts at 15 +
        // 7 + 5 = 27 and takes the remaining 83.
        _voiceVolumeImageView->setFrame(ui::Rect(15, (kGrabCellVoiceHeight - 11) / 2, 7, 11));
        const double labelLeft = _voiceVolumeImageView->frame().right() + 5;
        _voiceLengthLabel->setFrame(
            ui::Rect(labelLeft, 0, kGrabCellVoiceWidth - labelLeft, kGrabCellVoiceHeight));
        noteHeight = kGrabCellVoiceHeight + 2 * kGrabCellTextPadding;
    } else {
        const double textHeight = grabCellTextHeight(_msgLbl, inner);
        _msgLbl->setFrame(ui::Rect(kGrabCellSide, kGrabCellTextPadding, inner, textHeight));
        noteHeight = textHeight + 2 * kGrabCellTextPadding;
    }
    _leaveMsgView->setFrame(ui::Rect(0, top, width, noteHeight));
    top += noteHeight;

    _buttonsView->setFrame(ui::Rect(0, top, width, kGrabCellButtonsHeight));
    const double buttonTop = (kGrabCellButtonsHeight - kGrabCellButtonHeight) / 2;
    // Grab and chat may share one frame because updateUI() shows exactly one of them in every
    // state.
    _okBtn->setFrame(ui::Rect(kGrabCellSide, buttonTop, inner, kGrabCellButtonHeight));
    if (_telBtn->isHidden()) {
        _imBtn->setFrame(ui::Rect(kGrabCellSide, buttonTop, inner, kGrabCellButtonHeight));
    } else {
        // With a phone button the width is halved around the gap: 345 gives 167.5 each, with the
        // phone starting at 192.5 and ending at the side margin, 360.
        const double each = (inner - kGrabCellGap) / 2;
        _imBtn->setFrame(ui::Rect(kGrabCellSide, buttonTop, each, kGrabCellButtonHeight));
        _telBtn->setFrame(
            ui::Rect(kGrabCellSide + each + kGrabCellGap, buttonTop, each, kGrabCellButtonHeight));
    }
    top += kGrabCellButtonsHeight;

    // The card comes last because its height is the sum of all the strips.
    _card->setFrame(ui::Rect(0, 0, width, top));
    // The grey gap under the card separates the rows.
    return top + kGrabCellGap;
}

// Uses the content view's real width, after the base class has laid that view out.
void GrabStudentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    layoutForWidth(contentView()->bounds().width());
}

// Fills the sizing row like a shown one and runs the layout at once instead of waiting for a
// layout pass. The width is that of the screen, so the result fits rows that span it. The row is
// shared and keeps the last measured item until the next call.
double GrabStudentCell::cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &)
{
    GrabStudentCell *row = grabCellSizingRow();
    row->_dicStudentInfo = info;
    // Must be set before updateUI() and cleared after it: an unknown status would otherwise raise
    // its message for a row that is merely being measured.
    row->_sizing = true;
    row->updateUI();
    row->_sizing = false;
    return row->layoutForWidth(ui::Screen::size().width()) + 1;
}
