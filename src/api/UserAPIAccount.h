// The signed-in account as the request queue sees it: its token, host and key for signing,
// and its sign-out for the queue's code 900006.
#pragma once

#include "api/APIAccount.h"

#include <QPointer>

class ZQUserAccount;

class UserAPIAccount final : public APIAccount {
public:
    explicit UserAPIAccount(ZQUserAccount *account);

    QString authToken() const override;
    QString hostUrl() const override;
    QString appKey() const override;
    bool isLogin() const override;
    bool isMasterLogin() const override;
    void logoutWithOperation(qint64 ope) override;

    ZQUserAccount *account() const { return _account.data(); }

private:
    // The account owns this object; the guard covers a queue that still holds it afterwards.
    QPointer<ZQUserAccount> _account;
};
