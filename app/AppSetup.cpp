#include "app/AppSetup.h"

#include "chat/ChatSetup.h"
#include "contacts/ContactsSetup.h"
#include "institution/InstitutionSetup.h"
#include "leads/LeadsSetup.h"
#include "signup/SignUpSetup.h"
#include "shell/AppDelegate.h"

void AppSetup::install()
{
    AppDelegate::installStartupServices();
    ChatSetup::install();
    LeadsSetup::install();
    ContactsSetup::install();
    InstitutionSetup::install();
    SignUpSetup::install();
}
