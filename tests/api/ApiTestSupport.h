// Test helpers of the api layer: a clean slate (singletons, defaults, keychain, Documents) and
// deployment hosts pointed at a local test server.
#pragma once

#include "support/HttpTestServer.h"
#include "sys/Value.h"

#include <QString>

#include <gtest/gtest.h>

namespace apitest {

// Forgets every singleton, the defaults, the keychain and the files of Documents, as a fresh
// install would, and drops configuration overrides.
void resetAppState();
// Forgets every singleton and the in-memory defaults but keeps the files, as a restart would.
void restartApp();
// Configuration overrides that put all six hosts under `baseUrl` (no trailing slash):
// hostIApi is baseUrl + "/app".
sys::DictionaryPtr hostsAt(const QString &baseUrl);
// Installs the overrides and recomputes the hosts.
void useHosts(const QString &baseUrl);

// A fixture that starts and ends each test from a fresh install.
class FreshAppTest : public ::testing::Test {
protected:
    void SetUp() override { resetAppState(); }
    void TearDown() override { resetAppState(); }
};

// A fresh install wired as the app's start-up wires it, with every host on a local server.
class WiredAppTest : public FreshAppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    testsupport::HttpTestServer _server;
};

}  // namespace apitest
