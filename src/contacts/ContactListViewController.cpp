/*
 * Runs the main contact screen: two fixed sections, then the students grouped by initial.
 * reloadContacts reads teachers, students and groups from the IM facade in the background, then
 * stores them as contact elements, rebuilds the titles and reloads the table on the main thread; a
 * contact change repeats this. Title 0 is the search icon and has no section of its own, so
 * section n from 2 on shows title n - 1, an offset the table callbacks must agree on. Teachers and
 * groups are kept for the search, which covers all three lists.
 */
#include "contacts/ContactListViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactListTableViewCell.h"
#include "contacts/MyGroupsViewController.h"
#include "contacts/MyTeachersViewController.h"

#include "api/UIColorQuillet.h"
#include "api/ZQContactInfoProtocol.h"
#include "chat/core/UserContactInfo.h"
#include "im/core/User.h"
#include "im/service/ZQIMManager.h"
#include "kit/ZQSearchDisplayController.h"
#include "shell/ViewControllerManager.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"

namespace {

const QString kSearchIcon = QStringLiteral("ic_search.png");

struct FixedRow {
    const char *image;
    const char *text;
};
// The order is tied to didSelectRowAtIndexPath, which opens the teachers for row 0 and the groups
// for the other row.
constexpr FixedRow kEntryRows[] = {{"ic_mytecher", "我的老师"}, {"ic_groups_n", "群聊"}};
// Row 0 is the system secretary and row 1 the custom waiter, as cellForRowAtIndexPath asks for
// them.
constexpr const char *kPersonImages[] = {"ic_news_radio_small_n", "ic_cservice_n"};

// The header of a letter section: its title on the index's grey.
class ContactLetterHeader final : public ui::TableViewHeaderFooterView {
public:
    explicit ContactLetterHeader(const QString &identifier)
        : ui::TableViewHeaderFooterView(identifier)
    {
        const ui::Color ground = ui::Color::rgb(247, 247, 250);
        setBackgroundColor(ground);
        contentView()->setBackgroundColor(ground);
        _label = new ui::Label(
            ui::Rect(15, 0, 200, ContactListViewController::kLetterHeaderHeight), contentView());
        _label->setFont(ui::Font::system(14));
        _label->setTextColor(UIColorQuillet::zq_colorWithARGB(0x6D6D6D));
    }
    ui::Label *label() const { return _label; }

private:
    ui::Label *_label = nullptr;
};

}  // namespace

// Carries the facade's raw answers from the background read to the main thread; an empty optional
// ends up as an empty list.
struct ContactListViewController::Lists {
    std::optional<std::vector<std::shared_ptr<User>>> teachers;
    std::optional<std::vector<std::shared_ptr<User>>> students;
    std::optional<std::vector<std::shared_ptr<Group>>> groups;
};

ContactListViewController::ContactListViewController(QObject *parent)
    : SearchBaseViewController(parent)
{ }

ContactListViewController::~ContactListViewController()
{
    // The table holds this controller as data source and delegate. Clearing both keeps a table
    // that outlives it from calling into a destroyed object.
    if (_indexTableView) {
        _indexTableView->setDataSource(nullptr);
        _indexTableView->setDelegate(nullptr);
    }
}

void ContactListViewController::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // Fills the titles before there is a table: with no students yet they hold just the search
    // icon, which gives the two fixed sections.
    updateTitles();
    // Registered before the first read, so a change reported while that read runs starts another
    // one.
    ContactListHelper::imManager()->addContactChangedDelegate(this);
    reloadContacts();

    _indexTableView = ContactListHelper::makeIndexTable(this, this, this);
    _indexTableView->registerHeaderFooter(
        kFooterIdentifier, [] { return new ui::TableViewHeaderFooterView(kFooterIdentifier); });
    // viewForHeaderInSection casts what it dequeues under this identifier to ContactLetterHeader,
    // so the factory has to make that type.
    _indexTableView->registerHeaderFooter(
        kHeaderIdentifier, [] { return new ContactLetterHeader(kHeaderIdentifier); });
    // The controller is the helper's parent, so the callback below, which captures this, goes away
    // with it.
    _helper = new ContactListSearchHelper(nullptr, this);
    _helper->setSelectedCallback([this](const sys::Value &item) { openSearchResult(item); });
    setSearchHelper(_helper);
    _refreshHeader = ui::RefreshHeader::attach(_indexTableView, this, [this] {
        ContactListHelper::imManager()->refreshAllContacts();
        // The sync answers through didMyContactsChanged when it stored anything; the spinner
        // stops on its own whatever it does.
        sys::dispatchAfter(kRefreshSpinSeconds, this, [this] {
            if (_refreshHeader)
                _refreshHeader->endRefreshing();
        });
    });
    _indexTableView->reloadData();
}

void ContactListViewController::viewDidAppearSecondHandle()
{
    SearchBaseViewController::viewDidAppearSecondHandle();
    // Draws again from the lists already held without reading them anew; the two persons of
    // section 1 are asked from the facade as their rows are drawn.
    if (_indexTableView)
        _indexTableView->reloadData();
}

void ContactListViewController::didMyContactsChanged()
{
    reloadContacts();
}

void ContactListViewController::reloadContacts()
{
    ZQIMManager *facade = ContactListHelper::imManager();
    // The first function runs in the background and touches nothing but the facade. Members of
    // this controller are used in the second one alone, which runs on the main thread and is
    // dropped if the controller is gone.
    ContactListHelper::readInBackground<Lists>(
        this,
        [facade] {
            return Lists{facade->getMyTeacherContacts(), facade->getMyStudentContacts(),
                facade->getMyGroups()};
        },
        [this](const Lists &lists) {
            _teacherList = ContactListHelper::userContacts(lists.teachers);
            _studentList = ContactListHelper::userContacts(lists.students);
            _groupList = ContactListHelper::groupContacts(lists.groups);
            // Must follow the new student list, from which the titles are built, and precede
            // reloadData, which takes its section and row counts from them.
            updateTitles();
            if (_refreshHeader)
                _refreshHeader->endRefreshing();
            // The first read is started before viewDidLoad makes the table, hence the check.
            if (_indexTableView)
                _indexTableView->reloadData();
        });
}

void ContactListViewController::updateTitles()
{
    _headDic = ContactListHelper::headDic(_studentList);
    QStringList titles = _headDic->keys();
    // The icon has to stay at index 0, since the section arithmetic counts on it; sortedTitles
    // keeps it there by its "png" name. Keys "A", "C" and "#" give four titles and so five
    // sections.
    titles.prepend(kSearchIcon);
    _titles = ContactListHelper::sortedTitles(titles);
}

QList<sys::Value> ContactListViewController::searchListWithStr(const QString &text)
{
    // Called for what the base does with the text; its own result is not used.
    SearchBaseViewController::searchListWithStr(text);
    // Results come as students, teachers, groups. Someone who is in two of the lists appears
    // twice.
    return ContactListHelper::searchContacts({&_studentList, &_teacherList, &_groupList}, text);
}

void ContactListViewController::openSearchResult(const sys::Value &item)
{
    // The search is closed before a chat is opened, and also when the element turns out to be no
    // contact.
    if (ZQSearchDisplayController *controller = searchController())
        controller->setActive(false, false);
    const auto contact = ContactListHelper::contactOf(item);
    if (!contact)
        return;
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    // A group is opened by its chat id alone; a person also needs the contact type, passed where
    // the custom waiter's user role goes in didSelectRowAtIndexPath.
    if (contact->getContactType() == ZQContactInfoProtocol::kGroupContactType)
        manager->showGroupChatViewWithChatId(contact->getContactId(), navigationController());
    else
        manager->showSingleChatViewWithUserId(
            contact->getContactId(), contact->getContactType(), navigationController());
}

int ContactListViewController::numberOfSectionsInTableView(ui::TableView *)
{
    // The two fixed sections, then one per title after the search icon.
    return int(_titles.size()) + 1;
}

int ContactListViewController::numberOfRowsInSection(ui::TableView *table, int section)
{
    if (table != _indexTableView)
        return 0;
    // Matches the two entries of kEntryRows and of kPersonImages.
    if (section < 2)
        return 2;
    return int(ContactListHelper::entriesUnder(_headDic, _titles.value(section - 1)).size());
}

ui::TableViewCell *ContactListViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    // The cast result is used unchecked: it relies on makeIndexTable having registered this class
    // for the identifier.
    auto *cell = qobject_cast<ContactListTableViewCell *>(
        table->dequeueReusableCell(ContactListTableViewCell::kReuseIdentifier, indexPath));
    // A reused cell may still have the grey name of an offline student, and the fixed rows below
    // set no colour of their own.
    cell->nameLabel()->setTextColor(ui::Color::black());
    if (indexPath.section == 0) {
        const FixedRow &row = kEntryRows[indexPath.row % 2];
        cell->photoImageView()->setImage(ui::Image::named(QString::fromLatin1(row.image)));
        cell->nameLabel()->setText(QString::fromUtf8(row.text));
        return cell;
    }
    if (indexPath.section == 1) {
        ZQIMManager *facade = ContactListHelper::imManager();
        const std::shared_ptr<User> person
            = indexPath.row == 0 ? facade->getSystemSecretary() : facade->getCustomWaiter();
        cell->photoImageView()->setImage(
            ui::Image::named(QString::fromLatin1(kPersonImages[indexPath.row % 2])));
        // The row stays even when the facade has no such person; its name is then empty.
        cell->nameLabel()->setText(person ? UserContactInfo::getContactName(*person) : QString());
        return cell;
    }
    const QList<sys::Value> entries
        = ContactListHelper::entriesUnder(_headDic, _titles.value(indexPath.section - 1));
    // value() gives a default element for a row past the end, where at() would assert.
    const auto contact = ContactListHelper::contactOf(entries.value(indexPath.row));
    if (contact)
        ContactListHelper::showUserRow(cell, *contact);
    return cell;
}

QStringList ContactListViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _titles;
}

// With the icon, "A" and "C" as titles, a tap on "C" comes as index 2 and leads to section 3,
// whose rows are read from title 2, "C" again.
int ContactListViewController::sectionForSectionIndexTitle(
    ui::TableView *, const QString &, int index)
{
    // The search icon stands for the top; letter n names section n + 1, past the fixed two.
    return index == 0 ? 0 : index + 1;
}

double ContactListViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double ContactListViewController::heightForHeaderInSection(ui::TableView *, int section)
{
    return section < 2 ? 0 : kLetterHeaderHeight;
}

double ContactListViewController::heightForFooterInSection(ui::TableView *, int section)
{
    // Leaves a gap between the two fixed sections and nowhere else.
    return section == 0 ? kFirstFooterHeight : 0;
}

ui::View *ContactListViewController::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (section < 2)
        return nullptr;
    // Fixed sections have returned above, so the title looked up below is a letter or "#" and not
    // the search icon.
    auto *header = static_cast<ContactLetterHeader *>(
        table->dequeueReusableHeaderFooterView(kHeaderIdentifier));
    header->label()->setText(_titles.value(section - 1));
    return header;
}

void ContactListViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    ui::NavigationController *nav = navigationController();
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    if (indexPath.section == 0) {
        // Tested before a screen is created, so none is left without an owner when there is no
        // navigation controller.
        if (!nav)
            return;
        if (indexPath.row == 0)
            nav->pushViewController(new MyTeachersViewController, true);
        else
            nav->pushViewController(new MyGroupsViewController, true);
        return;
    }
    if (indexPath.section == 1) {
        // The secretary has a chat view of its own. The custom waiter is asked for again at the
        // tap, and without one the tap does nothing.
        if (indexPath.row == 0) {
            manager->showAdminChatView(nav);
        } else if (const auto waiter = ContactListHelper::imManager()->getCustomWaiter()) {
            manager->showSingleChatViewWithUserId(waiter->userId, waiter->userRole, nav);
        }
        return;
    }
    // The same lookup as in cellForRowAtIndexPath, so the tap opens the student the row shows; the
    // two must change together.
    const QList<sys::Value> entries
        = ContactListHelper::entriesUnder(_headDic, _titles.value(indexPath.section - 1));
    if (const auto contact = ContactListHelper::contactOf(entries.value(indexPath.row)))
        manager->showSingleChatViewWithUserId(
            contact->getContactId(), contact->getContactType(), nav);
}
