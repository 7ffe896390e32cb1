/*
 * Sets the shared recommendation list up for teachers and adds what is particular to them: armed
 * row buttons, a tap that opens a teacher's web page, and the way to the picker. The constructor
 * hands the base class its texts and the API functions for removing and ordering. The picker is
 * given the rows already recommended, and its handler brings control back to reloadAfterAdd()
 * after a successful add.
 */
#include "institution/RecommendTeacherViewController.h"

#include "api/ModelManager.h"
#include "institution/RecommendTeacherCell.h"
#include "institution/SelectTeacherViewController.h"
#include "institution/TeacherRecommendList.h"

#include "framework/ZQClassRegistry.h"
#include "framework/ZQObjectButton.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

RecommendTeacherViewController::RecommendTeacherViewController(QObject *parent)
    : RecommendListViewController(
        Setup{.addTitle = QStringLiteral("添加推荐老师"),
            .emptyText = QStringLiteral("您还没有推荐老师至机构主页，马上推荐吧！~"),
            .emptyButtonTitle = QStringLiteral("推荐老师"),
            .emptyButtonImage = kAddImage,
            .removalKey = kIdKey,
            .removal = &APIInstitutionWrapper::delRecommendTeacherWithTeacherIds,
            .removingText = QString(),
            .order = &APIInstitutionWrapper::sortRecommendTeacherWithTeacherIds,
            .maxCount = &TeacherRecommendList::recommendMaxCount,
            .savesEachMove = true},
        parent)
{
    // If either name is missing, both are registered; a later screen finds them present and skips
    // this.
    if (!ZQClassRegistry::hasListData(kListClassName)
        || !ZQClassRegistry::hasCell(RecommendTeacherCell::kNibName))
        registerClasses();
}

void RecommendTeacherViewController::registerClasses()
{
    ZQClassRegistry::registerListData(kListClassName, [] { return new TeacherRecommendList(); });
    ZQClassRegistry::registerCell<RecommendTeacherCell>(RecommendTeacherCell::kNibName);
}

void RecommendTeacherViewController::openTeacherPage(ui::ViewController *from, const QString &url)
{
    // The stack is looked up before the page is made, so a null screen or one outside a stack
    // creates nothing.
    ui::NavigationController *nav = from ? from->navigationController() : nullptr;
    if (!nav)
        return;
    auto *page = new WebPageViewController();
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

void RecommendTeacherViewController::viewDidLoad()
{
    RecommendListViewController::viewDidLoad();
    setTitle(kTitle);
    tableView()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
}

ui::TableViewCell::SelectionStyle RecommendTeacherViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

ui::TableViewCell *RecommendTeacherViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = RecommendListViewController::cellForRowAtIndexPath(table, ip);
    // Buttons are armed at each request for a cell, because a reused one would still be tied to
    // its former row. A cell of another type passes through unarmed.
    if (auto *row = qobject_cast<RecommendTeacherCell *>(cell))
        armRow(ip, row->leftButton(), row->midButton(), row->rightButton());
    return cell;
}

void RecommendTeacherViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Comes before the nil check, so the highlight goes away even when the row has no data.
    table->deselectRowAtIndexPath(ip, true);
    const sys::Value row = rowAt(ip);
    if (row.isNil())
        return;
    const QString key = ModelManager::defaultManager().teacherCourseInfoModel()->isInWhiteList
        ? kTeacherUrlKey
        : kHomeUrlKey;
    openTeacherPage(this, row[key].toString(QString("")));
}

void RecommendTeacherViewController::recommendTeacher()
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *picker = new SelectTeacherViewController(recommendedRows(kUserIdKey));
    // The handler can run after this screen has been destroyed, so it holds a guarded pointer
    // instead of this.
    QPointer<RecommendTeacherViewController> screen(this);
    picker->setAddedHandler([screen] {
        if (screen)
            screen->reloadAfterAdd();
    });
    nav->pushViewController(picker, true);
}

void RecommendTeacherViewController::reloadAfterAdd()
{
    if (appearance() != Appearance::Appeared)
        return;  // its next appearance loads the list anyway
    // A refresh already under way may carry the list from before the add; it is cancelled so that
    // the new request supplies the rows.
    listData()->cancelOperation(kZQDataOpeRefresh);
    refresh();
}
