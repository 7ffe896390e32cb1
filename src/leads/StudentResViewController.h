// The grab page (抢生源): the new leads and the leads already bid on, as two side-by-side list
// pages under a segmented control whose titles carry the counts; a more-options menu with the
// push switch and the help page, a beginner's overlay once per account, and a tip bar that
// counts the new leads announced while the page is open.
#pragma once

#include "kit/PagedListViewController.h"
#include "kit/ZQSegmentedControl.h"
#include "leads/GrabbedStudentViewController.h"
#include "leads/TipView.h"

#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/Gesture.h"
#include "ui/Text.h"

#include <QPointer>

class GrabbedStudentViewController;
class TipView;
class ZQSegmentedControl;
namespace ui {
class NavigationController;
}

class StudentResViewController : public PagedListViewController, public ui::GestureDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("抢生源");
    static inline const QString kNewTitleFormat = QStringLiteral("新生源(%ld)");
    static inline const QString kGrabbedTitleFormat = QStringLiteral("已抢生源(%ld)");
    static inline const QString kNewTitleListFormat = QStringLiteral("新生源(%d)");
    static inline const QString kGrabbedTitleListFormat = QStringLiteral("已抢生源(%d)");
    static constexpr int kNewPrefixLength = 4;
    static constexpr int kGrabbedPrefixLength = 5;
    static constexpr double kSegmentWidth = 230;
    static inline const QString kTipFormat = QStringLiteral("又来了%ld个新生源，点击查看");
    static inline const QString kMoreImage = QStringLiteral("ic_more_options");
    static inline const QString kStopPushTitle = QStringLiteral("停止接收生源推送");
    static inline const QString kStartPushTitle = QStringLiteral("接收生源推送");
    static inline const QString kHelpTitle = QStringLiteral("帮助说明");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kConfirmTitle = QStringLiteral("确定");
    static inline const QString kStopPushQuestion = QStringLiteral("确定不再接收生源的推送吗？");
    static inline const QString kHelpPageTitle = QStringLiteral("帮助");
    static inline const QString kHelpResource = QStringLiteral("grabStudentHelp");
    static inline const QString kHelpResourceType = QStringLiteral("html");
    static constexpr double kHelpFadeSeconds = 0.5;

    // init: both pages made, observing the lists' loads.
    explicit StudentResViewController(QObject *parent = nullptr);
    ~StudentResViewController() override;

    qint64 receivedNotifyCount() const { return _receivedNotifyCount; }
    TipView *tipView();
    GrabbedStudentViewController *vc1() const { return _vc1; }
    GrabbedStudentViewController *vc2() const { return _vc2; }

    void segmentValueChanged() { changeSegmentControl(nullptr); }
    void updateSegmentData();
    void refreshSegmentControl(const sys::Value &userInfo);
    void showActionSheet();
    // Called for every new-lead signal while this page is on top of its tab.
    Q_INVOKABLE void addNotification();
    void delNotification();
    void lookUpNewStudent();
    // The bar's close button keeps its own taps.
    bool shouldReceiveTouch(ui::GestureRecognizer *gesture, const ui::Touch &touch) override;

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The right button opens the more-options menu.
    void rightButtonTapped() override { showActionSheet(); }

private:
    void showPushMenu(bool receiving);
    void setReceivePush(bool receive);
    void showFirstVisitHelp();
    void showError(const sys::Error &error);

    qint64 _receivedNotifyCount = 0;
    QPointer<TipView> _tipView;
    QPointer<GrabbedStudentViewController> _vc1;
    QPointer<GrabbedStudentViewController> _vc2;
};
