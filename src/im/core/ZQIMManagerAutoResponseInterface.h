// The IM facade's automatic replies as the message settings reach them: the owner's reply list
// with its on/off setting. The IM service implements it and installs a provider of its shared
// facade; until then there is none.
#pragma once

#include "sys/Error.h"

#include <functional>
#include <memory>

class AutoResponseList;
class QObject;

class ZQIMManagerAutoResponseInterface {
public:
    using Provider = std::function<ZQIMManagerAutoResponseInterface *()>;
    using ListSuccess = std::function<void(const std::shared_ptr<AutoResponseList> &list)>;
    using Failure = std::function<void(const sys::Error &error)>;

    virtual ~ZQIMManagerAutoResponseInterface();

    // Exactly one of the blocks runs, on the main thread, unless `context` is gone by then.
    virtual void getAllAutoResponseWithSuccess(
        ListSuccess success, Failure failure, QObject *context)
        = 0;

    // The facade, through the installed provider; null while none is installed.
    static ZQIMManagerAutoResponseInterface *shareInstance();
    static void setProvider(Provider provider);
};
