/*
 * Runs the shell's start-up services first and then the installer of each feature in a fixed
 * order, keeping no state of its own; main calls it once, after the QApplication exists and before
 * it creates the AppDelegate.
 */
#include "app/AppSetup.h"

#include "chat/ChatSetup.h"
#include "contacts/ContactsSetup.h"
#include "courses/CoursesSetup.h"
#include "home/HomeSetup.h"
#include "institution/InstitutionSetup.h"
#include "leads/LeadsSetup.h"
#include "pay/adapter/PayAdapterSetup.h"
#include "pay/screens/PayScreensSetup.h"
#include "shell/AppDelegate.h"
#include "signup/SignUpSetup.h"
#include "wallet/WalletSetup.h"

void AppSetup::install()
{
    AppDelegate::installStartupServices();
    ChatSetup::install();
    LeadsSetup::install();
    ContactsSetup::install();
    InstitutionSetup::install();
    CoursesSetup::install();
    PayAdapterSetup::install();
    PayScreensSetup::install();
    SignUpSetup::install();
    WalletSetup::install();
    HomeSetup::install();
}
