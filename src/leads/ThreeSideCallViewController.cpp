/*
 * Shows the page for a call that the platform sets up on request, and follows it from waiting to
 * refusal or closing. The init functions only store what to call; viewDidLoad builds the views,
 * enters the calling state and then sends the request. A refusal is mapped from its error code to
 * a call state, and setCallSate switches labels, buttons and the dot timer to match. An accepted
 * request leaves the page waiting until an incoming call or the user closes it. The ways out all
 * pass through close, which acts once.
 */
#include "leads/ThreeSideCallViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "common/ZQCFTimer.h"
#include "framework/AsynImageView.h"
#include "framework/CallAction.h"
#include "framework/ProgressHUDSimple.h"
#include "sys/Dispatch.h"
#include "sys/Error.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Text.h"
#include "vendor/CallCenter.h"

#include <QUrl>

#include <algorithm>

namespace {

// Shared by makeActionButton, placeButtons and the layout of the tip above the buttons, so the
// three stay in step.
constexpr double kThreeSideButtonWidth = 100;
constexpr double kThreeSideButtonHeight = 115;

ui::Color threeSideGray()
{
    return ui::Color::rgb(102, 102, 102);
}

ui::Color threeSideRed()
{
    return ui::Color::rgb(244, 0, 0);
}

// The label starts with an empty frame; viewDidLayoutSubviews gives it its place.
ui::Label *threeSideLabel(ui::View *parent, double fontSize, const ui::Color &color,
    ui::TextAlignment alignment = ui::TextAlignment::Center)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

// Only the digits of a number reach the dialler: no other text can turn into another address.
QString threeSideDialDigits(const QString &number)
{
    QString digits;
    // Separators, spaces and a leading plus are dropped: "+86 (10) 12-34" becomes "86101234".
    // Digits outside ASCII are dropped as well, and a text without digits gives an empty string,
    // which the caller has to check.
    for (QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

// The image centred above the title, `spacing` apart. The platform button moves each part by
// the whole difference of its insets (UIKit by half of it), so the framework's
// centerImageAndTitle, written for UIKit's rule, would push both parts off centre here.
void threeSideStackImageAboveTitle(ui::Button *button, double spacing)
{
    // Side by side, a 50 by 50 image and a 56 by 17 title have their common centre at 53. Moving
    // the image right by 28 and the title left by 25 brings both centres there. With spacing 25
    // the image also goes up by 21 and the title down by 37.5, which leaves exactly 25 between
    // them.
    const ui::Size image = button->currentImage().size();
    const ui::Size title = ui::singleLineSize(button->currentTitle(), button->titleLabel()->font());
    button->setImageEdgeInsets(
        ui::EdgeInsets{0, 0, (spacing + title.height()) / 2, -title.width() / 2});
    button->setTitleEdgeInsets(
        ui::EdgeInsets{(spacing + image.height()) / 2, -image.width() / 2, 0, 0});
}

}  // namespace

// Calls by number. The key stays empty, which is what makes sendCallRequest choose the number
// request, and type 1 selects the teacher text in the calling tip.
ThreeSideCallViewController *ThreeSideCallViewController::initWithName(
    const QString &name, const QString &avatarUrl, const QString &number)
{
    auto *vc = new ThreeSideCallViewController();
    vc->_type = 1;
    vc->_name = name;
    vc->_avtarUrl = avatarUrl;
    vc->_number = number;
    return vc;
}

// Calls by lead key, so no phone number is stored on the page. Type 2 selects the student text in
// the calling tip.
ThreeSideCallViewController *ThreeSideCallViewController::initWithNameAvatarUrlKey(
    const QString &name, const QString &avatarUrl, const QString &key)
{
    auto *vc = new ThreeSideCallViewController();
    vc->_type = 2;
    vc->_name = name;
    vc->_avtarUrl = avatarUrl;
    vc->_key = key;
    return vc;
}

ThreeSideCallViewController *ThreeSideCallViewController::initWithName(const QString &name,
    const QString &avatarUrl, const QString &number, const QString &greenChannel)
{
    ThreeSideCallViewController *vc = initWithName(name, avatarUrl, number);
    vc->_channel = greenChannel;
    return vc;
}

// Each longer overload builds on the shorter one and adds its own fields. Of those added here, the
// dispatch id goes out with the number request.
ThreeSideCallViewController *ThreeSideCallViewController::initWithName(const QString &name,
    const QString &avatarUrl, const QString &number, quint64 callType, const QString &greenChannel,
    qint64 dispatchId)
{
    ThreeSideCallViewController *vc = initWithName(name, avatarUrl, number, greenChannel);
    vc->_callType = callType;
    vc->_dispatchId = dispatchId;
    return vc;
}

ThreeSideCallViewController::ThreeSideCallViewController(QObject *parent)
    : ui::ViewController(parent)
{ }

ThreeSideCallViewController::~ThreeSideCallViewController()
{
    // The handler was registered with a service that outlives the page, so it has to be taken out
    // by its token.
    if (_callEventToken)
        vendor::CallCenter::shared().removeEventHandler(_callEventToken);
    invalidWaitingDotTimer();
    // The request's callbacks hold a plain this, so a request still under way must not outlive the
    // page.
    if (_requestId)
        APIInstitutionWrapper::cancelRequestWithID(_requestId);
}

void ThreeSideCallViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    if (ui::NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    view()->setBackgroundColor(ui::Color::whiteColor());

    // The telephony service reports on a thread of its own: the handler only hands the event
    // to the main thread, where the page decides, through a pointer that knows when it is gone.
    const QPointer<ThreeSideCallViewController> guard = this;
    _callEventToken
        = vendor::CallCenter::shared().addEventHandler([guard](const vendor::CallEvent &event) {
              if (event.callState != vendor::CallState::Incoming)
                  return;
              sys::dispatchMain(guard, [guard] {
                  // The state is read here on the main thread, when the event is handled. An
                  // incoming call closes the page only while it is waiting; after a refusal the
                  // page stays open.
                  if (guard && guard->_callSate == kCallStateCalling)
                      guard->closeForIncomingCall();
              });
          });

    ui::View *root = view();
    const char *decorations[3] = {"ic_blue_tran.png", "ic_green_tran.png", "ic_orange_tran.png"};
    for (int i = 0; i < 3; ++i) {
        _decorations[i]
            = new ui::ImageView(ui::Image::named(QString::fromLatin1(decorations[i])), root);
        // The layout reads these sizes back from the frames and changes only the positions.
        _decorations[i]->sizeToFit();
    }

    _teacherImageView = new AsynImageView(ui::Rect(0, 0, 90, 90), root);
    // Half of the 90-point side, which makes the picture a circle.
    _teacherImageView->setCornerRadius(45);
    _teacherImageView->setClipsToBounds(true);
    _teacherImageView->setAdjustsImageWhenHighlighted(false);
    const ui::Image placeholder = ui::Image::named(QStringLiteral("user_avatar.png"));
    if (!_avtarUrl.isEmpty())
        _teacherImageView->setImageWithURL(QUrl(_avtarUrl), placeholder);
    else
        _teacherImageView->setImage(placeholder, false);

    _nameLabel = threeSideLabel(root, 29, threeSideGray());
    _nameLabel->setText(_name);
    _callStateLabel = threeSideLabel(root, 16, threeSideGray());
    _callStateLabel->setText(kCallingText);
    // Left-aligned, so the dots grow to the right and those already shown stay in place.
    _waitingDotLabel = threeSideLabel(root, 16, threeSideGray(), ui::TextAlignment::Left);
    _freeLabel = threeSideLabel(root, 12, ui::Color::whiteColor());
    _freeLabel->setBackgroundColor(ui::Color::rgb(106, 181, 22));
    _freeLabel->setCornerRadius(10);
    _freeLabel->setClipsToBounds(true);
    _freeLabel->setText(kFreeCallText);
    _tipLabel = threeSideLabel(root, 16, threeSideGray());
    _tipLabel->setNumberOfLines(3);

    _cancelCallBtn = makeActionButton(kCancelCallTitle, 14, QStringLiteral("ic_stopcall_red.png"));
    _cancelCallBtn->addTarget(
        this, [this](ui::Control *) { cancelBtnAction(); }, ui::Control::kTouchUpInside);

    // Comes after all the labels and the cancel button are made, because setCallSate uses them
    // without a check. It also comes before the request, so that a refusal is applied on top of
    // the calling state and not overwritten by it.
    setCallSate(kCallStateCalling);
    sendCallRequest();
}

void ThreeSideCallViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    invalidWaitingDotTimer();
}

// Places the picture from the middle of the view and the tip and buttons from its bottom edge. In
// a 375 by 667 view the picture spans 143.5 to 233.5, the state line is centred at 296, the
// free-call label starts at 318.5, the tip spans 442 to 512 and the buttons start at 532.
void ThreeSideCallViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width();
    const double h = view()->bounds().height();
    const ui::Size blue = _decorations[0]->frame().size();
    // The blue image is centred 20 points from the left edge and the green one 20 from the right,
    // so wider ones run off the screen: a 60-point blue image starts at -10.
    _decorations[0]->setFrame(ui::Rect(20 - blue.width() / 2, 130, blue.width(), blue.height()));
    const ui::Size green = _decorations[1]->frame().size();
    _decorations[1]->setFrame(
        ui::Rect(w - 20 - green.width() / 2, 300, green.width(), green.height()));
    const ui::Size orange = _decorations[2]->frame().size();
    _decorations[2]->setFrame(ui::Rect(180, -100, orange.width(), orange.height()));

    _teacherImageView->setFrame(ui::Rect((w - 90) / 2, h / 2 - 190, 90, 90));
    const double pictureBottom = _teacherImageView->frame().bottom();
    _nameLabel->setFrame(ui::Rect((w - 200) / 2, pictureBottom + 10, 200, 30));
    // The state line is 15 high; its 16-point text is given its full line height about the
    // same centre, so the glyphs are not cut.
    const double stateLine = std::max(15.0, _callStateLabel->font().lineHeight());
    const double stateCenter = pictureBottom + 55 + 7.5;
    _callStateLabel->setFrame(ui::Rect((w - 280) / 2, stateCenter - stateLine / 2, 280, stateLine));
    _waitingDotLabel->setFrame(
        ui::Rect((w - 30) / 2 + 50, stateCenter - stateLine / 2, 30, stateLine));
    _freeLabel->setFrame(ui::Rect((w - 100) / 2, stateCenter + 7.5 + 15, 100, 20));
    const double buttonsTop = h - 20 - kThreeSideButtonHeight;
    _tipLabel->setFrame(ui::Rect((w - 280) / 2, buttonsTop - 20 - 70, 280, 70));
    // Tested through the field, so that a layout pass does not create the button before a refusal
    // needs it.
    if (_closeButton)
        _closeButton->setFrame(ui::Rect(0, 20, 50, 50));
    placeButtons();
}

// The frame's origin is only a start value; placeButtons sets the real one.
ui::Button *ThreeSideCallViewController::makeActionButton(
    const QString &title, double fontSize, const QString &imageName)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, view());
    button->setTitle(title);
    button->setTitleColor(threeSideGray());
    button->titleLabel()->setFont(ui::Font::system(fontSize));
    button->setImage(ui::Image::named(imageName));
    button->setFrame(ui::Rect(0, 0, kThreeSideButtonWidth, kThreeSideButtonHeight));
    // Has to follow the title, font and image, since the insets are computed from their sizes.
    threeSideStackImageAboveTitle(button, 25);
    return button;
}

ui::Button *ThreeSideCallViewController::closeButton()
{
    if (!_closeButton) {
        _closeButton = new ui::Button(ui::Button::Type::Custom, view());
        _closeButton->setBackgroundColor(ui::Color::clear());
        _closeButton->setImage(ui::Image::named(QStringLiteral("ic_shutdown_gray.png")));
        // The same frame as in viewDidLayoutSubviews. The button is usually made after a layout
        // pass, and placeButtons does not cover it.
        _closeButton->setFrame(ui::Rect(0, 20, 50, 50));
        _closeButton->addTarget(
            this, [this](ui::Control *) { closeAction(); }, ui::Control::kTouchUpInside);
    }
    return _closeButton;
}

// Made on first use, which is the first refusal. The calling branch of setCallSate tests the field
// instead, so a call that is never refused does not create it.
ui::Button *ThreeSideCallViewController::keepCallBtn()
{
    if (!_keepCallBtn) {
        _keepCallBtn = makeActionButton(kKeepCallTitle, 14, QStringLiteral("ic_call_green.png"));
        _keepCallBtn->addTarget(
            this, [this](ui::Control *) { keepCallBtnAction(); }, ui::Control::kTouchUpInside);
    }
    return _keepCallBtn;
}

ui::Button *ThreeSideCallViewController::chatBtn()
{
    if (!_chatBtn) {
        _chatBtn = makeActionButton(kChatTitle, 15, QStringLiteral("ic_im_orange.png"));
        _chatBtn->addTarget(
            this, [this](ui::Control *) { chatBtnAction(); }, ui::Control::kTouchUpInside);
    }
    return _chatBtn;
}

// The one place where the page changes its look. Setting the current state again does nothing, and
// a value outside the four known states is stored without touching the views.
void ThreeSideCallViewController::setCallSate(qint64 callSate)
{
    if (callSate == _callSate)
        return;
    _callSate = callSate;
    if (callSate != kCallStateCalling && callSate != kCallStateAbroad
        && callSate != kCallStateNetworkFailed && callSate != kCallStateFailed)
        return;
    loadViewIfNeeded();
    const bool calling = callSate == kCallStateCalling;
    if (calling) {
        _callStateLabel->setText(kCallingText);
        _callStateLabel->setTextColor(threeSideGray());
        _waitingDotLabel->setHidden(false);
        addWaitingDotTimer();
        _freeLabel->setHidden(false);
        showCallingTip();
        if (_closeButton)
            _closeButton->setHidden(true);
        _cancelCallBtn->setHidden(false);
        if (_keepCallBtn)
            _keepCallBtn->setHidden(true);
        if (_chatBtn)
            _chatBtn->setHidden(true);
        // Shown each time the calling state is entered, so a retry repeats it.
        hud_showHUDTipWithMessage(kAnswerTipText);
    } else {
        _callStateLabel->setText(callSate == kCallStateAbroad ? kAbroadText
                : callSate == kCallStateNetworkFailed         ? kNetworkFailedText
                                                              : kCallFailedText);
        _callStateLabel->setTextColor(threeSideRed());
        _waitingDotLabel->setHidden(true);
        invalidWaitingDotTimer();
        _freeLabel->setHidden(true);
        // The calling state left an attributed text on this label; it is removed before the plain
        // refusal message is set.
        _tipLabel->setAttributedText(std::nullopt);
        _tipLabel->setText(_message);
        closeButton()->setHidden(false);
        _cancelCallBtn->setHidden(true);
        // After a general failure there is no retry, only chat. Abroad and network failures offer
        // both buttons.
        keepCallBtn()->setHidden(callSate == kCallStateFailed);
        chatBtn()->setHidden(false);
        // The abroad state relies on its label and message alone; the other two refusals also get
        // the passing tip.
        if (callSate != kCallStateAbroad)
            hud_showHUDTipWithMessage(kCallFailedText);
    }
    // Buttons made just now still sit at the origin, and the positions depend on the new state.
    placeButtons();
}

void ThreeSideCallViewController::showCallingTip()
{
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 3;
    paragraph.alignment = ui::TextAlignment::Center;
    // A copy that differs from the detail style only in the extra 10 points after the paragraph.
    ui::ParagraphStyle first = paragraph;
    first.paragraphSpacing = 10;
    ui::TextAttributes answer;
    answer.font = _tipLabel->font();
    answer.color = threeSideGray();
    answer.paragraph = first;
    ui::TextAttributes detail;
    detail.font = ui::Font::system(14);
    detail.color = ui::Color::rgb(156, 156, 156);
    detail.paragraph = paragraph;
    ui::AttributedString tip(kAnswerTipText, answer);
    tip.append(_type == 2 ? kStudentTipText : kTeacherTipText, detail);
    _tipLabel->setAttributedText(tip);
}

// Called on layout and after each state change, since both the width and the state decide the
// positions. Buttons not made yet are skipped.
void ThreeSideCallViewController::placeButtons()
{
    if (!isViewLoaded())
        return;
    const double w = view()->bounds().width();
    const double top = view()->bounds().height() - 20 - kThreeSideButtonHeight;
    auto place = [top](ui::Button *button, double x) {
        if (button)
            button->setFrame(ui::Rect(x, top, kThreeSideButtonWidth, kThreeSideButtonHeight));
    };
    const double centred = w / 2 - kThreeSideButtonWidth / 2;
    place(_cancelCallBtn, centred);
    if (_callSate == kCallStateAbroad || _callSate == kCallStateNetworkFailed) {
        // One gap is left at each side and two between the buttons. At width 320 the gap is 30, so
        // the left button spans 30 to 130 and the right one 190 to 290.
        const double gap = (w - 2 * kThreeSideButtonWidth) / 4;
        place(_keepCallBtn, gap);
        place(_chatBtn, 3 * gap + kThreeSideButtonWidth);
    } else {
        // These share the cancel button's place. That works because setCallSate shows just one of
        // the three here: cancel while calling, chat after a general failure.
        place(_keepCallBtn, centred);
        place(_chatBtn, centred);
    }
}

void ThreeSideCallViewController::addWaitingDotTimer()
{
    // Stops a timer left from an earlier round, so that two never add dots at once.
    invalidWaitingDotTimer();
    _repeatCount = 0;
    _waitingDotTimer = ZQCFTimer::scheduledTimerWithTimeInterval(kWaitingDotInterval, this,
        &ThreeSideCallViewController::waitingDotTimerFired, sys::Timer::Mode::Default);
}

void ThreeSideCallViewController::waitingDotTimerFired()
{
    ++_repeatCount;
    // The text runs through one, two and three dots, then none, and starts over: count 4 gives an
    // empty text and count 5 one dot.
    _waitingDotLabel->setText(QString(int(_repeatCount % 4), QLatin1Char('.')));
}

// May be called at any time and repeatedly: the reset makes a second call do nothing. Closing, a
// refusal, leaving the screen and the destructor all rely on this.
void ThreeSideCallViewController::invalidWaitingDotTimer()
{
    if (_waitingDotTimer) {
        _waitingDotTimer->invalidate();
        _waitingDotTimer.reset();
    }
}

// The key decides the kind of request, not the type. A key of spaces alone counts as none.
void ThreeSideCallViewController::sendCallRequest()
{
    if (_key.trimmed().isEmpty())
        requestServer();
    else
        requestServerTOStudentSource();
}

// A nonzero request id means a request is under way; it is cancelled before a new one starts, and
// both callbacks set the id back to 0. Success does not change the state, so the page keeps
// waiting for the call itself.
void ThreeSideCallViewController::requestServer()
{
    if (_requestId)
        APIInstitutionWrapper::cancelRequestWithID(_requestId);
    _requestId = APIInstitutionWrapper::opportunityThridCallWithNumber(
        _number, _dispatchId,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            _requestId = 0;
            vendor::CallCenter::shared().platformCallRequested();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _requestId = 0;
            callRefused(error);
        },
        this);
}

// Works as requestServer does, but identifies the person by key and sends neither number nor
// dispatch id.
void ThreeSideCallViewController::requestServerTOStudentSource()
{
    if (_requestId)
        APIInstitutionWrapper::cancelRequestWithID(_requestId);
    _requestId = APIInstitutionWrapper::opportunityThridCallWithKey(
        _key,
        [this](const HTTPRequestPtr &, const sys::Value &) {
            _requestId = 0;
            vendor::CallCenter::shared().platformCallRequested();
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _requestId = 0;
            callRefused(error);
        },
        this);
}

void ThreeSideCallViewController::callRefused(const sys::Error &error)
{
    // Stored before the state changes, because setCallSate copies it into the tip label.
    _message = error.failureReason;
    if (error.code == kNetworkFailedCode)
        setCallSate(kCallStateNetworkFailed);
    else if (error.code == kAbroadCode)
        setCallSate(kCallStateAbroad);
    else
        setCallSate(kCallStateFailed);
}

ui::ProgressHud *ThreeSideCallViewController::hud_showHUDTipWithMessage(const QString &message)
{
    // Earlier tips go at once and without animation, so that two messages do not overlap.
    for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view()))
        hud->hide(false);
    ui::ProgressHud *hud = ui::ProgressHud::showHudAddedTo(view(), true);
    hud->setMode(ui::ProgressHud::Mode::Text);
    hud->setLabelText(message);
    hud->setMargin(10);
    hud->setOpacity(0.6);
    // Touches pass through the tip, so the buttons stay usable during its three seconds.
    hud->setUserInteractionEnabled(false);
    hud->setRemoveFromSuperViewOnHide(true);
    // Shifts the tip from the centre to 40 points from the edge: 293.5 in a view 667 high.
    hud->setYOffset(view()->bounds().height() / 2 - 40);
    hud->hide(true, 3);
    return hud;
}

// The flag is never cleared, so a cancel tap followed by an incoming call dismisses the page once
// and runs the block at most once.
void ThreeSideCallViewController::close(bool animated, bool runDismissBlock)
{
    if (_closing)
        return;
    _closing = true;
    invalidWaitingDotTimer();
    // A copy of the block is kept for the end of the dismissal, when the page itself may be gone.
    std::function<void()> after = runDismissBlock ? _dismissBlock : std::function<void()>();
    dismissViewController(animated, [after] {
        if (after)
            after();
    });
}

void ThreeSideCallViewController::cancelBtnAction()
{
    close(true, true);
}

void ThreeSideCallViewController::closeAction()
{
    close(true, true);
}

// In the abroad state the call goes through the phone's own dialler and the page closes without
// its dismiss block. In the other states the button tries the platform call again.
void ThreeSideCallViewController::keepCallBtnAction()
{
    if (_callSate == kCallStateAbroad) {
        const QString digits = threeSideDialDigits(_mobile);
        // Without a digit there is nothing to dial, so the page stays open and says so.
        if (digits.isEmpty()) {
            ProgressHUDSimple::showMessageThenHide(kBadNumberText, view(), this);
            return;
        }
        // The platform's own confirmation asks before the dialler gets the number.
        CallAction::call(digits);
        close(false, false);
        return;
    }
    // The old refusal text is cleared first, then the page returns to waiting, and only then does
    // the new request go out, in the same order as in viewDidLoad.
    _message.clear();
    setCallSate(kCallStateCalling);
    sendCallRequest();
}

void ThreeSideCallViewController::chatBtnAction()
{
    // The block and the number are copied before close, so the chat call does not depend on the
    // page still being there.
    const std::function<void(const QString &)> chat = _chatBlock;
    const QString number = _number;
    close(true, true);
    if (chat)
        chat(number);
}

void ThreeSideCallViewController::closeForIncomingCall()
{
    // Leaves without animation and without the dismiss block, unlike the cancel and close buttons,
    // which run it.
    close(false, false);
}
