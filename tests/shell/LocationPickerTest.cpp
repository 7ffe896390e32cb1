// The map address picking and its keyword search as real offscreen windows, over scripted
// location, geocoder and suggestion stand-ins on the virtual clock.
#include "shell/BaiduLocationHelper.h"
#include "shell/LocationSearchViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/SelectLocationCoordinateViewController.h"
#include "shell/ShellTestSupport.h"
#include "shell/ZQNavigationController.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHud.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

using shelltest::ShellFixture;
using vendor::Coordinate;

namespace {

// Only the address line and the point vary. The detail parts are fixed, so an answer carries the
// street 南京东路 even when its address line names another road.
vendor::ReverseGeoCodeResult pickerAnswer(const QString &address, const Coordinate &at)
{
    vendor::ReverseGeoCodeResult r;
    r.address = address;
    r.location = at;
    r.addressDetail = {QStringLiteral("上海市"), QStringLiteral("上海市"), QStringLiteral("黄浦区"),
        QStringLiteral("南京东路"), QStringLiteral("100号")};
    return r;
}

// The navigation's bottom screen is a placeholder, so a test recognises a closed picker by `root`
// being the top screen again. The location and map search fakes are reached through plain pointers
// to script answers and read counts.
class LocationPicker : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        location = vendor::testing::installFakeLocationService();
        search = vendor::testing::installFakeMapSearch();
        // With the permission granted, the picker goes on to ask the location service. The failure
        // table sets Denied over this in its first row and expects no start of the service.
        vendor::Permissions::shared().setStatus(
            vendor::PermissionKind::Location, vendor::PermissionStatus::AuthorizedWhenInUse);
        // A fatal failure here leaves SetUp early and googletest skips the test body, but TearDown
        // still runs. It then finds `window` null, which `reset()` accepts.
        ASSERT_TRUE(vendor::MapService::start(QStringLiteral("test-map-key")));
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        // `root` and `nav` are plain pointers into what the window takes over once the navigation
        // is installed. They must not be used after `window` is reset.
        root = new PlaceholderViewController(QStringLiteral("InstitutionCreate"));
        nav = new ZQNavigationController(root);
        nav->installAsRootOf(window.get());
        settle();
    }
    void TearDown() override
    {
        // The window goes before the map service stops, so screens that still hold a map are
        // destroyed while the service runs. A test that has already reset the window makes this a
        // no-op.
        window.reset();
        vendor::MapService::stop();
        ShellFixture::TearDown();
    }
    // Two rounds are run because events handled after the first may start further animations. It
    // does not carry the clock past the picker's first position delay, so tests advance that
    // themselves.
    static void settle()
    {
        ui::test::finishAnimations();
        testsupport::processEvents();
        ui::test::finishAnimations();
        testsupport::processEvents();
    }
    // Pushes the picker as its opener does and lets the first position be chosen.
    SelectLocationCoordinateViewController *openPicker(
        const std::function<void(SelectLocationCoordinateViewController *)> &configure = {})
    {
        auto *picker = new SelectLocationCoordinateViewController();
        picker->setAddressSelectedBlock(
            [this](const LocateAddressModelPtr &address) { picked.append(address); });
        // Runs before the push, so that a title or an address set by the opener is already in
        // place when the first position is chosen.
        if (configure)
            configure(picker);
        nav->pushViewController(picker, true);
        settle();
        // The extra millisecond puts the clock just past the delay, so the timer has fired
        // whatever the rounding. The settle that follows lets the map move and its look-up finish.
        ui::test::advance(SelectLocationCoordinateViewController::kFirstPositionDelay + 0.001);
        settle();
        return picker;
    }
    // Counts over the whole log since the fake was installed. The same log holds "geo:" and
    // "suggest:" entries, so the prefix picks out the look-ups from a point to an address. A test
    // that opens several pickers has to compare differences.
    int reverseQueries() const
    {
        int n = 0;
        for (const QString &q : search->queries())
            n += q.startsWith(QStringLiteral("reverse:")) ? 1 : 0;
        return n;
    }
    // Drags sideways from a point below the map's centre; a negative `dx` drags to the left. The
    // ASSERT only leaves this helper on failure, so the calling test runs on with its later
    // expectations.
    static void dragMap(SelectLocationCoordinateViewController *picker, double dx)
    {
        vendor::MapView *map = picker->mapView();
        const ui::Point from(map->width() / 2, map->height() * 0.75);
        ASSERT_TRUE(ui::test::drag(map, from, from + ui::Point(dx, 0)));
        settle();
    }
    // The standard back arrow, as the navigation bar triggers it.
    static bool tapBack(ui::ViewController *screen)
    {
        ui::BarButtonItem *item = screen->navigationItem()->leftBarButtonItem();
        // An item without an image does not count as the back arrow. Callers assert the result, so
        // a screen that lacks the arrow fails there and not at a later stack check.
        if (!item || item->image().isNull())
            return false;
        item->trigger();
        settle();
        return true;
    }

    vendor::testing::FakeLocationService *location = nullptr;
    vendor::testing::FakeMapSearch *search = nullptr;
    std::unique_ptr<ui::Window> window;
    PlaceholderViewController *root = nullptr;
    ZQNavigationController *nav = nullptr;
    // One entry for each record handed over. The pointers are shared, so a test can check for the
    // same object as well as for equal fields.
    QList<LocateAddressModelPtr> picked;
    const Coordinate here{31.2304, 121.4737};
};

}  // namespace

TEST_F(LocationPicker, ConfirmBeforeAnyAddressHandsOverTheEmptyRecordAndCloses)
{
    location->setFailure(sys::Error(vendor::LocationService::kErrorDomain,
        vendor::LocationService::LocationUnknown, QStringLiteral("no fix")));
    SelectLocationCoordinateViewController *picker = openPicker();
    EXPECT_EQ(picker->title(), QStringLiteral("选择位置"));
    EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("定位失败"));
    // Read before the tap, because the tap closes the picker. The shared pointer keeps the record
    // alive for the identity check below.
    const LocateAddressModelPtr record = picker->locateAddress();
    ASSERT_TRUE(ui::test::tap(picker->ensureBtn()));
    settle();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0], record);
    // `isNull()` is stricter than `isEmpty()`: it holds only for a string that was never given a
    // value, so an empty but assigned text would fail here.
    EXPECT_TRUE(picked[0]->address().isNull());
    EXPECT_TRUE(picked[0]->key().isNull());
    EXPECT_TRUE(picked[0]->city().isNull());
    EXPECT_EQ(picked[0]->location(), Coordinate());
    EXPECT_EQ(nav->topViewController(), root);
}

// The record is filled from two sources. A pick in the search sets the key, and the reverse
// look-up after a map move sets the address and the position. The test walks through my location,
// a pick and a drag to show that the last one replaces the address and leaves the key.
TEST_F(LocationPicker, APickedNameSurvivesALaterDragAndEveryJumpKeepsTheZoom)
{
    location->setLocations({here});
    search->setReverseGeoCode(0, pickerAnswer(QStringLiteral("上海市黄浦区南京东路100号"), here));
    SelectLocationCoordinateViewController *picker = openPicker();
    // My location moved the map there and the move was reverse-geocoded.
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, here.latitude, 1e-9);
    EXPECT_DOUBLE_EQ(picker->mapView()->zoomLevel(), 14);
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("上海市黄浦区南京东路100号"));
    EXPECT_EQ(picker->locateAddress()->streetName(), QStringLiteral("南京东路"));
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("location_picker.png"))));

    // The search starts with the address line as its keyword.
    const Coordinate square{31.2326, 121.4700};
    vendor::SuggestionResult places;
    places.keyList = {QStringLiteral("人民广场"), QStringLiteral("人民公园")};
    places.cityList = {QStringLiteral("上海市"), QStringLiteral("上海市")};
    places.districtList = {QStringLiteral("黄浦区"), QStringLiteral("黄浦区")};
    places.ptList = {square, {31.2335, 121.4690}};
    // Suggestions are scripted under an exact keyword. The two rows checked below can therefore
    // appear only if the search screen took over the whole address line and asked with it.
    search->setSuggestions(QStringLiteral("上海市黄浦区南京东路100号"), places);
    ASSERT_TRUE(ui::test::tap(picker->headView()));
    settle();
    auto *searchScreen = dynamic_cast<LocationSearchViewController *>(nav->topViewController());
    ASSERT_TRUE(searchScreen);
    EXPECT_EQ(searchScreen->searchTextField()->text(), QStringLiteral("上海市黄浦区南京东路100号"));
    ASSERT_EQ(searchScreen->suggestionView()->numberOfRowsInSection(0), 2);

    // The new answer has to be in place before the tap, since the pick moves the map and that move
    // asks for the address within the same settle.
    search->setReverseGeoCode(0, pickerAnswer(QStringLiteral("上海市黄浦区人民大道120号"), square));
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("人民广场"))));
    settle();
    ASSERT_EQ(nav->topViewController(), picker);
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, square.latitude, 1e-9);
    EXPECT_DOUBLE_EQ(picker->mapView()->zoomLevel(), 14);
    EXPECT_EQ(picker->locateAddress()->key(), QStringLiteral("人民广场"));
    EXPECT_EQ(picker->locateAddress()->address(), QStringLiteral("上海市黄浦区人民大道120号"));

    // This point is not worked out from the drag distance. That `location()` equals it exactly
    // below shows that the picker takes the position from the look-up's answer and not from the
    // map's centre.
    const Coordinate dragged{31.2330, 121.4800};
    search->setReverseGeoCode(0, pickerAnswer(QStringLiteral("上海市黄浦区福州路8号"), dragged));
    dragMap(picker, -60);
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("上海市黄浦区福州路8号"));
    EXPECT_EQ(picker->location(), dragged);
    ASSERT_TRUE(ui::test::tap(picker->ensureBtn()));
    settle();
    ASSERT_EQ(picked.size(), 1);
    // The final record mixes both sources: the name is from the pick, while the address and the
    // point are from the later drag.
    EXPECT_EQ(picked[0]->key(), QStringLiteral("人民广场"));
    EXPECT_EQ(picked[0]->address(), QStringLiteral("上海市黄浦区福州路8号"));
    EXPECT_EQ(picked[0]->location(), dragged);
}

// A failed address search leaves `isAddressSearch()` set. The next region change uses the flag up
// without a query, and the one after it is looked up again, so the count goes 0, then 1.
TEST_F(LocationPicker, AnAddressNotFoundSkipsExactlyTheNextRegionChange)
{
    search->setReverseGeoCode(0, pickerAnswer(QStringLiteral("上海市黄浦区福州路8号"), here));
    SelectLocationCoordinateViewController *picker
        = openPicker([](SelectLocationCoordinateViewController *p) {
              // No geocoder answer is scripted for this title, so the search for it fails.
              p->setEditTitle(QStringLiteral("火星基地"));
          });
    // `value(0)` gives a null string when the log is empty, so a picker that asked nothing fails
    // the comparison instead of tripping an index check. It also shows that the title is searched
    // before anything else is asked.
    EXPECT_EQ(search->queries().value(0), QStringLiteral("geo:火星基地"));
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("未搜索到该地址，请拖动地图选择地址")));
    EXPECT_TRUE(picker->isAddressSearch());
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("火星基地"));
    dragMap(picker, 40);
    EXPECT_FALSE(picker->isAddressSearch());
    EXPECT_EQ(reverseQueries(), 0);
    dragMap(picker, 40);
    EXPECT_EQ(reverseQueries(), 1);
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("上海市黄浦区福州路8号"));
}

// Here the flag is used up by the map's own jump to the found point, so a later drag is not
// swallowed as it is after a failed search.
TEST_F(LocationPicker, AFoundAddressPlacesTheMapAtTheSameZoomWithoutFillingTheRecord)
{
    const Coordinate bund{31.2400, 121.4900};
    search->setGeoCode(QStringLiteral("外滩"), {bund, QStringLiteral("上海市黄浦区中山东一路")});
    SelectLocationCoordinateViewController *picker = openPicker(
        [](SelectLocationCoordinateViewController *p) { p->setEditTitle(QStringLiteral("外滩")); });
    EXPECT_NEAR(picker->mapView()->centerCoordinate().longitude, bund.longitude, 1e-9);
    EXPECT_DOUBLE_EQ(picker->mapView()->zoomLevel(), 14);
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("上海市黄浦区中山东一路"));
    // The jump's own region change only cleared the flag.
    EXPECT_FALSE(picker->isAddressSearch());
    EXPECT_EQ(reverseQueries(), 0);
    // The label shows the geocoder's text, but the record takes its address from the reverse
    // look-up, which did not run here.
    EXPECT_TRUE(picker->locateAddress()->address().isNull());
}

// The old and the new address differ on purpose of the check: the given one ends up in
// `editTitle()`, while the record shows the one that the look-up at the same point returned.
TEST_F(LocationPicker, AnOpenersAddressPlacesTheMapAndTheRecordComesFromReverseGeocoding)
{
    const Coordinate school{31.2200, 121.4600};
    auto given = std::make_shared<LocateAddressModel>();
    given->setKey(QStringLiteral("旧名"));
    given->setAddress(QStringLiteral("上海市徐汇区旧地址1号"));
    given->setLocation(school);
    search->setReverseGeoCode(0, pickerAnswer(QStringLiteral("上海市徐汇区新地址2号"), school));
    SelectLocationCoordinateViewController *picker = openPicker(
        [given](SelectLocationCoordinateViewController *p) { p->setAddressData(given); });
    EXPECT_EQ(picker->editTitle(), QStringLiteral("上海市徐汇区旧地址1号"));
    EXPECT_NEAR(picker->mapView()->centerCoordinate().latitude, school.latitude, 1e-9);
    // A given position makes the location service unnecessary; it is not started even once.
    EXPECT_EQ(location->startCount(), 0);
    EXPECT_EQ(picker->locateAddress()->address(), QStringLiteral("上海市徐汇区新地址2号"));
    EXPECT_TRUE(picker->locateAddress()->key().isNull());
    // The picker works on a record of its own, so the opener's object is neither reused nor handed
    // back. The old key is not carried over either.
    EXPECT_NE(picker->locateAddress(), given);
}

TEST_F(LocationPicker, MyLocationFailuresShowTheAlertOrTheFailureText)
{
    // Each row gives the permission and the service's error, then the expected alert, label text
    // and number of reverse look-ups. The error code has a second use: a negative one also means
    // that the service is expected not to start at all.
    struct Case {
        const char *name;
        vendor::PermissionStatus status;
        qint64 errorCode;  // of the location service; -1 none
        bool alert;
        const char *line;
        int reverse;
    };
    using S = vendor::PermissionStatus;
    // The alert has two causes, a permission refused before the service is asked and a refusal by
    // the service itself. In the first row one reverse look-up still goes out, and its empty
    // answer leaves the label empty.
    const Case cases[] = {
        {"refused", S::Denied, -1, true, "", 1},
        {"denied by the service", S::AuthorizedWhenInUse, vendor::LocationService::Denied, true,
            "定位中", 0},
        {"no fix", S::AuthorizedWhenInUse, vendor::LocationService::LocationUnknown, false,
            "定位失败", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        search->setReverseGeoCode(7, {});
        vendor::Permissions::shared().setStatus(vendor::PermissionKind::Location, c.status);
        location->setFailure(c.errorCode < 0
                ? sys::Error()
                : sys::Error(vendor::LocationService::kErrorDomain, c.errorCode, QString()));
        // The fakes keep counting from row to row, so each row compares with the numbers it
        // started from.
        const int queriesBefore = reverseQueries();
        const int startsBefore = location->startCount();
        SelectLocationCoordinateViewController *picker = openPicker();
        EXPECT_EQ(bool(ui::test::findByText(QStringLiteral("定位服务未开启"))), c.alert);
        EXPECT_EQ(picker->coordinateAdressLabel()->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(reverseQueries() - queriesBefore, c.reverse);
        EXPECT_EQ(location->startCount() - startsBefore, c.errorCode < 0 ? 0 : 1);
        // The alert has to be gone before the next row starts, or that row's search for the same
        // text could still find it.
        if (c.alert) {
            ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("忽略"))));
            settle();
        }
        ASSERT_TRUE(tapBack(picker));
        ASSERT_EQ(nav->topViewController(), root);
    }
    // Leaving by the back arrow never hands a record over.
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(LocationPicker, LeavingClosesTheRunningLookUp)
{
    // The first position waits 0.1 s after the map has loaded.
    auto *picker = new SelectLocationCoordinateViewController();
    // Pushed by hand and not through `openPicker()`, which would run past the delay this test has
    // to stop inside.
    nav->pushViewController(picker, true);
    settle();
    ui::test::advance(SelectLocationCoordinateViewController::kFirstPositionDelay / 2);
    EXPECT_EQ(location->startCount(), 0);
    // Half the delay and then half plus a millisecond: with 0.1 s that is 0.05 s and 0.101 s, one
    // look on each side of the moment the service is first asked.
    ui::test::advance(SelectLocationCoordinateViewController::kFirstPositionDelay / 2 + 0.001);
    settle();
    EXPECT_EQ(location->startCount(), 1);
    // The location service never answers: the look-up is still open when the user leaves.
    EXPECT_EQ(picker->coordinateAdressLabel()->text(), QStringLiteral("定位中"));
    ASSERT_TRUE(BaiduLocationHelper::shareInstance()->hasCallback());
    ASSERT_TRUE(location->isUpdating());
    ASSERT_TRUE(tapBack(picker));
    // The helper is shared and outlives the picker. A callback left in it would let a late answer
    // reach a screen that has been closed.
    EXPECT_FALSE(BaiduLocationHelper::shareInstance()->hasCallback());
    EXPECT_FALSE(location->isUpdating());
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(LocationPicker, ThePinRisesAndComesBackAfterEachMove)
{
    SelectLocationCoordinateViewController *picker = openPicker();
    ui::ImageView *pin = picker->locationPoint();
    // `openPicker()` has ended its animations by now, so this is the resting place that the
    // heights below are measured from.
    const ui::Rect rest = pin->frame();
    // The pin's tip sits on the map's centre.
    EXPECT_DOUBLE_EQ(rest.bottom(), picker->mapViewContanier()->height() / 2);
    EXPECT_DOUBLE_EQ(rest.center().x(), picker->mapViewContanier()->width() / 2);
    picker->locateAnimation();
    // Half-way up, at the top, and back at rest after the two quarter-second legs.
    const double leg = SelectLocationCoordinateViewController::kPinBounceDuration;
    // With legs of 0.25 s the pin is looked at after 0.125 s, 0.249 s and 0.501 s. The first check
    // only asks for a height between 1 and 19 above rest, so it does not depend on the easing
    // curve; the second allows 0.5 because the top is still a millisecond away.
    ui::test::advance(leg / 2);
    EXPECT_LT(pin->presentationFrame().top(), rest.top() - 1);
    EXPECT_GT(pin->presentationFrame().top(), rest.top() - 20 + 1);
    ui::test::advance(leg / 2 - 0.001);
    EXPECT_NEAR(pin->presentationFrame().top(), rest.top() - 20, 0.5);
    ui::test::advance(leg + 0.002);
    EXPECT_NEAR(pin->presentationFrame().top(), rest.top(), 0.01);
    // `presentationFrame()` follows the running animation, while `frame()` is the settled value.
    // Checking both shows that the bounce leaves no lasting shift.
    EXPECT_EQ(pin->frame(), rest);
}

TEST_F(LocationPicker, LocationTextReadsLongitudeFirst)
{
    // The text has the opposite order to `Coordinate`, whose initialisers put latitude first. Both
    // numbers have exact binary forms, so parsing adds no rounding.
    const Coordinate c
        = SelectLocationCoordinateViewController::_locationFromStr(QStringLiteral("121.5,31.25"));
    EXPECT_DOUBLE_EQ(c.longitude, 121.5);
    EXPECT_DOUBLE_EQ(c.latitude, 31.25);
}

namespace {

class LocationSearch : public LocationPicker {
protected:
    void SetUp() override
    {
        // The base has to run first, because it installs the `search` fake that is scripted below.
        LocationPicker::SetUp();
        places.keyList = {QStringLiteral("人民广场"), QStringLiteral("人民公园")};
        places.cityList = {QStringLiteral("上海市"), QStringLiteral("上海市")};
        // The districts differ between the rows, so a pick that mixed up the indexes of the
        // parallel lists would show.
        places.districtList = {QStringLiteral("黄浦区"), QStringLiteral("静安区")};
        places.ptList = {{31.2326, 121.4700}, {31.2335, 121.4690}};
        search->setSuggestions(QStringLiteral("人民"), places);
    }
    // A non-empty address is searched as soon as the screen opens, so "人民" gives two rows without
    // typing. The callback captures the fixture and not the screen, which is closed by the time it
    // runs.
    LocationSearchViewController *openSearch(const QString &address)
    {
        auto *screen = new LocationSearchViewController();
        screen->setAddress(address);
        screen->setLocateBlock([this](const QString &name, const QString &city,
                                   const QString &district, const Coordinate &pt) {
            pickedPlaces.append(QStringList{name, city, district});
            pickedPoints.append(pt);
            // Noted inside the callback, since afterwards it could no longer be told whether the
            // screen closed before or after the call.
            closedBeforeCallback.append(nav->topViewController() == root);
        });
        nav->pushViewController(screen, true);
        settle();
        return screen;
    }
    static void focus(LocationSearchViewController *screen)
    {
        ui::test::activate();
        ASSERT_TRUE(ui::test::tap(screen->searchTextField()));
        settle();
        ASSERT_TRUE(screen->searchTextField()->isFirstResponder());
    }
    // Counts only the suggestion requests, so reverse and address look-ups in the shared log do
    // not disturb the comparison.
    int suggestQueries() const
    {
        int n = 0;
        for (const QString &q : search->queries())
            n += q.startsWith(QStringLiteral("suggest:")) ? 1 : 0;
        return n;
    }

    vendor::SuggestionResult places;
    QList<QStringList> pickedPlaces;
    QList<Coordinate> pickedPoints;
    QList<bool> closedBeforeCallback;
};

}  // namespace

TEST_F(LocationSearch, AnEmptyKeywordEmptiesTheListAndAsksNothing)
{
    LocationSearchViewController *screen = openSearch(QString());
    EXPECT_EQ(screen->title(), QStringLiteral("选择位置"));
    EXPECT_TRUE(screen->searchTextField()->text().isEmpty());
    EXPECT_EQ(suggestQueries(), 0);
    EXPECT_EQ(screen->suggestionView()->numberOfRowsInSection(0), 0);

    focus(screen);
    ui::test::typeText(QStringLiteral("人民"));
    settle();
    EXPECT_EQ(search->queries().last(), QStringLiteral("suggest:人民"));
    ASSERT_EQ(screen->suggestionView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("location_search.png"))));

    const int asked = suggestQueries();
    // Two presses empty the field: "人民" becomes "人", which is asked for, and then the empty text,
    // which is not. That is the single extra query expected below.
    while (!screen->searchTextField()->text().isEmpty())
        ui::test::pressKey(Qt::Key_Backspace);
    settle();
    EXPECT_EQ(screen->suggestionView()->numberOfRowsInSection(0), 0);
    // Only the one-character keyword on the way down was asked for, never the empty one.
    EXPECT_EQ(suggestQueries(), asked + 1);
    EXPECT_EQ(search->queries().last(), QStringLiteral("suggest:人"));
}

// Both rounds ask for 人民不存在, for which nothing is scripted. With the keyboard up the failure
// clears the two rows; with it down they stay.
TEST_F(LocationSearch, AFailedAnswerEmptiesTheListOnlyWhileTheKeyboardIsUp)
{
    for (const bool keyboardUp : {true, false}) {
        SCOPED_TRACE(keyboardUp ? "keyboard up" : "keyboard down");
        LocationSearchViewController *screen = openSearch(QStringLiteral("人民"));
        ASSERT_EQ(screen->suggestionView()->numberOfRowsInSection(0), 2);
        if (keyboardUp) {
            focus(screen);
            ui::test::typeText(QStringLiteral("不存在"));
        } else {
            // Typing needs focus, and focus brings up the keyboard, so the keyword is passed to
            // the search directly in this round.
            screen->baidumapSearchKey(QStringLiteral("人民不存在"));
        }
        settle();
        EXPECT_EQ(screen->suggestionView()->numberOfRowsInSection(0), keyboardUp ? 0 : 2);
        ASSERT_TRUE(tapBack(screen));
        ASSERT_EQ(nav->topViewController(), root);
    }
    EXPECT_TRUE(pickedPlaces.isEmpty());
}

TEST_F(LocationSearch, CancelHidesTheKeyboardAndTheListFollowsIt)
{
    LocationSearchViewController *screen = openSearch(QStringLiteral("人民"));
    ui::TableView *list = screen->suggestionView();
    // Taken before the keyboard appears, as the height the list has to return to.
    const double fullBottom = list->frame().bottom();
    focus(screen);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The keyboard's frame is not given in the view's coordinates, so it is converted before it is
    // compared with the list's bottom edge.
    const ui::Rect keyboard
        = screen->view()->convertRectFrom(ui::Keyboard::shared().frame(), nullptr);
    EXPECT_NEAR(list->frame().bottom(), keyboard.top(), 0.5);
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("取消"))));
    settle();
    EXPECT_FALSE(screen->searchTextField()->isFirstResponder());
    // Cancel gives up the focus only; the screen stays open.
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_NEAR(list->frame().bottom(), fullBottom, 0.5);
}

// The keyboard hides as a focused search field is deleted. Whether the screen goes first (its
// base deletes the view after it) or its views go first (the window takes the navigation and
// its views with it), no notification reaches a screen or views half destroyed.
TEST_F(LocationSearch, ScreensDeletedWithTheKeyboardUpHearNoMoreOfIt)
{
    auto *alone = new LocationSearchViewController();
    alone->setAddress(QStringLiteral("人民"));
    auto solo = std::make_unique<ui::Window>();
    solo->setRootViewController(alone, alone->view());
    solo->makeKeyAndVisible();
    settle();
    focus(alone);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // The screen goes while its window and the keyboard are still there, so the keyboard hides
    // during the screen's own destruction.
    delete alone;
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    solo.reset();
    settle();

    // A QPointer turns null when its object is deleted. This is how the check after the reset can
    // tell that the window took the screen with it.
    const QPointer<LocationSearchViewController> screen = openSearch(QStringLiteral("人民"));
    // The solo window had become the key window, so the fixture's window has to be made key again
    // before its field is focused.
    window->makeKeyAndVisible();
    focus(screen);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    window.reset();
    EXPECT_FALSE(screen);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

TEST_F(LocationSearch, APickClosesTheScreenBeforeTheCallbackGetsTheRow)
{
    LocationSearchViewController *screen = openSearch(QStringLiteral("人民"));
    // The second row is used, so that a pick which always took the first entry would fail. Its
    // second line is the city and the district joined without a space.
    ui::TableViewCell *cell = screen->suggestionView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("人民公园"));
    EXPECT_EQ(cell->detailTextLabel()->text(), QStringLiteral("上海市静安区"));
    ASSERT_TRUE(ui::test::tap(cell));
    settle();
    ASSERT_EQ(pickedPlaces.size(), 1);
    EXPECT_EQ(pickedPlaces[0],
        (QStringList{
            QStringLiteral("人民公园"), QStringLiteral("上海市"), QStringLiteral("静安区")}));
    EXPECT_EQ(pickedPoints[0], places.ptList[1]);
    EXPECT_TRUE(closedBeforeCallback[0]);
    EXPECT_EQ(nav->topViewController(), root);
}
