// The IM facade's automatic replies as the message settings and the automatic-reply screen
// reach them: the owner's reply list with its on/off setting, and the changes to both. The IM
// service implements it and installs a provider of its shared facade; until then there is none.
#pragma once

#include "sys/Error.h"

#include <QString>

#include <functional>
#include <memory>

class AutoResponseList;
class QObject;

class ZQIMManagerAutoResponseInterface {
public:
    using Provider = std::function<ZQIMManagerAutoResponseInterface *()>;
    using ListSuccess = std::function<void(const std::shared_ptr<AutoResponseList> &list)>;
    using Failure = std::function<void(const sys::Error &error)>;
    using IdSuccess = std::function<void(qint64 contentId)>;
    using Done = std::function<void()>;

    virtual ~ZQIMManagerAutoResponseInterface();

    // Exactly one of the blocks runs, on the main thread, unless `context` is gone by then.
    virtual void getAllAutoResponseWithSuccess(
        ListSuccess success, Failure failure, QObject *context)
        = 0;
    // The new text's id.
    virtual void addAutoResponseWithContent(
        const QString &content, IdSuccess success, Failure failure, QObject *context)
        = 0;
    // The reply's id, which callers may ignore.
    virtual void editAutoResponseWithContent(const QString &content, qint64 contentId,
        IdSuccess success, Failure failure, QObject *context)
        = 0;
    virtual void setEnableAutoResponseWithEnable(
        bool enable, Done success, Failure failure, QObject *context)
        = 0;
    virtual void setSelectedAutoResponseWithContentId(
        qint64 contentId, Done success, Failure failure, QObject *context)
        = 0;
    virtual void delAutoResponseWithContentId(
        qint64 contentId, Done success, Failure failure, QObject *context)
        = 0;

    // The facade, through the installed provider; null while none is installed.
    static ZQIMManagerAutoResponseInterface *shareInstance();
    static void setProvider(Provider provider);
};
