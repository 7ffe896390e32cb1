// Shared fixture of the payment module's screen tests: a key window on a virtual clock, the
// default module look, and a screen that takes a back block.
#pragma once

#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"

#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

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
