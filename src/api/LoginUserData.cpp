/*
 * Keeps the given name and password; the calling code starts out null.
 */
#include "api/LoginUserData.h"

LoginUserData::LoginUserData(QObject *parent) : ZQData(parent) { }

LoginUserData::LoginUserData(const QString &userName, const QString &pwd, QObject *parent)
    : ZQData(parent), _userName(userName), _pwd(pwd)
{ }
