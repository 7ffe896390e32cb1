/*
 * Runs a chat's input area as one view whose bottom edge stays put while its height changes: a
 * toolbar on top, with room below for the keyboard or one panel. Button taps go through
 * buttonAction, which flips selected flags and swaps focus and panel; those flags also decide
 * whether keyboard frame changes are heeded, so their order against focus changes matters. Text
 * growth and the space below are resized separately, and both paths report the new total height to
 * the delegate. Typing, loss of focus, backgrounding and termination save the draft, while the
 * return key sends. Methods that touch the controls need loadView to have run.
 */
#include "chat/ZQChatInputBarViewController.h"

#include "chat/ZQChatInputEmojiViewController.h"
#include "chat/ZQChatInputFastReplyViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQFacialView.h"
#include "chat/ZQMessageTextView.h"
#include "chat/core/ZQChatDraft.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewBorders.h"
#include "kit/ZQAudioBufferRecorder.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace {

const ui::Color kChatInputBarBackground = ui::Color::hex(QStringLiteral("#F4F4F6"));
constexpr double kChatInputBarButtonSide = 36;
// 6 above a 36-point control leaves 6 below it in the 48-point toolbar.
constexpr double kChatInputBarControlTop = 6;
constexpr double kChatInputBarShowDuration = 0.25;
constexpr double kChatInputBarSwitchDuration = 0.2;

ui::Color chatInputBarLineColor()
{
    return ui::Color::white(0.8);
}

// Spaces and tabs off both ends; line breaks stay.
QString chatInputBarTrimmed(const QString &text)
{
    // Both scans stop where they meet, so a text of blanks alone gives an empty result. For "
    // hi\n " start stops at 2 and end drops the last space, which gives "hi\n".
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool chatInputBarAtScreenBottom(double y)
{
    // Half a point of tolerance absorbs fractional frames: on a screen 800 high, 799.6 counts as
    // the bottom and 799.5 does not.
    return std::abs(y - ui::Screen::size().height()) < 0.5;
}

}  // namespace

ZQChatInputBarViewController::ZQChatInputBarViewController(
    const ZQChatInfoPtr &chatInfo, QObject *parent)
    : ZQChatInputBaseViewController(chatInfo, parent)
{
    setMaxTextInputViewHeight(kMaxTextHeight);
}

ZQChatInputBarViewController::~ZQChatInputBarViewController()
{
    // The observer blocks capture this, so they have to go before the members they use.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The base deletes the view after this body, and a text field that still has the focus then
    // hides the keyboard: its notifications must not reach this half-destroyed bar.
    delete _keyboardContext.data();
    // Null here when the chat screen has deleted the view already. Otherwise the field outlives
    // this body for a moment, and its delegate and signal would still lead to this bar.
    if (_inputTextView) {
        _inputTextView->setDelegate(nullptr);
        QObject::disconnect(_inputTextView, nullptr, this, nullptr);
    }
    // A recording still under way ends with the bar and sends nothing.
    if (_recorder)
        _recorder->cancelRecord();
}

ZQMessageTextView *ZQChatInputBarViewController::inputTextView() const
{
    return _inputTextView;
}

void ZQChatInputBarViewController::setMaxTextInputViewHeight(double height)
{
    // Only the upper end is limited here. The height must be at least kMinTextHeight, because
    // willShowInputTextViewToHeight passes both to std::clamp, which needs its lower bound not to
    // exceed the upper one.
    _maxTextInputViewHeight = std::min(height, kMaxTextHeight);
}

void ZQChatInputBarViewController::loadView()
{
    const double width = ui::Screen::size().width();
    setView(new ui::View(ui::Rect(0, 0, width, kToolbarHeight)));
    // Made before any subview, the context of the keyboard's notifications is the view's first
    // child and dies first with it (subviews only ever move behind it when restacked): when the
    // chat screen deletes its view, ours inside, before this bar, the notification of a field
    // losing the focus as it is deleted no longer arrives.
    _keyboardContext = new QObject(view());
    buildToolbar();
    // Must equal the height the field really has, since later resizes apply only the difference to
    // it. The empty field measures 36, the height buildToolbar gave it.
    _previousTextViewContentHeight = getTextViewContentH();
    // A change may also arrive through textViewDidChange; whichever call comes second finds the
    // height unchanged and returns.
    connect(_inputTextView, &ZQMessageTextView::textPropertyChanged, this,
        [this] { willShowInputTextViewToHeight(getTextViewContentH()); });
    connect(&ui::Keyboard::shared(), &ui::Keyboard::notification, _keyboardContext,
        [this](const QString &name, const ui::KeyboardInfo &info) {
            if (name == QLatin1String(ui::Keyboard::kWillChangeFrameNotification))
                keyboardWillChangeFrame(info);
        });
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ui::Application::kDidEnterBackgroundNotification),
        nullptr, [this](const sys::Notification &) { applicationDidEnterBackground(); });
    // Saves only. The field is checked because the view can be deleted before this bar is.
    center.addObserver(this, QString::fromLatin1(ui::Application::kWillTerminateNotification),
        nullptr, [this](const sys::Notification &) {
            if (_inputTextView)
                saveToDraftWithContent(_inputTextView->text());
        });
}

void ZQChatInputBarViewController::buildToolbar()
{
    // Controls sit 6 points apart, with 10 at the outer edges. At a width of 375 the left buttons
    // start at 10 and 52, the field covers 94 to 281, and the right buttons start at 287 and 329,
    // the last ending at 365.
    const double width = view()->frame().width();
    _toolbarView = new ui::View(ui::Rect(0, 0, width, kToolbarHeight), view());
    _toolbarView->setBackgroundColor(kChatInputBarBackground);
    UIViewBorders::addTopBorderWithHeight(_toolbarView, 0.5, chatInputBarLineColor());

    _autoReplyButton = makeToolbarButton(kAutoReplyTag, 10);
    _autoReplyButton->setImage(ui::Image::named(QStringLiteral("ic_information.png")));
    _autoReplyButton->setImage(
        ui::Image::named(QStringLiteral("ic_keyboard_nor_.png")), ui::Control::kSelected);

    _styleChangeButton = makeToolbarButton(kStyleChangeTag, 52);
    _styleChangeButton->setImage(ui::Image::named(QStringLiteral("ic_microphone_nor_.png")));
    _styleChangeButton->setImage(
        ui::Image::named(QStringLiteral("ic_keyboard_nor_.png")), ui::Control::kSelected);

    // The field and the hold-to-talk button share this frame, as showRecordButton swaps one for
    // the other in place; a resize has to keep the two equal.
    const ui::Rect fieldFrame(94, kChatInputBarControlTop, width - 188, kMinTextHeight);
    _inputTextView = new ZQMessageTextView(fieldFrame, _toolbarView);
    _inputTextView->setBackgroundColor(ui::Color::whiteColor());
    _inputTextView->setBorderWidth(0.65);
    _inputTextView->setBorderColor(chatInputBarLineColor());
    _inputTextView->setCornerRadius(5);
    _inputTextView->setPlaceHolder(kPlaceHolder);
    _inputTextView->setReturnKeyType(ui::ReturnKeyType::Send);
    _inputTextView->setScrollEnabled(true);
    _inputTextView->setDelegate(this);

    _recordButton = new ui::Button(ui::Button::Type::Custom, _toolbarView);
    _recordButton->setFrame(fieldFrame);
    _recordButton->setHidden(true);
    _recordButton->setCornerRadius(6);
    _recordButton->setClipsToBounds(true);
    _recordButton->setBorderWidth(0.65);
    _recordButton->setBorderColor(chatInputBarLineColor());
    _recordButton->titleLabel()->setFont(ui::Font::system(15));
    _recordButton->setTitle(kRecordTitle);
    _recordButton->setTitleColor(ui::Color::darkGray());
    _recordButton->setBackgroundImage(ui::Image::named(QStringLiteral("bg_white")));
    _recordButton->setTitle(kRecordHighlightedTitle, ui::Control::kHighlighted);
    _recordButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
    _recordButton->setBackgroundImage(
        ui::Image::named(QStringLiteral("chatBar_recordSelectedBg")).stretchable(10, 10),
        ui::Control::kHighlighted);
    zqrv_setupRecordView(_recordButton);

    _faceButton = makeToolbarButton(kFaceTag, width - 88);
    _faceButton->setImage(ui::Image::named(QStringLiteral("ic_expression_normal")));
    _faceButton->setImage(
        ui::Image::named(QStringLiteral("ic_expression_press")), ui::Control::kHighlighted);
    _faceButton->setImage(
        ui::Image::named(QStringLiteral("ic_keyboard_nor_")), ui::Control::kSelected);

    _moreButton = makeToolbarButton(kMoreTag, width - 46);
    _moreButton->setImage(ui::Image::named(QStringLiteral("ic_add_normal")));
    _moreButton->setImage(
        ui::Image::named(QStringLiteral("ic_add_press")), ui::Control::kHighlighted);
    _moreButton->setImage(
        ui::Image::named(QStringLiteral("ic_keyboard_nor_")), ui::Control::kSelected);
}

ui::Button *ZQChatInputBarViewController::makeToolbarButton(int tag, double x)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, _toolbarView);
    button->setFrame(
        ui::Rect(x, kChatInputBarControlTop, kChatInputBarButtonSide, kChatInputBarButtonSide));
    // buttonAction picks its case by this tag.
    button->setTag(tag);
    // The buttons keep their distance to the toolbar's bottom as it grows.
    button->setAutoresizingMask(ui::View::kFlexibleTopMargin);
    // The downcast holds because this handler is registered on ui::Button objects only.
    button->addTarget(
        this, [this](ui::Control *c) { buttonAction(static_cast<ui::Button *>(c)); },
        ui::Control::kTouchUpInside);
    return button;
}

void ZQChatInputBarViewController::viewDidLoad()
{
    view()->setBackgroundColor(kChatInputBarBackground);
    const ZQChatInfoPtr &peer = chatInfo();
    // Looked up by the peer's id and role, the same pair saveToDraftWithContent uses to create
    // one. Keeping the object makes later saves update this draft instead of adding another; null
    // means there is none yet.
    _draft = ZQChatDraft::conversationDraftForUserId(peer->getToId(), peer->getToRole());
    _inputTextView->setText(_draft ? _draft->content : QString(""));
}

void ZQChatInputBarViewController::viewWillAppear(bool animated)
{
    ZQChatInputBaseViewController::viewWillAppear(animated);
    // Replies edited on the settings screen show when the chat comes back.
    if (_fastReplyViewController)
        _fastReplyViewController->requstServer();
}

bool ZQChatInputBarViewController::endEditing(bool animated)
{
    Q_UNUSED(animated);
    // Focus goes while the flags still stand. With a panel open, the keyboard's notification is
    // therefore ignored and the last call here closes the panel; with only the keyboard up, no
    // flag is set, its notification lowers the bar, and the last call finds no panel to close. The
    // result tells whether editing ended, not whether a panel closed. Voice mode is left as it is.
    const bool ended = view()->endEditing(true);
    _faceButton->setSelected(false);
    _moreButton->setSelected(false);
    _autoReplyButton->setSelected(false);
    willShowBottomView(nullptr);
    return ended;
}

void ZQChatInputBarViewController::chatInputDidEndEdit()
{
    endEditing(true);
}

void ZQChatInputBarViewController::cancelTouchRecord()
{
    _recordButton->setSelected(false);
    _recordButton->setHighlighted(false);
    zqrv_cancelTouchRecordView();
    // Without this the recorder would run on and its limit could send what nobody released.
    if (_recorder)
        _recorder->cancelRecord();
}

// ---- Panels

void ZQChatInputBarViewController::addPanel(ZQChatInputBaseViewController *panel, double height)
{
    // Only the height and width matter here: willShowBottomView sets the top again at each
    // opening, since the toolbar may have grown past 48 by then.
    panel->view()->setFrame(ui::Rect(0, kToolbarHeight, view()->frame().width(), height));
    addChildViewController(panel);
    panel->setDelegate(this, this);
}

ZQChatInputEmojiViewController *ZQChatInputBarViewController::emojiViewController()
{
    // Closing a panel only takes its view out of the bar, so the controller made here serves later
    // openings too.
    if (!_emojiViewController) {
        _emojiViewController = new ZQChatInputEmojiViewController(chatInfo(), this);
        addPanel(_emojiViewController, ZQChatInputEmojiViewController::kHeight);
    }
    return _emojiViewController;
}

ZQChatInputMoreViewController *ZQChatInputBarViewController::moreViewController()
{
    if (!_moreViewController) {
        _moreViewController = new ZQChatInputMoreViewController(chatInfo(), this);
        addPanel(_moreViewController, ZQChatInputMoreViewController::kHeight);
    }
    return _moreViewController;
}

ZQChatInputFastReplyViewController *ZQChatInputBarViewController::fastReplyViewController()
{
    if (!_fastReplyViewController) {
        _fastReplyViewController = new ZQChatInputFastReplyViewController(chatInfo(), this);
        addPanel(_fastReplyViewController, ZQChatInputFastReplyViewController::kHeight);
        // The block may be called after the bar is gone, hence the weak pointer.
        QPointer<ZQChatInputBarViewController> weak(this);
        _fastReplyViewController->setActionBlock(this, [weak](const QString &reply) {
            if (!weak)
                return;
            // The reply is appended to what is typed and not sent, so it can still be edited: "Hi
            // " and "on my way" give "Hi on my way". Taking the focus then closes the panel
            // through the editing callbacks.
            weak->_inputTextView->setText(weak->_inputTextView->text() + reply);
            weak->_inputTextView->becomeFirstResponder();
        });
    }
    return _fastReplyViewController;
}

bool ZQChatInputBarViewController::anyPanelButtonSelected() const
{
    // The voice button is left out on purpose of this test: it opens no panel, so in voice mode
    // the bar must still follow the keyboard down.
    return _faceButton->isSelected() || _moreButton->isSelected() || _autoReplyButton->isSelected();
}

void ZQChatInputBarViewController::showRecordButton(bool voice)
{
    // Exactly one of the two is visible afterwards.
    ui::animate(this, kChatInputBarSwitchDuration, [this, voice] {
        _recordButton->setHidden(!voice);
        _inputTextView->setHidden(voice);
    });
}

void ZQChatInputBarViewController::buttonAction(ui::Button *button)
{
    if (!button)
        return;
    const bool selected = !button->isSelected();
    // Set before any focus change below. When a panel replaces the keyboard,
    // keyboardWillChangeFrame then sees a selected button and ignores the keyboard leaving;
    // otherwise the bar would drop to its toolbar and rise again.
    button->setSelected(selected);
    // The keyboard goes unless the voice mode had it gone already; the panel takes its place.
    auto leaveTyping = [this] {
        if (_styleChangeButton->isSelected())
            _styleChangeButton->setSelected(false);
        else
            _inputTextView->resignFirstResponder();
    };
    switch (button->tag()) {
    case kStyleChangeTag:
        if (selected) {
            // With the panel flags cleared first, the keyboard's leaving is heeded and lowers the
            // bar. The text is emptied before the focus goes, so the save at the end of editing
            // sees a blank field and removes the draft.
            _faceButton->setSelected(false);
            _moreButton->setSelected(false);
            _autoReplyButton->setSelected(false);
            willShowBottomView(nullptr);
            _inputTextView->setText(QString(""));
            _inputTextView->resignFirstResponder();
        } else {
            _inputTextView->becomeFirstResponder();
        }
        // Voice mode decides the visible control by itself and returns, skipping the shared step
        // after the switch.
        showRecordButton(selected);
        return;
    case kFaceTag:
        if (selected) {
            _moreButton->setSelected(false);
            _autoReplyButton->setSelected(false);
            leaveTyping();
            willShowBottomView(emojiViewController()->view());
        } else if (_styleChangeButton->isSelected()) {
            willShowBottomView(nullptr);
        } else {
            // A second tap brings the keyboard back; textViewDidBeginEditing then closes the
            // panel.
            _inputTextView->becomeFirstResponder();
        }
        break;
    case kMoreTag:
        if (selected) {
            _faceButton->setSelected(false);
            _autoReplyButton->setSelected(false);
            leaveTyping();
            willShowBottomView(moreViewController()->view());
        } else {
            _styleChangeButton->setSelected(false);
            _inputTextView->becomeFirstResponder();
        }
        break;
    case kAutoReplyTag:
        if (selected) {
            _faceButton->setSelected(false);
            _moreButton->setSelected(false);
            leaveTyping();
            willShowBottomView(fastReplyViewController()->view());
        } else if (_styleChangeButton->isSelected()) {
            willShowBottomView(nullptr);
        } else {
            _inputTextView->becomeFirstResponder();
        }
        break;
    default:
        return;
    }
    // An opened panel works on the text field, so the field replaces the hold-to-talk button. A
    // tap that closes a panel leaves the visible control alone.
    if (selected)
        showRecordButton(false);
}

// ---- Heights

double ZQChatInputBarViewController::getTextViewContentH() const
{
    // Measured from the empty field, so that one line is exactly the field's 36 points whatever
    // the font's line spacing.
    const double width = _inputTextView->frame().width();
    // The height of 1e6 leaves the text unbounded, so wrapped lines are counted in full. If the
    // empty field measures 34 and the text 74, the result is 36 + 40 = 76. The limit on growth is
    // applied by willShowInputTextViewToHeight, not here.
    const double text = _inputTextView->sizeThatFits(ui::Size(width, 1e6)).height();
    const double empty
        = ZQMessageTextView(_inputTextView->frame()).sizeThatFits(ui::Size(width, 1e6)).height();
    return std::ceil(kMinTextHeight + std::max(0.0, text - empty));
}

void ZQChatInputBarViewController::willShowInputTextViewToHeight(double height)
{
    // Beyond the maximum the field stops growing and scrolls its text.
    const double h = std::clamp(height, kMinTextHeight, _maxTextInputViewHeight);
    if (h == _previousTextViewContentHeight)
        return;
    // The change is applied as a difference to each frame. Going from 36 to 76 gives d = 40: the
    // bar's top moves up 40, and the bar, toolbar and field each gain 40. A measured 100 is then
    // clamped to 84, so d is 8. A negative d shrinks them the same way.
    const double d = h - _previousTextViewContentHeight;
    ui::AnimationOptions options;
    options.duration = kChatInputBarShowDuration;
    options.beginFromCurrentState = true;
    ui::animate(this, options, [this, d] {
        ui::Rect frame = view()->frame();
        // Moving up by d while growing by d keeps the bottom edge still.
        view()->setFrame(ui::Rect(frame.x(), frame.y() - d, frame.width(), frame.height() + d));
        const ui::Rect bar = _toolbarView->frame();
        _toolbarView->setFrame(ui::Rect(bar.x(), bar.y(), bar.width(), bar.height() + d));
        const ui::Rect field = _inputTextView->frame();
        _inputTextView->setFrame(ui::Rect(field.x(), field.y(), field.width(), field.height() + d));
        _recordButton->setFrame(ui::Rect(field.x(), field.y(), field.width(), field.height() + d));
        if (_activityButtomView) {
            const ui::Rect panel = _activityButtomView->frame();
            // The panel's frame is relative to the bar, whose top has moved up by d; the shift
            // keeps it in the same place on the screen and below the taller toolbar.
            _activityButtomView->setFrame(panel.translated(0, d));
        }
    });
    // Stored at once rather than when the animation ends, so that a further change during it is
    // measured from the new height.
    _previousTextViewContentHeight = h;
    if (ZQChatInputProtocol *d2 = delegate())
        d2->didChangeFrameToHeight(view()->frame().height());
}

void ZQChatInputBarViewController::willShowBottomHeight(
    double bottomHeight, double duration, ui::Curve curve, std::function<void()> completion)
{
    const double toolbarHeight = _toolbarView->frame().height();
    // Nothing is below the toolbar and nothing is wanted there. On this return the completion is
    // not called and the delegate hears nothing.
    if (bottomHeight == 0 && view()->frame().height() == toolbarHeight)
        return;
    const double height = toolbarHeight + bottomHeight;
    ui::AnimationOptions options;
    options.duration = duration;
    options.curve = curve;
    options.beginFromCurrentState = true;
    ui::animate(
        this, options,
        [this, height] {
            const ui::Rect frame = view()->frame();
            // The bottom edge is kept and the top moves. With a 48-point toolbar, a 300-point
            // keyboard and the bottom at 800, the bar becomes 348 high with its top at 452.
            view()->setFrame(ui::Rect(frame.x(), frame.bottom() - height, frame.width(), height));
        },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
    if (ZQChatInputProtocol *d = delegate())
        d->didChangeFrameToHeight(height);
}

void ZQChatInputBarViewController::willShowBottomView(ui::View *bottomView)
{
    willShowBottomView(bottomView, kChatInputBarShowDuration);
}

void ZQChatInputBarViewController::willShowBottomView(ui::View *bottomView, double duration)
{
    // Covers null as well: with no panel open, closing does nothing and leaves the height to the
    // keyboard.
    if (bottomView == _activityButtomView.data())
        return;
    if (bottomView) {
        willShowBottomHeight(bottomView->frame().height(), duration, ui::Curve::EaseInOut);
        const ui::Rect frame = bottomView->frame();
        // The toolbar's present bottom is used, not the 48 from addPanel: with a field of 76 the
        // toolbar is 88 high and the panel starts at 88.
        bottomView->setFrame(
            ui::Rect(frame.x(), _toolbarView->frame().bottom(), frame.width(), frame.height()));
        view()->addSubview(bottomView);
    } else {
        willShowBottomHeight(0, duration, ui::Curve::EaseInOut);
    }
    // Has to run before the assignment, since it removes whatever _activityButtomView holds and
    // then clears it. Assigned first, the new panel would be the one taken away.
    removeActivityBottomView();
    _activityButtomView = bottomView;
}

void ZQChatInputBarViewController::removeActivityBottomView()
{
    if (!_activityButtomView)
        return;
    // Only the view is remembered as active, so its controller is found by comparing views, and is
    // told before the view leaves. Panels not yet made are null and skipped.
    for (ZQChatInputBaseViewController *panel :
        {static_cast<ZQChatInputBaseViewController *>(_emojiViewController),
            static_cast<ZQChatInputBaseViewController *>(_moreViewController),
            static_cast<ZQChatInputBaseViewController *>(_fastReplyViewController)}) {
        if (panel && panel->isViewLoaded() && panel->view() == _activityButtomView)
            panel->willMoveToParentViewController(nullptr);
    }
    _activityButtomView->removeFromSuperview();
    _activityButtomView = nullptr;
}

void ZQChatInputBarViewController::keyboardWillChangeFrame(const ui::KeyboardInfo &info)
{
    // While a panel is open or opening, its own height rules the space under the toolbar.
    // textViewShouldBeginEditing clears these flags when typing starts, which lets the keyboard's
    // frame count again.
    if (anyPanelButtonSelected())
        return;
    willShowKeyboardFromFrame(info.beginFrame, info.endFrame, info.duration, ui::Curve::EaseInOut);
}

void ZQChatInputBarViewController::willShowKeyboardFromFrame(
    const ui::Rect &beginFrame, const ui::Rect &endFrame, double duration, ui::Curve curve)
{
    // The two frames tell the direction. On a screen 800 high, a top going from 800 to 500 is a
    // keyboard coming up, and the bar makes room for its height of 300; from 500 to 800 it is
    // leaving, and the room goes to 0. If neither end is at the bottom, the keyboard is changing
    // size and the bar takes the new height.
    if (chatInputBarAtScreenBottom(beginFrame.y())) {
        willShowBottomHeight(endFrame.height(), duration, curve);
        // The keyboard takes the panel's place: only the panel goes. Closing it as a panel
        // change would set the height under the toolbar back to 0 and leave the bar under
        // the keyboard (the keyboard comes up while a panel shows when the field is tapped).
        removeActivityBottomView();
    } else if (chatInputBarAtScreenBottom(endFrame.y())) {
        willShowBottomHeight(0, duration, curve);
    } else {
        willShowBottomHeight(endFrame.height(), duration, curve);
    }
}

// ---- Text field

bool ZQChatInputBarViewController::textViewShouldBeginEditing(ui::TextView *view)
{
    Q_UNUSED(view);
    // Cleared before editing starts, because a flag still set would make keyboardWillChangeFrame
    // ignore the keyboard coming up.
    _faceButton->setSelected(false);
    _styleChangeButton->setSelected(false);
    _moreButton->setSelected(false);
    _autoReplyButton->setSelected(false);
    return true;
}

void ZQChatInputBarViewController::textViewDidBeginEditing(ui::TextView *view)
{
    Q_UNUSED(view);
    // The keyboard takes the panel's place, whichever of the two is reported first.
    if (_activityButtomView) {
        // Closing the panel sets the room below to 0, so a keyboard that is already up needs its
        // height put back. If it is not up yet, its own notification does that. If that
        // notification came first, it has removed the panel and this block is skipped.
        willShowBottomView(nullptr);
        if (ui::Keyboard::shared().isVisible())
            willShowBottomHeight(ui::Keyboard::shared().frame().height(), kChatInputBarShowDuration,
                ui::Curve::EaseInOut);
    }
}

void ZQChatInputBarViewController::textViewDidEndEditing(ui::TextView *view)
{
    view->resignFirstResponder();
    // Unlike textViewDidChange, this saves without looking for a composition under way.
    saveToDraftWithContent(view->text());
}

bool ZQChatInputBarViewController::shouldChangeTextInRange(
    ui::TextView *view, const ui::TextRange &range, const QString &replacement)
{
    Q_UNUSED(view);
    Q_UNUSED(range);
    // Only a lone line break counts as the return key. Pasted text such as "a\nb" goes in
    // unchanged.
    if (replacement != QLatin1String("\n"))
        return true;
    sendCurrentText();
    // Refusing the change keeps the line break itself out of the field.
    return false;
}

void ZQChatInputBarViewController::textViewDidChange(ui::TextView *view)
{
    // The height follows the text during a composition too; only the draft waits.
    willShowInputTextViewToHeight(getTextViewContentH());
    // A composition under way is not yet text the user meant; it is kept once committed.
    if (!view->markedTextRange())
        saveToDraftWithContent(view->text());
}

void ZQChatInputBarViewController::sendCurrentText()
{
    const QString text = chatInputBarTrimmed(_inputTextView->text());
    // Counted after trimming, in UTF-16 units: 2000 pass, 2001 are refused, and a character
    // outside the basic plane counts as two. The field keeps a text that is too long, so it can be
    // shortened.
    if (text.size() > kMaxTextLength) {
        showError(sys::format(kTooLongFormat, kMaxTextLength));
        return;
    }
    if (text.isEmpty()) {
        _inputTextView->setText(QString(""));
        showError(kBlankText);
        return;
    }
    // A whole text like "(*smile*)" goes out as an emoticon, by its name and image address. With
    // an unknown name, or with other text around it, it is sent as plain text.
    const ZQSendMessageHelper::Result result = ifEmoji(text)
        ? ZQSendMessageHelper::sendEmojiMessage(
            getEmoji(text), ZQFacialView::imageUrlWithEmoji(getEmoji(text)), chatInfo())
        : ZQSendMessageHelper::sendTextMessage(text, chatInfo());
    // A refused send (signed out) keeps what the user typed.
    if (!result.isSent()) {
        showError(result.error.message);
        return;
    }
    _inputTextView->setText(QString(""));
    // Brings the field back to one line; it does nothing if the height has already followed the
    // cleared text.
    willShowInputTextViewToHeight(getTextViewContentH());
}

bool ZQChatInputBarViewController::ifEmoji(const QString &text)
{
    // The four marker characters and a name of at least two make six the shortest match: "(*ab*)"
    // passes, "(*a*)" does not. The length test also rejects "(*)", where both markers would share
    // one star.
    if (text.size() <= 5 || !text.startsWith(QLatin1String("(*"))
        || !text.endsWith(QLatin1String("*)")))
        return false;
    return !ZQFacialView::imageUrlWithEmoji(getEmoji(text)).isEmpty();
}

QString ZQChatInputBarViewController::getEmoji(const QString &text)
{
    if (text.size() <= 5)
        return QString();
    // Drops two characters at each end: "(*smile*)" has 9, so 5 are taken from index 2, giving
    // "smile". The markers themselves are not checked here; that is up to ifEmoji.
    return text.mid(2, text.size() - 4);
}

// ---- Drafts

void ZQChatInputBarViewController::saveToDraftWithContent(const QString &content)
{
    // The trimmed text decides: with content, the chat's draft is updated or created; when blank,
    // an existing draft is deleted, and with none there is nothing to do.
    const QString text = chatInputBarTrimmed(content);
    if (!text.isEmpty()) {
        if (_draft) {
            _draft->updateContent(text);
        } else {
            const ZQChatInfoPtr &peer = chatInfo();
            // The new draft is kept, so the next save updates it.
            _draft
                = ZQChatDraft::persistNewDraftForUserId(peer->getToId(), peer->getToRole(), text);
        }
    } else if (_draft) {
        // A failed delete is retried at the next save rather than forgotten.
        if (_draft->deleteDraft())
            _draft.reset();
    }
}

void ZQChatInputBarViewController::applicationDidEnterBackground()
{
    // A recording must not go on in the background, so it is dropped unsent, while typed text is
    // kept.
    cancelTouchRecord();
    saveToDraftWithContent(_inputTextView->text());
}

// ---- Toasts

ui::View *ZQChatInputBarViewController::toastView()
{
    // The bar is too low to hold a toast, so the climb ends at the outermost controller. Without a
    // parent this is the bar's own view.
    ui::ViewController *top = this;
    while (top->parentViewController())
        top = top->parentViewController();
    return top->view();
}

void ZQChatInputBarViewController::showError(const QString &text)
{
    ProgressHUDSimple::showErrorThenHide(text, toastView(), this);
}
