/*
 * Checks the location service, the map searches and the map view through one recording listener.
 * Most answers arrive on a later turn of the event loop, so the tests start something, wait until
 * the listener holds the expected number of entries, and then compare. Where nothing more may
 * arrive, they process the pending events and check that the count has not moved. The fakes, the
 * map service and the place table are shared by the whole process, so tests that change them put
 * them back or set them up at their start.
 */
#include "support/TestSupport.h"
#include "sys/Module.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/Location.h"
#include "vendor/MapSearch.h"
#include "vendor/MapView.h"
#include "vendor/testing/Fakes.h"

#include <gtest/gtest.h>

#include <QPointer>

// Where the build put the positioning module (generated, in the vendor library).
extern const char kOrbiloPositionModule[];

using namespace vendor;

namespace {

// The three search callbacks write to one list of codes, so the order of answers can be checked
// across kinds of search. Results are stored for failed searches as well, which keeps each result
// list in step with the answers of its kind.
class Listener : public LocationListener,
                 public GeoCodeSearchListener,
                 public SuggestionSearchListener,
                 public MapViewDelegate {
public:
    void didUpdateLocation(const Coordinate &c) override { locations.append(c); }
    void didFailWithError(const sys::Error &e) override { errors.append(e); }
    void didUpdateWithoutLocation() override { ++withoutLocation; }
    void onGetGeoCodeResult(int code, const GeoCodeResult &r) override
    {
        codes.append(code);
        forward.append(r);
    }
    void onGetReverseGeoCodeResult(int code, const ReverseGeoCodeResult &r) override
    {
        codes.append(code);
        reverse.append(r);
    }
    void onGetSuggestionResult(int code, const SuggestionResult &r) override
    {
        codes.append(code);
        suggestions.append(r);
    }
    void mapViewDidFinishLoading(MapView *) override { ++loaded; }
    void regionDidChangeAnimated(MapView *, bool) override { ++regionChanges; }

    QList<Coordinate> locations;
    QList<sys::Error> errors;
    int withoutLocation = 0;
    QList<int> codes;
    QList<GeoCodeResult> forward;
    QList<ReverseGeoCodeResult> reverse;
    QList<SuggestionResult> suggestions;
    int loaded = 0;
    int regionChanges = 0;
};

// A position source as the positioning module hands it over: updates start and stop through its
// slots, and what it reports goes through the callbacks it was made with.
class ScriptedSource : public QObject {
    Q_OBJECT
public:
    // Inside the initialiser the name callbacks means the parameter, which is moved into the
    // member of the same name. The test later calls that member to play the part of the system's
    // source.
    ScriptedSource(QObject *parent, positionmodule::Callbacks callbacks)
        : QObject(parent), callbacks(std::move(callbacks))
    { }
    positionmodule::Callbacks callbacks;
    // Counted and not just flagged, so that a second start on the same source shows up as 2.
    int starts = 0;
    int stops = 0;
public Q_SLOTS:
    void startUpdates() { ++starts; }
    void stopUpdates() { ++stops; }
};

}  // namespace

// The system's source (here a scripted one, as the module would make it) is made once, started
// and stopped through its slots; its places, places it could not fix and refusals reach the
// listener only while updates run.
TEST(LocationTest, TheSystemSourceReportsThroughItsCallbacksWhileUpdatesRun)
{
    vendor::testing::uninstallFakes();
    // A QPointer goes null when its object is deleted, so the check after startUpdates proves that
    // the source was made and is still alive.
    QPointer<ScriptedSource> source;
    int made = 0;
    // The factory captures source and made by reference. Both are declared before the service and
    // so outlive it.
    DesktopLocationService service(
        [&](QObject *parent, const positionmodule::Callbacks &callbacks) {
            ++made;
            source = new ScriptedSource(parent, callbacks);
            return source.data();
        });
    QObject owner;
    Listener listener;
    service.setListener(&owner, &listener);
    service.startUpdates();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->starts, 1);
    // Three kinds of report follow. The first is a valid place; the second carries false, so its
    // zeros must not be taken for a place and it counts as an update without location; the third
    // is an error with the denied flag set, which becomes Denied.
    source->callbacks.position(true, 31.2397, 121.4998);
    source->callbacks.position(false, 0, 0);
    source->callbacks.error(1, true);
    // The error was reported last, so the two position reports are expected to be in by the time
    // it arrives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !listener.errors.isEmpty(); }));
    EXPECT_EQ(listener.locations, QList<Coordinate>({{31.2397, 121.4998}}));
    EXPECT_EQ(listener.withoutLocation, 1);
    EXPECT_TRUE(listener.errors[0].is(LocationService::kErrorDomain, LocationService::Denied));
    service.stopUpdates();
    EXPECT_EQ(source->stops, 1);
    // A source may still report after it was told to stop. Such a place must not reach the
    // listener, and processing the events gives a queued delivery the chance to show itself.
    source->callbacks.position(true, 30, 120);
    testsupport::processEvents();
    EXPECT_EQ(listener.locations.size(), 1);
    service.startUpdates();
    // The factory ran once for two starts: the source is kept over a stop and started again.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(source->starts, 2);
    // Without the denied flag the error becomes LocationUnknown.
    source->callbacks.error(0, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.errors.size() == 2; }));
    EXPECT_TRUE(
        listener.errors[1].is(LocationService::kErrorDomain, LocationService::LocationUnknown));
}

// The real module: it loads on first use and answers its entry. (What the system's source does
// depends on the machine's position plug-ins, so no source is made here.)
TEST(LocationTest, ThePositioningModuleLoadsAndAnswersItsEntry)
{
    const auto create = sys::moduleEntry<positionmodule::Create>(
        kOrbiloPositionModule, positionmodule::kEntryPointName);
    EXPECT_TRUE(create);
}

TEST(LocationTest, FailsWithNeitherASourceNorAFixedPlace)
{
    vendor::testing::uninstallFakes();
    // A null return from the factory means that the machine has no position source.
    DesktopLocationService service(
        [](QObject *, const positionmodule::Callbacks &) { return nullptr; });
    QObject owner;
    Listener listener;
    service.setListener(&owner, &listener);
    // A precondition of the test: with a fixed place configured, the missing source would not have
    // to end in an error.
    ASSERT_FALSE(DesktopLocationService::fixedLocation().has_value());
    service.startUpdates();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !listener.errors.isEmpty(); }));
    EXPECT_TRUE(
        listener.errors[0].is(LocationService::kErrorDomain, LocationService::LocationUnknown));
    EXPECT_TRUE(listener.locations.isEmpty());
}

TEST(LocationTest, FakeReportsScriptedPlacesUntilStopped)
{
    vendor::testing::FakeLocationService *fake = vendor::testing::installFakeLocationService();
    fake->setLocations({{31.2397, 121.4998}});
    QObject owner;
    Listener listener;
    LocationService::shared().setListener(&owner, &listener);
    LocationService::shared().startUpdates();
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.locations.size() == 1; }));
    // The second start is stopped again before the event loop turns, so its scripted place must
    // not be delivered and the count stays at 1.
    LocationService::shared().startUpdates();
    LocationService::shared().stopUpdates();
    testsupport::processEvents();
    EXPECT_EQ(listener.locations.size(), 1);
    vendor::testing::uninstallFakes();
}

TEST(MapSearchTest, AnswersFromThePlaceTable)
{
    ASSERT_FALSE(PlaceTable::places().isEmpty());
    // The running state is static and may be left over from another test, and the next check needs
    // the service to be stopped.
    MapService::stop();
    GeoCodeSearch search;
    EXPECT_FALSE(search.geoCode(QStringLiteral("外滩")));  // not started
    // An empty key is refused, and the service stays stopped.
    EXPECT_FALSE(MapService::start(QString()));
    ASSERT_TRUE(MapService::start(QStringLiteral("map-key")));

    QObject owner;
    Listener listener;
    search.setListener(&owner, &listener);
    ASSERT_TRUE(search.geoCode(QStringLiteral("上海市浦东新区世纪大道1号")));
    // This address is not in the table. The request is still accepted and the miss is reported
    // through the listener.
    ASSERT_TRUE(search.geoCode(QStringLiteral("火星基地")));
    // 700 m from the Bund; then the open sea, far from every place.
    ASSERT_TRUE(search.reverseGeoCode({31.2340, 121.4890}));
    ASSERT_TRUE(search.reverseGeoCode({20.0, 130.0}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.codes.size() == 4; }));
    // Answers come in the order of the calls: 0 for a place found and 5 for none, first for the
    // two addresses and then for the two coordinates.
    EXPECT_EQ(listener.codes, (QList<int>{0, 5, 0, 5}));
    EXPECT_EQ(listener.forward[0].location, (Coordinate{31.2397, 121.4998}));
    EXPECT_EQ(listener.reverse[0].addressDetail.district, QStringLiteral("黄浦区"));
    EXPECT_EQ(listener.reverse[0].address, QStringLiteral("上海市黄浦区中山东一路"));

    // Answers reach only the listener set when they arrive.
    ASSERT_TRUE(search.geoCode(QStringLiteral("外滩")));
    // The listener is taken away before the event loop turns, so the accepted search has nobody to
    // answer and the codes stay at four.
    search.setListener(nullptr, nullptr);
    testsupport::processEvents();
    EXPECT_EQ(listener.codes.size(), 4);

    SuggestionSearch suggestions;
    suggestions.setListener(&owner, &listener);
    ASSERT_TRUE(suggestions.suggestionSearch(QStringLiteral("上海")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.suggestions.size() == 1; }));
    const SuggestionResult &result = listener.suggestions[0];
    EXPECT_EQ(result.keyList.size(), 3);
    // The lists run in parallel: the same index in each describes one suggestion, so their lengths
    // have to agree.
    EXPECT_EQ(result.cityList.size(), result.keyList.size());
    EXPECT_EQ(result.districtList.size(), result.keyList.size());
    EXPECT_EQ(result.ptList.size(), result.keyList.size());

    // At most ten.
    QList<Place> many;
    // Fifteen places match the query below, five more than the limit, so an answer that was not
    // cut would be noticed.
    for (int i = 0; i < 15; ++i)
        many.append(Place{QStringLiteral("校区%1").arg(i), QString(), QString(),
            QStringLiteral("北京市"), QString(), QString(), QString(), {39.9, 116.4}});
    PlaceTable::setPlacesForTesting(many);
    ASSERT_TRUE(suggestions.suggestionSearch(QStringLiteral("校区")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.suggestions.size() == 2; }));
    EXPECT_EQ(listener.suggestions[1].keyList.size(), SuggestionSearch::kMaxSuggestions);
    // The table is static, so the test's own places must not stay in it for later tests.
    PlaceTable::setPlacesForTesting({});
    MapService::stop();
}

TEST(MapViewTest, OneRegionChangePerSetOrDragAndLoadsOnce)
{
    ui::Window window;
    window.makeKeyAndVisible();
    ui::test::activate();
    auto *map = new MapView(ui::Rect(0, 0, 375, 400), &window);
    QObject owner;
    Listener listener;
    map->setDelegate(&owner, &listener);
    // The view appears twice, yet the listener must hear of one finished load, which is checked
    // after the region change and again at the end.
    map->viewWillAppear();
    map->viewWillDisappear();
    map->viewWillAppear();

    const CoordinateRegion wanted{{31.2304, 121.4737}, {0.02, 0.02}};
    map->setRegion(wanted);
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.regionChanges == 1; }));
    EXPECT_EQ(listener.loaded, 1);
    EXPECT_EQ(map->centerCoordinate(), wanted.center);
    // The visible span holds the asked one.
    EXPECT_GE(map->region().span.latitudeDelta, 0.02 - 1e-9);
    // The shape of the view need not match the shape of the span, so one direction may show more
    // than was asked for. The 1e-9 leaves room for rounding.
    EXPECT_GE(map->region().span.longitudeDelta, 0.02 - 1e-9);
    // Two regions are set without an event loop turn in between. They must not be merged into one
    // change: 1 before plus 2 gives 3.
    map->setRegion({{39.9055, 116.3976}, {0.5, 0.5}});
    map->setRegion({{39.9055, 116.3976}, {0.1, 0.1}});
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.regionChanges == 3; }));

    const Coordinate before = map->centerCoordinate();
    // The map follows the pointer, so a drag of 100 points to the left brings land from the east
    // into the middle and raises the centre's longitude.
    ASSERT_TRUE(ui::test::drag(map, ui::Point(200, 200), ui::Point(100, 200)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return listener.regionChanges == 4; }));
    EXPECT_GT(map->centerCoordinate().longitude, before.longitude);  // dragged left: east
    // Lets a surplus change or load notice come through before the counts are checked for the last
    // time.
    testsupport::processEvents();
    EXPECT_EQ(listener.regionChanges, 4);
    EXPECT_EQ(listener.loaded, 1);
}

#include "MapTest.moc"
