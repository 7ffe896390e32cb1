#include "api/APISetup.h"

#include "api/APIAccount.h"
#include "api/APITask.h"
#include "api/Common.h"
#include "api/CustomURLCache.h"
#include "api/ZQPerson.h"
#include "api/ZQUserAccount.h"

namespace APISetup {

void install()
{
    // Common is asked on every call rather than captured: it is made on first use and a test
    // reset makes a new one.
    APIAccountSource::setAccountProvider([]() -> std::shared_ptr<APIAccount> {
        ZQUserAccount *account = Common::shareInstance()->curAccount();
        return account ? account->apiAccount() : nullptr;
    });
    APIAccountSource::setCommonValuesProvider([] {
        const Common *common = Common::shareInstance();
        return APICommonValues{common->app_version(), common->api_version(), common->system_name(),
            common->system_version(), common->device_uuid(), common->app_channel()};
    });
    ZQPerson::setRequestTaskMaker([](const QString &url, const sys::DictionaryPtr &postBody) {
        return TaskItemPtr(APITask::initWithAPI(url, postBody));
    });
    // The app's answers live in its own cache, which the sign-outs empty and the upload
    // client's offline mode reads.
    if (!CustomURLCache::sharedURLCache())
        CustomURLCache::setSharedURLCache(CustomURLCache::standardURLCache());
}

void uninstall()
{
    APIAccountSource::setAccountProvider(nullptr);
    APIAccountSource::setCommonValuesProvider(nullptr);
    ZQPerson::setRequestTaskMaker(nullptr);
    if (CustomURLCache::sharedURLCache() == CustomURLCache::standardURLCache())
        CustomURLCache::setSharedURLCache(nullptr);
}

}  // namespace APISetup
