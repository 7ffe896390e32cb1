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

ui::Color grabPageSystemOrange()
{
    return ui::Color::rgba(1.0, 0.5, 0.0, 1.0);
}

}  // namespace

StudentResViewController::StudentResViewController(QObject *parent)
    : ScrollPageViewController(parent)
{
    _vc1 = new GrabbedStudentViewController(0, this);
    _vc2 = new GrabbedStudentViewController(1, this);
    addChildViewController(_vc1);
    addChildViewController(_vc2);
    const sys::ArrayPtr pages = sys::Array::create();
    pages->append(pageValue(_vc1));
    pages->append(pageValue(_vc2));
    setData(sys::Value(sys::Dictionary::create({
        {kControllersKey, sys::Value(pages)},
        {kTitlesKey, sys::Value(sys::Array::create())},
        {kSelectedKey, qint64(0)},
    })));
    setSegment(nullptr);
    _toSelectedSegmentIndex = -1;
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
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, GrabbedStudentViewController::kFinishLoadingNotification);
    // A closed bar has no parent left to delete it.
    if (_tipView && !_tipView->superview())
        delete _tipView.data();
}

void StudentResViewController::viewDidLoad()
{
    // The page's own layout: the top bar with the segmented control over the paging container.
    view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    auto *top = new ui::View(ui::Rect(0, 0, view()->width(), kTopBarHeight), view());
    top->setAutoresizingMask(ui::View::kFlexibleWidth);
    top->setBackgroundColor(ui::Color::whiteColor());
    _topView = top;
    auto *segmented = new ZQSegmentedControl(
        ui::Rect((view()->width() - 230) / 2, (kTopBarHeight - ZQSegmentedControl::kHeight) / 2,
            230, ZQSegmentedControl::kHeight),
        {QStringLiteral("新生源"), QStringLiteral("已抢生源")}, top);
    segmented->setAutoresizingMask(ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin);
    _segmentedControl = segmented;
    auto *container = new ui::ScrollView(ui::Rect(0, kTopBarHeight, view()->width(),
                                             std::max(0.0, view()->height() - kTopBarHeight)),
        view());
    container->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    setContainer(container);

    ScrollPageViewController::viewDidLoad();

    setBackArrow();
    setTitle(kTitle);
    for (GrabbedStudentViewController *page : {_vc1.data(), _vc2.data()}) {
        if (page)
            page->setNavi(navigationController());
    }
    QPointer<StudentResViewController> self(this);
    setRightButton(
        [self](QObject *) {
            if (self)
                self->showActionSheet();
        },
        kMoreImage);
    setCurrentSelectedIndex(0);
    _segmentedControl->setSelectedSegmentIndex(0);
    _segmentedControl->setTintColor(grabPageSystemOrange());
    _segmentedControl->addTarget(
        this, [this](ui::Control *) { segmentValueChanged(); }, ui::Control::kValueChanged);
    updateSegmentData();
    auto *tap = new ui::TapGesture(tipView());
    tap->addTarget(this, [this](ui::GestureRecognizer *) { lookUpNewStudent(); });
    tap->setDelegate(this);
    tipView()->addGestureRecognizer(tap);
    tipView()->setHidden(_receivedNotifyCount == 0);
}

TipView *StudentResViewController::tipView()
{
    if (!_tipView) {
        // Pinned to every edge of the top bar, so that it covers the bar when shown.
        auto *bar = new TipView(_topView ? _topView->bounds() : ui::Rect(), _topView);
        bar->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        _tipView = bar;
    }
    return _tipView;
}

void StudentResViewController::viewDidAppear(bool animated)
{
    ScrollPageViewController::viewDidAppear(animated);
    // Back from a grab or a lead: both counts again, the list not on show included, whose own
    // load would tell its count only once it is shown.
    if (_appeared)
        updateSegmentData();
    _appeared = true;
    if (_toSelectedSegmentIndex >= 0
        && _toSelectedSegmentIndex != _segmentedControl->selectedSegmentIndex()) {
        _segmentedControl->setSelectedSegmentIndex(int(_toSelectedSegmentIndex));
        showPage(int(_toSelectedSegmentIndex));
        _toSelectedSegmentIndex = -1;
    }
    showFirstVisitHelp();
}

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
    auto *help = new GrabStudentHelpView(ui::Screen::bounds(), window);
    help->setAlpha(0);
    QPointer<GrabStudentHelpView> overlay(help);
    ui::animate(help, kHelpFadeSeconds, [overlay] {
        if (overlay)
            overlay->setAlpha(1);
    });
}

void StudentResViewController::showPage(int index)
{
    const int old = int(currentSelectedIndex());
    SegmentChangedWithIndex(index);
    const int now = int(currentSelectedIndex());
    if (old == now || appearance() != Appearance::Appeared)
        return;
    // Only the current page shares this page's appearance: the one left goes, the new one
    // comes (and reloads its list).
    const QList<ui::ViewController *> pages = getControllers();
    if (old >= 0 && old < pages.size() && pages.at(old)
        && pages.at(old)->appearance() == Appearance::Appeared) {
        pages.at(old)->beginAppearanceTransition(false, false);
        pages.at(old)->endAppearanceTransition();
    }
    if (now >= 0 && now < pages.size() && pages.at(now)
        && pages.at(now)->appearance() == Appearance::Disappeared) {
        pages.at(now)->beginAppearanceTransition(true, false);
        pages.at(now)->endAppearanceTransition();
    }
}

void StudentResViewController::segmentValueChanged()
{
    showPage(_segmentedControl->selectedSegmentIndex());
}

void StudentResViewController::scrollViewDidEndDecelerating(ui::ScrollView *scroll)
{
    const int old = int(currentSelectedIndex());
    if (scroll == container() && container()->width() > 0) {
        const int page = int(scroll->contentOffset().x() / container()->width());
        if (page >= 0)
            _segmentedControl->setSelectedSegmentIndex(page);
    }
    ScrollPageViewController::scrollViewDidEndDecelerating(scroll);
    const int now = int(currentSelectedIndex());
    if (old != now) {
        // Hand the appearance over as a tap on the control would.
        setCurrentSelectedIndex(quint64(old));
        showPage(now);
    }
}

ui::AttributedString StudentResViewController::attributedFromSegmentTitle(
    const QString &title, const ui::Color &color, bool hasBlue, int leftRange)
{
    ui::TextAttributes whole;
    whole.font = ui::Font::system(28);
    whole.color = color;
    ui::AttributedString text(title, whole);
    const int n = int(title.size());
    if (hasBlue && n > 5 && leftRange < n - 1) {
        ui::TextAttributes blue;
        blue.color = ui::Color::hex(0x427EC0);
        text.addAttributes(leftRange, n - leftRange - 1, blue);
    }
    return text;
}

void StudentResViewController::setSegmentTitle(int index, const QString &title, int prefixLength)
{
    if (!_segmentedControl)
        return;
    // The control takes its titles in index order: fill the ones before from their plain text.
    for (int i = int(_segmentedControl->attributedTitles().size()); i < index; ++i) {
        const QString plain = _segmentedControl->titleForSegmentAtIndex(i);
        const int prefix = i == 0 ? kNewPrefixLength : kGrabbedPrefixLength;
        _segmentedControl->setAttributedTitle(
            attributedFromSegmentTitle(plain, grabPageSystemOrange(), true, prefix),
            attributedFromSegmentTitle(plain, ui::Color::whiteColor(), false, prefix), i);
    }
    _segmentedControl->setTitle(title, index);
    _segmentedControl->setAttributedTitle(
        attributedFromSegmentTitle(title, grabPageSystemOrange(), true, prefixLength),
        attributedFromSegmentTitle(title, ui::Color::whiteColor(), false, prefixLength), index);
}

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
                        data, QStringLiteral("newOrderCount"), 0)),
                kNewPrefixLength);
            page->setSegmentTitle(1,
                sys::format(kGrabbedTitleFormat,
                    NSDictionaryJsonObject::integerValueForKey(
                        data, QStringLiteral("oldOrderCount"), 0)),
                kGrabbedPrefixLength);
        },
        [page](const HTTPRequestPtr &, const sys::Error &error) {
            if (page)
                page->showError(error);
        },
        this);
}

void StudentResViewController::refreshSegmentControl(const sys::Value &userInfo)
{
    // A missing index names neither list (a typed read of nothing is 0, the first list).
    const sys::Value indexValue = userInfo[GrabbedStudentViewController::kIndexKey];
    const qint64 index = indexValue.isNothing() ? -1 : indexValue.toInt();
    const int total = int(userInfo[GrabbedStudentViewController::kTotalNumKey].toInt());
    if (index == 0)
        setSegmentTitle(0, sys::format(kNewTitleListFormat, total), kNewPrefixLength);
    else if (index == 1)
        setSegmentTitle(1, sys::format(kGrabbedTitleListFormat, total), kGrabbedPrefixLength);
    delNotification();
}

void StudentResViewController::showError(const sys::Error &error)
{
    ProgressHUDSimple::showErrorThenHide(
        error.failureReason.isEmpty() ? error.message : error.failureReason, view());
}

void StudentResViewController::showActionSheet()
{
    QPointer<StudentResViewController> page(this);
    APIInstitutionWrapper::isReceivePushStudentSuccess(
        [page](const HTTPRequestPtr &, const sys::Value &data) {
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
            const qint64 first = sheet->firstOtherButtonIndex();
            if (index == first) {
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

void StudentResViewController::addNotification()
{
    ++_receivedNotifyCount;
    tipView()->textLbl()->setText(sys::format(kTipFormat, _receivedNotifyCount));
    tipView()->setHidden(_receivedNotifyCount <= 0);
}

void StudentResViewController::delNotification()
{
    if (_tipView)
        _tipView->setHidden(true);
    _receivedNotifyCount = 0;
}

bool StudentResViewController::shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch)
{
    for (ui::View *v = touch.view; v; v = v->superview()) {
        if (_tipView && v == _tipView->closeBtn())
            return false;
    }
    return true;
}

void StudentResViewController::lookUpNewStudent()
{
    showPage(1);
    _segmentedControl->setSelectedSegmentIndex(0);
    showPage(0);
    delNotification();
}
