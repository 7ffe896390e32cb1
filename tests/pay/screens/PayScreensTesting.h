// Shared fixture of the payment module's screen tests: a key window on a virtual clock, the
// default module look, and a screen that takes a back block.
#pragma once

#include "pay/core/ZQPLog.h"
#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"

#include "sys/LogSink.h"
#include "sys/Logger.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QStringList>

#include <mutex>

#include <gtest/gtest.h>

class PayBackScreen final : public ZQPBaseViewController, public ZQPViewControllerBackProtocol {
public:
    explicit PayBackScreen(const QString &name = QString()) { setObjectName(name); }
    BackCallback zqp_backCallback() const override { return _callback; }
    void setZqp_backCallback(BackCallback callback) override { _callback = std::move(callback); }
    void refreshAction() override { ++refreshes; }
    int refreshes = 0;

private:
    BackCallback _callback;
};

// The lines the payment module logs (its own logger only), once the logger has written them.
class PayLogLines : public sys::LogSink {
public:
    void write(const sys::LogMessage &message) override
    {
        if (message.logger != QLatin1String(ZQPLog::kLoggerName))
            return;
        std::lock_guard lock(_mutex);
        _lines << message.text;
    }
    QStringList lines()
    {
        sys::Logger::shared().flush();
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    std::mutex _mutex;
    QStringList _lines;
};

class PayScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQPUIApperance::resetShareInstanceForTesting();
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        settle();
        ZQPUIApperance::resetShareInstanceForTesting();
    }
    static void settle()
    {
        ui::test::advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
};
