// Registers the groups, contacts and teachers screens by name, so the shell, chat and the web
// page can open them without including this layer. The app calls it once before the delegate
// launches.
#pragma once

#include <QString>

class ContactsSetup final {
public:
    // The option naming the group (decimal text) for the group screens opened by name.
    static inline const QString kGroupIdOption = QStringLiteral("groupId");

    ContactsSetup() = delete;
    static void install();
};
