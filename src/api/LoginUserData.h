// The sign-in form's data handed from the login screen to the account manager.
#pragma once

#include "api/ZQData.h"

class LoginUserData : public ZQData {
    Q_OBJECT
public:
    explicit LoginUserData(QObject *parent = nullptr);
    // initWithUserName:pwd:
    LoginUserData(const QString &userName, const QString &pwd, QObject *parent = nullptr);

    const QString &userName() const { return _userName; }
    const QString &pwd() const { return _pwd; }
    void setPwd(const QString &pwd) { _pwd = pwd; }
    // The calling code as shown beside the mobile number, e.g. "+86".
    const QString &countyCode() const { return _countyCode; }
    void setCountyCode(const QString &code) { _countyCode = code; }

    QString getCacheKey() const override { return QStringLiteral("LoginUserData"); }

private:
    QString _userName;
    QString _pwd;
    QString _countyCode;
};
