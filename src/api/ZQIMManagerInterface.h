// The IM facade as the API layer reaches it: the two operations the app API's remark-name call
// needs. The IM service implements it and installs a provider of its shared facade.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;
class User;

class ZQIMManagerInterface {
public:
    // (remark name, code: 0 for success, the server's message)
    using RemarkCallback
        = std::function<void(const QString &remarkName, qint64 code, const QString &message)>;
    using Provider = std::function<ZQIMManagerInterface *()>;

    virtual ~ZQIMManagerInterface();

    // The user of the pair (built-in users, the owner, else a stored or newly fetched one);
    // null only when no user object can be had.
    virtual std::shared_ptr<User> getUser(qint64 userId, qint64 role) = 0;
    // Only while signed in to an active IM service; otherwise nothing happens and there is no
    // callback. The callback is dropped once `context` is destroyed.
    virtual void setRemarkName(const QString &remarkName, const std::shared_ptr<User> &user,
        QObject *context, RemarkCallback callback)
        = 0;

    // The facade, through the installed provider; null while none is installed.
    static ZQIMManagerInterface *shareInstance();
    static void setProvider(Provider provider);
};
