/*
 * Fills the common list frame with groups: the reader fetches them through the IM facade, and a
 * tap opens the group chat by contact id. A contact change reported by the facade starts the same
 * read again.
 */
#include "contacts/MyGroupsViewController.h"

#include "contacts/ContactListSearchHelper.h"
#include "contacts/ContactListTableViewCell.h"

#include "api/ZQContactInfoProtocol.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"

#include "ui/Label.h"

MyGroupsViewController::MyGroupsViewController(QObject *parent)
    : MyContactsViewController(kTitle, kEmptyText, parent)
{ }

void MyGroupsViewController::viewDidLoad()
{
    // Registered before the base call, which starts the first read, so a change reported while
    // that read runs leads to another one.
    ContactListHelper::imManager()->addContactChangedDelegate(this);
    MyContactsViewController::viewDidLoad();
}

void MyGroupsViewController::didMyContactsChanged()
{
    reloadMyGroups();
}

std::function<QList<sys::Value>()> MyGroupsViewController::listReader() const
{
    // The facade is fetched here and captured by value, so the worker never touches this screen.
    ZQIMManager *facade = ContactListHelper::imManager();
    return [facade] { return ContactListHelper::groupContacts(facade->getMyGroups()); };
}

void MyGroupsViewController::showRow(
    ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact)
{
    ContactListHelper::showAvatar(cell->photoImageView(), contact, kAvatarPlaceholder);
    cell->nameLabel()->setTextColor(ui::Color::black());
    cell->nameLabel()->setText(contact.getContactName());
}

void MyGroupsViewController::openChat(const ZQContactInfoProtocol &contact)
{
    ViewControllerManager::defaultManager()->showGroupChatViewWithChatId(
        contact.getContactId(), navigationController());
}
