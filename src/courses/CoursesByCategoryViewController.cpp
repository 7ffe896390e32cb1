/*
 * Narrows a general course list to one category and keeps an add button fixed below it. The
 * category id given at construction is used twice: viewDidLoad sets it as the list's filter, and
 * courseTypeSelected passes it on to the picker screen. Adding goes from the button to
 * addCourseAction, which shows the type sheet, and from its callback to courseTypeSelected.
 */
#include "courses/CoursesByCategoryViewController.h"

#include "courses/CourseAllList.h"
#include "courses/SelCourseTypeViewController.h"

#include "framework/UIViewBorders.h"
#include "framework/ZQClassRegistry.h"
#include "kit/CustomActionSheet.h"
#include "shell/ViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/NavigationController.h"

#include <algorithm>

CoursesByCategoryViewController::CoursesByCategoryViewController(
    const QString &categoryId, QObject *parent)
    : CourseBaseViewController(parent), _categoryId(categoryId)
{
    // Registration happens once per class name, however many category screens are created.
    if (!ZQClassRegistry::hasListData(CourseAllList::kClassName))
        ZQClassRegistry::registerListData(
            CourseAllList::kClassName, [] { return new CourseAllList(); });
}

CoursesByCategoryViewController *CoursesByCategoryViewController::initWithCategoryId(
    const QString &categoryId)
{
    return new CoursesByCategoryViewController(categoryId);
}

QString CoursesByCategoryViewController::listDataClassName() const
{
    return CourseAllList::kClassName;
}

void CoursesByCategoryViewController::viewDidLoad()
{
    // The base call comes first because the table and list data configured below belong to the
    // base class.
    CourseBaseViewController::viewDidLoad();
    setBackArrow();
    tableView()->setBackgroundColor(ui::Color::clear());
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    if (auto *list = qobject_cast<CourseAllList *>(listData())) {
        list->setGroupId(_categoryId);
        // With "-1" for both type and status, the category is the only filter left on the list.
        list->setCourseType(QStringLiteral("-1"));
        list->setCourseStatus(QStringLiteral("-1"));
    }
    auto *button = new ui::Button(ui::Button::Type::Custom, view());
    button->setBackgroundColor(ui::Color::whiteColor());
    button->setTitle(kAddCourseTitle);
    button->setTitleColor(ui::Color::rgb(252, 126, 35));
    button->titleLabel()->setFont(ui::Font::system(16));
    button->setImage(ui::Image::named(QStringLiteral("ic_add_orange.png")));
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
    UIViewBorders::addTopBorderWithHeight(button, 0.5, ui::Color::rgb(221, 221, 221));
    button->addTarget(
        this, [this](ui::Control *) { addCourseAction(); }, ui::Control::kTouchUpInside);
    _addCourseButton = button;
}

void CoursesByCategoryViewController::viewDidLayoutSubviews()
{
    CourseBaseViewController::viewDidLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    // In a view 600 high the button starts at 555 and the table fills the 555 above it; below 45
    // the table's height stops at 0 instead of turning negative.
    if (_addCourseButton)
        _addCourseButton->setFrame(
            ui::Rect(0, bounds.height() - kAddButtonHeight, bounds.width(), kAddButtonHeight));
    if (ui::TableView *table = tableView())
        table->setFrame(
            ui::Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() - kAddButtonHeight)));
}

ui::TableViewCell::SelectionStyle CoursesByCategoryViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

double CoursesByCategoryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

void CoursesByCategoryViewController::addCourseAction()
{
    ui::TableView *table = tableView();
    if (!table)
        return;
    // The sheet's callback can outlive this screen, so it checks a guarded pointer before calling
    // back.
    QPointer<CoursesByCategoryViewController> screen(this);
    SelCourseTypeViewController::showSheet(
        this, 1, table->frame(), kTypeSheetHeight,
        [screen](qint64 index) {
            if (screen)
                screen->courseTypeSelected(index);
        },
        &_vcSelectCourseType, &_typeSheet);
}

void CoursesByCategoryViewController::courseTypeSelected(qint64 index)
{
    ui::NavigationController *nav = navigationController();
    // Other indexes end here, which lets the choice below treat anything but 0 as row 1: index 0
    // gives type 4, index 1 gives type 2.
    if (!nav || (index != 0 && index != 1))
        return;
    ViewControllerManager::ScreenArguments arguments;
    // The type is set before the options are built, since the dictionary reads it from arguments;
    // the new screen gets it both as a field and as an option.
    arguments.type = index == 0 ? 4 : 2;
    arguments.options = sys::Dictionary::create({
        {kCategoryIdOption, _categoryId},
        {kCourseTypeOption, arguments.type},
    });
    nav->pushViewController(ViewControllerManager::makeScreen(kAddCourseScreen, arguments), true);
}
