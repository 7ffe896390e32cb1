/*
 * Runs one list page of leads and carries out what its rows report. The page index picks the
 * settings and the list type, and cellForRowAtIndexPath() hooks each lead row's callbacks to the
 * click methods, which open the grab, chat and complaint screens, start a call or play a voice
 * note. At most one note plays at a time: the player, its time observer and the clicked row form
 * one state, which clickVoiceWithCell() sets up and setNilVoicePlayer() takes down, whether the
 * note ends, fails, is replaced or loses its audio device.
 */
#include "leads/GrabbedStudentViewController.h"

#include "leads/GrabNodataCell.h"
#include "leads/GrabStudentCell.h"
#include "leads/GrabbedStudentList.h"

#include "framework/CallAction.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/ZQClassRegistry.h"
#include "kit/UIActionSheetZQCKBlocks.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQTabBarController.h"

#include "api/NSUserDefaultsnuvo.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/media/StreamingAudioPlayer.h"
#include "ui/ActionSheet.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

const char *const kGrabListLog = "leads";

// The values a grab or complaint screen is made with; a missing one is left out.
sys::DictionaryPtr grabListScreenOptions(
    std::initializer_list<std::pair<const char *, QString>> values)
{
    sys::DictionaryPtr options = sys::Dictionary::create();
    for (const auto &[key, value] : values) {
        // Tests for null and not for emptiness: a value read as "" is still passed on, while one
        // read without a default can be null and is skipped.
        if (!value.isNull())
            options->set(QString::fromLatin1(key), sys::Value(value));
    }
    return options;
}

// Makes a screen by its registered name (null when the build has none). The screen reads its
// values from its data dictionary.
ui::ViewController *grabListMakeScreen(const QString &name, const sys::DictionaryPtr &options)
{
    ViewControllerManager::ScreenArguments arguments;
    arguments.options = options;
    ui::ViewController *screen = ViewControllerManager::makeScreen(name, arguments);
    // The cast gives null both for a missing screen and for one that is no BaseViewController, so
    // setData() is called only where it exists.
    if (auto *base = qobject_cast<BaseViewController *>(screen))
        base->setData(sys::Value(options));
    return screen;
}

}  // namespace

GrabbedStudentViewController::GrabbedStudentViewController(qint64 index, QObject *parent)
    : ZQListDataViewController(parent), _index(index)
{
    // Registers when either class is missing, so later pages find both in place and skip it. It
    // has to stand before the listData() call below.
    if (!ZQClassRegistry::hasListData(kListClassName)
        || !ZQClassRegistry::hasCell(GrabStudentCell::kNibName))
        registerClasses();
    // The page index doubles as the list type sent with each request: 0 for new leads, 1 for those
    // already bid on.
    if (auto *list = qobject_cast<GrabbedStudentList *>(listData()))
        list->setType(index);
    // With the page as context object, Qt drops the connection when the page is destroyed, so the
    // lambda cannot run on a dead page.
    connect(sys::AudioRouteMonitor::shared(), &sys::AudioRouteMonitor::routeChanged, this,
        [this](qint64 reason) { onRouteChanged(reason); });
}

GrabbedStudentViewController::~GrabbedStudentViewController()
{
    // Stops a note that is still playing and takes its time observer off before the members go.
    setNilVoicePlayer();
}

void GrabbedStudentViewController::registerClasses()
{
    ZQClassRegistry::registerListData(kListClassName, [] { return new GrabbedStudentList(); });
    ZQClassRegistry::registerCell<GrabStudentCell>(GrabStudentCell::kNibName);
    GrabNodataCell::registerNib();
}

// A controller set from outside takes precedence over the page's own. The result can be null,
// which the grab and complaint handlers check before pushing.
ui::NavigationController *GrabbedStudentViewController::navi() const
{
    return _navi ? _navi.data() : navigationController();
}

QString GrabbedStudentViewController::viewSettingsPlistName() const
{
    if (_index == 0)
        return kNewSettingsName;
    if (_index == 1)
        return kGrabbedSettingsName;
    // An index other than 0 or 1 has no settings and yields a null string.
    return QString();
}

void GrabbedStudentViewController::viewDidLoad()
{
    // The base class goes first, since the lines below use the view and the table.
    ZQListDataViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    tableView()->registerCell(GrabStudentCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new GrabStudentCell()); });
    tableView()->registerCell(GrabNodataCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new GrabNodataCell()); });
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void GrabbedStudentViewController::finishLoading()
{
    // No sender is given, so a listener tells the pages apart by the index in the data.
    sys::NotificationCenter::defaultCenter().post(kFinishLoadingNotification, nullptr,
        sys::Value(sys::Dictionary::create({
            {kIndexKey, _index},
            {kTotalNumKey, qint64(listData()->mTotalNum())},
        })));
}

ui::TableViewCell::SelectionStyle GrabbedStudentViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

double GrabbedStudentViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

ui::TableViewCell *GrabbedStudentViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Either condition alone is enough for the empty row, so a list that reports items but has no
    // rows to show does not reach the base class.
    if (listData()->status() != ZQListData::kStatusHasItems || getRowNumber() == 0) {
        ui::TableViewCell *empty
            = table->dequeueReusableCellWithIdentifier(GrabNodataCell::kNibName);
        if (!empty)
            empty = new GrabNodataCell();
        // The empty row is only a notice, so it takes no touches.
        empty->setUserInteractionEnabled(false);
        return empty;
    }
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    // Callbacks are set again on every pass, because a reused row may come from the pool with old
    // ones or be new with none. A cell of another class is returned untouched.
    if (auto *row = qobject_cast<GrabStudentCell *>(cell)) {
        // A guarded pointer, as a row's callback may still be called when the page is gone; each
        // lambda checks it first.
        QPointer<GrabbedStudentViewController> page(this);
        row->clickMenuBtnAction = [page](const sys::Value &item) {
            if (page)
                page->clickMenuWithDic(item);
        };
        row->clickVoiceBtnAction = [page](const sys::Value &item, GrabStudentCell *from) {
            if (page)
                page->clickVoiceWithCell(from, item["voiceUrl"].toString(QString("")));
        };
        row->clickOkBtnAction = [page](const sys::Value &item) {
            if (page)
                page->clickOkWithDic(item);
        };
        row->clickImBtnAction = [page](const sys::Value &item) {
            if (page)
                page->clickImWithDic(item);
        };
        row->clickTelBtnAction = [page](const sys::Value &item) {
            if (page)
                page->clickTelWithDic(item);
        };
    }
    return cell;
}

// Handles the grab button by the lead's status: 0 opens the grab screen, 1 and 2 do nothing, and
// -2, -1 and 3 reload the list. Values outside -2 to 3 only show an error.
void GrabbedStudentViewController::clickOkWithDic(const sys::Value &item)
{
    const qint64 status = item["status"].toInt();
    if (status < -2 || status > 3) {
        ProgressHUDSimple::showMessageThenHide(kStatusErrorText, view());
        return;
    }
    switch (status) {
    case 0: {
        // Guarded because the push may happen much later, when the tip is closed, and the
        // navigation controller may be gone by then.
        QPointer<ui::NavigationController> nav = navi();
        if (!nav)
            return;
        // Read without a default, so that missing values stay null and are left out of the
        // options.
        const sys::DictionaryPtr options = grabListScreenOptions({
            {"orderId", item["purchaseId"].toString()},
            {"teacherId", item["teacherId"].toString()},
            {"teacherNum", item["teacherNumber"].toString()},
            {"defaultTextMsg", item["note"].toString()},
        });
        const auto openGrab = [nav, options] {
            if (nav)
                nav->pushViewController(grabListMakeScreen(kGrabScreen, options), true);
        };
        // Once the tip has been seen, the grab screen opens directly.
        if (NSUserDefaultsnuvo::isHaveShownLeaveMsgTip()) {
            openGrab();
            break;
        }
        // Over a grab screen that is still a blank stand-in the tip would read as a dead end:
        // it shows over this page then, and the stand-in opens once the tip is closed.
        const bool built = ZQClassRegistry::hasScreen(kGrabScreen);
        if (built)
            openGrab();
        CusAlertView::showSimpleAlertWithTitle(kLeaveMsgTipTitle, kLeaveMsgTipText,
            kLeaveMsgTipButton, QStringList(), [built, openGrab](bool, qint64) {
                // The flag is set when the tip is closed and not when it appears, so a tip that
                // was never closed is shown again next time.
                NSUserDefaultsnuvo::setHaveShownLeaveMsgTip(true);
                if (!built)
                    openGrab();
            });
        break;
    }
    case 1:
    case 2:
        break;
    default:
        // The lead can no longer be grabbed in these states, so the list is loaded anew to show
        // the current ones.
        beginRefresh();
        break;
    }
}

void GrabbedStudentViewController::clickImWithDic(const sys::Value &item)
{
    const qint64 number = item["studentNumber"].toInt();
    // Without a positive number there is nobody to chat with, and the tap is dropped without a
    // message.
    if (number <= 0)
        return;
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        number, kStudentRole, navi());
}

void GrabbedStudentViewController::clickTelWithDic(const sys::Value &item)
{
    const QString phone = item["studentTel"].toString(QString(""));
    // The row hides its phone button when there is no number, but this method can also be called
    // directly and so checks again.
    if (phone.isEmpty()) {
        ProgressHUDSimple::showErrorThenHide(kBadPhoneText, view());
        return;
    }
    CallAction::call(phone);
}

ui::View *GrabbedStudentViewController::sheetHost()
{
    if (ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController()) {
        // Asks whether the view is loaded before calling view(), and takes the tab bar's view only
        // while it is in a window. Otherwise the page's own view hosts the sheet.
        if (tabs->isViewLoaded() && tabs->view()->window())
            return tabs->view();
    }
    return view();
}

void GrabbedStudentViewController::clickMenuWithDic(const sys::Value &item)
{
    QPointer<GrabbedStudentViewController> page(this);
    // Copied out as strings because the sheet is answered after this method has returned, when the
    // item reference may no longer be valid.
    const QString purchaseId = item["purchaseId"].toString(QString(""));
    const QString teacherId = item["teacherId"].toString(QString(""));
    UIActionSheetZQCKBlocks::zqck_showFromTabBar(sheetHost(), QString(), kCancelTitle, QString(),
        {kComplainTitle}, [page, purchaseId, teacherId](ui::ActionSheet *sheet, qint64 index) {
            // Complaint is the only other button, so every other index, cancel included, ends
            // here.
            if (!page || index != sheet->firstOtherButtonIndex())
                return;
            // Looked up when the sheet is answered and not when it opens, since the page may have
            // left its navigation controller in between.
            ui::NavigationController *nav = page->navi();
            if (!nav)
                return;
            nav->pushViewController(grabListMakeScreen(kComplainScreen,
                                        grabListScreenOptions({
                                            {"orderId", purchaseId},
                                            {"teacherId", teacherId},
                                        })),
                true);
        });
}

void GrabbedStudentViewController::clickVoiceWithCell(
    GrabStudentCell *cell, const QString &voiceUrl)
{
    // A second tap on the row that is playing is ignored; it neither pauses nor restarts the note.
    if (cell && cell == _clickedVoiceCell)
        return;
    // Stops the current note before the new one is checked, so tapping another row silences the
    // first even if the new one cannot play.
    setNilVoicePlayer();
    if (voiceUrl.isEmpty() || !cell)
        return;
    std::unique_ptr<sys::StreamingAudioPlayer> player
        = sys::StreamingAudioPlayer::create(QUrl(voiceUrl));
    if (!player) {
        // Only web addresses stream; anything else could reach local files or other schemes.
        sys::logWarning(kGrabListLog, "voice note not played: %@ is not a web address", voiceUrl);
        return;
    }
    _voicePlayer = std::move(player);
    QPointer<GrabStudentCell> row(cell);
    // The observer drives the bars of the tapped row at a fixed interval. The returned id is kept
    // because setNilVoicePlayer() needs it to remove the observer.
    _playerPeriodObserver
        = _voicePlayer->addPeriodicTimeObserver(kVoiceAnimationInterval, cell, [row](double) {
              if (row)
                  row->changeVoicePlayImage();
          });
    connect(_voicePlayer.get(), &sys::StreamingAudioPlayer::didPlayToEndTime, this,
        [this] { voicePlayerDidReachEnd(); });
    connect(_voicePlayer.get(), &sys::StreamingAudioPlayer::failedToPlay, this,
        [this](const sys::Error &) { voicePlayerFailed(); });
    // Set before play(), so that a failure signalled right away finds the row and frees it. Set
    // afterwards, the row would stay marked as playing and ignore further taps.
    _clickedVoiceCell = cell;
    _voicePlayer->play();
}

// The single way to end playback, and harmless when nothing plays. The observer comes off while
// the player still exists, then the row gets its idle picture back and is forgotten, which lets it
// be tapped again.
void GrabbedStudentViewController::setNilVoicePlayer()
{
    if (_voicePlayer) {
        _voicePlayer->pause();
        _voicePlayer->removeTimeObserver(_playerPeriodObserver);
        _playerPeriodObserver = 0;
        // Dropped from the event loop: this may run inside one of the player's own signals.
        _voicePlayer.release()->deleteLater();
    }
    if (_clickedVoiceCell)
        _clickedVoiceCell->resetVoicePlayImage();
    _clickedVoiceCell = nullptr;
}

void GrabbedStudentViewController::voicePlayerDidReachEnd()
{
    // Ending the note drops the player, so the next tap on the row builds a new one and starts
    // from the beginning.
    setNilVoicePlayer();
}

void GrabbedStudentViewController::voicePlayerFailed()
{
    // A note that cannot play frees its row, so that it can be tapped again; no message.
    setNilVoicePlayer();
}

void GrabbedStudentViewController::onRouteChanged(qint64 reason)
{
    sys::logDebug(kGrabListLog, "routeChangeReason:%ld", reason);
    // Pulling out headphones is the usual case: the note stops instead of going on through the
    // loudspeaker. Other route changes leave it playing.
    if (reason == sys::StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable)
        setNilVoicePlayer();
}
