/*
 * Shows the course categories in a table above two fixed bottom buttons and keeps an empty-state
 * panel in step with the loaded data. The constructor registers the list data and the cell by
 * name, so both are known before the list is loaded. finishLoading() then adds or removes the
 * panel according to the status of listData(). The row arrows and the taps depend on that same
 * status, so the three must be changed together.
 */
#include "courses/CourseCategoryViewController.h"

#include "courses/AddCategoryViewController.h"
#include "courses/CategoryCell.h"
#include "courses/CourseCategoryDetailList.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/EditCategoryViewController.h"

#include "framework/UIViewBorders.h"
#include "framework/ZQClassRegistry.h"

#include "api/NSDictionaryJsonObject.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <algorithm>

// Registers the two classes only when the registry does not hold them yet, so opening the screen
// again leaves the earlier registration in place. listDataClassName() must return the same name
// that is registered here.
CourseCategoryViewController::CourseCategoryViewController(QObject *parent)
    : ZQListDataViewController(parent)
{
    if (!ZQClassRegistry::hasListData(CourseCategoryDetailList::kClassName))
        ZQClassRegistry::registerListData(
            CourseCategoryDetailList::kClassName, [] { return new CourseCategoryDetailList(); });
    if (!ZQClassRegistry::hasCell(CategoryCell::kClassName))
        ZQClassRegistry::registerCell<CategoryCell>(CategoryCell::kClassName);
}

QString CourseCategoryViewController::listDataClassName() const
{
    return CourseCategoryDetailList::kClassName;
}

void CourseCategoryViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    const ui::Color line = ui::Color::rgb(221, 221, 221);
    auto *add = new ui::Button(ui::Button::Type::Custom, view());
    add->setBackgroundColor(ui::Color::whiteColor());
    add->setTitle(kAddTitle);
    add->setTitleColor(ui::Color::rgb(252, 126, 35));
    add->titleLabel()->setFont(ui::Font::system(16));
    add->setImage(ui::Image::named(kAddImage));
    add->setImage(ui::Image::named(kAddImage), ui::Button::kHighlighted);
    add->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    UIViewBorders::addTopBorderWithHeight(add, 0.5, line);
    // This right edge is the divider between the two buttons, so the edit button draws only a top
    // line.
    UIViewBorders::addRightBorderWithWidth(add, 0.5, line);
    add->addTarget(
        this, [this](ui::Control *) { addCategoryAction(); }, ui::Control::kTouchUpInside);
    _addCategoryButton = add;
    auto *edit = new ui::Button(ui::Button::Type::Custom, view());
    edit->setBackgroundColor(ui::Color::whiteColor());
    edit->setTitle(kEditTitle);
    edit->setTitleColor(ui::Color::rgb(51, 51, 51));
    edit->titleLabel()->setFont(ui::Font::system(16));
    UIViewBorders::addTopBorderWithHeight(edit, 0.5, line);
    edit->addTarget(
        this, [this](ui::Control *) { editCategoryAction(); }, ui::Control::kTouchUpInside);
    _editCategoryButton = edit;
}

void CourseCategoryViewController::viewDidLayoutSubviews()
{
    ZQListDataViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // Rounded down so the divider falls on a whole point; the edit button takes the rest. A width
    // of 375 gives 187 for adding and 188 for editing, with no gap between them.
    const double half = std::floor(bounds.width() / 2);
    const double top = bounds.height() - kButtonHeight;
    if (_addCategoryButton)
        _addCategoryButton->setFrame(ui::Rect(0, top, half, kButtonHeight));
    if (_editCategoryButton)
        _editCategoryButton->setFrame(ui::Rect(half, top, bounds.width() - half, kButtonHeight));
    // The table ends where the buttons start, so they do not cover its last row; the lower limit
    // of 0 covers a view shorter than the buttons.
    if (ui::TableView *table = tableView())
        table->setFrame(ui::Rect(0, 0, bounds.width(), std::max(0.0, top)));
    if (_noDataView)
        _noDataView->setFrame(bounds);
}

void CourseCategoryViewController::viewDidAppear(bool animated)
{
    ZQListDataViewController::viewDidAppear(animated);
    // A category created, renamed, deleted or reordered elsewhere shows on every return.
    setNeedRefresh(true);
}

void CourseCategoryViewController::finishLoading()
{
    const qint32 status = listData()->status();
    // The panel goes only when items have really arrived. With any status other than this one or
    // empty, a panel that is already showing stays.
    if (status == ZQListData::kStatusHasItems && listData()->list()->count() > 0) {
        if (_noDataView) {
            _noDataView->removeFromSuperview();
            _noDataView->deleteLater();
            // deleteLater() keeps the object alive until control returns to the event loop, so the
            // QPointer would not be null yet; clearing it lets a later empty result build a new
            // panel.
            _noDataView = nullptr;
        }
        return;
    }
    // One panel at most, and only for a load that came back empty, so an error is not presented as
    // a lack of categories.
    if (_noDataView || !isViewLoaded() || status != ZQListData::kStatusEmpty)
        return;
    auto *empty = new NoDataView(view()->bounds());
    empty->textLbl()->setText(kEmptyText);
    empty->bottomButton()->setTitle(kEmptyButtonTitle);
    empty->bottomButton()->addTarget(
        this, [this](ui::Control *) { addCategoryAction(); }, ui::Control::kTouchUpInside);
    view()->addSubview(empty);
    _noDataView = empty;
}

ui::TableViewCell::SelectionStyle CourseCategoryViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

ui::TableViewCell::AccessoryType CourseCategoryViewController::cellAccessoryType(
    const ui::IndexPath &)
{
    // Rows shown in another state stand for no category, so they get no arrow;
    // didSelectRowAtIndexPath() ignores taps on them by the same test.
    return listData()->status() == ZQListData::kStatusHasItems
        ? ui::TableViewCell::AccessoryType::DisclosureIndicator
        : ui::TableViewCell::AccessoryType::None;
}

double CourseCategoryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

void CourseCategoryViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ZQListDataViewController::didSelectRowAtIndexPath(table, ip);
    const sys::ArrayPtr list = listData()->list();
    ui::NavigationController *nav = navigationController();
    // list->at() is reached only with a row inside the list: with three categories, rows 0 to 2
    // pass and row 3 returns.
    if (!nav || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= list->count())
        return;
    const sys::Value category = list->at(ip.row);
    auto *courses = CoursesByCategoryViewController::initWithCategoryId(
        NSDictionaryJsonObject::stringValueForKey(
            category, QStringLiteral("groupId"), QString("")));
    courses->setTitle(NSDictionaryJsonObject::stringValueForKey(
        category, QStringLiteral("groupName"), QString("")));
    courses->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(courses, true);
}

void CourseCategoryViewController::addCategoryAction()
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(new AddCategoryViewController(), true);
}

void CourseCategoryViewController::editCategoryAction()
{
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(new EditCategoryViewController(), true);
}
