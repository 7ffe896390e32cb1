// The institution's voice greeting for the students who visit its home page: record up to a
// minute, listen, upload and save it, or delete the saved one to record anew. The screen runs
// five states (nothing, saved, recording, recorded, uploading); every callback holds it weakly.
#pragma once

#include "framework/BaseViewController.h"
#include "institution/SpeechIconView.h"
#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class MP3AudioRecorder;
class ZQHTTPClient;
class ZQTimer;
namespace sys {
class StreamingAudioPlayer;
}

// Recording, playback and upload share one address, one length and one state. The recorder and the
// player are created only when needed, so code that uses them has to allow for null.
class SpeechToStudentViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("SpeechToStudentViewController");
    static inline const QString kTitle = QStringLiteral("对学生说的话");
    static inline const QString kIntroText = QStringLiteral("录上一段声音，传递你的温度");
    static inline const QString kUpdateAtFormat = QStringLiteral("更新于 %@");
    static inline const QString kRecordingText = QStringLiteral("录音中");
    // Serves twice: as the title of the right button while recording, and as the status text once
    // recorded.
    static inline const QString kRecordEndText = QStringLiteral("录音结束");
    static inline const QString kPlayingText = QStringLiteral("录音播放中");
    // The format rounds to whole seconds, so 12.6 shows as 13.
    static inline const QString kSecondsFormat = QStringLiteral("%.0f秒");
    static inline const QString kTapToRecordText = QStringLiteral("点击录音");
    // Used for the bar item of a saved greeting and for the left button during and after a
    // recording.
    static inline const QString kReRecordTitle = QStringLiteral("重录");
    static inline const QString kUploadTitle = QStringLiteral("上传");
    static inline const QString kCancelUploadTitle = QStringLiteral("取消上传");
    static inline const QString kStartFailedText = QStringLiteral("开始录音失败");
    static inline const QString kStoppingText = QStringLiteral("正在停止");
    static inline const QString kSubmittingText = QStringLiteral("正在提交");
    static inline const QString kUploadedText
        = QStringLiteral("上传成功，赶快去个人主页试听一下吧");
    static inline const QString kUploadFailedText = QStringLiteral("上传失败");
    static inline const QString kOfflineText = QStringLiteral("现在连不上网络，请稍后重试");
    static inline const QString kDeletedText = QStringLiteral("删除成功");
    static inline const QString kMicrophoneAlertTitle
        = QStringLiteral("请去隐私设置打开应用的麦克风访问权限");
    static inline const QString kDeleteAlertTitle
        = QStringLiteral("重录将删除原来的录音，确认重录吗？");
    static inline const QString kLeaveAlertTitle = QStringLiteral("是否离开");
    static inline const QString kLeaveRecordingMessage
        = QStringLiteral("正在录音中，离开后音频文件不会被保存哦~");
    static inline const QString kLeaveUnsavedMessage
        = QStringLiteral("音频未上传，离开后音频文件不会被保存哦~");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kOkTitle = QStringLiteral("确定");
    static inline const QString kLeaveTitle = QStringLiteral("确认离开");
    static inline const QString kRecorderImage = QStringLiteral("bt_say_recorder");
    static inline const QString kAudioMimeType = QStringLiteral("audio/mp3");
    static inline const QString kRecordFileExtension = QStringLiteral("mp3");

    // Separate from the icon's own numbering, where 0 is the play face; updateStatus maps one to
    // the other. The value 2 is not used, so a status is no index.
    enum Status : int {
        kStatusEmpty = 0,
        kStatusSaved = 1,
        kStatusRecording = 3,
        kStatusRecorded = 4,
        kStatusUploading = 5,
    };
    // Seconds between two readings of the clock, so the stored length can lag behind the real one
    // by about this much.
    static constexpr double kTickInterval = 0.5;
    // Seconds between two updates of the ring and the countdown during playback.
    static constexpr double kPlayInterval = 0.1;
    // The tick after this stops the recording, with the ring full.
    static constexpr double kRecordLimit = 59;
    // Side of the square icon, used for its first frame and again by layoutControls.
    static constexpr double kIconSide = 160;

    explicit SpeechToStudentViewController(QObject *parent = nullptr);
    ~SpeechToStudentViewController() override;

    // The greeting record ("audioUrl", "audioLength", "audioId", "updateTime" in milliseconds);
    // before the view loads.
    void initWithDict(const sys::DictionaryPtr &dict);
    // The duration is in seconds. With an invalid url the screen opens in the empty state. The
    // audio id is left alone; initWithDict and a completed upload set it.
    void initWithAudioURL(const QUrl &url, double duration, const QString &updateAt);

    int status() const { return _status; }
    QUrl fileURL() const { return _fileURL; }
    double duration() const { return _duration; }
    QString updateAt() const { return _updateAt; }
    qint64 audioId() const { return _audioId; }
    // Seconds as of the last tick, not of the present moment.
    double currentRecordDuration() const { return _currentRecordDuration; }
    // Null before the first recording and again after a cancelled one.
    MP3AudioRecorder *recorder() const { return _recorder.get(); }
    // Null until something is played and again after stopPlayback, which has the object deleted
    // later from the event loop, so do not store this pointer.
    sys::StreamingAudioPlayer *player() const { return _player.get(); }
    bool isTicking() const;

    // The control pointers are null until viewDidLoad builds the views.
    ui::Label *introLbl() const { return _introLbl; }
    ui::Label *fileStatusLbl() const { return _fileStatusLbl; }
    ui::Label *recordStatusLbl() const { return _recordStatusLbl; }
    ui::Label *recordDurationLbl() const { return _recordDurationLbl; }
    SpeechIconView *recordView() const { return _recordView; }
    ui::Button *recordBtn() const { return _recordBtn; }
    ui::Button *leftBtn() const { return _leftBtn; }
    ui::Button *centerBtn() const { return _centerBtn; }
    ui::Button *rightBtn() const { return _rightBtn; }
    ui::Label *centerLbl() const { return _centerLbl; }

    // Needs a loaded view, since it uses the controls without a null check.
    void updateStatus(int status);
    // The controls: the record button, the bottom buttons, the bar's "重录" and the icon.
    void recordAction();
    // The tap handlers look at the state first and ignore a tap that does not fit it.
    void leftAction();
    void rightAction();
    void centerAction();
    void reRecordBarAction();
    void playAction();
    void timerAction();
    void onBack(QObject *sender) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    void setupSubviews();
    void layoutControls();
    void showHeader();
    void startRecording();
    void showMicrophoneAlert();
    void recordFinished(const sys::Error &error);
    void stopRecordAction();
    void reRecord();
    void cancelRecording();
    void upload();
    void uploadAnswered(const sys::Value &answer);
    void saveGreeting(const QString &url);
    void cancelUpload();
    void deleteGreeting();
    void stopTick();
    void stopPlayback();
    void playProgress();
    void itemEnded();
    void routeChanged(qint64 reason);
    void removeRecordFile();
    MP3AudioRecorder *ensureRecorder();

    // Written by updateStatus alone, so that it matches the controls on screen.
    int _status = kStatusEmpty;
    // Either the web address of the saved greeting or the local file of a recording. Whether it is
    // local decides how it is played and whether upload has a file to read.
    QUrl _fileURL;
    // Seconds, from the greeting record or from the last tick of a finished recording. It is also
    // the upper bound of the playback countdown.
    double _duration = 0;
    QString _updateAt;
    // The server's id of the saved greeting, sent along to delete it.
    qint64 _audioId = 0;
    // The private file of this screen's recording (removed when dropped or when the screen goes).
    QString _recordPath;
    std::unique_ptr<MP3AudioRecorder> _recorder;
    // Clock value at the start of the recording; the elapsed time is now minus this.
    double _startRecordTime = 0;
    double _currentRecordDuration = 0;
    std::shared_ptr<ZQTimer> _timer;
    std::unique_ptr<sys::StreamingAudioPlayer> _player;
    // Handle for taking the observer off the player that issued it; stopPlayback sets it back to
    // 0.
    int _playerPeriodObserver = 0;
    // Weak, because the answer handlers of an upload delete the client.
    QPointer<ZQHTTPClient> _uploadClient;
    // 0 means that no file request is running and there is nothing to cancel.
    quint64 _uploadOperation = 0;
    // Counts uploads, so that a cancelled one's late answers are not taken for the current one.
    quint64 _uploadNumber = 0;

    // The weak pointers turn null when a control is destroyed, which stopPlayback and the upload
    // progress handler check before drawing.
    QPointer<ui::Label> _introLbl;
    QPointer<ui::Label> _fileStatusLbl;
    QPointer<ui::Label> _recordStatusLbl;
    QPointer<ui::Label> _recordDurationLbl;
    QPointer<SpeechIconView> _recordView;
    QPointer<ui::Button> _recordBtn;
    QPointer<ui::Button> _leftBtn;
    QPointer<ui::Button> _centerBtn;
    QPointer<ui::Button> _rightBtn;
    QPointer<ui::Label> _centerLbl;
};
