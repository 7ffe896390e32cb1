/*
 * Lets the user pick one IM group to receive a coupon. viewDidLoad takes the account's groups,
 * buckets them under head titles and sorts those titles; from then on a section number is a
 * position in the title list, and the table callbacks find a row through its title. Tapping a row
 * changes the single choice and redraws the marks, and the confirm button reads that choice to
 * raise the send sheet. A tap on a search result leaves the choice alone and opens that group's
 * chat instead.
 */
#include "contacts/SelGroupViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/SelContactListSearchHelper.h"

#include "api/ZQContactInfoProtocol.h"
#include "framework/ContactsCell.h"
#include "framework/UIImageViewAliyun.h"
#include "framework/UIViewControllerHUD.h"
#include "im/service/ZQIMManager.h"
#include "kit/ZQSearchDisplayController.h"
#include "shell/ViewControllerManager.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

SelGroupViewController::SelGroupViewController(QObject *parent) : SearchBaseViewController(parent)
{ }

// The table holds this controller as data source and delegate, so both are cleared in case the
// table outlives it. The table and the sheet are weak pointers, which read null if either is
// already gone.
SelGroupViewController::~SelGroupViewController()
{
    if (_indexTableView) {
        _indexTableView->setDataSource(nullptr);
        _indexTableView->setDelegate(nullptr);
    }
    if (_sendView)
        _sendView->deleteLater();
}

void SelGroupViewController::viewDidLoad()
{
    SearchBaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    // The three steps build on one another: groups, then buckets by title, then the sorted titles
    // that number the sections. They run before the table is made, so its first question already
    // finds complete data.
    _groupList = ContactListHelper::groupContacts(ContactListHelper::imManager()->getMyGroups());
    _groupHeadDic = ContactListHelper::headDic(_groupList);
    _titles = ContactListHelper::sortedTitles(_groupHeadDic->keys());

    _indexTableView = SelContactListHelper::makePickerTable(this, this, this);
    // Decided once, because the group list is filled only here.
    if (_groupList.isEmpty()) {
        auto *empty = new ui::Label(ui::Rect());
        empty->setText(kEmptyText);
        empty->setTextAlignment(ui::TextAlignment::Center);
        empty->setFont(ui::Font::system(15));
        empty->setTextColor(ui::Color::rgb(0x9D, 0x9E, 0x9E));
        _indexTableView->setBackgroundView(empty);
    }
    setRightString([this](QObject *) { onSendCouponAction(); }, kConfirmTitle);
    _helper = new SelContactListSearchHelper(nullptr, this);
    _helper->setSelectedCallback([this](const sys::Value &item) { openSearchResult(item); });
    setSearchHelper(_helper);
    _indexTableView->reloadData();
}

qint64 SelGroupViewController::groupIdOf(const sys::Value &group) const
{
    // -1 stands for a value that holds no contact, the empty choice included. Callers must
    // therefore rule out -1 before they compare two ids.
    const auto contact = ContactListHelper::contactOf(group);
    return contact ? contact->getContactId() : -1;
}

QList<sys::Value> SelGroupViewController::searchListWithStr(const QString &text)
{
    // The base's result is dropped; the hits come from this screen's groups alone.
    SearchBaseViewController::searchListWithStr(text);
    return ContactListHelper::searchContacts({&_groupList}, text);
}

void SelGroupViewController::openSearchResult(const sys::Value &item)
{
    // The search is closed before the chat opens, and it closes even when the item holds no
    // contact and no chat follows.
    if (ZQSearchDisplayController *controller = searchController())
        controller->setActive(false, false);
    if (const auto contact = ContactListHelper::contactOf(item))
        ViewControllerManager::defaultManager()->showGroupChatViewWithChatId(
            contact->getContactId(), navigationController());
}

void SelGroupViewController::onSendCouponAction()
{
    // With nothing chosen there is no contact, so the user gets a hint and no sheet is raised.
    const auto group = ContactListHelper::contactOf(_selectGroup);
    if (!group) {
        UIViewControllerHUD::showHint(this, kNoChoiceHint, SelContactListHelper::kHintOffset);
        return;
    }
    // The earlier sheet goes in and the returned one takes its place, so this screen tracks one
    // sheet at a time. The recipient list holds just the chosen group.
    _sendView = SelContactListHelper::showSendSheet(this, _sendView,
        SelContactListHelper::faceValue(_money, _dicCouponInfo), group->getContactName(),
        _couponUrl, {group});
}

int SelGroupViewController::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_titles.size());
}

int SelGroupViewController::numberOfRowsInSection(ui::TableView *table, int section)
{
    if (table != _indexTableView)
        return 0;
    // value() gives an empty title for a section out of range, where operator[] would be invalid.
    return int(ContactListHelper::entriesUnder(_groupHeadDic, _titles.value(section)).size());
}

ui::TableViewCell *SelGroupViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = qobject_cast<ContactsCell *>(
        table->dequeueReusableCell(SelContactListHelper::kCellIdentifier, indexPath));
    // With titles A and C, section 1 row 0 is the first entry under C. didSelectRowAtIndexPath
    // must use the same lookup, or a tap would choose another group than the one drawn.
    const sys::Value group
        = ContactListHelper::entriesUnder(_groupHeadDic, _titles.value(indexPath.section))
              .value(indexPath.row);
    const auto contact = ContactListHelper::contactOf(group);
    cell->setObject(group);
    if (contact) {
        UIImageViewAliyun::setAliyunImageWithURL(cell->photoImageView(),
            contact->getContactAvatar(), ui::Image::named(kGroupPlaceholder),
            ui::Size(ContactsCell::kPhotoSide, ContactsCell::kPhotoSide));
        cell->nameLbl()->setText(contact->getContactName());
    }
    // The contact test comes first, so a row without a contact is drawn unchosen and its id is not
    // asked for.
    const bool chosen = contact && groupIdOf(_selectGroup) == contact->getContactId();
    cell->selectImageView()->setImage(ui::Image::named(
        chosen ? SimpleSelectCell::kSelectedImage : SimpleSelectCell::kSelectImage));
    return cell;
}

QStringList SelGroupViewController::sectionIndexTitlesForTableView(ui::TableView *)
{
    return _titles;
}

int SelGroupViewController::sectionForSectionIndexTitle(ui::TableView *, const QString &, int index)
{
    // The index letters are the section titles themselves, so position and section number are
    // equal.
    return index;
}

double SelGroupViewController::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double SelGroupViewController::heightForHeaderInSection(ui::TableView *, int)
{
    return 0;
}

double SelGroupViewController::heightForFooterInSection(ui::TableView *, int)
{
    return 0;
}

void SelGroupViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const sys::Value group
        = ContactListHelper::entriesUnder(_groupHeadDic, _titles.value(indexPath.section))
              .value(indexPath.row);
    const qint64 id = groupIdOf(group);
    // Without this stop, a row with id -1 would equal the -1 of an empty choice in the next line.
    if (id < 0)
        return;
    // With group 7 chosen, tapping 7 again clears the choice, while tapping 9 replaces it.
    _selectGroup = groupIdOf(_selectGroup) == id ? sys::Value() : group;
    // Every visible mark follows the one choice, the row chosen before included.
    table->reloadData();
}
