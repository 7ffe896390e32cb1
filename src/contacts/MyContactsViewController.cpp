/*
 * Runs the list from reading to tap. reloadList takes a reader from the subclass, stores its
 * result in _contacts, and updateTitles derives _headDic and _titles from that; the table
 * callbacks answer from these two. A section number is an index into _titles, whose string is the
 * key of the section's entries in _headDic. Row taps and search results both end in the subclass's
 * openChat.
 */
#include "contacts/MyContactsViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactListTableViewCell.h"

#include "api/ZQContactInfoProtocol.h"
#include "kit/ZQSearchDisplayController.h"

#include "ui/Label.h"

MyContactsViewController::MyContactsViewController(
    const QString &title, const QString &emptyText, QObject *parent)
    : SearchBaseViewController(parent), _title(title), _emptyText(emptyText)
{ }

MyContactsViewController::~MyContactsViewController()
{
    // The table may already be gone, which leaves the QPointer null. If it is still there,
    // dropping both links keeps it from calling back into a screen that is being destroyed.
    if (_indexTableView) {
        _indexTableView->setDataSource(nullptr);
        _indexTableView->setDelegate(nullptr);
    }
}

void MyContactsViewController::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    setTitle(_title);
    setBackArrow();
    _helper = new ContactListSearchHelper(nullptr, this);
    _helper->setSelectedCallback([this](const sys::Value &item) { openSearchResult(item); });
    setSearchHelper(_helper);
    _indexTableView = ContactListHelper::makeIndexTable(this, this, this);
    // Runs on the still empty _contacts, so the empty text shows until the first read delivers.
    updateTitles();
    reloadList();
}

void MyContactsViewController::reloadList()
{
    // listReader() is called here, on the caller's thread; only the function it returns goes to
    // the worker. The titles are rebuilt before reloadData because the table's callbacks read
    // them.
    ContactListHelper::readInBackground<QList<sys::Value>>(
        this, listReader(), [this](const QList<sys::Value> &list) {
            _contacts = list;
            updateTitles();
            if (_indexTableView)
                _indexTableView->reloadData();
        });
}

void MyContactsViewController::updateTitles()
{
    // Both are rebuilt together, since a title missing from the dictionary would give a section
    // without entries.
    _headDic = ContactListHelper::headDic(_contacts);
    _titles = ContactListHelper::sortedTitles(_headDic->keys());
    if (!_indexTableView)
        return;
    if (_titles.isEmpty()) {
        auto *empty = new ui::Label(_indexTableView->bounds());
        empty->setTextAlignment(ui::TextAlignment::Center);
        empty->setText(_emptyText);
        _indexTableView->setBackgroundView(empty);
    } else {
        _indexTableView->setBackgroundView(nullptr);
    }
}

QList<sys::Value> MyContactsViewController::searchListWithStr(const QString &text)
{
    SearchBaseViewController::searchListWithStr(text);
    // Searches the full list in _contacts, not the sections on display.
    return ContactListHelper::searchContacts({&_contacts}, text);
}

void MyContactsViewController::openSearchResult(const sys::Value &item)
{
    // The search is closed without animation before the chat opens.
    if (ZQSearchDisplayController *controller = searchController())
        controller->setActive(false, false);
    if (const auto contact = ContactListHelper::contactOf(item))
        openChat(*contact);
}

void MyContactsViewController::missedRow(const QString &, qsizetype, int) { }

int MyContactsViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_titles.size());
}

int MyContactsViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return int(ContactListHelper::entriesUnder(_headDic, _titles.value(section)).size());
}

ui::TableViewCell *MyContactsViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<ContactListTableViewCell *>(
        table->dequeueReusableCell(ContactListTableViewCell::kReuseIdentifier, indexPath));
    const QList<sys::Value> entries
        = ContactListHelper::entriesUnder(_headDic, _titles.value(indexPath.section));
    // value() yields a default element for a row past the end, and the cell is then returned
    // without showRow.
    if (const auto contact = ContactListHelper::contactOf(entries.value(indexPath.row)))
        showRow(cell, *contact);
    return cell;
}

QStringList MyContactsViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _titles;
}

double MyContactsViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double MyContactsViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 0;
}

double MyContactsViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

void MyContactsViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const QString title = _titles.value(indexPath.section);
    const QList<sys::Value> entries = ContactListHelper::entriesUnder(_headDic, title);
    // The check must precede at(), which requires a valid index: with 3 entries, row 3 goes to
    // missedRow and opens nothing.
    if (indexPath.row >= entries.size()) {
        missedRow(title, entries.size(), indexPath.row);
        return;
    }
    if (const auto contact = ContactListHelper::contactOf(entries.at(indexPath.row)))
        openChat(*contact);
}
