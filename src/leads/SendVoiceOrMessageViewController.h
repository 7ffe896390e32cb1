// The 留言 screen of grabbing a new lead: a typed note of at most 40 characters or a held voice
// note (hold to record, listen, delete), sent to the student before the bid for the lead.
#pragma once

#include "framework/BaseViewController.h"

#include "sys/Dispatch.h"
#include "sys/media/AudioPlayer.h"
#include "ui/Gesture.h"
#include "ui/TextView.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <memory>

class MP3AudioRecorder;
class RecordView;
class ZQMultiTextView;
class ZQTimer;

namespace sys {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressHud;
struct KeyboardInfo;
}  // namespace ui
namespace ui::layout {
class Constraint;
}

// A confirm runs as a chain: the voice upload if there is a voice note, then the message, then the
// bid. _sending marks a chain under way, and _messageSent remembers that its message part is done,
// so a retry after a failed bid sends the bid alone.
class SendVoiceOrMessageViewController final : public BaseViewController,
                                               public ui::TextViewDelegate,
                                               public sys::AudioPlayerDelegate,
                                               public ui::GestureDelegate {
    Q_OBJECT
public:
    // What the grab list hands the screen (as its data or the opener's options).
    static inline const QString kOrderIdKey = QStringLiteral("orderId");
    static inline const QString kTeacherIdKey = QStringLiteral("teacherId");
    static inline const QString kTeacherNumKey = QStringLiteral("teacherNum");
    static inline const QString kDefaultTextMsgKey = QStringLiteral("defaultTextMsg");

    static inline const QString kTitle = QStringLiteral("留言");
    static inline const QString kHintText
        = QStringLiteral("介绍一下机构优势或者老师教学特色，可大大提高成单率哦~");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static inline const QString kVoiceTitle = QStringLiteral("按住捎句话");
    static inline const QString kVoicePressedTitle = QStringLiteral("松开结束");
    static inline const QString kPreviewTitle = QStringLiteral("试听");
    // The 40 is written into the text, so a change of kMaxTextLength has to change it here too.
    static inline const QString kTooLongText = QStringLiteral("最多输入40个字符");
    static inline const QString kStartFailedText = QStringLiteral("开始录音失败");
    static inline const QString kTooShortText = QStringLiteral("录音时间太短");
    static inline const QString kNetworkText = QStringLiteral("现在连不上网络，请稍后重试");
    static inline const QString kGrabSucceededText = QStringLiteral("成功参与抢单");
    static inline const QString kGrabFailedText = QStringLiteral("抢单失败");
    static inline const QString kSpeechImage = QStringLiteral("ic_nor_speech");
    static inline const QString kKeyboardImage = QStringLiteral("ic_nor_keyboard");
    static inline const QString kDeleteImage = QStringLiteral("ic_close_gray");
    // setPreviewImageView steps through this list and wraps at its size, so frames can be added,
    // but an empty list would make it divide by zero.
    static inline const QStringList kPlayImages = {QStringLiteral("ic_audition_one"),
        QStringLiteral("ic_audition_two"), QStringLiteral("ic_audition_three")};
    static inline const QString kFileNameFormat = QStringLiteral("sendVoice.%@");
    static inline const QString kFileExtension = QStringLiteral("mp3");
    // Sent as the type of the uploaded file part, so it has to change together with
    // kFileExtension.
    static inline const QString kVoiceMimeType = QStringLiteral("audio/mp3");

    static constexpr int kMaxTextLength = 40;
    static constexpr double kBarHeight = 66;
    static constexpr double kBarStep = 20;
    // Negative is upwards: at first the bar's bottom lies 15 above the confirm button's top. With
    // that top 84 above the screen's bottom edge, the bar ends 99 above the edge.
    static constexpr double kBarBottomGap = -15;
    // The confirm button's top above the screen's bottom edge.
    static constexpr double kOkButtonTop = 84;
    static constexpr double kTextOriginHeight = 36;
    static constexpr double kBarAnimation = 0.25;
    // The record overlay is a square centred across the view: in a view 375 wide its left edge is
    // at (375 - 140) / 2 = 117.5.
    static constexpr double kRecordViewSide = 140;
    static constexpr double kRecordViewTop = 130;
    // In seconds. A timer started with the recording ends it at this limit the way a release
    // inside the button does, so the note is kept and not dropped.
    static constexpr double kRecordTimeout = 120;
    // In seconds, and the limit itself is still too short: a recording of exactly 1 is refused,
    // one of 1.2 is kept.
    static constexpr double kShortestRecording = 1;
    // Seconds for one image, so the three play images take 1.5 seconds to come round.
    static constexpr double kPlayFrameInterval = 0.5;
    static constexpr double kTextMeasureDelay = 0.1;

    SendVoiceOrMessageViewController(const QString &orderId, const QString &teacherId,
        const QString &teacherNum, const QString &defaultTextMsg, QObject *parent = nullptr);
    // Defined in a source file, since deleting the recorder held by _audioRecorder needs the full
    // MP3AudioRecorder type, which this header merely declares.
    ~SendVoiceOrMessageViewController() override;

    // The one voice file of every instance, in the temporary folder.
    static QString mp3FilePath();
    // Empties the voice file (made anew) and answers its path.
    static QString removeTempAudioFile();

    QString orderId() const { return _orderId; }
    QString teacherId() const { return _teacherId; }
    QString teacherNumber() const { return _teacherNumber; }
    QString defaultTextMsg() const { return _defaultTextMsg; }
    bool inputText() const { return _inputText; }
    bool keyBoardShow() const { return _keyBoardShow; }
    bool hasAudioFile() const { return _hasAudioFile; }
    double duration() const { return _duration; }
    int currentInputTextTime() const { return _currentInputTextTime; }
    double bottomViewHeight() const;
    // The bar's bottom against the confirm button's top, as last set.
    double bottomViewBottomInsert() const { return _bottomInsert; }
    // Whether the student already has this screen's message (only the bid is left then).
    bool messageSent() const { return _messageSent; }

    void clickOkButton();
    void grabStudent();
    void clickSwitchButton();
    void touchDownVoiceButton(ui::Button *sender);
    void touchUpInsideVoiceButton(ui::Button *sender);
    void touchUpOutsideVoiceButton(ui::Button *sender);
    void dragExitVoiceButton(ui::Button *sender);
    void dragEnterVoiceButton(ui::Button *sender);
    void stopRecordTimeout();
    void clickPreviewVideo();
    void clickDeleteAudio();
    void setPreviewImageView();
    void setVideoPlayNil();
    void hiddenKeyboard();

    bool shouldChangeTextInRange(
        ui::TextView *view, const ui::TextRange &range, const QString &replacement) override;
    void audioPlayerDidFinishPlaying(sys::AudioPlayer &player, bool successfully) override;
    // The tap that ends editing leaves touches on buttons to the buttons.
    bool shouldReceiveTouch(ui::GestureRecognizer *recognizer, const ui::Touch &touch) override;

    ui::View *bottomView() const { return _bottomView; }
    ui::Button *switchButton() const { return _switchButton; }
    ZQMultiTextView *inputTextView() const { return _inputTextView; }
    ui::Button *voiceButton() const { return _voiceButton; }
    ui::View *previewAudioView() const { return _previewAudioView; }
    ui::Button *previewAudioButton() const { return _previewAudioButton; }
    ui::Button *deleteAudioButton() const { return _deleteAudioButton; }
    ui::ImageView *voiceImageView() const { return _voiceImageView; }
    ui::Button *okButton() const { return _okButton; }
    // Not inline: turning the QPointer into a RecordView pointer needs the full type, which is
    // merely declared here.
    RecordView *recordView() const;
    MP3AudioRecorder *audioRecorder();
    // Still owned by the screen. It is null again after setVideoPlayNil, and a new preview
    // replaces the player, so a caller must not keep the pointer.
    sys::AudioPlayer *audioPlayer() const { return _audioPlayer.get(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildInputBar();
    void buildPreviewBar();
    void registerNotification();
    void keyboardWillShow(const ui::KeyboardInfo &info);
    void keyboardWillHide(const ui::KeyboardInfo &info);
    void animateBarHeight(double height);
    void relayout(double duration);
    void startRecording();
    void recordFinished(const sys::Error &error);
    void cancelRecordTimeout();
    // The note is read once at the confirm and handed along, so typing during the upload does not
    // change what is sent.
    void uploadVoice(const QString &note);
    // hud is the spinner left from the upload, and null for a note without voice.
    void sendMessage(const QString &note, const QString &voiceUrl, qint64 voiceLen,
        const QString &storageId, ui::ProgressHud *hud);
    void sendFailed(ui::ProgressHud *hud, const QString &text);

    QString _orderId;
    QString _teacherId;
    QString _teacherNumber;
    QString _defaultTextMsg;
    bool _inputText = true;
    bool _keyBoardShow = false;
    // Decides whether a confirm uploads first. recordFinished sets it for a long enough recording
    // and clickDeleteAudio clears it.
    bool _hasAudioFile = false;
    // Lets the answer to the permission request, which may come late, see whether the button is
    // still held.
    bool _fingerDown = false;
    // Makes clickOkButton ignore taps while a request runs. A failure clears it; an answered bid
    // leaves it set, as the screen is about to close.
    bool _sending = false;
    bool _messageSent = false;
    double _startRecordTime = 0;
    // Seconds between start and stop by the clock, not read from the file; startRecording puts it
    // back to 0.
    double _duration = 0;
    QUrl _fileURL;
    int _currentInputTextTime = 1;
    double _currentBottomViewHeight = kBarHeight;
    double _barHeight = kBarHeight;
    double _bottomInsert = kBarBottomGap;
    // Runs from 0 to 2 with three images, so it can index kPlayImages directly.
    int _playIndex = 0;
    std::unique_ptr<MP3AudioRecorder> _audioRecorder;
    std::unique_ptr<sys::AudioPlayer> _audioPlayer;
    std::shared_ptr<ZQTimer> _playVoiceTimer;
    // Held so that cancelRecordTimeout can stop it when a recording ends before the limit.
    std::shared_ptr<sys::Timer> _recordTimeout;
    sys::CallHandle _measureCall;
    QMetaObject::Connection _keyboardConnection;
    QPointer<QObject> _keyboardContext;

    ui::View *_bottomView = nullptr;
    ui::Button *_switchButton = nullptr;
    ZQMultiTextView *_inputTextView = nullptr;
    ui::Button *_voiceButton = nullptr;
    ui::View *_previewAudioView = nullptr;
    ui::Button *_previewAudioButton = nullptr;
    ui::Button *_deleteAudioButton = nullptr;
    ui::ImageView *_voiceImageView = nullptr;
    ui::Button *_okButton = nullptr;
    ui::Label *_hintLabel = nullptr;
    // The overlay is created with the screen's view as its parent, which may delete it. The
    // QPointer then turns null, so the touch handlers test it first.
    QPointer<RecordView> _recordView;
    std::shared_ptr<ui::layout::Constraint> _bottomViewBottomInsert;
    std::shared_ptr<ui::layout::Constraint> _bottomViewHeigtConstraint;
};
