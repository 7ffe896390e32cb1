/*
 * Lists one type of course, with a segmented control for the course status, two sort items and two
 * bottom buttons that open web pages. Each control follows the same path: it writes its choice
 * into courseList() and then calls reloadList(), so the settings must be in place before the
 * reload. Status and sort order are stored separately, so changing one keeps the other. The bottom
 * buttons leave the list alone and pass a link from the held course info to openPage().
 */
#include "courses/MicroCourseViewController.h"

#include "courses/CourseAllList.h"

#include "framework/UIColorQMConstant.h"
#include "framework/UIViewBorders.h"
#include "kit/ZQSegmentedControl.h"
#include "shell/WebPageViewController.h"

#include "api/ModelManager.h"
#include "api/TeacherCourseInfoModel.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBarController.h"

namespace {

const ui::Color kMicroLineColor = ui::Color::rgb(221, 221, 221);

// The button is created as a child of `bar` but gets no frame here; viewDidLayoutSubviews() sizes
// it.
ui::Button *microBarButton(ui::View *bar, const QString &title)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, bar);
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(title);
    button->setTitleColor(ui::Color::rgb(61, 61, 61));
    button->titleLabel()->setFont(ui::Font::system(15));
    return button;
}

}  // namespace

MicroCourseViewController::MicroCourseViewController(QObject *parent)
    : SortedCourseListViewController(parent)
{ }

void MicroCourseViewController::viewDidLoad()
{
    // The base class goes first, since the calls below use its list, sort items and bottom bar.
    SortedCourseListViewController::viewDidLoad();
    navigationItem()->setTitleView(segment());
    courseList()->setCourseType(QStringLiteral("4"));
    _startTime = addSortItem(kStartTimeTitle, kStartTimeImage, [this] { startTimeSortAction(); });
    _enroll = addSortItem(kEnrollTitle, kSortImage, [this] { enrollSortAction(); });
    // The list starts in start-time order ("orderBy" "0").
    markActiveSort(_startTime);
    ui::View *bar = bottomBar();
    _addCourseButton = microBarButton(bar, kAddCourseTitle);
    _addCourseButton->addTarget(
        this, [this](ui::Control *) { addCourseAction(); }, ui::Control::kTouchUpInside);
    UIViewBorders::addTopBorderWithHeight(_addCourseButton, 0.5, kMicroLineColor);
    // Only the left button has a right border; it serves as the divider, so the right button needs
    // just the top line.
    UIViewBorders::addRightBorderWithWidth(_addCourseButton, 0.5, kMicroLineColor);
    _showQRsButton = microBarButton(bar, kShowQRsTitle);
    _showQRsButton->addTarget(
        this, [this](ui::Control *) { showQRs(); }, ui::Control::kTouchUpInside);
    UIViewBorders::addTopBorderWithHeight(_showQRsButton, 0.5, kMicroLineColor);
}

void MicroCourseViewController::viewDidLayoutSubviews()
{
    SortedCourseListViewController::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad() has made the buttons, hence the test. Each button then
    // takes half the bar: at a width of 375 that is 187.5, with the second starting at 187.5.
    if (!_addCourseButton || !_showQRsButton)
        return;
    const double half = bottomBar()->width() / 2;
    _addCourseButton->setFrame(ui::Rect(0, 0, half, kBottomBarHeight));
    _showQRsButton->setFrame(ui::Rect(half, 0, half, kBottomBarHeight));
}

ZQSegmentedControl *MicroCourseViewController::segment()
{
    // Built on first use and then kept, so the title view and segmentSelectedChanged() work with
    // the same control. Segment 0 is selected before the handler is attached, so this first
    // selection cannot start a reload.
    if (!_segment) {
        auto *control
            = new ZQSegmentedControl(ui::Rect(0, 0, kSegmentWidth, ZQSegmentedControl::kHeight),
                {kOnSaleTitle, kOffShelfTitle}, nullptr);
        control->setTitleFont(ui::Font::system(15));
        control->setBackgroundColor(ui::Color::whiteColor());
        control->setTintColor(UIColorQMConstant::zq_gray_500());
        control->setBorderColor(UIColorQMConstant::zq_gray_500());
        control->setSelectedSegmentIndex(0);
        control->addTarget(
            this, [this](ui::Control *) { segmentSelectedChanged(); }, ui::Control::kValueChanged);
        _segment = control;
    }
    return _segment;
}

void MicroCourseViewController::segmentSelectedChanged()
{
    // The segment's index is itself the status sent, as text: "0" for kOnSaleTitle, "1" for
    // kOffShelfTitle. Reordering the titles would therefore change which courses each one shows.
    courseList()->setCourseStatus(
        sys::format(QStringLiteral("%ld"), qint64(segment()->selectedSegmentIndex())));
    reloadList();
}

void MicroCourseViewController::startTimeSortAction()
{
    // The direction flips before it is sent: if the flag was false, this tap sends "1" and the
    // next one "0". The enrolment sort does not touch the flag, so coming back from it flips the
    // direction as well.
    _ascendOrderStartTime = !_ascendOrderStartTime;
    courseList()->setOrderBy(QStringLiteral("0"));
    courseList()->setOrder(_ascendOrderStartTime ? QStringLiteral("1") : QStringLiteral("0"));
    for (ui::ImageView *image : {_startTime.imageView, _enroll.imageView}) {
        if (image)
            image->setImage(ui::Image::named(kSortImage));
    }
    // Comes after both images were reset, so the reset cannot undo what marking the item changes.
    markActiveSort(_startTime);
    reloadList();
}

void MicroCourseViewController::enrollSortAction()
{
    // This list has no direction for enrolment: every tap asks for the same order.
    courseList()->setOrderBy(QStringLiteral("1"));
    courseList()->setOrder(QStringLiteral("0"));
    // Only the start-time image needs a reset: the enrolment item is created with kSortImage, and
    // the start-time sort puts that same image back.
    if (_startTime.imageView)
        _startTime.imageView->setImage(ui::Image::named(kSortImage));
    markActiveSort(_enroll);
    reloadList();
}

void MicroCourseViewController::openPage(const QString &url)
{
    ui::TabBarController *tabs = tabBarController();
    ui::NavigationController *nav = navigationController();
    // Without a filled tab bar controller or a navigation controller the tap does nothing. The
    // test comes before the page is created, so no page is left without an owner.
    if (!tabs || tabs->viewControllers().isEmpty() || !nav)
        return;
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void MicroCourseViewController::addCourseAction()
{
    // The held course info is dropped at sign-out, so the page is always this account's.
    openPage(ModelManager::defaultManager().teacherCourseInfoModel()->courseEditUrl);
}

void MicroCourseViewController::showQRs()
{
    // The link is read at the moment of the tap and not stored with the button, so it follows the
    // course info held at that time.
    openPage(ModelManager::defaultManager().teacherCourseInfoModel()->courseQRs);
}
