// The start-up class's crash-reporter part: tells the crash reporter who is signed in. The
// reporter's "auth_token" value never carries the token; it says only whether there is one.
#pragma once

#include <QString>

class ThirdLibLoadManager {
public:
    // "auth_token" of a signed-out account, and of a signed-in one (the user number is already
    // the identifier, so the token itself would add nothing but a leak).
    static inline const QString kSignedOutAuthToken = QStringLiteral("000");
    static inline const QString kSignedInAuthToken = QStringLiteral("signed-in");

    // The main account's user number ("0" signed out) as identifier and "userNumber", and
    // crashReporterAuthToken (or "000") as "auth_token".
    static void setCrashReporterUserInfo();
    // kSignedInAuthToken while the main account holds a token; a null text otherwise.
    static QString crashReporterAuthToken();
};
