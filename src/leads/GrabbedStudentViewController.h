// A list page of the grab page: the new leads (index 0) or the leads already bid on (index 1),
// with the rows' actions (grab, chat, phone, complaint) and one voice note playing at a time.
#pragma once

#include "leads/GrabStudentCell.h"

#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQListDataViewController.h"

#include "ui/NavigationController.h"

#include <QPointer>

#include <memory>

class GrabStudentCell;
namespace sys {
class StreamingAudioPlayer;
}
namespace ui {
class NavigationController;
}

// One class serves both pages, told apart by the index given to the constructor. Through the
// overrides the shared list base class gets the list class name, the settings name, the selection
// style, the header height and the cells; the row actions and the voice playback are added here.
class GrabbedStudentViewController : public ZQListDataViewController {
    Q_OBJECT
public:
    static inline const QString kFinishLoadingNotification
        = QStringLiteral("Grabbed_Finish_Loading");
    static inline const QString kIndexKey = QStringLiteral("index");
    static inline const QString kTotalNumKey = QStringLiteral("totalNum");
    static inline const QString kListClassName = QStringLiteral("GrabbedStudentList");
    static inline const QString kNewSettingsName = QStringLiteral("新生源");
    static inline const QString kGrabbedSettingsName = QStringLiteral("已抢生源");
    // LeadsSetup::install() registers the screen factories under these two constants, so opening a
    // screen by another spelling of the name would not reach them.
    static inline const QString kGrabScreen = QStringLiteral("SendVoiceOrMessageViewController");
    static inline const QString kComplainScreen = QStringLiteral("ComplainViewController");
    static inline const QString kStatusErrorText = QStringLiteral("状态错误");
    static inline const QString kBadPhoneText = QStringLiteral("电话号码不正确");
    static inline const QString kComplainTitle = QStringLiteral("吐槽");
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kLeaveMsgTipTitle = QStringLiteral("提示");
    static inline const QString kLeaveMsgTipText = QStringLiteral(
        "1.报名后，学生可能通过IM或者电话与您进一步沟通，请保持电话畅通。\n"
        "2.和学生成交后，记得让学生在Orbilo上购买您的课程哦。否则后续不会收到新生源哦。");
    static inline const QString kLeaveMsgTipButton = QStringLiteral("知道了");
    static constexpr double kVoiceAnimationInterval = 0.5;
    static constexpr qint64 kStudentRole = 2;

    // initWithIndex: the page and its list's "type".
    explicit GrabbedStudentViewController(qint64 index, QObject *parent = nullptr);
    // Must be defined where StreamingAudioPlayer is a complete type: this header only
    // forward-declares it, and the unique_ptr below needs the full type to delete the player.
    ~GrabbedStudentViewController() override;
    // The list and row classes chosen by name from the list settings.
    static void registerClasses();

    qint64 index() const { return _index; }
    ui::NavigationController *navi() const;
    void setNavi(ui::NavigationController *navi) { _navi = navi; }

    // The list class travels as a name, not as a type, so registerClasses() has to run before a
    // page is used; LeadsSetup::install() calls it.
    QString listDataClassName() const override { return kListClassName; }
    QString viewSettingsPlistName() const override;
    void finishLoading() override;
    ui::TableViewCell::SelectionStyle cellSelectionStyle(const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;

    void clickOkWithDic(const sys::Value &item);
    void clickImWithDic(const sys::Value &item);
    void clickTelWithDic(const sys::Value &item);
    void clickMenuWithDic(const sys::Value &item);
    void clickVoiceWithCell(GrabStudentCell *cell, const QString &voiceUrl);
    void setNilVoicePlayer();
    void voicePlayerDidReachEnd();
    void onRouteChanged(qint64 reason);

    // A borrowed pointer, null while no player is held. It dangles once _voicePlayer is reset or
    // replaced, so callers should not store it.
    sys::StreamingAudioPlayer *voicePlayer() const { return _voicePlayer.get(); }
    GrabStudentCell *clickedVoiceCell() const { return _clickedVoiceCell; }

protected:
    void viewDidLoad() override;

private:
    void voicePlayerFailed();
    // Where the sheets rise from: the tab bar controller's view when it is on screen.
    ui::View *sheetHost();

    qint64 _index = 0;
    // Not owned. The QPointer turns null when the navigation controller is destroyed.
    QPointer<ui::NavigationController> _navi;
    std::unique_ptr<sys::StreamingAudioPlayer> _voicePlayer;
    int _playerPeriodObserver = 0;
    // The cell belongs to the table, so it is tracked weakly: if it is deleted during playback
    // this reads as null instead of dangling.
    QPointer<GrabStudentCell> _clickedVoiceCell;
};
