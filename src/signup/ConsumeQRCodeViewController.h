// The confirmation QR of lesson consumption: the confirmation page's code with the teacher's
// avatar in its middle, followed until the student confirms. The student's block appears once
// the page is opened; the confirmation opens the result.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/PopTipView.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

// The caller sets the URL, order detail, pay text, tip text and flag before the view loads. Of
// these, the URL, the detail, the pay text and the flag are read again later, for the checks, the
// student's block and the result, so they should stay unchanged while the screen is following.
class ConsumeQRCodeViewController final : public BaseViewController, public PopTipViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("消课时");
    static inline const QString kSubmitPageFormat
        = QStringLiteral("%@/pay/faceSubmitDetail?url=%@");
    // Filled with subject, way and length in that order; the length must be passed as a double to
    // match %g.
    static inline const QString kLessonLineFormat = QStringLiteral("%@ %@ %g小时");
    static inline const QString kConfirmingFee = QStringLiteral("确认课酬中...");
    static inline const QString kConfirmingLesson = QStringLiteral("确认上课中...");
    static inline const QString kFeeConfirmed = QStringLiteral("确认课酬成功");
    static inline const QString kLessonConfirmed = QStringLiteral("确认上课成功");
    // With these values the first check goes out 3 seconds after loading, and each further one 2
    // seconds after the previous answer.
    static constexpr double kFirstCheckSeconds = 3;
    static constexpr double kNextCheckSeconds = 2;
    static constexpr double kCodeSide = 200;
    static constexpr double kAvatarSide = 30;

    explicit ConsumeQRCodeViewController(QObject *parent = nullptr);
    ~ConsumeQRCodeViewController() override;

    QString url() const { return _url; }
    // An empty URL when the view loads means no first check is scheduled, and checkStatus returns
    // at once.
    void setUrl(const QString &url) { _url = url; }
    sys::DictionaryPtr orderDetail() const { return _orderDetail; }
    void setOrderDetail(const sys::DictionaryPtr &detail) { _orderDetail = detail; }
    QString payInfo() const { return _payInfo; }
    void setPayInfo(const QString &payInfo) { _payInfo = payInfo; }
    QString tipText() const { return _tipText; }
    void setTipText(const QString &tipText) { _tipText = tipText; }
    // Used only as a yes or no: any non-zero value chooses the fee wording, zero the lesson
    // wording.
    qint64 usePlatEnsure() const { return _usePlatEnsure; }
    void setUsePlatEnsure(qint64 usePlatEnsure) { _usePlatEnsure = usePlatEnsure; }

    // The views exist only from viewDidLoad on; before that these getters return null.
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *lessonLabel() const { return _lessonLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ui::ImageView *qrImageView() const { return _qrImageView; }
    ui::ImageView *teacherAvatarView() const { return _teacherAvatarView; }
    ui::View *studentView() const { return _studentView; }
    ui::Label *studentNameLabel() const { return _studentNameLabel; }
    ui::Label *statusLabel() const { return _statusLabel; }
    ui::Button *helpButton() const { return _helpButton; }
    PopTipView *tipView() const { return _tipView; }
    // Whether the answers still lead somewhere: until the student confirms, a check fails or the
    // screen is left.
    bool isFollowing() const { return _following; }

    // The code's text: the station's confirmation page with the URL as received, unescaped.
    static QString submitPageText(const QString &url);
    // Sends a request at once and, on an unconfirmed answer, schedules a further check. A call
    // from outside while the loop is running therefore starts a second chain beside it.
    void checkStatus();
    void onTapHelp(QObject *sender);
    void popTipViewWasDismissedByUser(PopTipView *tip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Differs from scheduleCheck in its holder: the navigation controller keeps this timer where
    // there is one, while later checks are held by the screen and end with it.
    void scheduleFirstCheck();
    void scheduleCheck(double seconds);
    void fillStudent();
    void openResult();
    void setNetworkActivity(bool on);

    QString _url;
    sys::DictionaryPtr _orderDetail;
    QString _payInfo;
    QString _tipText;
    qint64 _usePlatEnsure = 0;
    // True from construction and only ever cleared, so a screen that has stopped following cannot
    // be started again.
    bool _following = true;
    // What this screen last asked of the application's indicator, not the indicator's actual
    // state.
    bool _networkActivity = false;
    // Each view is owned by its parent view; these pointers only watch and turn null when the view
    // is destroyed.
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _lessonLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::ImageView> _qrImageView;
    QPointer<ui::ImageView> _teacherAvatarView;
    QPointer<ui::View> _studentView;
    QPointer<ui::ImageView> _studentAvatarView;
    QPointer<ui::Label> _studentNameLabel;
    QPointer<ui::Label> _statusLabel;
    QPointer<ui::Button> _helpButton;
    QPointer<PopTipView> _tipView;
};
