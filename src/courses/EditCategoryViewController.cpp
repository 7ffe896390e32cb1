/*
 * Shows the categories as rows that can be deleted, renamed and reordered. The rows come from a
 * CourseCategoryList, and cellForRowAtIndexPath() ties each row's buttons to its category, so the
 * tap handlers take their data from the button that was tapped. Deleting asks first, then sends a
 * request and removes the row after the reply. Moves change only the list held here until
 * finishAction() sends the ids in their current order. Since every appearance reloads the list,
 * renaming first goes through askBeforeDroppingOrder().
 */
#include "courses/EditCategoryViewController.h"

#include "courses/CourseCategoryList.h"
#include "courses/EditCategoryCell.h"
#include "courses/EditCategoryNameViewController.h"

#include "common/UIAlertViewBlock.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/SystemAlertView.h"
#include "framework/TableRowEdits.h"
#include "framework/UIViewControllerHUD.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQObjectButton.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

// The one place that reads a category's id, so the delete button, the search for the deleted row
// and the saved order compare and send the same string.
QString editCategoryId(const sys::Value &category)
{
    return NSDictionaryJsonObject::stringValueForKey(category, QStringLiteral("id"), QString(""));
}

}  // namespace

EditCategoryViewController::EditCategoryViewController(QObject *parent)
    : ReorderableListViewController(parent)
{
    // Lets the screen work when CoursesSetup has not registered these classes. The tests keep an
    // entry that is already there from being registered a second time.
    if (!ZQClassRegistry::hasListData(CourseCategoryList::kClassName))
        ZQClassRegistry::registerListData(
            CourseCategoryList::kClassName, [] { return new CourseCategoryList(); });
    if (!ZQClassRegistry::hasCell(EditCategoryCell::kClassName))
        ZQClassRegistry::registerCell<EditCategoryCell>(EditCategoryCell::kClassName);
}

QString EditCategoryViewController::listDataClassName() const
{
    return CourseCategoryList::kClassName;
}

void EditCategoryViewController::viewDidLoad()
{
    ReorderableListViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    // EditCategoryCell draws its own bottom line, so the table's separators would double it.
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
}

void EditCategoryViewController::viewDidAppear(bool animated)
{
    ReorderableListViewController::viewDidAppear(animated);
    // The list has no pull-down control ("no_push_refresh"), so the base never starts a load:
    // it loads on every appearance here, which also shows a rename on the return.
    refresh();
}

ui::TableViewCell::SelectionStyle EditCategoryViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::None;
}

double EditCategoryViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return kHeaderHeight;
}

ui::View *EditCategoryViewController::viewForHeaderInSection(ui::TableView *table, int)
{
    // The captions are placed with EditCategoryCell's own functions, which keeps them above the
    // buttons. For a width of 375 they start at 22, 115, 274 and 321. A null table counts as width
    // 0, which puts the two right-hand captions at negative positions.
    const double width = table ? table->bounds().width() : 0;
    auto *header = new ui::View(ui::Rect(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    const auto caption = [header](const QString &text, double x, double w) {
        auto *label = new ui::Label(ui::Rect(x, 0, w, kHeaderHeight), header);
        label->setText(text);
        label->setFont(ui::Font::system(EditCategoryCell::kCaptionFontSize));
        label->setTextColor(ui::Color::rgb(102, 102, 102));
        label->setTextAlignment(ui::TextAlignment::Center);
    };
    using C = EditCategoryCell;
    caption(kDelCaption, C::delCaptionX(), C::kWideCaption);
    caption(kEditCaption, C::editCaptionX(), C::kWideCaption);
    caption(kUpCaption, C::upCaptionX(width), C::kNarrowCaption);
    caption(kDownCaption, C::downCaptionX(width), C::kNarrowCaption);
    return header;
}

ui::TableViewCell *EditCategoryViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    ui::TableViewCell *cell = ReorderableListViewController::cellForRowAtIndexPath(table, ip);
    auto *row = qobject_cast<EditCategoryCell *>(cell);
    const sys::ArrayPtr list = listData()->list();
    const qint64 count = list->count();
    // The base class may return a cell of another type, or the list may not be in its has-items
    // state. Such a cell goes back as it came, and the range test keeps list->at() within the rows
    // that exist.
    if (!row || listData()->status() != ZQListData::kStatusHasItems || ip.row < 0
        || ip.row >= count)
        return cell;
    const sys::Value category = list->at(ip.row);
    // With a single category, row 0 is both first and last, so both move buttons are disabled.
    // With three, row 0 can only move down, row 1 both ways and row 2 only up.
    const bool first = ip.row == 0;
    const bool last = ip.row == count - 1;
    // The stored types matter: delAction() casts back to QString and editAction() to sys::Value,
    // and each returns without doing anything on another type. Change the type here and in the
    // handler together.
    row->delButton()->setObject(editCategoryId(category));
    row->editButton()->setObject(category);
    row->moveUpButton()->setEnabled(!first);
    row->moveDownButton()->setEnabled(!last);
    TableRowEdits::showMoveButtons(row->moveUpButton(), row->moveDownButton(), first, last);
    ZQObjectButton *buttons[4]
        = {row->delButton(), row->editButton(), row->moveUpButton(), row->moveDownButton()};
    const ZQObjectButton::TapAction actions[4] = {
        [this](ZQObjectButton *sender) { delAction(sender); },
        [this](ZQObjectButton *sender) { editAction(sender); },
        [this](ZQObjectButton *sender) { moveUpAction(sender); },
        [this](ZQObjectButton *sender) { moveDownAction(sender); },
    };
    for (int i = 0; i < 4; ++i) {
        // Set on each pass, because a reused cell may have served another row before; a tag left
        // over from that row would point at the wrong category.
        buttons[i]->setTag(ip.row);
        buttons[i]->setTapAction(this, actions[i]);
    }
    return cell;
}

void EditCategoryViewController::delAction(ZQObjectButton *sender)
{
    if (!sender)
        return;
    // `object` is a local copy that has to outlive `id`, which points into it. The id is then
    // copied to a string of its own, since the alert is answered after this method has returned.
    const std::any object = sender->object();
    const auto *id = std::any_cast<QString>(&object);
    if (!id)
        return;
    const QString categoryId = *id;
    auto alert = std::make_shared<SystemAlertView>(
        kDelAlertTitle, QString(), kCancelTitle, QStringList{kDelTitle});
    // The screen can be gone by the time the alert is answered; the QPointer is then null and
    // nothing is deleted. Index 1 is kDelTitle, the only title after the cancel button.
    QPointer<EditCategoryViewController> screen(this);
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        *alert, [screen, categoryId](qint64 buttonIndex) {
            if (screen && buttonIndex == 1)
                screen->deleteCategory(categoryId);
        });
}

void EditCategoryViewController::deleteCategory(const QString &categoryId)
{
    // The row stays until the server has confirmed, so a failed delete leaves the list as it was.
    // It is found by id and not by a remembered index, because moves made while the request runs
    // can shift the rows. The last callback sets the empty status, with which finishAction()
    // leaves without sending an order.
    APIInstitutionWrapper::delCourseCategoryWithId(
        categoryId,
        [this, categoryId](const HTTPRequestPtr &, const sys::Value &) {
            TableRowEdits::removeRow(
                tableView(), listData()->list(),
                [&categoryId](const sys::Value &row) { return editCategoryId(row) == categoryId; },
                [this] { listData()->setStatus(ZQListData::kStatusEmpty); });
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}

void EditCategoryViewController::editAction(ZQObjectButton *sender)
{
    ui::NavigationController *nav = navigationController();
    if (!sender || !nav)
        return;
    const std::any object = sender->object();
    const auto *category = std::any_cast<sys::Value>(&object);
    if (!category)
        return;
    // The list reloads when the rename returns, which drops moves not sent with "完成".
    QPointer<EditCategoryViewController> self(this);
    // The category is copied into the lambda because `category` points into a local object. The
    // lambda may run later, so it checks the screen and looks up the navigation controller afresh;
    // if either is gone, no rename screen is opened.
    askBeforeDroppingOrder([self, info = *category] {
        ui::NavigationController *stack = self ? self->navigationController() : nullptr;
        if (stack)
            stack->pushViewController(
                EditCategoryNameViewController::initWithCategoryInfo(info), true);
    });
}

// Reads the list as it stands after any moves: rows with the ids 7, 3 and 9 give "7,3,9". Moving
// the last row up once gives "7,9,3".
QString EditCategoryViewController::orderedIds()
{
    QStringList ids;
    for (const sys::Value &category : listData()->list()->items())
        ids << editCategoryId(category);
    return ids.join(QLatin1Char(','));
}

void EditCategoryViewController::finishAction()
{
    ui::NavigationController *nav = navigationController();
    // With no rows there is no order to save, so the screen just closes. Otherwise the whole order
    // is sent, even if nothing was moved.
    if (listData()->status() != ZQListData::kStatusHasItems || listData()->list()->count() == 0) {
        if (nav)
            nav->popViewController(true);
        return;
    }
    APIInstitutionWrapper::sortCategoryWithIds(
        orderedIds(),
        [this](const HTTPRequestPtr &, const sys::Value &) {
            UIViewControllerHUD::showHint(this, kSavedHint, kHintYOffset);
            // The screen closes only after the order has been accepted. On an error it stays open
            // with the moved rows still in place, so the order can be sent again.
            if (ui::NavigationController *stack = navigationController())
                stack->popViewController(true);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
