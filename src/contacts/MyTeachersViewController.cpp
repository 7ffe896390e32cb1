/*
 * Fills the common list frame with teachers: the reader fetches them through the IM facade, rows
 * use the shared user layout, and a tap opens a single chat by contact id and role.
 */
#include "contacts/MyTeachersViewController.h"

#include "contacts/ContactListSearchHelper.h"

#include "api/ZQContactInfoProtocol.h"
#include "im/service/ZQIMManager.h"
#include "shell/ViewControllerManager.h"
#include "sys/Logger.h"

MyTeachersViewController::MyTeachersViewController(QObject *parent)
    : MyContactsViewController(kTitle, kEmptyText, parent)
{ }

std::function<QList<sys::Value>()> MyTeachersViewController::listReader() const
{
    ZQIMManager *facade = ContactListHelper::imManager();
    // Captures just the facade pointer, so the worker uses nothing of this screen.
    return [facade] { return ContactListHelper::userContacts(facade->getMyTeacherContacts()); };
}

void MyTeachersViewController::showRow(
    ContactListTableViewCell *cell, const ZQContactInfoProtocol &contact)
{
    ContactListHelper::showUserRow(cell, contact);
}

void MyTeachersViewController::openChat(const ZQContactInfoProtocol &contact)
{
    ViewControllerManager::defaultManager()->showSingleChatViewWithUserId(
        contact.getContactId(), kTeacherRole, navigationController());
}

// Reached when a tapped row is not below the section's entry count; it logs the title, count and
// row, and no chat opens.
void MyTeachersViewController::missedRow(const QString &title, qsizetype count, int row)
{
    sys::logError("app", "error:[keyStr:%@],[count:%lu],[row:%ld]", title, qint64(count), row);
}
