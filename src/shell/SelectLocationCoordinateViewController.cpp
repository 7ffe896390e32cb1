/*
 * The map's centre is the chosen point, and these methods keep the map, the pin, the address line
 * and the picked record in step. Once the map has loaded, a short delay leads to a first position:
 * the preset record, a geocoded title or the device's own location. A region change bounces the
 * pin and reverse-geocodes the new centre, and a successful answer fills _locateAddress and the
 * line. Requests go through one _search object, whose listener is attached just before a request
 * and dropped after its answer. Confirming hands over _locateAddress and pops the screen.
 */
#include "shell/SelectLocationCoordinateViewController.h"

#include "api/NSStringutils.h"
#include "framework/ProgressHUD.h"
#include "framework/UIColorQMConstant.h"
#include "shell/BaiduLocationHelper.h"
#include "shell/LocationSearchViewController.h"
#include "sys/Device.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kSelectLocationMargin = 10;
constexpr double kSelectLocationCaptionHeight = 30;
constexpr double kSelectLocationLineInset = 44;
constexpr double kSelectLocationLineMinHeight = 18;
// Fixed rather than taken from the panel height: the centred icon sits at y = 39, the middle of a
// single address line that runs from 30 to 48. With a taller address the icon stays level with the
// first line.
constexpr double kSelectLocationIconHeight = 78;
constexpr double kSelectLocationButtonSide = 30;
constexpr double kSelectLocationButtonInset = 25;
constexpr double kSelectLocationEnsureWidth = 122;
constexpr double kSelectLocationEnsureHeight = 52;
constexpr double kSelectLocationEnsureLift = 50;

}  // namespace

SelectLocationCoordinateViewController::SelectLocationCoordinateViewController(QObject *parent)
    : BaseViewController(parent), _locateAddress(std::make_shared<LocateAddressModel>())
{
    setHidesBottomBarWhenPushed(true);
}

SelectLocationCoordinateViewController::~SelectLocationCoordinateViewController()
{
    // The map and the search object hold this controller as their receiver, so both are detached
    // before it goes. _search is a child of this object and still exists here, while the map view
    // may already be gone.
    stopListening();
}

void SelectLocationCoordinateViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    buildMap();
    buildHeadView();
    setBackArrow();
    // A preset record with a non-blank address replaces any title given through setEditTitle, so
    // both have to be set before the view loads.
    if (_addressData && !NSStringutils::isBlankString(_addressData->address()))
        _editTitle = _addressData->address();
}

void SelectLocationCoordinateViewController::buildMap()
{
    // Sized as the screen less the bars, as the view is when it loads on the phone.
    const double bars = BaiduLocationHelper::systemVersionNumber() >= 7 ? 64 : 44;
    // Falls back to the screen width while the view has no width yet. The frames below are worked
    // out once from this size: on a 320 by 568 screen with bars of 64, the map area is 320 by 504.
    const double width = view()->width() > 0 ? view()->width() : ui::Screen::size().width();
    const double height = ui::Screen::size().height() - bars;
    _mapViewContanier = new ui::View(ui::Rect(0, 0, width, height), view());

    _mapView = new vendor::MapView(_mapViewContanier->bounds(), _mapViewContanier);
    _mapView->setZoomLevel(kInitialZoom);
    _mapView->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);

    _myLocationButton = new ui::Button(ui::Button::Type::Custom, _mapViewContanier);
    _myLocationButton->setImage(ui::Image::named(kMyLocationImage));
    // Leaves 25 free at the right and bottom: in a 320 by 504 area the button starts at (265,
    // 449).
    _myLocationButton->setFrame(
        ui::Rect(width - kSelectLocationButtonInset - kSelectLocationButtonSide,
            height - kSelectLocationButtonInset - kSelectLocationButtonSide,
            kSelectLocationButtonSide, kSelectLocationButtonSide));
    _myLocationButton->addTarget(
        this, [this](ui::Control *) { resetCurrentUserLocation(); }, ui::Control::kTouchUpInside);

    // The image's bottom edge, the pin's tip, marks the map's centre coordinate.
    const ui::Image pin = ui::Image::named(kPinImage);
    _locationPoint = new ui::ImageView(pin, _mapViewContanier);
    const ui::Size pinSize = pin.size();
    // For a 20 by 40 image in a 320 by 504 area this gives (150, 212, 20, 40), whose bottom edge
    // is at 252, half the height. The frame is not recomputed later, so code that resizes the
    // container must also update it, or the tip no longer marks the coordinate that is sent for
    // geocoding.
    _pinRestFrame = ui::Rect(width / 2 - pinSize.width() / 2, height / 2 - pinSize.height(),
        pinSize.width(), pinSize.height());
    _locationPoint->setFrame(_pinRestFrame);
    // Touches on the pin must not be taken by it, since the user drags the map beneath.
    _locationPoint->setUserInteractionEnabled(false);

    _ensureBtn = new ui::Button(ui::Button::Type::Custom, _mapViewContanier);
    _ensureBtn->setBackgroundImage(ui::Image::named(kEnsureImage));
    _ensureBtn->setFrame(ui::Rect(0, 0, kSelectLocationEnsureWidth, kSelectLocationEnsureHeight));
    // Centred 50 above the map's centre, so with a height of 52 its lower edge stays 24 above the
    // marked point.
    _ensureBtn->setCenter(ui::Point(width / 2, height / 2 - kSelectLocationEnsureLift));
    _ensureBtn->addTarget(
        this, [this](ui::Control *c) { ensureBtnAction(c); }, ui::Control::kTouchUpInside);
}

void SelectLocationCoordinateViewController::buildHeadView()
{
    _headView = new ui::Button(ui::Button::Type::Custom, view());
    _headView->setBackgroundColor(ui::Color::whiteColor());
    _headView->setCornerRadius(3);
    _headView->setBorderWidth(1);
    _headView->setBorderColor(UIColorQMConstant::zq_gray_200());
    _headView->addTarget(
        this, [this](ui::Control *c) { searchBtnAction(c); }, ui::Control::kTouchUpInside);

    auto *caption = new ui::Label(ui::Rect(), _headView);
    caption->setObjectName(QStringLiteral("captionLabel"));
    caption->setText(kCaption);
    caption->setTextColor(UIColorQMConstant::zq_orange());
    caption->setFont(ui::Font::system(15));
    caption->setTextAlignment(ui::TextAlignment::Center);
    // The caption, icon and address label ignore touches so that a tap on them counts as a tap on
    // the panel button.
    caption->setUserInteractionEnabled(false);

    auto *icon = new ui::ImageView(ui::Image::named(kSearchImage), _headView);
    icon->setObjectName(QStringLiteral("searchIcon"));
    icon->setContentMode(ui::View::ContentMode::Center);
    icon->setUserInteractionEnabled(false);

    _coordinateAdressLabel = new ui::Label(ui::Rect(), _headView);
    _coordinateAdressLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _coordinateAdressLabel->setFont(ui::Font::system(14));
    _coordinateAdressLabel->setNumberOfLines(0);
    _coordinateAdressLabel->setTextAlignment(ui::TextAlignment::Justified);
    _coordinateAdressLabel->setUserInteractionEnabled(false);
    layoutHeadView();
}

// Sizes the panel around the wrapped address, so it has to run again whenever the text changes.
// With a view 320 wide, the panel is 300 and the text 246 wide. A single line of up to 18 gives a
// height of 30 + 18 + 10 = 58, and a text 34 high gives 74.
void SelectLocationCoordinateViewController::layoutHeadView()
{
    if (!_headView)
        return;
    const double width = view()->width() - 2 * kSelectLocationMargin;
    const double lineWidth = width - kSelectLocationLineInset - kSelectLocationMargin;
    // The minimum keeps room for one line when the text is empty.
    const double lineHeight = std::max(kSelectLocationLineMinHeight,
        _coordinateAdressLabel->sizeThatFits(ui::Size(lineWidth, 10000)).height());
    _coordinateAdressLabel->setFrame(
        ui::Rect(kSelectLocationLineInset, kSelectLocationCaptionHeight, lineWidth, lineHeight));
    if (auto *caption = _headView->findChild<ui::Label *>(QStringLiteral("captionLabel")))
        caption->setFrame(ui::Rect(0, 0, width, kSelectLocationCaptionHeight));
    if (auto *icon = _headView->findChild<ui::ImageView *>(QStringLiteral("searchIcon")))
        icon->setFrame(ui::Rect(0, 0, kSelectLocationLineInset, kSelectLocationIconHeight));
    _headView->setFrame(ui::Rect(kSelectLocationMargin, kSelectLocationMargin, width,
        kSelectLocationCaptionHeight + lineHeight + kSelectLocationMargin));
}

void SelectLocationCoordinateViewController::showAddressLine(const QString &text)
{
    // Before the view is built there is no label, and the text is dropped rather than kept for
    // later.
    if (!_coordinateAdressLabel)
        return;
    _coordinateAdressLabel->setText(text);
    layoutHeadView();
}

void SelectLocationCoordinateViewController::setAddress(const QString &address)
{
    _address = address;
    showAddressLine(_editTitle.isEmpty() ? address : _editTitle);
}

// Attaches this controller to the search object, created on first use, and to the map. It must
// precede each request, because answers clear the listener and leaving the screen clears both.
void SelectLocationCoordinateViewController::listen()
{
    if (!_search) {
        _search = new vendor::GeoCodeSearch(this);
    }
    _search->setListener(this, this);
    if (_mapView)
        _mapView->setDelegate(this, this);
}

void SelectLocationCoordinateViewController::stopListening()
{
    if (_search)
        _search->setListener(nullptr, nullptr);
    if (_mapView)
        _mapView->setDelegate(nullptr, nullptr);
}

void SelectLocationCoordinateViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Restores the delegate that viewWillDisappear removed. The search listener stays off until
    // the next request calls listen().
    _mapView->setDelegate(this, this);
    _mapView->viewWillAppear();
}

void SelectLocationCoordinateViewController::viewWillAppearFirstHandle()
{
    BaseViewController::viewWillAppearFirstHandle();
    showAddressLine(_editTitle);
}

void SelectLocationCoordinateViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    _mapView->viewWillDisappear();
    // Ends a location request still running, and stopListening() then drops geocoding answers that
    // have not yet arrived.
    BaiduLocationHelper::shareInstance()->closeNowLocation();
    stopListening();
}

void SelectLocationCoordinateViewController::mapViewDidFinishLoading(vendor::MapView *)
{
    // If the map reports loading again within the delay, the pending call is replaced, so the
    // first position is not chosen twice for the two reports.
    _firstPosition.cancel();
    _firstPosition
        = sys::dispatchAfter(kFirstPositionDelay, this, [this] { chooseFirstPosition(); });
}

// Order matters: a preset record wins over a title, and a title wins over the device's location.
void SelectLocationCoordinateViewController::chooseFirstPosition()
{
    if (_addressData) {
        setLocation(_addressData->location());
    } else if (!_editTitle.isEmpty()) {
        // Set before the request so that the map move made by the answer is not reverse-geocoded
        // in turn, which could replace the searched address with a nearby one.
        _isAddressSearch = true;
        listen();
        if (!_search->geoCode(_editTitle)) {
            // Refused by the map service: no answer will come, as for a failed search.
            onGetGeoCodeResult(-1, vendor::GeoCodeResult());
        }
    } else {
        resetCurrentUserLocation();
    }
}

// Moves the map without touching _locateAddress. The record is refreshed later, when the region
// change leads to a successful reverse-geocoding answer.
void SelectLocationCoordinateViewController::setLocation(const vendor::Coordinate &location)
{
    _location = location;
    // A span still at the default in either direction is used as it stands. Otherwise the map's
    // present span is taken, capped at 0.02: {0.05, 0.04} becomes {0.02, 0.02}, while {0.01,
    // 0.008} is kept, so a close zoom survives the move and a wide one is narrowed.
    if (_currentSpan.latitudeDelta != kDefaultSpan && _currentSpan.longitudeDelta != kDefaultSpan) {
        const vendor::CoordinateSpan present = _mapView->region().span;
        _currentSpan = {std::min(present.latitudeDelta, kDefaultSpan),
            std::min(present.longitudeDelta, kDefaultSpan)};
    }
    _mapView->setRegion({location, _currentSpan}, false);
}

void SelectLocationCoordinateViewController::regionDidChangeAnimated(vendor::MapView *, bool)
{
    // The flag swallows a single region change and is cleared here, so the following moves are
    // geocoded as usual.
    if (_isAddressSearch) {
        _isAddressSearch = false;
        return;
    }
    // Remembers the zoom the user has reached, for setLocation() to start from.
    _currentSpan = _mapView->region().span;
    locateCurrentMapCenter();
}

void SelectLocationCoordinateViewController::locateCurrentMapCenter()
{
    // Also needed here because resetCurrentUserLocation() calls this directly, without passing the
    // check in regionDidChangeAnimated().
    if (_isAddressSearch)
        return;
    locateAnimation();
    getCoordinateFromAnnotation(_mapView->centerCoordinate());
}

void SelectLocationCoordinateViewController::getCoordinateFromAnnotation(
    const vendor::Coordinate &coordinate)
{
    listen();
    // A refused request leaves the record and the line as they are, as a failed answer does.
    if (!_search->reverseGeoCode(coordinate))
        _search->setListener(nullptr, nullptr);
}

// Lifts the pin by 20 and lets it drop back, 0.25 seconds each way. Both frames derive from the
// stored rest frame and not from the pin's current one, so bounces that overlap during quick moves
// cannot shift the pin for good.
void SelectLocationCoordinateViewController::locateAnimation()
{
    if (!_locationPoint)
        return;
    QPointer<ui::ImageView> pin = _locationPoint;
    const ui::Rect rest = _pinRestFrame;
    ui::AnimationOptions options;
    options.duration = kPinBounceDuration;
    options.beginFromCurrentState = true;
    ui::animate(
        pin, options, [pin, rest] { pin->setFrame(rest.translated(0, -kPinRise)); },
        [pin, rest, options](bool) {
            // The view may have been destroyed while the first half was running.
            if (!pin)
                return;
            ui::animate(pin, options, [pin, rest] { pin->setFrame(rest); });
        });
}

// "116.404,39.915" gives longitude 116.404 and latitude 39.915. Text with fewer than two parts
// returns a default coordinate, a part that is not a number counts as 0, and parts after the
// second are ignored.
vendor::Coordinate SelectLocationCoordinateViewController::_locationFromStr(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    vendor::Coordinate coordinate;
    if (parts.size() >= 2) {
        coordinate.longitude = parts[0].trimmed().toDouble();
        coordinate.latitude = parts[1].trimmed().toDouble();
    }
    return coordinate;
}

void SelectLocationCoordinateViewController::onGetReverseGeoCodeResult(
    int errorCode, const vendor::ReverseGeoCodeResult &result)
{
    // An error or an empty address keeps the previous point, record and line together, so they
    // still describe the same place.
    if (errorCode == vendor::MapSearchNoError && !result.address.isEmpty()) {
        _location = result.location;
        _locateAddress->loadWithPeltaResult(result);
        showAddressLine(_locateAddress->address());
    }
    if (_search)
        _search->setListener(nullptr, nullptr);
}

void SelectLocationCoordinateViewController::onGetGeoCodeResult(
    int errorCode, const vendor::GeoCodeResult &result)
{
    if (errorCode == vendor::MapSearchNoError) {
        // Setting a region by its span also changes the zoom, so the level is read before the move
        // and put back after it.
        const double zoom = _mapView->zoomLevel();
        setLocation(result.location);
        _mapView->setZoomLevel(zoom);
        if (!result.address.isEmpty())
            showAddressLine(result.address);
    } else if (errorCode == vendor::MapSearchNotFound) {
        ProgressHUD::showMessage(kNotFoundText, view());
    } else {
        // Other failures show no message and just remove the progress views at once, leaving the
        // map where it is.
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view()))
            hud->hide(false);
    }
    if (_search)
        _search->setListener(nullptr, nullptr);
}

void SelectLocationCoordinateViewController::resetCurrentUserLocation()
{
    BaiduLocationHelper *helper = BaiduLocationHelper::shareInstance();
    // Without location permission the map's current centre is used instead, so the user can still
    // pick an address by dragging.
    if (!helper->authStatusLocationManager()) {
        helper->locationServerEnableWarn();
        locateCurrentMapCenter();
        return;
    }
    showAddressLine(kLocatingText);
    // Back to the default, so that setLocation() takes the span unchanged instead of measuring the
    // map.
    _currentSpan = {kDefaultSpan, kDefaultSpan};
    const double zoom = _mapView->zoomLevel();
    // The answer may come after the screen has closed, so the callback holds a weak pointer and
    // checks it first.
    QPointer<SelectLocationCoordinateViewController> weak(this);
    helper->getNowLocationCooWithCallback(
        [weak, zoom](const sys::Value &result, const sys::Error &error) {
            if (!weak)
                return;
            if (error) {
                if (error.code == vendor::LocationService::Denied)
                    BaiduLocationHelper::shareInstance()->locationServerEnableWarn();
                else
                    weak->showAddressLine(kLocateFailedText);
                return;
            }
            const sys::DictionaryPtr dictionary = result.dictionary();
            if (!dictionary)
                return;
            // Longitude goes first, as _locationFromStr() expects. QString::number writes a point
            // as the decimal sign whatever the locale, so the comma can only be the separator, and
            // 15 significant digits lose nothing that matters for a position.
            const QString text = QStringLiteral("%1,%2").arg(
                QString::number(
                    dictionary->value(BaiduLocationHelper::kLngKey).toDouble(), 'g', 15),
                QString::number(
                    dictionary->value(BaiduLocationHelper::kLatKey).toDouble(), 'g', 15));
            weak->setLocation(_locationFromStr(text));
            weak->_mapView->setZoomLevel(zoom);
        },
        this);
}

void SelectLocationCoordinateViewController::searchBtnAction(QObject *)
{
    auto *search = new LocationSearchViewController();
    search->setAddress(_coordinateAdressLabel ? _coordinateAdressLabel->text() : QString());
    QPointer<SelectLocationCoordinateViewController> weak(this);
    search->setLocateBlock([weak](const QString &name, const QString &, const QString &,
                               const vendor::Coordinate &coordinate) {
        if (!weak)
            return;
        // Only the name and the coordinate of the chosen result are used. The name becomes the
        // record's key, and the address follows from geocoding the new centre.
        weak->_locateAddress->setKey(name);
        const double zoom = weak->_mapView->zoomLevel();
        weak->setLocation(coordinate);
        weak->_mapView->setZoomLevel(zoom);
    });
    // The search screen was created without a parent, so if there is no navigation controller to
    // push it on, it has to be deleted here.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(search, true);
    else
        delete search;
}

void SelectLocationCoordinateViewController::ensureBtnAction(QObject *)
{
    saveAddress();
}

void SelectLocationCoordinateViewController::saveAddress()
{
    // The opener is called before the pop, while this screen is still in place. It receives the
    // same record object the screen works on, not a copy, and that pointer is never null.
    if (_addressSelectedBlock)
        _addressSelectedBlock(_locateAddress);
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}
