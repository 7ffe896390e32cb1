// Test helpers of the dispatched-order views and the call page: a fresh app state on the
// virtual clock with the institution API on a local test server (answering in the platform's
// envelope by the path's last part), a scripted call centre, and a window to show views in.
#pragma once

#include "leads/QMOrderInfoModel.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

#include <memory>

namespace ui {
class View;
class Window;
}  // namespace ui

namespace vendor::testing {
class FakeCallCenter;
}

namespace leadstest {

// An envelope with code 0 and `dataJson` ("{}" when empty), or with the code and message.
QByteArray okAnswer(const QByteArray &dataJson = QByteArray());
QByteArray errorAnswer(qint64 code, const QString &message);

// An order read from a JSON object text.
QMOrderInfoModelPtr orderFromJson(const QByteArray &json);

class LeadsFixture : public ::testing::Test {
protected:
    // Out of line: the window's type is only declared here.
    LeadsFixture();
    ~LeadsFixture() override;

    void SetUp() override;
    void TearDown() override;

    static void settle();
    static bool waitForRequests();
    // Requests whose path ends in `name`.
    QList<testsupport::RecordedRequest> requestsTo(const QString &name) const;
    // The text of the overlays on the view, empty when none shows.
    static QString toastOn(ui::View *view);
    // Saves the window as a PNG named `name` and fails the test when it cannot.
    void screenshot(const QString &name) const;

    std::unique_ptr<testsupport::VirtualClockScope> clock;
    testsupport::HttpTestServer server;
    // Answers by the path's last part; unlisted paths answer okAnswer().
    QHash<QString, QByteArray> answers;
    std::unique_ptr<ui::Window> window;
    vendor::testing::FakeCallCenter *callCenter = nullptr;
};

}  // namespace leadstest
