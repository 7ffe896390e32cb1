/*
 * Holds what the indexed contact lists share and serves the table of search results. Users and
 * groups are wrapped as contact elements, filed under their initials by headDic and read back one
 * title at a time by entriesUnder, while searchContacts works on the flat lists. contactOf leads
 * from an element back to its contact, and the search and the result rows depend on it.
 * ContactListSearchHelper draws whatever searchList() holds and passes the picked element,
 * unchanged, to the selected callback.
 */
#include "contacts/ContactListSearchHelper.h"

#include "contacts/ContactListTableViewCell.h"

#include "api/NSArrayHeadDic.h"
#include "api/ZQContactInfoProtocol.h"
#include "chat/core/GroupContactInfo.h"
#include "chat/core/UserContactInfo.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIImageViewcache.h"
#include "framework/UIImageutils.h"
#include "im/core/Group.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "kit/SearchBaseViewController.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

// One process-wide override, created at first use. Being a QPointer, it turns null when the
// manager it names is destroyed, and imManager() then falls back to the shared instance.
QPointer<ZQIMManager> &contactsIMManager()
{
    static QPointer<ZQIMManager> manager;
    return manager;
}

}  // namespace

ContactListHelper::ContactListHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(tableView, parent)
{ }

double ContactListHelper::heightForHeaderInSection(ui::TableView *, int section)
{
    if (section == 0)
        return 45;
    return section == 1 ? 30 : 1;
}

ui::View *ContactListHelper::viewForHeaderInSection(ui::TableView *, int)
{
    return _searchHeaderView;
}

ZQIMManager *ContactListHelper::imManager()
{
    if (ZQIMManager *manager = contactsIMManager())
        return manager;
    return ZQIMManager::shareInstance();
}

// Null takes the override away again.
void ContactListHelper::setIMManager(ZQIMManager *manager)
{
    contactsIMManager() = manager;
}

// Ranks picture names 0, "#" 2 and the rest 1, and collates within rank 1 alone. For example "#",
// "B", "ic_search.png", "A" becomes "ic_search.png", "A", "B", "#". Any title containing "png"
// counts as a picture name.
QStringList ContactListHelper::sortedTitles(QStringList titles)
{
    QCollator collator{QLocale()};
    const QString other = QStringLiteral("#");
    const auto rank = [&other](const QString &title) {
        if (title.contains(QLatin1String("png")))
            return 0;
        return title == other ? 2 : 1;
    };
    std::stable_sort(
        titles.begin(), titles.end(), [&collator, &rank](const QString &a, const QString &b) {
            const int ra = rank(a);
            const int rb = rank(b);
            if (ra != rb)
                return ra < rb;
            // Two titles of rank 0 or of rank 2 compare as equal, as a valid ordering needs; the
            // stable sort then keeps them in the order given.
            return ra == 1 && collator.compare(a, b) < 0;
        });
    return titles;
}

std::shared_ptr<ZQContactInfoProtocol> ContactListHelper::contactOf(const sys::Value &element)
{
    return std::dynamic_pointer_cast<ZQContactInfoProtocol>(element.object());
}

// Returns the elements themselves, not copies of the contacts' names, so a result can be opened
// later. "LI" finds "Alice", since both sides are lowered first. An element present in two lists
// is found twice.
QList<sys::Value> ContactListHelper::searchContacts(
    const QList<const QList<sys::Value> *> &lists, const QString &text)
{
    QList<sys::Value> found;
    // Without this an empty text would match each named contact, because any string contains the
    // empty one.
    if (text.isEmpty())
        return found;
    const QString needle = text.toLower();
    for (const QList<sys::Value> *list : lists) {
        for (const sys::Value &element : *list) {
            const auto contact = contactOf(element);
            const QString name = contact ? contact->getContactName().toLower() : QString();
            // Elements that are no contact have an empty name here and drop out together with
            // nameless ones.
            if (!name.isEmpty() && name.contains(needle))
                found.append(element);
        }
    }
    return found;
}

void ContactListHelper::showAvatar(
    ui::ImageView *view, const ZQContactInfoProtocol &contact, const QString &placeholder)
{
    // The size is read from the frame now, so the view needs its frame before this call.
    UIImageViewAliyun::setAliyunImageWithURL(
        view, contact.getContactAvatar(), ui::Image::named(placeholder), view->frame().size());
}

void ContactListHelper::showUserRow(
    ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact)
{
    // Status 0 alone means offline; any other value is drawn as online.
    const bool offline = contact.getContactOnlineStatus() == 0;
    cell->nameLabel()->setTextColor(ui::Color::black());
    ui::ImageView *photo = cell->photoImageView();
    // The callback may run after this method has returned, so it captures the offline flag by
    // value and not the contact reference. It greys the picture as the status was at the call, and
    // does nothing when no image came or the view is gone.
    UIImageViewcache::setCacheImageWithURL(photo, contact.getContactAvatar(),
        ui::Image::named(kAvatarPlaceholder), photo->frame().size(),
        [offline](const ui::Image &image, const sys::Error &, sys::ImageSource, const QUrl &,
            ui::ImageView *view) {
            if (offline && view && !image.isNull())
                view->setImage(UIImageutils::grayImage(image));
        });
    cell->nameLabel()->setText(contact.getContactName());
    cell->nameLabel()->setTextColor(
        offline ? UIColorQMConstant::zq_gray_400() : ui::Color::black());
}

QList<sys::Value> ContactListHelper::userContacts(
    const std::optional<std::vector<std::shared_ptr<User>>> &users)
{
    QList<sys::Value> list;
    // The conditional makes a temporary vector, which the range-for keeps alive for the whole
    // loop. Null users are skipped, so the result can be shorter than the input.
    for (const auto &user : users ? *users : std::vector<std::shared_ptr<User>>()) {
        if (user)
            list.append(sys::Value(sys::ObjectPtr(UserContactInfo::contact(user))));
    }
    return list;
}

QList<sys::Value> ContactListHelper::groupContacts(
    const std::optional<std::vector<std::shared_ptr<Group>>> &groups)
{
    QList<sys::Value> list;
    for (const auto &group : groups ? *groups : std::vector<std::shared_ptr<Group>>()) {
        if (group)
            list.append(sys::Value(sys::ObjectPtr(GroupContactInfo::contact(group))));
    }
    return list;
}

sys::DictionaryPtr ContactListHelper::headDic(const QList<sys::Value> &list)
{
    // Copied into a fresh array, so the caller's list is not touched by the filing.
    const sys::ArrayPtr array = sys::Array::create();
    for (const sys::Value &element : list)
        array->append(element);
    return NSArrayHeadDic::contactsHeadDic(array);
}

QList<sys::Value> ContactListHelper::entriesUnder(
    const sys::DictionaryPtr &headDic, const QString &title)
{
    QList<sys::Value> entries;
    // A null dictionary, or a title with no array under it, gives an empty list, so callers can
    // count and index the result without a check of their own.
    const sys::ArrayPtr list = headDic ? headDic->value(title).array() : nullptr;
    for (const sys::Value &element : list ? list->items() : sys::ElementView<sys::Value>())
        entries.append(element);
    return entries;
}

ui::TableView *ContactListHelper::makeIndexTable(SearchBaseViewController *screen,
    ui::TableViewDataSource *dataSource, ui::TableViewDelegate *delegate)
{
    ui::View *root = screen->view();
    auto *table = new ui::TableView(root->bounds(), ui::TableView::Style::Plain, root);
    table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
    // Needed by ContactListViewController, which dequeues this identifier by index path and uses
    // the cell without a null check.
    table->registerClass<ContactListTableViewCell>(ContactListTableViewCell::kReuseIdentifier);
    table->setTableFooterView(new ui::View(ui::Rect()));
    table->setTableHeaderView(screen->searchHeaderView());
    table->setSectionHeaderHeight(0);
    table->setBackgroundColor(ui::Color::clear());
    table->setBackgroundView(nullptr);
    table->setSectionIndexBackgroundColor(ui::Color::clear());
    table->setSectionIndexColor(ui::Color::rgb(0x6D, 0x6D, 0x6D));
    // ContactListViewController passes itself for both and sets them back to null in its
    // destructor.
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    screen->setTableView(table);
    return table;
}

int ContactListSearchHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return int(searchList().size());
}

ui::TableViewCell *ContactListSearchHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // A row past the end of the results, or an element that is no contact, gets a plain default
    // cell, so the table receives a cell in either case.
    const auto contact
        = ip.row < searchList().size() ? contactOf(searchList().at(ip.row)) : nullptr;
    if (!contact) {
        ui::TableViewCell *cell
            = table->dequeueReusableCellWithIdentifier(QStringLiteral("default"));
        return cell
            ? cell
            : new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("default"));
    }
    auto *cell = qobject_cast<ContactListTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(ContactListTableViewCell::kReuseIdentifier));
    // Reached when the table has no such cell to reuse, or has one of another class under the
    // identifier.
    if (!cell)
        cell = new ContactListTableViewCell;
    // Search results do not go through showUserRow, so offline contacts are not greyed here.
    showAvatar(cell->photoImageView(), *contact);
    cell->nameLabel()->setText(contact->getContactName());
    return cell;
}

double ContactListSearchHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return 1;
}

// Replaces the base's answer, so the search header view is not handed to the results table as
// well.
ui::View *ContactListSearchHelper::viewForHeaderInSection(ui::TableView *, int)
{
    return new ui::View(ui::Rect());
}

void ContactListSearchHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // Checked after the deselection, so the highlight goes away even when there is nothing to
    // open.
    if (ip.row >= searchList().size())
        return;
    // The callback is copied into a local, so it stays valid through the call even if it sets
    // another one.
    if (const SelectedCallback callback = selectedCallback())
        callback(searchList().at(ip.row));
}
