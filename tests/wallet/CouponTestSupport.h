// Test helpers of the coupon screens: a fresh app state with a signed-in account, every host on
// a local test server that answers the coupon list and creation, the online limits set per
// test, a recording chat sender, a delegate window for the hints and a navigation stack.
#pragma once

#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include "ui/Application.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class User;
class ZQContactInfoProtocol;
namespace vendor::testing {
class FakeAnalytics;
}
namespace ui {
class NavigationController;
class ViewController;
class View;
class Window;
}  // namespace ui

// A stand-in of the one-to-one chat screen (the chat screens lie above this layer), named as
// the real one, so that the list's return to the chat by class name finds it.
class SingleChatViewController final : public ui::ViewController {
    Q_OBJECT
public:
    SingleChatViewController() = default;
};

namespace coupontest {

// One card the list handed to the chat sender.
struct SentCard {
    QString url;
    qint64 money = 0;
    qint64 toId = 0;
};

class CouponFixture : public ::testing::Test {
protected:
    static inline const QString kListPath = QStringLiteral("/app/coupon/list.do");
    static inline const QString kAddPath = QStringLiteral("/app/coupon/add.do");

    CouponFixture();
    ~CouponFixture() override;
    void SetUp() override;
    void TearDown() override;

    // The master holds every permission; an employee only those listed.
    static void signIn(bool master, const QList<qint64> &auth = {});
    // The list's one page of rows (JSON objects).
    void serveCoupons(const QList<QByteArray> &rows);
    // The creation's answer: code 0 with the "data" JSON, or the error.
    void answerAdd(const QByteArray &dataJson, qint64 code = 0);
    // Every request to the path, in order.
    std::vector<testsupport::RecordedRequest> requestsTo(const QString &path) const;
    // Sets a limit; a null text leaves it out.
    void setLimit(const QString &key, const QString &value);
    // A user of a one-to-one chat as the contact a list is opened for.
    static std::shared_ptr<ZQContactInfoProtocol> studentContact(qint64 id, const QString &name);

    ui::NavigationController *show(ui::ViewController *screen);
    bool waitForRequests(const QString &path, int count);
    static void settle();
    // The texts of the overlays on the view, empty when none shows.
    static QString toastOn(ui::View *view);
    // The texts of the overlays on every window (hints, window toasts), empty when none shows.
    static QString allToasts();
    QString hintText() const { return allToasts(); }
    void screenshot(const QString &name) const;

    testsupport::HttpTestServer server;
    std::unique_ptr<ui::Window> window;
    vendor::testing::FakeAnalytics *analytics = nullptr;
    QPointer<ui::NavigationController> nav;
    std::vector<SentCard> sent;
    QObject context;

private:
    struct HintDelegate : ui::ApplicationDelegate {
        ui::Window *shown = nullptr;
        ui::Window *window() const override { return shown; }
    } _delegate;
};

}  // namespace coupontest
