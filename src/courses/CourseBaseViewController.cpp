/*
 * Carries the behaviour that course lists share: opening a course, and the three buttons and
 * pop-up menu of a course row. cellForRowAtIndexPath attaches the course to the buttons; a tap
 * goes through remember(), which stores that course in _clickedCourse, and the menu and category
 * steps work from it. Actions that change a course on the server end in beginRefresh() on success
 * and showError() on failure. recommendCourse and addCategoryFromSheet keep their own copy of the
 * course, since another tap can replace _clickedCourse while they wait.
 */
#include "courses/CourseBaseViewController.h"

#include "courses/AddCategoryViewController.h"
#include "courses/CourseCell.h"

#include "framework/ProgressHUDSimple.h"
#include "framework/QRCodeView.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQObjectButton.h"
#include "shell/ShareHelper.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSArrayJsonObject.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "sys/Format.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "vendor/Analytics.h"

using namespace NSDictionaryJsonObject;

CourseBaseViewController::CourseBaseViewController(QObject *parent)
    : ZQListDataViewController(parent)
{ }

CourseBaseViewController::~CourseBaseViewController()
{
    // The sheet's close handler holds a QPointer to this screen, so it can still run once the
    // screen is gone.
    if (_categorySheet)
        _categorySheet->hiddenAnimate();
    // The card lives on the main window, not on this screen.
    if (_QRView) {
        _QRView->removeFromSuperview();
        _QRView->deleteLater();
    }
}

qint64 CourseBaseViewController::recommendMaxCount()
{
    const qint64 limit
        = sys::Value(vendor::Analytics::shared().onlineConfigValue(kMaxCountKey)).toInt();
    // A setting of 0 or below can't serve as a limit: with 0, `count >= limit` in recommendCourse
    // would hold even for an empty list and refuse every course.
    return limit > 0 ? limit : kDefaultMaxCount;
}

qint64 CourseBaseViewController::courseTypeOf(const sys::Value &course)
{
    // A course without a type counts as a class course (2), so it opens by its "url" and its left
    // button opens nothing.
    return integerValueForKey(course, QStringLiteral("courseType"), 2);
}

void CourseBaseViewController::viewDidAppear(bool animated)
{
    ZQListDataViewController::viewDidAppear(animated);
    // viewCourseDetail lowers this flag to skip one refresh. It is raised only after the base has
    // handled the appearance, so the skip holds for that return and not for later ones.
    setNeedRefresh(true);
}

ui::TableViewCell *CourseBaseViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ZQListDataViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<CourseCell *>(cell);
    const sys::ArrayPtr items = listData()->list();
    // Rows that aren't course cells, or lie beyond the loaded courses, come back as the base made
    // them. With 20 courses only rows 0 to 19 are wired; row 20 would ask for a course that isn't
    // there.
    if (!row || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= items->count())
        return cell;
    const sys::Value course(NSArrayJsonObject::dictionaryValueAtIndex(sys::Value(items), ip.row));
    ZQObjectButton *buttons[3] = {row->leftButton(), row->midButton(), row->rightButton()};
    const ZQObjectButton::TapAction actions[3] = {
        [this](ZQObjectButton *sender) { leftButtonAction(sender); },
        [this](ZQObjectButton *sender) { midButtonAction(sender); },
        [this](ZQObjectButton *sender) { rightButtonAction(sender); },
    };
    for (int i = 0; i < 3; ++i) {
        // Set on every pass, since a reused row may still hold the course of its former position.
        // The button carries the course itself, so a tap doesn't depend on the row number.
        buttons[i]->setObject(course);
        buttons[i]->setTapAction(this, actions[i]);
    }
    row->leftButton()->setTag(ip.row);
    row->setCellInfo(course);
    return cell;
}

void CourseBaseViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ZQListDataViewController::didSelectRowAtIndexPath(table, ip);
    if (listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= listData()->list()->count())
        return;
    viewCourseDetail(sys::Value(
        NSArrayJsonObject::dictionaryValueAtIndex(sys::Value(listData()->list()), ip.row)));
}

void CourseBaseViewController::pushWebPage(const QString &url)
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void CourseBaseViewController::viewCourseDetail(const sys::Value &course)
{
    // Coming back from the course's page keeps the list as it is.
    setNeedRefresh(false);
    // A course of another type has no page of its own: the page opens without an address and
    // closes itself.
    const qint64 type = courseTypeOf(course);
    QString url;
    if (type == 2)
        url = stringValueForKey(course, QStringLiteral("url"), QString(""));
    else if (type == 4)
        url = stringValueForKey(course, QStringLiteral("editUrl"), QString(""));
    pushWebPage(url);
}

void CourseBaseViewController::remember(ZQObjectButton *sender)
{
    // Each button handler calls this first: the later steps, among them the menu choice and the
    // category sheet, read _clickedCourse and not the button, whose row may show another course by
    // then.
    _theClickedButton = sender;
    _clickedCourse = ZQObjectButton::valueObject(sender);
}

void CourseBaseViewController::leftButtonAction(ZQObjectButton *sender)
{
    remember(sender);
    // Class courses list their students elsewhere.
    if (courseTypeOf(_clickedCourse) == 2)
        return;
    pushWebPage(stringValueForKey(_clickedCourse, QStringLiteral("courseStudents"), QString("")));
}

void CourseBaseViewController::midButtonAction(ZQObjectButton *sender)
{
    remember(sender);
    ui::Window *window = ViewControllerManager::defaultManager()->mainWindow();
    if (!window)
        return;
    auto *card = new QRCodeView(ui::Screen::bounds());
    card->setTitle(stringValueForKey(_clickedCourse, QStringLiteral("name"), QString("")));
    card->setUrl(stringValueForKey(_clickedCourse, QStringLiteral("url"), QString("")));
    card->setAvatarUrl(stringValueForKey(_clickedCourse, QStringLiteral("photo"), QString("")));
    card->setBottomTip(kQRTip);
    card->setAlpha(0);
    window->addSubview(card);
    // Kept because the card is a subview of the main window and not of this screen's view; the
    // destructor needs the pointer to take it down.
    _QRView = card;
    QPointer<QRCodeView> fading(card);
    ui::animate(card, kQRFadeSeconds, [fading] {
        if (fading)
            fading->setAlpha(1);
    });
}

void CourseBaseViewController::rightButtonAction(ZQObjectButton *sender)
{
    remember(sender);
    ui::Window *window = ui::Application::shared().keyWindow();
    if (!sender || !window)
        return;
    // The anchor: the button's centre line, a little above the row's action bar.
    ui::View *rowView = sender->superview() ? sender->superview()->superview() : nullptr;
    // The position is worked out in the view two levels above the button, or one level if there is
    // no second. Only x comes from the button, while y is kMenuAnchorY in that view: a button 100
    // wide with its left edge at 200 gives x = 250. The point is then converted to window
    // coordinates.
    if (!rowView)
        rowView = sender->superview();
    const ui::Point inButtonRow
        = sender->convertPointTo(ui::Point(sender->bounds().width() / 2, 0), rowView);
    const ui::Point anchor
        = rowView->convertPointTo(ui::Point(inButtonRow.x(), kMenuAnchorY), window);
    const bool recommended = boolValueForKey(_clickedCourse, QStringLiteral("recommend"), false);
    // The order of these titles must match RecommendRow, ShareRow and CategoryRow, since
    // didSelectedRowAtIndex gets only the index. The first title follows the same "recommend" flag
    // that decides the action there.
    auto *menu = new PopMenuView(anchor,
        {recommended ? kCancelRecommendTitle : kRecommendTitle, kShareTitle, kCategoryTitle},
        {QString(""), QString("")});
    menu->setDelegate(this);
    menu->showinView(window);
    _popMenu = menu;
}

void CourseBaseViewController::didSelectedRowAtIndex(qint64 index)
{
    switch (index) {
    case RecommendRow:
        if (boolValueForKey(_clickedCourse, QStringLiteral("recommend"), false))
            cancelRecommendCourse();
        else
            recommendCourse();
        break;
    case ShareRow:
        shareCourse();
        break;
    case CategoryRow:
        selectCategory();
        break;
    default:
        break;
    }
}

void CourseBaseViewController::showError(const sys::Error &error)
{
    ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
}

void CourseBaseViewController::recommendCourse()
{
    // Copied because two requests follow one another, and a tap on another course in between would
    // otherwise get that one recommended.
    const sys::Value course = _clickedCourse;
    if (integerValueForKey(course, QStringLiteral("recommendId"), 0) > 0)
        return;
    // Counted here from a separate list; the server keeps the same limit for two devices
    // that recommend at once.
    const qint64 limit = recommendMaxCount();
    APIInstitutionWrapper::getRecommendListSuccess(
        [this, course, limit](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::ArrayPtr list = arrayValueForKey(data, QStringLiteral("list"));
            // An answer without a list counts as 0. With a limit of, say, 8, a count of 7 lets the
            // add request go out and a count of 8 shows the hint instead.
            const qint64 count = list ? list->count() : 0;
            if (count >= limit) {
                UIViewControllerHUD::showHint(
                    this, sys::format(kLimitHintFormat, limit), kHintYOffset);
                return;
            }
            APIInstitutionWrapper::addRecommendCourseWithCourseIds(
                stringValueForKey(course, QStringLiteral("id"), QStringLiteral("0")),
                stringValueForKey(course, QStringLiteral("courseType"), QStringLiteral("0")),
                [this](const HTTPRequestPtr &, const sys::Value &) { beginRefresh(); },
                [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); },
                this);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

void CourseBaseViewController::cancelRecommendCourse()
{
    const qint64 recommendId = integerValueForKey(_clickedCourse, QStringLiteral("recommendId"), 0);
    // Deletion goes by the id of the recommendation, not of the course; without a positive one
    // there is nothing to name and no request is sent.
    if (recommendId <= 0)
        return;
    APIInstitutionWrapper::delRecommendCourseWithRecommendId(
        sys::format(QStringLiteral("%ld"), recommendId),
        [this](const HTTPRequestPtr &, const sys::Value &) { beginRefresh(); },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

void CourseBaseViewController::shareCourse()
{
    APIInstitutionWrapper::getShareInfoByCourseId(
        stringValueForKey(_clickedCourse, QStringLiteral("id"), QString("")),
        stringValueForKey(_clickedCourse, QStringLiteral("courseType"), QString("")),
        [](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::Value friendShare = data[ShareHelper::kWeixinFriendKey];
            ShareHelper::shareWithContent(friendShare[ShareHelper::kContentKey],
                stringValueForKey(friendShare, ShareHelper::kTitleKey, QString("")),
                stringValueForKey(friendShare, ShareHelper::kUrlKey, QString("")),
                stringValueForKey(friendShare, ShareHelper::kPicKey, QString("")), data);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}

void CourseBaseViewController::selectCategory()
{
    ui::TableView *table = tableView();
    if (!table || _categorySheet)
        return;
    // The picker starts at the course's current category.
    if (!_vcSelCategory) {
        auto *picker = new SelCategoryViewController(
            sys::Value(sys::Dictionary::create({
                {"id",
                    stringValueForKey(
                        _clickedCourse, QStringLiteral("groupId"), QStringLiteral("0"))},
                {"name",
                    stringValueForKey(_clickedCourse, QStringLiteral("groupName"), QString(""))},
            })),
            this);
        picker->setConfirmAction(
            [this](const sys::Value &category) { categorySelected(category); });
        picker->setCancelAction([this] { closeCategorySheet(); });
        picker->setAddCategoryAction([this] { addCategoryFromSheet(); });
        _vcSelCategory = picker;
    }
    const ui::Rect frame = table->frame();
    _vcSelCategory->view()->setFrame(frame);
    QPointer<CourseBaseViewController> self(this);
    _categorySheet = CustomActionSheet::showAnimationWithActionView(
        _vcSelCategory->view(), qint64(frame.height()), [self](qint64, bool) {
            // Whichever way the sheet closes, the picker goes with it.
            if (self && self->_vcSelCategory) {
                // The picker is dropped so that the next opening builds one for the course clicked
                // then. It is deleteLater and not delete, because the closing can start inside one
                // of the picker's own actions, which would still be running.
                self->_vcSelCategory->deleteLater();
                self->_vcSelCategory = nullptr;
            }
        });
}

void CourseBaseViewController::closeCategorySheet()
{
    if (_categorySheet)
        _categorySheet->hiddenAnimate();
}

void CourseBaseViewController::categorySelected(const sys::Value &category)
{
    // The sheet closes in both cases; a category that is nothing ends the method there and leaves
    // the course where it was.
    closeCategorySheet();
    if (category.isNothing())
        return;
    relateCourse(sys::format(QStringLiteral("%ld"),
                     integerValueForKey(_clickedCourse, QStringLiteral("id"), 0)),
        stringValueForKey(category, QStringLiteral("id"), QString("")),
        stringValueForKey(_clickedCourse, QStringLiteral("courseType"), QString("")));
}

void CourseBaseViewController::addCategoryFromSheet()
{
    closeCategorySheet();
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The new page may stay open for long, so the course is copied and the screen is held by a
    // QPointer: a save after the screen is gone relates nothing.
    const sys::Value course = _clickedCourse;
    auto *add = new AddCategoryViewController();
    QPointer<CourseBaseViewController> self(this);
    add->setSaveSuccessAction([self, course](const sys::Value &created) {
        if (!self)
            return;
        // A category just created gives its id under "groupId", one from the picker under "id";
        // both ways meet in relateCourse.
        self->relateCourse(
            sys::format(QStringLiteral("%ld"), integerValueForKey(course, QStringLiteral("id"), 0)),
            stringValueForKey(created, QStringLiteral("groupId"), QString("")),
            stringValueForKey(course, QStringLiteral("courseType"), QString("")));
    });
    nav->pushViewController(add, true);
}

// The last step of both category paths. On success the list is fetched again, so the row's
// category comes from the server and isn't patched here.
void CourseBaseViewController::relateCourse(
    const QString &courseId, const QString &categoryId, const QString &courseType)
{
    APIInstitutionWrapper::relateCourses(
        courseId, categoryId, courseType,
        [this](const HTTPRequestPtr &, const sys::Value &) { beginRefresh(); },
        [this](const HTTPRequestPtr &, const sys::Error &error) { showError(error); }, this);
}
