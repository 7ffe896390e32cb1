// Prepares the signed-in app home of bench/startup_bench.sh: signs the demo owner in to the
// deployment of $ORBILO_DEPLOY_CONFIG in the app home of $ORBILO_HOME, through the account
// manager as the login screen does (account cache, token in the keychain, the answer in the
// user defaults), and ends once everything is on disk. Exit status 0 when signed in.
#include "account/UserAccountManager.h"
#include "api/APISetup.h"
#include "api/LoginUserData.h"
#include "sys/AppHome.h"
#include "sys/FileWriteQueue.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QGuiApplication::setApplicationName(QStringLiteral("Orbilo"));
    sys::AppHome::documents();
    APISetup::install();
    LoginUserData form(QStringLiteral("13800000001"), QStringLiteral("orbilo2026"));
    form.setCountyCode(QStringLiteral("+86"));
    bool signedIn = false;
    UserAccountManager::defaultManager()->loginWithAccount(
        form,
        [&signedIn](const sys::DictionaryPtr &answer, const sys::Error &error) {
            signedIn = answer && error.isNull();
            if (!signedIn)
                sys::logError("app", "the demo owner was not signed in: %@", error.message);
            QCoreApplication::quit();
        },
        &app);
    QGuiApplication::exec();
    sys::UserDefaults::standard().synchronize();
    sys::FileWriteQueue::shared().drain();
    return signedIn ? 0 : 1;
}
