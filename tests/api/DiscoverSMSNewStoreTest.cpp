// The SMS centre's visited flag: absent on a fresh install, set for good once written, and
// kept by the device's defaults across a restart (not by the store's instance).
#include "api/ApiTestSupport.h"
#include "api/ZQDiscoverSMSNewStore.h"
#include "sys/UserDefaults.h"

namespace {

using DiscoverSMSNewStoreTest = apitest::FreshAppTest;

TEST_F(DiscoverSMSNewStoreTest, FreshInstallReadsNoThenAWriteLastsAcrossARestart)
{
    ZQDiscoverSMSNewStore *store = ZQDiscoverSMSNewStore::shareInstance();
    EXPECT_FALSE(store->isShow());
    store->setShow(true);
    EXPECT_TRUE(store->isShow());
    EXPECT_TRUE(sys::UserDefaults::standard().boolForKey(ZQDiscoverSMSNewStore::kNewKey));
    // Written again: still set.
    store->setShow(true);
    apitest::restartApp();
    EXPECT_TRUE(ZQDiscoverSMSNewStore::shareInstance()->isShow());
    // Read from the defaults every time, not from a copy of the store's.
    sys::UserDefaults::standard().setBool(false, ZQDiscoverSMSNewStore::kNewKey);
    EXPECT_FALSE(ZQDiscoverSMSNewStore::shareInstance()->isShow());
}

}  // namespace
