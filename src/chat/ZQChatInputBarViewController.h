// The input area at the bottom of a chat: a 48-point toolbar (quick replies, voice/keyboard,
// the growing text field or the hold-to-talk button, emoticons, more) over the keyboard or one
// of three panels. It sends through the sending helper with the return-key rules, keeps the
// unsent text as the chat's draft, records voice messages and tells the chat screen its height.
#pragma once

#include "chat/ZQChatInputBaseViewController.h"
#include "kit/ZQRecordView.h"
#include "ui/Animation.h"
#include "ui/TextView.h"

#include <QPointer>

#include <functional>
#include <memory>

class ZQAudioBufferRecorder;
class ZQChatDraft;
class ZQChatInputEmojiViewController;
class ZQChatInputFastReplyViewController;
class ZQChatInputMoreViewController;
class ZQMessageTextView;

namespace ui {
class Button;
class Control;
struct KeyboardInfo;
}  // namespace ui

class ZQChatInputBarViewController final : public ZQChatInputBaseViewController,
                                           private ui::TextViewDelegate,
                                           private ZQChatInputProtocol,
                                           private ZQRecordViewDelegate {
    Q_OBJECT
public:
    // Button tags.
    enum { kStyleChangeTag = 0, kFaceTag = 1, kMoreTag = 2, kAutoReplyTag = 3 };
    static constexpr double kToolbarHeight = 48;
    static constexpr double kMinTextHeight = 36;
    static constexpr double kMaxTextHeight = 84;
    static constexpr int kMaxTextLength = 2000;
    static constexpr double kMinRecordSeconds = 2;
    static constexpr double kRecordLimitSeconds = 60;
    static constexpr double kRecordViewSide = 250;
    static inline const QString kPlaceHolder = QStringLiteral("说点什么吧...");
    static inline const QString kTooLongFormat = QStringLiteral("消息超过%d字了");
    static inline const QString kBlankText = QStringLiteral("不能发送空白消息");
    static inline const QString kTooShortText = QStringLiteral("录制时间太短");
    // A press that cannot record: the machine has no microphone, or the microphone would not
    // start.
    static inline const QString kNoMicrophoneText = QStringLiteral("没有可用的麦克风，无法录音");
    static inline const QString kStartFailedText = QStringLiteral("开始录音失败");
    static inline const QString kRecordTitle = QStringLiteral("按住说话");
    static inline const QString kRecordHighlightedTitle = QStringLiteral("松开发送");

    // The bar's height with nothing under its toolbar.
    static double defaultHeight() { return kToolbarHeight; }

    // initWithChatInfo:
    explicit ZQChatInputBarViewController(const ZQChatInfoPtr &chatInfo, QObject *parent = nullptr);
    ~ZQChatInputBarViewController() override;

    // Ends editing, deselects the panel buttons and closes the panel.
    bool endEditing(bool animated);
    void chatInputDidEndEdit() override;
    // Resets the hold-to-talk button and ends the recording (nothing is sent).
    void cancelTouchRecord();

    ZQMessageTextView *inputTextView() const;
    ui::View *toolbarView() const { return _toolbarView; }
    ui::Button *autoReplyButton() const { return _autoReplyButton; }
    ui::Button *styleChangeButton() const { return _styleChangeButton; }
    ui::Button *recordButton() const { return _recordButton; }
    ui::Button *faceButton() const { return _faceButton; }
    ui::Button *moreButton() const { return _moreButton; }
    ui::View *activityButtomView() const { return _activityButtomView; }
    double maxTextInputViewHeight() const { return _maxTextInputViewHeight; }
    void setMaxTextInputViewHeight(double height);
    double previousTextViewContentHeight() const { return _previousTextViewContentHeight; }
    const std::shared_ptr<ZQChatDraft> &draft() const { return _draft; }

    // The panels, each made on first use.
    ZQChatInputEmojiViewController *emojiViewController();
    ZQChatInputMoreViewController *moreViewController();
    ZQChatInputFastReplyViewController *fastReplyViewController();

    void buttonAction(ui::Button *button);
    // The text field's height that fits its text (rounded up), and growing to it.
    double getTextViewContentH() const;
    void willShowInputTextViewToHeight(double height);
    void willShowBottomHeight(double bottomHeight, double duration, ui::Curve curve,
        std::function<void()> completion = {});
    void willShowBottomView(ui::View *bottomView);
    void willShowBottomView(ui::View *bottomView, double duration);
    void willShowKeyboardFromFrame(
        const ui::Rect &beginFrame, const ui::Rect &endFrame, double duration, ui::Curve curve);
    void saveToDraftWithContent(const QString &content);

    // "(*" name "*)" of a known emoticon, and the name inside such a text.
    static bool ifEmoji(const QString &text);
    static QString getEmoji(const QString &text);

    // The recording extension.
    void zqrv_setupRecordView(ui::Button *button);
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordDragOutside();
    void recordDragInside();
    void zqrv_cancelTouchRecordView();
    double getAudioMeter() override;
    ZQRecordView *recordView();
    ZQAudioBufferRecorder *recorder();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // ui::TextViewDelegate
    bool textViewShouldBeginEditing(ui::TextView *view) override;
    void textViewDidBeginEditing(ui::TextView *view) override;
    void textViewDidEndEditing(ui::TextView *view) override;
    bool shouldChangeTextInRange(
        ui::TextView *view, const ui::TextRange &range, const QString &replacement) override;
    void textViewDidChange(ui::TextView *view) override;

    void buildToolbar();
    ui::Button *makeToolbarButton(int tag, double x);
    void keyboardWillChangeFrame(const ui::KeyboardInfo &info);
    void applicationDidEnterBackground();
    void sendCurrentText();
    void addPanel(ZQChatInputBaseViewController *panel, double height);
    bool anyPanelButtonSelected() const;
    // Takes the panel shown under the toolbar away without changing the bar's height.
    void removeActivityBottomView();
    void showRecordButton(bool voice);
    // The view of the outermost parent controller, where the toasts show.
    ui::View *toastView();
    void showError(const QString &text);
    // The recording's toasts show on the chat screen itself (the bar's parent).
    void showRecordError(const QString &text);
    // Ends a recording as a lift on the button does: the overlay goes and the recorder's
    // reports go to the sending step; `stopRecorder` is false when the recorder stopped itself.
    void finishRecording(bool stopRecorder);
    void recorderReported(const QString &text, qint64 seconds, bool success, bool finished);
    // The recorder could not start: the press ends at once and says why.
    void recorderFailedToStart();

    // The views go with the chat screen's view, which its screen deletes before this bar.
    QPointer<ZQMessageTextView> _inputTextView;
    QPointer<ui::View> _toolbarView;
    QPointer<QObject> _keyboardContext;
    ui::Button *_autoReplyButton = nullptr;
    ui::Button *_styleChangeButton = nullptr;
    ui::Button *_recordButton = nullptr;
    ui::Button *_faceButton = nullptr;
    ui::Button *_moreButton = nullptr;
    QPointer<ui::View> _activityButtomView;
    double _maxTextInputViewHeight = kMaxTextHeight;
    double _previousTextViewContentHeight = kMinTextHeight;
    std::shared_ptr<ZQChatDraft> _draft;
    ZQChatInputEmojiViewController *_emojiViewController = nullptr;
    ZQChatInputMoreViewController *_moreViewController = nullptr;
    ZQChatInputFastReplyViewController *_fastReplyViewController = nullptr;
    ZQRecordView *_recordView = nullptr;
    std::unique_ptr<ZQAudioBufferRecorder> _recorder;
    // From a press's start request until the recorder answers it.
    bool _recorderStarting = false;
};
