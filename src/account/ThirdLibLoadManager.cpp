#include "account/ThirdLibLoadManager.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "vendor/CrashReporter.h"

QString ThirdLibLoadManager::crashReporterAuthToken()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || account->authToken().isEmpty())
        return QString();
    return kSignedInAuthToken;
}

void ThirdLibLoadManager::setCrashReporterUserInfo()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    const QString userNumber = QString::number(account ? account->personId() : 0);
    vendor::CrashReporter &reporter = vendor::CrashReporter::shared();
    reporter.setUserIdentifier(userNumber);
    reporter.setUserValue(userNumber, QStringLiteral("userNumber"));
    const QString token = crashReporterAuthToken();
    reporter.setUserValue(
        token.isNull() ? kSignedOutAuthToken : token, QStringLiteral("auth_token"));
}
