// Registers the groups, contacts and teachers screens by name, so the shell, chat and the web
// page can open them without including this layer. The app calls it once before the delegate
// launches.
#pragma once

class ContactsSetup final {
public:
    ContactsSetup() = delete;
    static void install();
};
