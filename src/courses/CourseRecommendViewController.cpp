/*
 * Adapts a generic recommendation list to courses: the constructor hands the base its texts, its
 * API calls for removal and ordering, and the limit, while the overrides here fill the cells and
 * open pages. Adding runs in steps: recommendCourse captures the rows already recommended and
 * shows the type sheet, then courseTypeSelected turns the picked row into a course type and pushes
 * the pick list with that captured selection. The refresh flag links opening a course's page with
 * the next appearance of this screen.
 */
#include "courses/CourseRecommendViewController.h"

#include "courses/CourseBaseViewController.h"
#include "courses/CourseCell.h"
#include "courses/CourseRecommendList.h"
#include "courses/SelCourseTypeViewController.h"
#include "courses/SelCourseViewController.h"

#include "framework/ZQClassRegistry.h"
#include "framework/ZQObjectButton.h"
#include "kit/CustomActionSheet.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "ui/NavigationController.h"

CourseRecommendViewController::CourseRecommendViewController(QObject *parent)
    : RecommendListViewController(
        Setup{.addTitle = kAddButtonTitle,
            .emptyText = kEmptyText,
            .emptyButtonTitle = kEmptyButtonTitle,
            .emptyButtonImage = QString(),
            // Removal names the recommendation ("recommendId") under "recommendIds"; the order
            // call uses the same key for course ids.
            .removalKey = QStringLiteral("recommendId"),
            .removal = &APIInstitutionWrapper::delRecommendCourseWithRecommendId,
            .removingText = kDeletingText,
            .order = &APIInstitutionWrapper::sortRecommendCourseWithIds,
            .maxCount = &CourseBaseViewController::recommendMaxCount,
            .savesEachMove = false},
        parent)
{
    // The factory goes under the same name listDataClassName returns; the check keeps a second
    // instance of the screen from registering it again.
    if (!ZQClassRegistry::hasListData(CourseRecommendList::kClassName))
        ZQClassRegistry::registerListData(
            CourseRecommendList::kClassName, [] { return new CourseRecommendList(); });
}

CourseRecommendViewController::~CourseRecommendViewController()
{
    // A sheet still open is dismissed along with its screen; the pointer reads null once the sheet
    // has been destroyed.
    if (_typeSheet)
        _typeSheet->hiddenAnimate();
}

qint64 CourseRecommendViewController::courseTypeOfRow(qint64 row)
{
    // Row 2 gives type 3, while row 4 or -1 gives 0, which courseTypeSelected takes as no choice.
    static const qint64 types[] = {4, 2, 3, 13};
    return row >= 0 && row < 4 ? types[row] : 0;
}

QString CourseRecommendViewController::listDataClassName() const
{
    return CourseRecommendList::kClassName;
}

void CourseRecommendViewController::viewDidLoad()
{
    RecommendListViewController::viewDidLoad();
    setTitle(kTitle);
    tableView()->registerCell(
        CourseCell::kNibName, [] { return static_cast<ui::TableViewCell *>(new CourseCell()); });
}

void CourseRecommendViewController::viewDidAppear(bool animated)
{
    // The flag is set after the base call, so a false left by didSelectRowAtIndexPath lasts
    // through this appearance and the next one starts from true again.
    RecommendListViewController::viewDidAppear(animated);
    // Only the return from a course's page skips the reload.
    setNeedRefresh(true);
}

ui::TableViewCell *CourseRecommendViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = RecommendListViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<CourseCell *>(cell);
    const sys::Value item = rowAt(ip);
    if (!row || item.isNil())
        return cell;
    row->showDelete();
    row->setCellInfo(item);
    row->leftButton()->setTitle(kRemoveTitle);
    row->midButton()->setTitle(kUpTitle);
    // With three rows, row 0 cannot move up and row 2 cannot move down (2 < 3 - 1 is false); a
    // lone row has both buttons disabled.
    row->midButton()->setEnabled(ip.row > 0);
    row->rightButton()->setTitle(kDownTitle);
    row->rightButton()->setEnabled(ip.row < listData()->list()->count() - 1);
    armRow(ip, row->leftButton(), row->midButton(), row->rightButton());
    return cell;
}

void CourseRecommendViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    RecommendListViewController::didSelectRowAtIndexPath(table, ip);
    const QString url = rowAt(ip)[QStringLiteral("url")].toString(QString(""));
    ui::NavigationController *nav = navigationController();
    // A course without a url opens nothing, and leaving here keeps the refresh flag untouched.
    if (url.isEmpty() || !nav)
        return;
    // Coming back from the course's page keeps the list (and an unsaved order) as it is.
    setNeedRefresh(false);
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void CourseRecommendViewController::recommendCourse()
{
    ui::TableView *table = tableView();
    // The sheet is placed by the table's frame, so a table is required; a sheet that is already
    // open blocks a second one.
    if (!table || _typeSheet)
        return;
    _selectedCourses = recommendedRows(kIdKey);
    // The callback may run after the screen is gone, so it holds a guarded pointer instead of a
    // bare this.
    QPointer<CourseRecommendViewController> screen(this);
    SelCourseTypeViewController::showSheet(
        this, 0, table->frame(), kTypeSheetHeight,
        [screen](qint64 index) {
            if (screen)
                screen->courseTypeSelected(index);
        },
        &_vcSelectCourseType, &_typeSheet);
}

void CourseRecommendViewController::courseTypeSelected(qint64 row)
{
    const qint64 type = courseTypeOfRow(row);
    ui::NavigationController *nav = navigationController();
    if (type == 0 || !nav)
        return;
    nav->pushViewController(
        SelCourseViewController::initWithSelectedCourseDic(_selectedCourses, type), true);
}
