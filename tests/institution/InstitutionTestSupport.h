// Test helpers of the institution views and lists: a fresh app state with a signed-in account,
// every host on a local test server, and a window to show views in and take pictures of.
#pragma once

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace ui {
class View;
class Window;
}  // namespace ui

namespace institutiontest {

// An envelope with code 0 around the data's JSON text.
QByteArray okAnswer(const QByteArray &dataJson);

class InstitutionFixture : public ::testing::Test {
protected:
    // Out of line: the window's type is only declared here.
    InstitutionFixture();
    ~InstitutionFixture() override;

    void SetUp() override;
    void TearDown() override;

    static void settle();
    // Every request the app sent has had its answer handled.
    static bool answered();
    // The text of the overlays on the view, empty when none shows.
    static QString toastOn(ui::View *view);
    // Saves the window as a PNG named `name` and fails the test when it cannot.
    void screenshot(const QString &name) const;
    // The view's own drawing at 2 pixels a point.
    static QImage pixelsOf(ui::View *view);

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    QObject context;
};

}  // namespace institutiontest
