/*
 * Builds the reply panel's controls on a white backing view, places them and keeps the character
 * counter in step with the text. The constructor goes through the accessors, which create each
 * control the first time they are asked for and hand back the same one afterwards. Typing reaches
 * refreshCounter through the area's limit callback and the text view delegate, and setText calls
 * it directly. The counter is worked out from the area's current text each time, so no separate
 * count can go stale.
 */
#include "shell/ZQAddReplayinputView.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIPlaceHolderTextView.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <algorithm>

ZQAddReplayinputView::ZQAddReplayinputView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    // The backing view has to exist before the accessors below run, as they make it the parent of
    // their controls.
    _whiteView = new ui::View(bounds(), this);
    _whiteView->setBackgroundColor(ui::Color::whiteColor());
    _whiteView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    cancleBtn();
    finishBtn();
    titleLabel();
    textView();
}

ZQAddReplayinputView::~ZQAddReplayinputView() = default;

ui::Button *ZQAddReplayinputView::cancleBtn()
{
    if (!_cancleBtn) {
        _cancleBtn = new ui::Button(ui::Button::Type::Custom, _whiteView);
        _cancleBtn->setObjectName(QStringLiteral("cancleBtn"));
        _cancleBtn->setImage(ui::Image::named(kCloseImage));
        _cancleBtn->addTarget(
            this, [this](ui::Control *c) { cancelBtnAction(c); }, ui::Control::kTouchUpInside);
    }
    return _cancleBtn;
}

ui::Button *ZQAddReplayinputView::finishBtn()
{
    if (!_finishBtn) {
        _finishBtn = new ui::Button(ui::Button::Type::Custom, _whiteView);
        _finishBtn->setObjectName(QStringLiteral("finishBtn"));
        _finishBtn->setImage(ui::Image::named(kFinishImage));
    }
    return _finishBtn;
}

ui::Label *ZQAddReplayinputView::titleLabel()
{
    if (!_titleLabel) {
        _titleLabel = new ui::Label(ui::Rect(), _whiteView);
        _titleLabel->setText(kAddTitle);
        _titleLabel->setFont(ui::Font::system(17));
        _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
        _titleLabel->setTextAlignment(ui::TextAlignment::Center);
        _titleLabel->setBackgroundColor(ui::Color::clear());
    }
    return _titleLabel;
}

UIPlaceHolderTextView *ZQAddReplayinputView::textView()
{
    if (!_textView) {
        auto *area = new UIPlaceHolderTextView(ui::Rect(), _whiteView);
        area->setTextFont(ui::Font::system(14));
        area->textView()->setTextColor(UIColorQMConstant::zq_gray_600());
        area->setBackgroundColor(UIColorQMConstant::zq_gray_100());
        area->setBorderWidth(1);
        area->setBorderColor(UIColorQMConstant::zq_gray_200());
        area->setCornerRadius(2);
        area->setTextViewInsert(ui::EdgeInsets{0, 0, 15, 0});
        area->setShowCharacterLimit(true);
        area->setLimitlastWordLength(200);
        area->setLimitNumber(kLimit);
        // The limit is kept by the area; the counter always shows the typed length.
        area->setLimitNumberBlock(this, [this](qint64) { refreshCounter(); });
        area->setDelegate(this);
        // Stored before refreshCounter runs, because that method uses _textView without a null
        // test and reads the length through it.
        _textView = area;
        refreshCounter();
    }
    return _textView;
}

void ZQAddReplayinputView::setType(quint64 type)
{
    _type = type;
    if (type == kTypeEdit)
        titleLabel()->setText(kEditTitle);
    else if (type == kTypeAdd)
        titleLabel()->setText(kAddTitle);
}

QString ZQAddReplayinputView::text() const
{
    // Being const, this can't create the area as textView() does; without an area it answers a
    // null string, which counts as length 0.
    return _textView ? _textView->text() : QString();
}

void ZQAddReplayinputView::setText(const QString &text)
{
    // The area takes a set text at its next layout; the inner view has it at once, so text()
    // answers the new text right away.
    textView()->textView()->setText(text);
    textView()->setText(text);
    refreshCounter();
}

QString ZQAddReplayinputView::counterText() const
{
    // Twelve typed letters give "12/150". The size is in UTF-16 units, so a character outside the
    // basic plane, such as most emoji, counts as two.
    return sys::format(kCounterFormat, qint64(text().size()));
}

bool ZQAddReplayinputView::becomeFirstResponder()
{
    return textView()->becomeFirstResponder();
}

bool ZQAddReplayinputView::resignFirstResponder()
{
    return textView()->resignFirstResponder();
}

void ZQAddReplayinputView::cancelBtnAction(QObject *)
{
    // Only ends the editing; the panel itself isn't hidden or removed here, and the text stays.
    resignFirstResponder();
}

void ZQAddReplayinputView::textViewDidChange(ui::TextView *)
{
    refreshCounter();
}

void ZQAddReplayinputView::refreshCounter()
{
    // The area writes its counter from its format at every layout pass and counted change; a
    // format that is the panel's own "n/150" (no placeholder in it) keeps the typed length there.
    const QString counter = counterText();
    _textView->setLimitNumberFormateStr(counter);
    _textView->limitWordShowStyleWith(counter);
}

void ZQAddReplayinputView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = width();
    const double h = height();
    _whiteView->setFrame(bounds());
    cancleBtn()->setFrame(ui::Rect(0, 0, 40, 40));
    finishBtn()->setFrame(ui::Rect(w - 45, 0, 40, 40));
    // Centers the 200-wide title: a panel 320 wide puts it at x = 60.
    titleLabel()->setFrame(ui::Rect((w - 200) / 2, 12, 200, 20));
    // Leaves 15 at the left, right and bottom: a 320 by 200 panel gives an area of 290 by 141 at
    // (15, 44). The lower bound of 0 matters for the default empty frame, where the width would
    // otherwise be -30.
    textView()->setFrame(ui::Rect(15, 44, std::max(0.0, w - 30), std::max(0.0, h - 59)));
}
