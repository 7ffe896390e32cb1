// Test helpers of the payment module's core: a fresh install for each test, the location
// and permission fakes, and the module's log lines.
#pragma once

#include "sys/LogSink.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace vendor::testing {
class FakeLocationService;
class FakePermissions;
}  // namespace vendor::testing

namespace paytest {

// The text of every message of the payment module's logger.
class PayLogCapture : public sys::LogSink {
public:
    void write(const sys::LogMessage &message) override;
    QStringList lines() const;

private:
    mutable std::mutex _mutex;
    QStringList _lines;
};

// Forgets every singleton, the defaults, the keychain, Documents and the configuration
// overrides before and after each test, as a fresh install would; installs fake permissions
// (location not asked yet) and a fake location service.
class PayCoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the module logged so far (written through to the sink first).
    QStringList payLog() const;
    // Registers a complete module: app type 4 with `appKey`, user 10086 with role 6.
    static void registerComplete(const QString &authToken = QStringLiteral("app-token-1"),
        const QString &appKey = QStringLiteral("Pq7Lm2Xv9Rt4Kw8N"));

    vendor::testing::FakePermissions *_permissions = nullptr;
    vendor::testing::FakeLocationService *_location = nullptr;
    std::shared_ptr<PayLogCapture> _log;
};

}  // namespace paytest
