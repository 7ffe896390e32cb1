/*
 * Builds the content of a call-back alert as a stack of parts, each placed under the one before,
 * with the middle parts as high as their measured text. Each getter makes its part on first use
 * and asks the part above for its bottom edge, so asking for a lower part also builds the ones it
 * rests on. The constructor runs the getters from top to bottom and then takes its own height from
 * the last part. A tap on the underlined number goes to btnPressed, which hands that number to the
 * dialler; the two bottom buttons get no action here.
 */
#include "leads/ReplyNumberCustomAlertView.h"

#include "api/NSStringutils.h"
#include "framework/CallAction.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kReplyAlertHeadHeight = 53;
constexpr double kReplyAlertSide = 10;
constexpr double kReplyAlertPartPadding = 20;
// With the gap below, lines of the dialling text start 14 + 2 = 16 apart.
constexpr double kReplyAlertLineHeight = 14;
constexpr double kReplyAlertLineGap = 2;
constexpr double kReplyAlertBottomHeight = 56;

// The label has an empty frame when it comes back; the caller measures the text with the label's
// own font and places it.
ui::Label *replyAlertLabel(const QString &text, double size, ui::View *parent)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setText(text);
    label->setFont(ui::Font::system(size));
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    return label;
}

// The pressed look comes from a second background image for the highlighted state, so the button
// turns grey under the finger without a touch handler.
ui::Button *replyAlertButton(const QString &title, const ui::Color &color, ui::View *parent)
{
    auto *button = new ui::Button(ui::Button::Type::Custom);
    parent->addSubview(button);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(ui::Font::system(15));
    button->setBackgroundImage(UIImageutils::imageWithColor(ui::Color::whiteColor()));
    button->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_200()), ui::Control::kHighlighted);
    return button;
}
}  // namespace

// Every part's frame is worked out from the width taken here. On a 375-wide screen the view is 355
// wide, and text inside the side margins gets 355 - 2 * 10 = 335.
ReplyNumberCustomAlertView::ReplyNumberCustomAlertView(
    const QString &callNumber, const QString &receiverNumber, bool isShowTips)
    : ui::View(ui::Rect()),
      _callNumber(callNumber),
      _receiverNumber(receiverNumber),
      _isShowTips(isShowTips),
      _width(ui::Screen::size().width() - 20)
{
    setBackgroundColor(ui::Color::whiteColor());
    setFrame(ui::Rect(0, 0, _width, 0));
    headView();
    // contentView picks its top edge by the same flag, so the two checks have to agree.
    if (_isShowTips)
        tipView();
    contentView();
    // The bottom part is built while this argument is worked out; until then the view is 0 high.
    setFrame(ui::Rect(0, 0, _width, bottomView()->frame().bottom()));
}

// Reads the part's size at the time of the call, so the part must have its final frame by then.
// The line is one device pixel: at scale 2 it is 0.5 high and starts 0.5 above the bottom edge.
// The lower limit of 1 keeps a zero scale from dividing by zero.
ui::View *ReplyNumberCustomAlertView::hairlineAtBottomOf(ui::View *part)
{
    const double onePixel = 1.0 / std::max(1.0, ui::Screen::scale());
    auto *line
        = new ui::View(ui::Rect(0, part->height() - onePixel, part->width(), onePixel), part);
    line->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    return line;
}

ui::View *ReplyNumberCustomAlertView::headView()
{
    // The guarded pointer turns null if the part is deleted, and the next call then builds a new
    // one.
    if (!_headView) {
        auto *head = new ui::View(ui::Rect(0, 0, _width, kReplyAlertHeadHeight), this);
        head->setBackgroundColor(UIColorQMConstant::zq_orange_600());
        ui::Label *title = replyAlertLabel(kTitle, 17, head);
        title->setTextColor(ui::Color::whiteColor());
        title->setFrame(
            ui::Rect(kReplyAlertSide, 0, _width - 2 * kReplyAlertSide, kReplyAlertHeadHeight));
        _headView = head;
    }
    return _headView;
}

// Starts 0 high and gets its real height from the wrapped notice, with 20 above and 20 below it.
// The call itself adds the part to the alert, which is why the constructor and contentView look at
// _isShowTips before they ask for it.
ui::View *ReplyNumberCustomAlertView::tipView()
{
    if (!_tipView) {
        auto *tip = new ui::View(ui::Rect(0, headView()->frame().bottom(), _width, 0), this);
        ui::Label *notice = replyAlertLabel(kPrivacyNotice, 14, tip);
        notice->setNumberOfLines(0);
        const double labelWidth = _width - 2 * kReplyAlertSide;
        notice->setFrame(ui::Rect(kReplyAlertSide, kReplyAlertPartPadding, labelWidth,
            NSStringutils::stringHeightWithFont(kPrivacyNotice, notice->font(), labelWidth)));
        tip->setFrame(ui::Rect(
            0, tip->frame().y(), _width, notice->frame().bottom() + kReplyAlertPartPadding));
        hairlineAtBottomOf(tip);
        _tipView = tip;
    }
    return _tipView;
}

// Inside the part the first line starts at 20, the dialling line at 20 + 14 + 2 = 36 and the
// wrapped notice at 36 + 14 + 2 = 52. The dialling line is three views side by side, prefix,
// number button and suffix, each as wide as its measured text and starting at the right edge of
// the one before.
ui::View *ReplyNumberCustomAlertView::contentView()
{
    if (!_contentView) {
        const double top = (_isShowTips ? tipView() : headView())->frame().bottom();
        auto *content = new ui::View(ui::Rect(0, top, _width, 0), this);
        ui::Label *use = replyAlertLabel(sys::format(kUseNumberFormat, _callNumber), 14, content);
        use->setFrame(ui::Rect(kReplyAlertSide, kReplyAlertPartPadding,
            _width - 2 * kReplyAlertSide, kReplyAlertLineHeight));

        const double dialY = use->frame().bottom() + kReplyAlertLineGap;
        ui::Label *prefix = replyAlertLabel(kDialPrefix, 14, content);
        prefix->setFrame(ui::Rect(kReplyAlertSide, dialY,
            NSStringutils::stringLengthWithFont(kDialPrefix, prefix->font()),
            kReplyAlertLineHeight));

        auto *number = new ui::Button(ui::Button::Type::Custom);
        content->addSubview(number);
        number->setObjectName(QStringLiteral("numberBtn"));
        const ui::Font numberFont = ui::Font::system(18);
        ui::TextAttributes attributes;
        attributes.font = numberFont;
        attributes.color = ui::Color::hex(kNumberColor);
        attributes.underline = true;
        number->setAttributedTitle(ui::AttributedString(_receiverNumber, attributes));
        number->setTitle(_receiverNumber);
        // Clear over the white part: the taller button must not hide the line above it.
        number->setBackgroundColor(ui::Color::clear());
        // The line is 14 high but the 18-point number and its underline are taller: the
        // button keeps the text's own height, centred on the line, so the underline shows.
        const double numberHeight = std::max(kReplyAlertLineHeight,
            std::ceil(
                NSStringutils::stringSizeWithFont(_receiverNumber, numberFont, ui::Size(1e6, 1e6))
                    .height()));
        // A number 22 high would start (22 - 14) / 2 = 4 above the line and end 4 below it.
        number->setFrame(
            ui::Rect(prefix->frame().right(), dialY - (numberHeight - kReplyAlertLineHeight) / 2,
                NSStringutils::stringLengthWithFont(_receiverNumber, numberFont), numberHeight));
        number->addTarget(
            this, [this](ui::Control *) { btnPressed(); }, ui::Control::kTouchUpInside);
        _numberBtn = number;

        ui::Label *suffix = replyAlertLabel(kDialSuffix, 14, content);
        suffix->setFrame(ui::Rect(number->frame().right(), dialY,
            NSStringutils::stringLengthWithFont(kDialSuffix, suffix->font()),
            kReplyAlertLineHeight));

        ui::Label *expiry = replyAlertLabel(kExpiryNotice, 13, content);
        const double expiryWidth = _width - 2 * kReplyAlertSide;
        expiry->setNumberOfLines(0);
        expiry->setFrame(ui::Rect(kReplyAlertSide,
            dialY + kReplyAlertLineHeight + kReplyAlertLineGap, expiryWidth,
            NSStringutils::stringHeightWithFont(kExpiryNotice, expiry->font(), expiryWidth)));

        // The final height has to be set before the hairline is drawn, and bottomView takes its
        // own top from this frame.
        content->setFrame(
            ui::Rect(0, top, _width, expiry->frame().bottom() + kReplyAlertPartPadding));
        hairlineAtBottomOf(content);
        _contentView = content;
    }
    return _contentView;
}

ui::View *ReplyNumberCustomAlertView::bottomView()
{
    if (!_bottomView) {
        auto *bottom = new ui::View(
            ui::Rect(0, contentView()->frame().bottom(), _width, kReplyAlertBottomHeight), this);
        const double half = _width / 2;
        _cancelBtn = replyAlertButton(kCancelTitle, UIColorQMConstant::zq_gray_400(), bottom);
        _cancelBtn->setFrame(ui::Rect(0, 0, half, kReplyAlertBottomHeight));
        _doneBtn = replyAlertButton(kDoneTitle, UIColorQMConstant::zq_orange_600(), bottom);
        // Takes what the left button leaves of the width, so the two meet at `half` without a gap.
        _doneBtn->setFrame(ui::Rect(half, 0, _width - half, kReplyAlertBottomHeight));
        const double onePixel = 1.0 / std::max(1.0, ui::Screen::scale());
        // 15 above and 26 high leave 15 below in the 56-high part, so the divider is centred. It
        // lies over the left edge of the right button and therefore takes no touches.
        auto *divider = new ui::View(ui::Rect(half, 15, onePixel, 26), bottom);
        divider->setBackgroundColor(UIColorQMConstant::zq_gray_300());
        divider->setUserInteractionEnabled(false);
        _bottomView = bottom;
    }
    return _bottomView;
}

// Dials the number shown underlined; _callNumber is only printed in the text, as the phone to call
// from.
void ReplyNumberCustomAlertView::btnPressed()
{
    CallAction::call(_receiverNumber);
}
