/*
 * Tests two helpers that reach the device, with fakes in place of the platform. The location
 * helper is fed places or failures through a fake service and must answer its latest caller once,
 * with the module's own error codes. The call manager must show an alert first and open a tel
 * address only after the confirming button; the fixture installs an alert that records itself, so
 * the test can press buttons by hand. Opened addresses and log lines are then read back to show
 * what happened.
 */
#include "pay/core/PayCoreTestSupport.h"

#include "pay/core/ZQPLocationHelper.h"
#include "pay/core/ZQPSystemInvokeManager.h"
#include "support/TestSupport.h"
#include "sys/UrlOpener.h"
#include "vendor/testing/Fakes.h"

#include <optional>

namespace {

using paytest::PayCoreTest;

// The arguments of one callback run; the number of readings collected is therefore the number of
// answers.
struct Reading {
    vendor::Coordinate coordinate;
    std::optional<ZQPError> error;
};

// A stand-in for the platform's alert: it records what it was made with and whether it shows.
class RecordingAlert final : public AlertView {
public:
    QString title, message, cancel;
    QStringList others;
    int shown = 0;

    Style alertViewStyle() const override { return Style::Default; }
    QString textFieldTextAtIndex(qint64) const override { return QString(); }
    // Counts instead of showing anything, so a second show() of the same alert would be noticed.
    void show() override { ++shown; }
};

// Replaces the process-wide alert factory for the length of a test.
class SystemInvokeTest : public PayCoreTest {
protected:
    void SetUp() override
    {
        PayCoreTest::SetUp();
        // The factory captures `this`, so it must not outlive the fixture; TearDown takes it away
        // again.
        ZQPSystemInvokeManager::setAlertFactory(
            [this](const QString &title, const QString &message, const QString &cancel,
                const QStringList &others) {
                auto alert = std::make_shared<RecordingAlert>();
                alert->title = title;
                alert->message = message;
                alert->cancel = cancel;
                alert->others = others;
                // Keeps a share of the alert so that the test can inspect it and press its buttons
                // after call() has returned.
                _alerts.push_back(alert);
                return alert;
            });
    }
    void TearDown() override
    {
        // Removed before the base fixture is torn down, while everything the lambda refers to
        // still exists.
        ZQPSystemInvokeManager::setAlertFactory(nullptr);
        PayCoreTest::TearDown();
    }

    // Counts only addresses handed to an external app, which is where a dialled number goes.
    static QList<QUrl> dialled()
    {
        return sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::ExternalApp);
    }

    std::vector<std::shared_ptr<RecordingAlert>> _alerts;
};

// The number an address dials, read back from it.
QString numberOf(const QUrl &url)
{
    QByteArray encoded = url.toEncoded();
    encoded.remove(0, encoded.startsWith("tel://") ? 6 : 4);
    // Undoes percent encoding, so a '#' sent as %23 compares equal to the one typed.
    return QUrl::fromPercentEncoding(encoded);
}

}  // namespace

TEST_F(PayCoreTest, LocationHelperAnswersOnceWithTheFirstPlaceOrTheFailure)
{
    ZQPLocationHelper helper;
    std::vector<Reading> readings;
    const auto record = [&readings](const vendor::Coordinate &c, const std::optional<ZQPError> &e) {
        readings.push_back({c, e});
    };

    // Two places are on offer, but only the first may be reported.
    _location->setLocations({vendor::Coordinate{31.2, 121.5}, vendor::Coordinate{1, 2}});
    helper.getNowLocationCooWithCallback(record);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !readings.empty(); }));
    // The wait ends with the first answer; running the events once more gives a second one the
    // chance to appear before the count is checked.
    testsupport::processEvents();
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].coordinate, (vendor::Coordinate{31.2, 121.5}));
    EXPECT_FALSE(readings[0].error);
    EXPECT_FALSE(_location->isUpdating());
    EXPECT_TRUE(helper.locationManager());  // kept for the next reading

    // How platform failures translate: a denied permission and an unknown location get different
    // module codes and texts. The fake's "platform text" must not show through.
    const struct {
        vendor::LocationService::ErrorCode code;
        qint64 moduleCode;
        const char *reason;
    } failures[] = {
        {vendor::LocationService::Denied, 1003010001, "访问被拒绝"},
        {vendor::LocationService::LocationUnknown, 1003010000, "获取位置信息失败"},
    };
    for (const auto &f : failures) {
        readings.clear();
        _location->setLocations({});
        _location->setFailure(
            sys::Error(vendor::LocationService::kErrorDomain, f.code, "platform text"));
        helper.getNowLocationCooWithCallback(record);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !readings.empty(); }));
        ASSERT_TRUE(readings[0].error);
        EXPECT_EQ(readings[0].error->code(), f.moduleCode);
        EXPECT_EQ(readings[0].error->reason(), f.reason);
        EXPECT_EQ(readings[0].error->domain(), "ZQPaySDK");
        // A failure still passes a coordinate, and it is zero, so callers have to look at the
        // error first.
        EXPECT_EQ(readings[0].coordinate, (vendor::Coordinate{0, 0}));
        EXPECT_FALSE(helper.locationManager());  // dropped after a failure
    }

    // A later request replaces the callback, and a callback whose context is gone is dropped.
    readings.clear();
    // Replaces the failure left by the last loop round, so that a place can be delivered again.
    _location->setFailure(sys::Error());
    _location->setLocations({vendor::Coordinate{5, 6}});
    int replaced = 0;
    helper.getNowLocationCooWithCallback(
        [&replaced](const vendor::Coordinate &, const std::optional<ZQPError> &) { ++replaced; });
    {
        // Destroyed at the end of this block, before events are processed, so the pending callback
        // has lost its context by the time the place arrives.
        QObject context;
        helper.getNowLocationCooWithCallback(record, &context);
    }
    // Waits for the callback to be released, as no answer will come that could be waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !helper.hasCallback(); }));
    EXPECT_EQ(replaced, 0);
    EXPECT_TRUE(readings.empty());
}

TEST_F(SystemInvokeTest, ConfirmsThenDialsOnlyADiallingString)
{
    ZQPSystemInvokeManager::call("400-826-3677");
    ASSERT_EQ(_alerts.size(), 1u);
    const RecordingAlert &alert = *_alerts[0];
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "拨打 400-826-3677");
    EXPECT_EQ(alert.cancel, "取消");
    EXPECT_EQ(alert.others, QStringList{"拨打"});
    EXPECT_EQ(alert.shown, 1);
    // Button 0 is the cancel button and must open nothing; button 1, the first of `others`, dials.
    _alerts[0]->alertView(*_alerts[0], 0);
    EXPECT_TRUE(dialled().isEmpty());
    _alerts[0]->alertView(*_alerts[0], 1);
    ASSERT_EQ(dialled().size(), 1);
    EXPECT_EQ(dialled()[0].toEncoded(), "tel://400-826-3677");

    const QStringList numbers{"4008263677", "+86 138 0013 8000", "10086,1#", "(010)8888*1;2"};
    for (const QString &number : numbers) {
        const QUrl url = ZQPSystemInvokeManager::telUrl(number);
        EXPECT_EQ(url.scheme(), "tel") << number.toStdString();
        EXPECT_EQ(numberOf(url), number) << url.toEncoded().constData();
        // A '#' or '?' left unencoded would split the address into fragment or query and shorten
        // the number dialled.
        EXPECT_TRUE(url.query().isEmpty() && url.fragment().isEmpty());
    }

    const qsizetype alertsBefore = qsizetype(_alerts.size());
    // Each string has something a dialling string may not contain: letters, '?', '/', '@', a line
    // break, or full-width digits that merely look like ordinary ones.
    for (const char *refused : {"javascript:alert(1)", "10086?x=1", "123/456", "110@evil.com",
             "13800138000\n", "１３８"}) {
        ZQPSystemInvokeManager::call(refused);
        EXPECT_TRUE(ZQPSystemInvokeManager::telUrl(refused).isEmpty()) << refused;
    }
    // An empty number is refused with a message of its own, so it is not among the six counted
    // below.
    ZQPSystemInvokeManager::call("");
    EXPECT_EQ(qsizetype(_alerts.size()), alertsBefore);
    EXPECT_EQ(dialled().size(), 1);
    const QStringList log = payLog();
    EXPECT_EQ(log.count("错误电话号码不合法，未拨打"), 6);
    EXPECT_EQ(log.last(), "错误电话不能为空");

    // Without the platform's alert nothing is dialled.
    ZQPSystemInvokeManager::setAlertFactory(nullptr);
    ZQPSystemInvokeManager::call("10086");
    EXPECT_EQ(payLog().last(), "错误没有可用的提示框，未拨打");
    // Still the single number confirmed at the start of the test.
    EXPECT_EQ(dialled().size(), 1);
}
