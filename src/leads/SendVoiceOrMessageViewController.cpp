/*
 * Runs a screen for leaving a text or voice message: a hint, an OK button and, above the button,
 * an input bar with one slot for the text field, the voice button or the preview of a recording.
 * _inputText and _hasAudioFile decide which of the three shows. Two kept constraints shape the
 * bar: the keyboard's notices change its bottom offset and the text field's height steps change
 * its height, and both go through relayout. viewDidLoad makes the OK button before the bar, which
 * is pinned to it, and connects the keyboard last.
 */
#include "leads/SendVoiceOrMessageViewController.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/UIViewBorders.h"
#include "kit/MP3AudioRecorder.h"
#include "kit/RecordView.h"
#include "kit/ZQMultiTextView.h"

#include "common/ZQTimer.h"
#include "sys/AppHome.h"
#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "sys/Timer.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Touch.h"
#include "ui/layout/LayoutConstraint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using ui::layout::Attr;
using ui::layout::ConstraintMaker;

namespace {

const ui::Color kSendVoiceOrange = ui::Color::rgb(252, 126, 35);
const ui::Color kSendVoiceButtonGrey = ui::Color::hex(0xABABAB);
const ui::Color kSendVoiceLightGrey = ui::Color::hex(0xEEEEEE);
const ui::Color kSendVoiceTitleGrey = ui::Color::rgb(109, 109, 109);
constexpr double kSendVoiceSideGap = 20;
// The voice button and the preview share this top and height, so one replaces the other without
// anything moving in the bar.
constexpr double kSendVoiceControlTop = 12;
constexpr double kSendVoiceControlHeight = 40;
constexpr double kSendVoiceDeleteWidth = 39;

}  // namespace

// A null string is turned into an empty one, so the four members are never null after
// construction.
SendVoiceOrMessageViewController::SendVoiceOrMessageViewController(const QString &orderId,
    const QString &teacherId, const QString &teacherNum, const QString &defaultTextMsg,
    QObject *parent)
    : BaseViewController(parent),
      _orderId(orderId.isNull() ? QStringLiteral("") : orderId),
      _teacherId(teacherId.isNull() ? QStringLiteral("") : teacherId),
      _teacherNumber(teacherNum.isNull() ? QStringLiteral("") : teacherNum),
      _defaultTextMsg(defaultTextMsg.isNull() ? QStringLiteral("") : defaultTextMsg)
{
    setObjectName(QStringLiteral("SendVoiceOrMessageViewController"));
}

// Cuts the calls that could still reach this object: the keyboard's signal, notifications, the
// recording timeout, the delayed measuring and the play timer. The context object is a child of
// the view; if the view went first, the guarded pointer is null and deleting it does nothing.
SendVoiceOrMessageViewController::~SendVoiceOrMessageViewController()
{
    QObject::disconnect(_keyboardConnection);
    delete _keyboardContext.data();
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRecordTimeout();
    _measureCall.cancel();
    if (_playVoiceTimer)
        _playVoiceTimer->invalidate();
}

// The name is made from constants alone, so repeated calls give the same path and there is one
// recording file at a time.
QString SendVoiceOrMessageViewController::mp3FilePath()
{
    return QDir(sys::AppHome::tmp()).filePath(sys::format(kFileNameFormat, kFileExtension));
}

// Leaves an empty file at the recording path, not a missing one: the folder is made if needed, the
// old file is deleted and a new one is created by opening it for writing. The path comes back even
// when the file could not be created, so it is no proof that the file exists.
QString SendVoiceOrMessageViewController::removeTempAudioFile()
{
    const QString path = mp3FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    return path;
}

// 0 until the bar has been built.
double SendVoiceOrMessageViewController::bottomViewHeight() const
{
    return _bottomView ? _bottomView->frame().height() : 0;
}

RecordView *SendVoiceOrMessageViewController::recordView() const
{
    return _recordView;
}

// The recorder is made on first use and then kept. Its finish callback holds a guarded pointer, so
// a recording that ends after this controller is gone reports to nobody.
MP3AudioRecorder *SendVoiceOrMessageViewController::audioRecorder()
{
    if (!_audioRecorder) {
        _audioRecorder = std::make_unique<MP3AudioRecorder>();
        QPointer<SendVoiceOrMessageViewController> self(this);
        _audioRecorder->setFinishCallback([self](const sys::Error &error) {
            if (self)
                self->recordFinished(error);
        });
    }
    return _audioRecorder.get();
}

// The order of the steps matters: _keyboardContext comes before the text inputs and before
// registerNotification, which connects through it, and _okButton comes before buildInputBar, which
// pins the bar to its top edge.
void SendVoiceOrMessageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The keyboard's notices come through a child of the view made before the text inputs: it
    // goes first when the view is destroyed, so the keyboard hiding as a focused input is
    // deleted reaches nothing half destroyed.
    _keyboardContext = new QObject(view());
    setBackArrow();
    setTitle(kTitle);
    ui::View *root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    // A tap anywhere but on a button ends editing; the buttons (the mode switch above all)
    // keep their touches while the keyboard is up.
    auto *tap = new ui::TapGesture(this);
    // shouldReceiveTouch is where the gesture asks whether a touch is its own.
    tap->setDelegate(this);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { hiddenKeyboard(); });
    root->addGestureRecognizer(tap);

    _hintLabel = new ui::Label(ui::Rect(), root);
    _hintLabel->setFont(ui::Font::system(15));
    _hintLabel->setTextColor(ui::Color::rgb(157, 157, 157));
    _hintLabel->setTextAlignment(ui::TextAlignment::Center);
    _hintLabel->setNumberOfLines(0);
    _hintLabel->setText(kHintText);
    // As high as its lines at the width the side gaps leave.
    const double hintWidth = root->bounds().width() - 30;
    _hintLabel->setPreferredMaxLayoutWidth(hintWidth);
    const double hintHeight
        = std::ceil(_hintLabel->sizeThatFits(ui::Size(hintWidth, 1e6)).height());
    // The margins of 15 on both sides are the 30 taken off for hintWidth. Change them together, or
    // the text wraps at another width than the one its height was measured for.
    _hintLabel->makeConstraints([root, hintHeight](ConstraintMaker &m) {
        m.left().equalTo(root).offset(15);
        m.right().equalTo(root).offset(-15);
        m.height().equalTo(hintHeight);
        m.centerY().equalTo(root).offset(-150);
    });

    _okButton = new ui::Button(ui::Button::Type::Custom, root);
    _okButton->setObjectName(QStringLiteral("okButton"));
    _okButton->setBackgroundColor(kSendVoiceOrange);
    _okButton->setTitle(kOkTitle);
    _okButton->setTitleColor(ui::Color::whiteColor());
    _okButton->titleLabel()->setFont(ui::Font::system(16));
    _okButton->setCornerRadius(2);
    _okButton->setClipsToBounds(true);
    _okButton->makeConstraints([root](ConstraintMaker &m) {
        m.left().equalTo(root).offset(kSendVoiceSideGap);
        m.right().equalTo(root).offset(-kSendVoiceSideGap);
        m.height().equalTo(44);
        m.bottom().equalTo(root).offset(-40);
    });
    _okButton->addTarget(
        this, [this](ui::Control *) { clickOkButton(); }, ui::Control::kTouchUpInside);

    buildInputBar();
    registerNotification();
}

// The text field, the voice button and the preview are laid over the same place to the right of
// the switch button; hiding two of them picks the one in use.
void SendVoiceOrMessageViewController::buildInputBar()
{
    ui::View *root = view();
    _bottomView = new ui::View(ui::Rect(), root);
    _bottomView->setBackgroundColor(ui::Color::hex(0xF8F8F9));
    UIViewBorders::addTopBorderWithHeight(_bottomView, 0.5, ui::Color::hex(0xEEEEEE));
    UIViewBorders::addBottomBorderWithHeight(_bottomView, 0.5, ui::Color::hex(0xEEEEEE));
    ui::Button *ok = _okButton;
    // Both constraints are kept because they change later: keyboardWillShow and keyboardWillHide
    // set the bottom offset, and animateBarHeight sets the height.
    _bottomView->makeConstraints([this, root, ok](ConstraintMaker &m) {
        m.left().equalTo(root);
        m.right().equalTo(root);
        _bottomViewBottomInsert = m.bottom().equalTo(ok, Attr::Top).offset(kBarBottomGap).shared();
        _bottomViewHeigtConstraint = m.height().equalTo(kBarHeight).shared();
    });
    ui::View *bar = _bottomView;

    _switchButton = new ui::Button(ui::Button::Type::Custom, bar);
    _switchButton->setObjectName(QStringLiteral("switchButton"));
    _switchButton->setImage(ui::Image::named(kSpeechImage));
    _switchButton->makeConstraints([bar](ConstraintMaker &m) {
        m.left().equalTo(bar).offset(kSendVoiceSideGap);
        m.top().equalTo(bar).offset(13);
        m.width().equalTo(40);
        m.height().equalTo(40);
    });
    _switchButton->addTarget(
        this, [this](ui::Control *) { clickSwitchButton(); }, ui::Control::kTouchUpInside);
    ui::Button *switcher = _switchButton;

    _inputTextView = new ZQMultiTextView(ui::Rect(), bar);
    _inputTextView->setObjectName(QStringLiteral("inputTextView"));
    _inputTextView->setOriginHeight(kTextOriginHeight);
    _inputTextView->setFont(ui::Font::system(16));
    _inputTextView->setReturnKeyType(ui::ReturnKeyType::Send);
    _inputTextView->setDelegate(this);
    // Pinned to the bar's top and bottom, the field grows with the bar, whereas the voice button
    // and the preview keep a fixed height.
    _inputTextView->makeConstraints([bar, switcher](ConstraintMaker &m) {
        m.left().equalTo(switcher, Attr::Right).offset(6);
        m.right().equalTo(bar).offset(-kSendVoiceSideGap);
        m.top().equalTo(bar).offset(kSendVoiceControlTop);
        m.bottom().equalTo(bar).offset(-15);
    });
    QPointer<SendVoiceOrMessageViewController> self(this);
    // The field reports its height as a step counted from 1. Step 1 gives kBarHeight and step 3
    // gives kBarHeight + 2 * kBarStep; a repeated step is dropped, so typing within the same
    // height starts no animation.
    _inputTextView->setHeightChangeCallback([self](int step) {
        if (!self || step == self->_currentInputTextTime)
            return;
        self->_currentInputTextTime = step;
        self->animateBarHeight(kBarHeight + (step - 1) * kBarStep);
    });

    _voiceButton = new ui::Button(ui::Button::Type::Custom, bar);
    _voiceButton->setObjectName(QStringLiteral("voiceButton"));
    // Hidden at first, like the preview, because the screen opens with the text field.
    _voiceButton->setHidden(true);
    _voiceButton->setBackgroundColor(kSendVoiceButtonGrey);
    _voiceButton->setTitle(kVoiceTitle);
    _voiceButton->setTitle(kVoicePressedTitle, ui::Control::kHighlighted);
    _voiceButton->setTitleColor(kSendVoiceTitleGrey);
    _voiceButton->setTitleColor(ui::Color::whiteColor(), ui::Control::kHighlighted);
    _voiceButton->setCornerRadius(2);
    _voiceButton->setClipsToBounds(true);
    _voiceButton->makeConstraints([bar, switcher](ConstraintMaker &m) {
        m.left().equalTo(switcher, Attr::Right).offset(6);
        m.right().equalTo(bar).offset(-kSendVoiceSideGap);
        m.top().equalTo(bar).offset(kSendVoiceControlTop);
        m.height().equalTo(kSendVoiceControlHeight);
    });
    // One press is followed from touch down to lift: the drag events tell when the finger leaves
    // the button and when it comes back, and the lift arrives as either inside or outside.
    _voiceButton->addTarget(
        this, [this](ui::Control *c) { touchDownVoiceButton(qobject_cast<ui::Button *>(c)); },
        ui::Control::kTouchDown);
    _voiceButton->addTarget(
        this, [this](ui::Control *c) { touchUpInsideVoiceButton(qobject_cast<ui::Button *>(c)); },
        ui::Control::kTouchUpInside);
    _voiceButton->addTarget(
        this, [this](ui::Control *c) { touchUpOutsideVoiceButton(qobject_cast<ui::Button *>(c)); },
        ui::Control::kTouchUpOutside);
    _voiceButton->addTarget(
        this, [this](ui::Control *c) { dragExitVoiceButton(qobject_cast<ui::Button *>(c)); },
        ui::Control::kTouchDragExit);
    _voiceButton->addTarget(
        this, [this](ui::Control *c) { dragEnterVoiceButton(qobject_cast<ui::Button *>(c)); },
        ui::Control::kTouchDragEnter);

    buildPreviewBar();
}

// The delete button is made before the preview button, whose right edge is tied to it. Both sit in
// the container, so hiding or showing that one view in clickSwitchButton covers them together.
void SendVoiceOrMessageViewController::buildPreviewBar()
{
    ui::View *bar = _bottomView;
    ui::Button *switcher = _switchButton;
    _previewAudioView = new ui::View(ui::Rect(), bar);
    _previewAudioView->setObjectName(QStringLiteral("previewAudioView"));
    _previewAudioView->setHidden(true);
    _previewAudioView->setBackgroundColor(kSendVoiceLightGrey);
    _previewAudioView->setCornerRadius(2);
    _previewAudioView->setClipsToBounds(true);
    _previewAudioView->setBorderWidth(0.5);
    _previewAudioView->setBorderColor(ui::Color::hex(0xCCCCCC));
    _previewAudioView->makeConstraints([bar, switcher](ConstraintMaker &m) {
        m.left().equalTo(switcher, Attr::Right).offset(6);
        m.right().equalTo(bar).offset(-kSendVoiceSideGap);
        m.top().equalTo(bar).offset(kSendVoiceControlTop);
        m.height().equalTo(kSendVoiceControlHeight);
    });
    ui::View *preview = _previewAudioView;

    _deleteAudioButton = new ui::Button(ui::Button::Type::Custom, preview);
    _deleteAudioButton->setObjectName(QStringLiteral("deleteAudioButton"));
    _deleteAudioButton->setBackgroundColor(ui::Color::hex(0xDAD8D8));
    _deleteAudioButton->setImage(ui::Image::named(kDeleteImage));
    _deleteAudioButton->makeConstraints([preview](ConstraintMaker &m) {
        m.right().equalTo(preview);
        m.top().equalTo(preview);
        m.bottom().equalTo(preview);
        m.width().equalTo(kSendVoiceDeleteWidth);
    });
    _deleteAudioButton->addTarget(
        this, [this](ui::Control *) { clickDeleteAudio(); }, ui::Control::kTouchUpInside);
    ui::Button *remove = _deleteAudioButton;

    _previewAudioButton = new ui::Button(ui::Button::Type::Custom, preview);
    _previewAudioButton->setObjectName(QStringLiteral("previewAudioButton"));
    _previewAudioButton->setTitle(kPreviewTitle);
    _previewAudioButton->setTitleColor(kSendVoiceTitleGrey);
    _previewAudioButton->titleLabel()->setFont(ui::Font::system(16));
    _previewAudioButton->makeConstraints([preview, remove](ConstraintMaker &m) {
        m.left().equalTo(preview);
        m.top().equalTo(preview);
        m.bottom().equalTo(preview);
        m.right().equalTo(remove, Attr::Left);
    });
    _previewAudioButton->addTarget(
        this, [this](ui::Control *) { clickPreviewVideo(); }, ui::Control::kTouchUpInside);

    // The picture is a child of the preview button and takes no touches, so a tap on it counts as
    // a tap on the button. It has no constraints; viewDidLayoutSubviews gives it its frame.
    _voiceImageView = new ui::ImageView(ui::Image::named(kPlayImages.last()), _previewAudioButton);
    _voiceImageView->setHidden(true);
    _voiceImageView->setUserInteractionEnabled(false);
}

void SendVoiceOrMessageViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Beside the title wherever the button's layout put it.
    if (_previewAudioButton && _voiceImageView) {
        // The title's rectangle is read right after this, so the button has to be laid out first.
        // The picture is 10 by 15; in the 40-high button it starts (40 - 15) / 2 = 12.5 from the
        // top.
        _previewAudioButton->layoutIfNeeded();
        const ui::Rect title = _previewAudioButton->titleRect();
        _voiceImageView->setFrame(
            ui::Rect(title.right() + 2, (_previewAudioButton->bounds().height() - 15) / 2, 10, 15));
    }
}

// Runs at each appearance, so the field starts from _defaultTextMsg each time the screen is shown.
void SendVoiceOrMessageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    _inputTextView->setText(_defaultTextMsg);
    // Setting the text tells nobody: the field measures itself on the change notice, a moment
    // later so that it has its width by then.
    QPointer<ZQMultiTextView> field(_inputTextView);
    // A call still waiting from an earlier appearance is dropped, so one measuring notice is sent.
    // When the measured step differs from the current one, the field's callback resizes the bar.
    _measureCall.cancel();
    _measureCall = sys::dispatchAfter(kTextMeasureDelay, this, [field] {
        if (field)
            sys::NotificationCenter::defaultCenter().post(
                QString::fromLatin1(ui::TextView::kTextDidChangeNotification), field.data());
    });
}

// Dropping the old connection first keeps a second call from handling each notice twice. With
// _keyboardContext as the receiver, the connection also ends when that object is destroyed.
void SendVoiceOrMessageViewController::registerNotification()
{
    QObject::disconnect(_keyboardConnection);
    _keyboardConnection = QObject::connect(&ui::Keyboard::shared(), &ui::Keyboard::notification,
        _keyboardContext, [this](const QString &name, const ui::KeyboardInfo &info) {
            if (name == QLatin1String(ui::Keyboard::kWillShowNotification))
                keyboardWillShow(info);
            else if (name == QLatin1String(ui::Keyboard::kWillHideNotification))
                keyboardWillHide(info);
        });
}

// The offset counts from the OK button's top, which lies 44 + 40 = 84 above the view's bottom,
// while the keyboard is measured from its own lower edge. kOkButtonTop makes up for that distance,
// so it has to follow any change to the button's height or bottom gap. Each further point of
// keyboard height lifts the bar by one.
void SendVoiceOrMessageViewController::keyboardWillShow(const ui::KeyboardInfo &info)
{
    // Set before the early return, because clickSwitchButton relies on the flag whether or not the
    // bar could be moved.
    _keyBoardShow = true;
    if (!_bottomViewBottomInsert)
        return;
    _bottomInsert = kOkButtonTop - info.endFrame.height();
    _bottomViewBottomInsert->setOffset(_bottomInsert);
    relayout(info.duration);
}

void SendVoiceOrMessageViewController::keyboardWillHide(const ui::KeyboardInfo &info)
{
    _keyBoardShow = false;
    if (!_bottomViewBottomInsert)
        return;
    // The same offset the bar was built with, so it returns to its place above the OK button.
    _bottomInsert = kBarBottomGap;
    _bottomViewBottomInsert->setOffset(_bottomInsert);
    relayout(info.duration);
}

// Takes the whole new height, not the difference. _barHeight remembers the last height applied,
// which clickSwitchButton saves before it shrinks the bar for voice.
void SendVoiceOrMessageViewController::animateBarHeight(double height)
{
    if (!_bottomViewHeigtConstraint)
        return;
    _barHeight = height;
    _bottomViewHeigtConstraint->setOffset(height);
    relayout(kBarAnimation);
}

void SendVoiceOrMessageViewController::relayout(double duration)
{
    // A changed constant alone does not ask for a layout pass.
    QPointer<ui::View> root(view());
    root->setNeedsLayout();
    // The layout pass runs inside the animation block, so the frames it changes move over
    // `duration` instead of jumping.
    ui::animate(this, duration, [root] {
        if (root)
            root->layoutIfNeeded();
    });
}

// Walks from the touched view up through its parents, because a touch can land on a label or
// picture inside a button. One control on the way refuses the touch for the tap gesture; a touch
// without a view is accepted.
bool SendVoiceOrMessageViewController::shouldReceiveTouch(
    ui::GestureRecognizer *recognizer, const ui::Touch &touch)
{
    Q_UNUSED(recognizer);
    for (ui::View *v = touch.view; v; v = v->superview()) {
        if (qobject_cast<ui::Control *>(v))
            return false;
    }
    return true;
}

void SendVoiceOrMessageViewController::hiddenKeyboard()
{
    view()->endEditing(true);
}

// The branches go by the mode being left, since _inputText is flipped only at the end. The switch
// button's picture shows the mode the next tap leads to.
void SendVoiceOrMessageViewController::clickSwitchButton()
{
    if (_inputText) {
        if (_keyBoardShow)
            hiddenKeyboard();
        _inputTextView->setHidden(true);
        // With a recording at hand the preview takes the slot, otherwise the voice button does.
        _previewAudioView->setHidden(!_hasAudioFile);
        _voiceButton->setHidden(_hasAudioFile);
        // Has to come before animateBarHeight, which overwrites _barHeight. A field at step 3
        // saves kBarHeight + 2 * kBarStep here, and the other branch gives the bar that height
        // back.
        _currentBottomViewHeight = _barHeight;
        animateBarHeight(kBarHeight);
        _switchButton->setImage(ui::Image::named(kKeyboardImage));
    } else {
        _inputTextView->setHidden(false);
        _voiceButton->setHidden(true);
        _previewAudioView->setHidden(true);
        // The field is made visible before it is asked to take the focus; with the keyboard
        // already up, the focus stays as it is.
        if (!_keyBoardShow)
            _inputTextView->becomeFirstResponder();
        animateBarHeight(_currentBottomViewHeight);
        _switchButton->setImage(ui::Image::named(kSpeechImage));
    }
    _inputText = !_inputText;
}

// Works out the length the text would have after the edit: the present length, less the replaced
// range, plus the new text. On a full note, 5 characters may replace 5 selected ones, but 6 are
// refused. An empty replacement skips the limit, so a text that is already too long can still be
// shortened.
bool SendVoiceOrMessageViewController::shouldChangeTextInRange(
    ui::TextView *view, const ui::TextRange &range, const QString &replacement)
{
    // The length rule comes first: a line break on a full note is refused, not a confirm.
    if (!replacement.isEmpty()
        && view->text().length() - range.length + replacement.length() > kMaxTextLength) {
        ProgressHUDSimple::showWindowMessageThenHide(kTooLongText);
        return false;
    }
    // The Send key arrives as a lone line break: it acts like the OK button and the break is not
    // entered. A longer pasted text that contains line breaks does not match and goes in as it is.
    if (replacement == QLatin1String("\n")) {
        clickOkButton();
        return false;
    }
    return true;
}
