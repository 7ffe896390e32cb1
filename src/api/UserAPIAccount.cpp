/*
 * Forwards the queue's questions and its sign-out to the account behind a guarded pointer. Once
 * that account is destroyed, or if none was given, texts come back null, both login checks answer
 * false and sign-out does nothing.
 */
#include "api/UserAPIAccount.h"

#include "api/ZQUserAccount.h"

UserAPIAccount::UserAPIAccount(ZQUserAccount *account) : _account(account) { }

QString UserAPIAccount::authToken() const
{
    return _account ? _account->authToken() : QString();
}

QString UserAPIAccount::hostUrl() const
{
    return _account ? _account->hostUrl() : QString();
}

QString UserAPIAccount::appKey() const
{
    return _account ? _account->appKey() : QString();
}

bool UserAPIAccount::isLogin() const
{
    return _account && _account->isLogin();
}

bool UserAPIAccount::isMasterLogin() const
{
    return _account && _account->isMasterLogin();
}

void UserAPIAccount::logoutWithOperation(qint64 ope)
{
    if (_account)
        _account->logoutWithOperation(ope);
}
