/*
 * Runs the page that shows two lead lists under a segmented control and keeps the counts in its
 * titles current. The counts come from a totals request when the view loads and from the
 * notification about each list's load, which also clears the tip bar. New-lead signals raise a
 * counter shown in that bar, and tapping the bar returns to the first list. The menu button asks
 * the server for the push setting before the menu opens. Request, notification and menu callbacks
 * hold the page through a QPointer, since it can be deleted before they run.
 */
#include "leads/StudentResViewController.h"

#include "leads/GrabStudentHelpView.h"
#include "leads/GrabbedStudentViewController.h"
#include "leads/TipView.h"
#include "leads/WebPageLoadHTML.h"

#include "framework/ProgressHUDSimple.h"
#include "kit/UIActionSheetZQCKBlocks.h"
#include "kit/ZQSegmentedControl.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQTabBarController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSUserDefaultsnuvo.h"
#include "sys/Bundle.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include <QFile>

namespace {

const char *const kGrabPageLog = "leads";

}  // namespace

StudentResViewController::StudentResViewController(QObject *parent)
    : PagedListViewController(parent)
{
    // The numbers 0 and 1 follow the page order, and refreshSegmentControl tests for the same two
    // values.
    _vc1 = new GrabbedStudentViewController(0, this);
    _vc2 = new GrabbedStudentViewController(1, this);
    setPages({_vc1, _vc2});
    // The prefix lengths match the characters before the number in the counted titles: 新生源( is 4
    // and 已抢生源( is 5. A change to those formats has to change the lengths too.
    setSegments({QStringLiteral("新生源"), QStringLiteral("已抢生源")}, kSegmentWidth,
        {kNewPrefixLength, kGrabbedPrefixLength});
    setRightButtonImage(kMoreImage);
    QPointer<StudentResViewController> page(this);
    sys::NotificationCenter::defaultCenter().addObserver(this,
        GrabbedStudentViewController::kFinishLoadingNotification, nullptr,
        [page](const sys::Notification &note) {
            if (page)
                page->refreshSegmentControl(note.userInfo);
        });
}

StudentResViewController::~StudentResViewController()
{
    // Uses the same observer and name as the registration in the constructor, so the block does
    // not stay registered for a deleted page.
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, GrabbedStudentViewController::kFinishLoadingNotification);
    // A closed bar has no parent left to delete it.
    if (_tipView && !_tipView->superview())
        delete _tipView.data();
}

void StudentResViewController::viewDidLoad()
{
    PagedListViewController::viewDidLoad();
    setTitle(kTitle);
    for (GrabbedStudentViewController *page : {_vc1.data(), _vc2.data()}) {
        if (page)
            page->setNavi(navigationController());
    }
    updateSegmentData();
    // With this page as the delegate, shouldReceiveTouch can keep taps on the close button away
    // from this gesture.
    auto *tap = new ui::TapGesture(tipView());
    tap->addTarget(this, [this](ui::GestureRecognizer *) { lookUpNewStudent(); });
    tap->setDelegate(this);
    tipView()->addGestureRecognizer(tap);
    // The count can already be above zero here, because addNotification raises it before it
    // touches a view.
    tipView()->setHidden(_receivedNotifyCount == 0);
}

TipView *StudentResViewController::tipView()
{
    if (!_tipView) {
        // Pinned to every edge of the top bar, so that it covers the bar when shown.
        auto *bar = new TipView(topView() ? topView()->bounds() : ui::Rect(), topView());
        bar->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        _tipView = bar;
    }
    return _tipView;
}

void StudentResViewController::viewDidAppear(bool animated)
{
    PagedListViewController::viewDidAppear(animated);
    showFirstVisitHelp();
}

// Called on each appearance; once the stored flag is set, it returns at once. Without a window the
// flag stays unset, so the next appearance tries again.
void StudentResViewController::showFirstVisitHelp()
{
    if (NSUserDefaultsnuvo::isHaveShownHelpForGrabStudent())
        return;
    ui::Window *window = ViewControllerManager::defaultManager()->mainWindow();
    if (!window)
        window = view()->window();
    if (!window) {
        sys::logWarning(kGrabPageLog, "no window for the grab help");
        return;
    }
    // The flag goes first: the overlay counts as seen even if the app ends while it shows.
    NSUserDefaultsnuvo::setHaveShownHelpForGrabStudent(true);
    // The window is the parent, not this page's view, so the overlay can cover the bars around the
    // page as well.
    auto *help = new GrabStudentHelpView(ui::Screen::bounds(), window);
    help->setAlpha(0);
    QPointer<GrabStudentHelpView> overlay(help);
    ui::animate(help, kHelpFadeSeconds, [overlay] {
        if (overlay)
            overlay->setAlpha(1);
    });
}

// Fills both titles from one response, and a missing count reads as 0. With newOrderCount 12 and
// oldOrderCount 3 the titles become 新生源(12) and 已抢生源(3). On failure the titles stay as they are
// and the error is shown.
void StudentResViewController::updateSegmentData()
{
    QPointer<StudentResViewController> page(this);
    APIInstitutionWrapper::getGrabStudentTotalCountSuccess(
        [page](const HTTPRequestPtr &, const sys::Value &data) {
            if (!page)
                return;
            page->setSegmentTitle(0,
                sys::format(kNewTitleFormat,
                    NSDictionaryJsonObject::integerValueForKey(
                        data, QStringLiteral("newOrderCount"), 0)));
            page->setSegmentTitle(1,
                sys::format(kGrabbedTitleFormat,
                    NSDictionaryJsonObject::integerValueForKey(
                        data, QStringLiteral("oldOrderCount"), 0)));
        },
        [page](const HTTPRequestPtr &, const sys::Error &error) {
            if (page)
                page->showError(error);
        },
        this);
}

// Puts a list's own total in its title: index 1 with total 8 gives 已抢生源(8) and leaves the first
// title alone. An index other than 0 or 1 changes no title, but the tip bar and its count are
// cleared in every case.
void StudentResViewController::refreshSegmentControl(const sys::Value &userInfo)
{
    // A missing index names neither list (a typed read of nothing is 0, the first list).
    const sys::Value indexValue = userInfo[GrabbedStudentViewController::kIndexKey];
    const qint64 index = indexValue.isNothing() ? -1 : indexValue.toInt();
    const int total = int(userInfo[GrabbedStudentViewController::kTotalNumKey].toInt());
    if (index == 0)
        setSegmentTitle(0, sys::format(kNewTitleListFormat, total));
    else if (index == 1)
        setSegmentTitle(1, sys::format(kGrabbedTitleListFormat, total));
    delNotification();
}

void StudentResViewController::showError(const sys::Error &error)
{
    ProgressHUDSimple::showErrorThenHide(
        error.failureReason.isEmpty() ? error.message : error.failureReason, view());
}

// The setting is read from the server each time, because the page keeps no copy of it. A failed
// request shows the error and no menu.
void StudentResViewController::showActionSheet()
{
    QPointer<StudentResViewController> page(this);
    APIInstitutionWrapper::isReceivePushStudentSuccess(
        [page](const HTTPRequestPtr &, const sys::Value &data) {
            // A reply without a result counts as receiving, so the menu then offers to stop the
            // push.
            if (page)
                page->showPushMenu(data["result"].isNothing() ? true : data["result"].toBool(true));
        },
        [page](const HTTPRequestPtr &, const sys::Error &error) {
            if (page)
                page->showError(error);
        },
        this);
}

void StudentResViewController::showPushMenu(bool receiving)
{
    ui::View *host = view();
    // The sheet goes over the tab bar controller's view only when that view is loaded and in a
    // window; otherwise this page's own view carries it.
    if (ZQTabBarController *tabs = ViewControllerManager::defaultManager()->tabBarController()) {
        if (tabs->isViewLoaded() && tabs->view()->window())
            host = tabs->view();
    }
    QPointer<StudentResViewController> page(this);
    UIActionSheetZQCKBlocks::zqck_showFromTabBar(host, QString(), kCancelTitle, QString(),
        {receiving ? kStopPushTitle : kStartPushTitle, kHelpTitle},
        [page, receiving](ui::ActionSheet *sheet, qint64 index) {
            if (!page)
                return;
            // Buttons are told apart by their offset from the first other button: 0 is the push
            // switch and 1 the help page. Any other index does nothing.
            const qint64 first = sheet->firstOtherButtonIndex();
            if (index == first) {
                // Turning the push on takes effect without a question; turning it off is confirmed
                // first.
                if (!receiving) {
                    page->setReceivePush(true);
                    return;
                }
                ui::AlertView::show(QString(), kStopPushQuestion, kCancelTitle, {kConfirmTitle},
                    page, [page](ui::AlertView *alert, int button) {
                        if (page && button != alert->cancelButtonIndex())
                            page->setReceivePush(false);
                    });
            } else if (index == first + 1) {
                // The help page has no parent yet, so it is deleted below when there is no
                // navigation controller to take it. A missing resource is only logged, and the
                // page still opens.
                auto *help = new WebPageLoadHTML();
                help->setBackArrow();
                help->setTitle(kHelpPageTitle);
                QFile file(sys::Bundle::pathForResource(kHelpResource, kHelpResourceType));
                if (file.open(QIODevice::ReadOnly))
                    help->setHTMLStr(QString::fromUtf8(file.readAll()));
                else
                    sys::logWarning(kGrabPageLog, "the grab help page is missing");
                if (ui::NavigationController *nav = page->navigationController())
                    nav->pushViewController(help, true);
                else
                    delete help;
            }
        });
}

// Success changes nothing on the page, since showActionSheet asks for the setting again before the
// next menu.
void StudentResViewController::setReceivePush(bool receive)
{
    QPointer<StudentResViewController> page(this);
    APIInstitutionWrapper::setReceivePushStudent(
        receive, [](const HTTPRequestPtr &, const sys::Value &) {},
        [page](const HTTPRequestPtr &, const sys::Error &error) {
            if (page)
                page->showError(error);
        },
        this);
}

// Three calls without a reset in between show 又来了3个新生源，点击查看.
void StudentResViewController::addNotification()
{
    ++_receivedNotifyCount;
    tipView()->textLbl()->setText(sys::format(kTipFormat, _receivedNotifyCount));
    tipView()->setHidden(_receivedNotifyCount <= 0);
}

void StudentResViewController::delNotification()
{
    // Reads the field and not tipView(), which would create a bar only to hide it.
    if (_tipView)
        _tipView->setHidden(true);
    _receivedNotifyCount = 0;
}

// Walks from the touched view up through its parents, so a touch on something inside the close
// button is refused too. A touch that has no view goes to the gesture.
bool StudentResViewController::shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch)
{
    for (ui::View *v = touch.view; v; v = v->superview()) {
        if (_tipView && v == _tipView->closeBtn())
            return false;
    }
    return true;
}

// Ends on the first list whichever page was showing, and sets the segment to match. The bar is
// cleared here at once, without waiting for a list to load.
void StudentResViewController::lookUpNewStudent()
{
    showPage(1);
    segmentedControl()->setSelectedSegmentIndex(0);
    showPage(0);
    delNotification();
}
