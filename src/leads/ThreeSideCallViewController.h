// The free three-way call page: asks the platform to ring the institution's phone and connect
// the student, shows "正在呼叫" with running dots until the phone rings (then it closes), and
// on a refusal shows why with the ways on: call again, dial directly, or leave a message.
#pragma once

#include "ui/Button.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AsynImageView;
class ZQTimer;

namespace sys {
struct Error;
}

namespace ui {
class Button;
class ImageView;
class Label;
class ProgressHud;
}  // namespace ui

class ThreeSideCallViewController : public ui::ViewController {
    Q_OBJECT
public:
    // The numbers are identifiers, not a sequence: 2 and 3 have no enumerator, so don't step
    // through the states or use them as an array index.
    enum CallSate : qint64 {
        kCallStateCalling = 1,
        kCallStateAbroad = 4,
        kCallStateNetworkFailed = 5,
        kCallStateFailed = 6,
    };
    // Refusal codes of the platform.
    static constexpr qint64 kNetworkFailedCode = 2012000022;
    // The codes and the states are numbered apart: here network is ...22 and abroad ...23, while
    // the states put abroad at 4 and network at 5. A state therefore can't be worked out from a
    // code by subtraction; each code has to be matched by name.
    static constexpr qint64 kAbroadCode = 2012000023;

    static inline const QString kFreeCallText = QStringLiteral("Orbilo免费通话");
    static inline const QString kCallingText = QStringLiteral("正在呼叫");
    static inline const QString kAbroadText = QStringLiteral("中国大陆外通话，请注意资费");
    static inline const QString kNetworkFailedText = QStringLiteral("网络连接失败");
    static inline const QString kCallFailedText = QStringLiteral("呼叫失败");
    static inline const QString kAnswerTipText = QStringLiteral("请注意接听Orbilo回拨来电");
    // The leading line break makes this text start on a line of its own when it is appended to
    // another one. The student text below differs just in the party it names, so a change of
    // wording belongs in both.
    static inline const QString kTeacherTipText = QStringLiteral(
        "\n我们将为你接通老师电话，部分用户因手机套餐原因会由运营商收取接听或漫游费用");
    static inline const QString kStudentTipText = QStringLiteral(
        "\n我们将为你接通学生电话，部分用户因手机套餐原因会由运营商收取接听或漫游费用");
    static inline const QString kCancelCallTitle = QStringLiteral("取消呼叫");
    static inline const QString kKeepCallTitle = QStringLiteral("继续呼叫");
    static inline const QString kChatTitle = QStringLiteral("前往留言");
    // The app's text for a number that cannot be dialled.
    static inline const QString kBadNumberText = QStringLiteral("电话号码不正确");
    static constexpr double kWaitingDotInterval = 0.5;

    // The forms with a phone number (type 1) and the form with a lead key (type 2).
    static ThreeSideCallViewController *initWithName(
        const QString &name, const QString &avatarUrl, const QString &number);
    // This form needs a name of its own: it takes the same three strings as the first
    // initWithName, and C++ can't overload on parameter names. Passing a phone number here, or a
    // key there, compiles without a warning.
    static ThreeSideCallViewController *initWithNameAvatarUrlKey(
        const QString &name, const QString &avatarUrl, const QString &key);
    // The initWithName forms are told apart by argument count: three, four or six. A default value
    // for greenChannel here would make the three-argument call ambiguous.
    static ThreeSideCallViewController *initWithName(const QString &name, const QString &avatarUrl,
        const QString &number, const QString &greenChannel);
    static ThreeSideCallViewController *initWithName(const QString &name, const QString &avatarUrl,
        const QString &number, quint64 callType, const QString &greenChannel, qint64 dispatchId);

    explicit ThreeSideCallViewController(QObject *parent = nullptr);
    ~ThreeSideCallViewController() override;

    // 1 stands for the forms with a phone number, 2 for the form with a lead key.
    qint64 type() const { return _type; }
    void setType(qint64 type) { _type = type; }
    // Returns a copy of the function, so a caller can go on running it even if the page's own
    // block is replaced meanwhile. It may be empty, and calling an empty std::function throws, so
    // test it first.
    std::function<void(const QString &)> chatBlock() const { return _chatBlock; }
    void setChatBlock(std::function<void(const QString &)> block) { _chatBlock = std::move(block); }
    std::function<void()> dismissBlock() const { return _dismissBlock; }
    void setDismissBlock(std::function<void()> block) { _dismissBlock = std::move(block); }
    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    QString avtarUrl() const { return _avtarUrl; }
    void setAvtarUrl(const QString &url) { _avtarUrl = url; }
    QString number() const { return _number; }
    void setNumber(const QString &number) { _number = number; }
    QString channel() const { return _channel; }
    void setChannel(const QString &channel) { _channel = channel; }
    // The number 继续呼叫 dials when the institution's phone is abroad.
    QString mobile() const { return _mobile; }
    void setMobile(const QString &mobile) { _mobile = mobile; }
    QString key() const { return _key; }
    void setKey(const QString &key) { _key = key; }
    qint64 dispatchId() const { return _dispatchId; }
    void setDispatchId(qint64 dispatchId) { _dispatchId = dispatchId; }
    quint64 callType() const { return _callType; }
    void setCallType(quint64 callType) { _callType = callType; }
    // A plain integer rather than CallSate, because the value before the first state is 0, which
    // the enum doesn't have.
    qint64 callSate() const { return _callSate; }
    // Shows the state; the state already shown changes nothing.
    void setCallSate(qint64 callSate);
    // These values have getters but no setters: the page alone changes them, and callers can just
    // watch.
    quint64 repeatCount() const { return _repeatCount; }
    QString message() const { return _message; }
    qint64 requestId() const { return _requestId; }
    // Hands out shared ownership: a caller that keeps the pointer keeps the timer object alive
    // after the page has dropped its own reference.
    std::shared_ptr<ZQTimer> waitingDotTimer() const { return _waitingDotTimer; }

    void addWaitingDotTimer();
    void waitingDotTimerFired();
    void invalidWaitingDotTimer();
    void requestServer();
    void requestServerTOStudentSource();
    ui::ProgressHud *hud_showHUDTipWithMessage(const QString &message);

    void cancelBtnAction();
    void closeAction();
    void keepCallBtnAction();
    void chatBtnAction();

    // Not const, unlike the plain getters below, because the call creates the button if there is
    // none. The same holds for keepCallBtn() and chatBtn().
    ui::Button *closeButton();
    // This getter and the const ones after it just read a field that starts as null, so a caller
    // must expect null before the views are built.
    AsynImageView *teacherImageView() const { return _teacherImageView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *callStateLabel() const { return _callStateLabel; }
    ui::Label *waitingDotLabel() const { return _waitingDotLabel; }
    ui::Label *freeLabel() const { return _freeLabel; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ui::Button *cancelCallBtn() const { return _cancelCallBtn; }
    ui::Button *keepCallBtn();
    ui::Button *chatBtn();
    // Whether the view exists yet (the getters above make them).
    bool hasCloseButton() const { return _closeButton; }
    // Ask these before code that merely hides or places a button; going through the getter instead
    // would create the button as a side effect.
    bool hasKeepCallBtn() const { return _keepCallBtn; }
    bool hasChatBtn() const { return _chatBtn; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    ui::Button *makeActionButton(const QString &title, double fontSize, const QString &imageName);
    void sendCallRequest();
    void callRefused(const sys::Error &error);
    void showCallingTip();
    void placeButtons();
    void closeForIncomingCall();
    // The two flags are independent, so a caller can leave out the dismiss block whether or not
    // the closing is animated.
    void close(bool animated, bool runDismissBlock);

    // A page made with the plain constructor counts as the phone number form until setType is
    // called.
    qint64 _type = 1;
    std::function<void(const QString &)> _chatBlock;
    std::function<void()> _dismissBlock;
    QString _name;
    QString _avtarUrl;
    QString _number;
    QString _channel;
    QString _mobile;
    QString _key;
    qint64 _dispatchId = 0;
    quint64 _callType = 0;
    quint64 _callEventToken = 0;
    // 0 means that no state has been shown yet. It differs from every enumerator, so the first
    // setCallSate(kCallStateCalling) is a change from 0 to 1 and isn't dropped as a state already
    // shown.
    qint64 _callSate = 0;
    std::shared_ptr<ZQTimer> _waitingDotTimer;
    quint64 _repeatCount = 0;
    QString _message;
    qint64 _requestId = 0;
    bool _closing = false;

    // QPointer turns null by itself when the button is destroyed, so hasCloseButton() then answers
    // false instead of leaving a dangling pointer.
    QPointer<ui::Button> _closeButton;
    // The raw view pointers don't clear themselves: they must not be used after the views they
    // point to are destroyed.
    AsynImageView *_teacherImageView = nullptr;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_callStateLabel = nullptr;
    ui::Label *_waitingDotLabel = nullptr;
    ui::Label *_freeLabel = nullptr;
    ui::Label *_tipLabel = nullptr;
    ui::Button *_cancelCallBtn = nullptr;
    QPointer<ui::Button> _keepCallBtn;
    QPointer<ui::Button> _chatBtn;
    // The empty braces set all three entries to null, so a loop can test each one before the
    // pictures exist.
    ui::ImageView *_decorations[3] = {};
};
