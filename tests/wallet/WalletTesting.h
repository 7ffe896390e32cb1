// The wallet's view models against a real local payment host serving the wallet paths over the
// platform's seeded store, with the app signed in as the seed's master and the payment module
// registered by the adapter, as the wallet screen finds it.
#pragma once

#include "server/core/Certificates.h"
#include "server/core/Store.h"
#include "server/pay/PayHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wallettest {

class WalletServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs the app in as the platform account (a live token of it) and registers the module.
    void signInAs(const platformserver::Account &account);
    platformserver::InstitutionData seedInstitution();

    QTemporaryDir _folder;
    platformserver::TlsFiles _tls;
    std::unique_ptr<platformserver::Store> _store;
    std::unique_ptr<platformserver::PayHost> _host;
    platformserver::Account _master;
};

}  // namespace wallettest
