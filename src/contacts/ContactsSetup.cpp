#include "contacts/ContactsSetup.h"

void ContactsSetup::install()
{
    // Screens of this layer add one registration line each; the group kit has no screen of
    // its own to open by name.
}
