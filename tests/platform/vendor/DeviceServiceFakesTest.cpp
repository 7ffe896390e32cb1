// The scripted fakes of the device services: what a later test scripts, and that the installed
// fake is the service the app reaches until uninstallFakes puts the desktop one back.
#include "support/TestSupport.h"
#include "ui/Application.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vendor;
using namespace vendor::testing;

namespace {

class DeviceServiceFakesTest : public ::testing::Test {
protected:
    // Done in TearDown so that a test cut short by a failed ASSERT still leaves no fake behind for
    // the next one.
    void TearDown() override { uninstallFakes(); }
};

// Records what reaches the application delegate.
class RecordingDelegate : public ui::ApplicationDelegate {
public:
    void didRegisterForRemoteNotifications(ui::Application *, const QByteArray &token) override
    {
        tokens << token;
    }
    void didFailToRegisterForRemoteNotifications(ui::Application *, const QString &error) override
    {
        failures << error;
    }
    void didReceiveLocalNotification(ui::Application *, const sys::Value &notification) override
    {
        local << notification;
    }
    QList<QByteArray> tokens;
    QStringList failures;
    QList<sys::Value> local;
};

}  // namespace

TEST_F(DeviceServiceFakesTest, AudioSessionScriptsPermissionAndActivation)
{
    // The returned pointer is for scripting and for reading the record, while the calls under test
    // go through shared() as the app's own would.
    FakeAudioSession *session = installFakeAudioSession();
    EXPECT_EQ(&AudioSession::shared(), session);
    session->setCategory(AudioSession::kCategoryRecord);
    // A scripted failure makes setActive return false and leaves the session inactive. The attempt
    // is still recorded, which is why activations() holds one true at the end.
    session->setActivationFails(true);
    EXPECT_FALSE(AudioSession::shared().setActive(true));
    EXPECT_FALSE(AudioSession::shared().isActive());
    session->setRecordPermission(AudioSession::RecordPermission::Denied);
    QObject context;
    // An optional tells "no answer yet" from "answered no". A plain bool starting at false could
    // not show that the denial had arrived.
    std::optional<bool> granted;
    AudioSession::shared().requestRecordPermission(&context, [&granted](bool g) { granted = g; });
    ASSERT_TRUE(testsupport::waitUntil([&granted] { return granted.has_value(); }));
    EXPECT_FALSE(*granted);
    EXPECT_EQ(session->categories(), QStringList{AudioSession::kCategoryRecord});
    EXPECT_EQ(session->activations(), QList<bool>{true});
}

TEST_F(DeviceServiceFakesTest, NotificationsAnswerRegistrationAndFireOnDemand)
{
    RecordingDelegate delegate;
    // The application is given a pointer to a local object, so the delegate is set back to null at
    // the end of the test.
    ui::Application::shared().setDelegate(&delegate);
    FakeNotifications *notifications = installFakeNotifications();
    notifications->setRemoteToken(QByteArray::fromHex("0102"));
    Notifications::shared().registerForRemoteNotifications();
    EXPECT_TRUE(delegate.tokens.isEmpty()) << "the token arrives on a later turn";
    ASSERT_TRUE(testsupport::waitUntil([&delegate] { return !delegate.tokens.isEmpty(); }));
    EXPECT_EQ(delegate.tokens.first(), QByteArray::fromHex("0102"));
    // The failure takes precedence over the token set earlier: the same registration call now ends
    // in the delegate's failure list.
    notifications->setRemoteFailure(QStringLiteral("no service"));
    Notifications::shared().registerForRemoteNotifications();
    ASSERT_TRUE(testsupport::waitUntil([&delegate] { return !delegate.failures.isEmpty(); }));

    // No fire date is set, because fire() delivers by identifier without any clock. The delegate
    // has the notification as soon as the call returns, so nothing is waited for.
    LocalNotification due;
    due.alertBody = QStringLiteral("上课提醒");
    const QString id = Notifications::shared().scheduleLocalNotification(due);
    EXPECT_TRUE(notifications->fire(id));
    ASSERT_EQ(delegate.local.size(), 1);
    EXPECT_EQ(delegate.local.first()["alertBody"].toString(), QStringLiteral("上课提醒"));
    // A fired notification is used up, so its identifier is unknown the second time and fire()
    // returns false.
    EXPECT_FALSE(notifications->fire(id));
    Notifications::shared().scheduleLocalNotification(due);
    Notifications::shared().cancelAllLocalNotifications();
    EXPECT_TRUE(Notifications::shared().scheduledLocalNotifications().isEmpty());
    EXPECT_EQ(notifications->cancelAllCount(), 1);
    ui::Application::shared().setDelegate(nullptr);
}

TEST_F(DeviceServiceFakesTest, PhotoLibrarySavesLooksUpAndFailsAsScripted)
{
    FakePhotoLibrary *library = installFakePhotoLibrary();
    QObject context;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // An empty QUrl is not valid, so validity doubles as the sign that the save has been answered.
    // The address is then looked up again to show that the saved image became an asset.
    QUrl saved;
    PhotoLibrary::shared().saveImage(
        image, &context, [&saved](const QUrl &url, const sys::Error &) { saved = url; });
    ASSERT_TRUE(testsupport::waitUntil([&saved] { return saved.isValid(); }));
    std::optional<PhotoAsset> found;
    PhotoLibrary::shared().assetForUrl(
        saved, &context, [&found](const PhotoAsset &asset) { found = asset; }, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&found] { return found.has_value(); }));
    EXPECT_EQ(found->url, saved);

    // Here the success handler is null and the failure handler is given, the reverse of the lookup
    // above. The address is well formed but belongs to no saved asset, so the answer is
    // AssetNotFound.
    std::optional<sys::Error> missing;
    PhotoLibrary::shared().assetForUrl(PhotoLibrary::assetUrlFor(QStringLiteral("nope")), &context,
        nullptr, [&missing](const sys::Error &e) { missing = e; });
    ASSERT_TRUE(testsupport::waitUntil([&missing] { return missing.has_value(); }));
    EXPECT_EQ(missing->code, PhotoLibrary::AssetNotFound);

    library->setSaveError(PhotoLibrary::AccessDenied);
    std::optional<sys::Error> denied;
    PhotoLibrary::shared().saveImage(
        image, &context, [&denied](const QUrl &, const sys::Error &e) { denied = e; });
    ASSERT_TRUE(testsupport::waitUntil([&denied] { return denied.has_value(); }));
    EXPECT_EQ(denied->code, PhotoLibrary::AccessDenied);
    // The refused save is recorded too: one image from the first call and one from the denied call
    // make two.
    EXPECT_EQ(library->savedImages().size(), 2);
}

namespace {
// Answers are flattened to an error code and a string, so that the test can compare them with
// plain pairs. The suggestion keys are joined with commas, which turns two keys into "琴行A,琴行B".
struct MapAnswers : GeoCodeSearchListener, SuggestionSearchListener {
    void onGetGeoCodeResult(int errorCode, const GeoCodeResult &result) override
    {
        geo.append({errorCode, result.address});
    }
    void onGetSuggestionResult(int errorCode, const SuggestionResult &result) override
    {
        suggestions.append({errorCode, result.keyList.join(',')});
    }
    QList<std::pair<int, QString>> geo;
    QList<std::pair<int, QString>> suggestions;
};
}  // namespace

TEST_F(DeviceServiceFakesTest, MapSearchesAnswerTheScriptedPlaces)
{
    FakeMapSearch *search = installFakeMapSearch();
    // This is the one address with a scripted place. The other address asked for below is still
    // accepted by geoCode and gets its NotFound through the listener, so the return value tells
    // about the request and not about the result.
    search->setGeoCode(
        QStringLiteral("人民广场"), {{31.23, 121.47}, QStringLiteral("上海市黄浦区")});
    SuggestionResult result;
    result.keyList = QStringList{QStringLiteral("琴行A"), QStringLiteral("琴行B")};
    search->setSuggestions(QStringLiteral("琴行"), result);
    ASSERT_TRUE(MapService::start(QStringLiteral("key")));
    QObject owner;
    MapAnswers answers;
    GeoCodeSearch geo;
    // The owner object is passed along with the listener because the listener is a plain struct
    // and no QObject.
    geo.setListener(&owner, &answers);
    SuggestionSearch suggest;
    suggest.setListener(&owner, &answers);
    ASSERT_TRUE(geo.geoCode(QStringLiteral("人民广场")));
    ASSERT_TRUE(geo.geoCode(QStringLiteral("火星")));
    ASSERT_TRUE(suggest.suggestionSearch(QStringLiteral("琴行")));
    // Two geocode answers and one suggestion are outstanding, and the checks below index into both
    // lists, so all three have to be in first.
    ASSERT_TRUE(testsupport::waitUntil(
        [&answers] { return answers.geo.size() == 2 && answers.suggestions.size() == 1; }));
    EXPECT_EQ(
        answers.geo[0], std::make_pair(int(MapSearchNoError), QStringLiteral("上海市黄浦区")));
    EXPECT_EQ(answers.geo[1].first, int(MapSearchNotFound));
    EXPECT_EQ(answers.suggestions[0].second, QStringLiteral("琴行A,琴行B"));
    // Queries are kept in call order with a prefix for their kind, including the one that found
    // nothing.
    EXPECT_EQ(search->queries(), (QStringList{"geo:人民广场", "geo:火星", "suggest:琴行"}));
    MapService::stop();
}

TEST_F(DeviceServiceFakesTest, AnalyticsCrashReporterAndKitRecordWithoutFiles)
{
    FakeAnalytics *analytics = installFakeAnalytics();
    analytics->setOnlineConfigValue(QStringLiteral("ChatLoadHistoryMessage"), QStringLiteral("no"));
    Analytics::shared().event(QStringLiteral("check_update"));
    Analytics::shared().event(QStringLiteral("APPtabclick"), QStringLiteral("发现"));
    EXPECT_EQ(Analytics::shared().onlineConfigValue(QStringLiteral("ChatLoadHistoryMessage")),
        QStringLiteral("no"));
    ASSERT_EQ(analytics->events().size(), 2);
    // An event sent without a label is recorded with no label at all, which is distinct from an
    // empty one.
    EXPECT_FALSE(analytics->events()[0].label.has_value());
    EXPECT_EQ(analytics->events()[1].label.value_or(QString()), QStringLiteral("发现"));

    FakeCrashReporter *reporter = installFakeCrashReporter();
    CrashReporter::shared().startWithAppId(QStringLiteral("900000001"), {});
    EXPECT_TRUE(CrashReporter::shared().isStarted());
    // The fake names its record with a memory reference where a file path might be expected; the
    // first record gets number 1.
    EXPECT_EQ(CrashReporter::shared().writeRecord(QStringLiteral("boom")), "memory:1");
    EXPECT_EQ(reporter->records(), QStringList{"boom"});

    FakeAccelerationKit *kit = installFakeAccelerationKit();
    // The scripted state shows through once the kit has started. Set before start(), it reads
    // false, and after start() it reads true.
    kit->setAccelerating(true);
    EXPECT_FALSE(AccelerationKit::shared().isAccelerating()) << "not before it starts";
    AccelerationKit::shared().start();
    EXPECT_TRUE(AccelerationKit::shared().isAccelerating());
    AccelerationKit::shared().stop();
    EXPECT_EQ(kit->calls(), (QStringList{"start", "stop"}));

    // TearDown calls this again, so uninstallFakes has to cope with having nothing left to remove.
    uninstallFakes();
    // The old pointer is compared but not followed, as the fake may be gone by now. With another
    // service in place the cast gives null, which differs from the pointer; a fake still installed
    // would compare equal.
    EXPECT_NE(dynamic_cast<FakeAnalytics *>(&Analytics::shared()), analytics);
    EXPECT_FALSE(AccelerationKit::shared().isAccelerating());
}
