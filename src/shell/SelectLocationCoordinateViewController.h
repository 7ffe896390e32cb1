// Picks an address by moving a map under a pin fixed at its centre: each move is reverse-
// geocoded into the address panel over the map, the panel opens the keyword search, and the
// confirm button hands the picked record to the opener.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/LocateAddressModel.h"
#include "sys/Dispatch.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "vendor/MapSearch.h"
#include "vendor/MapView.h"

#include <QPointer>

#include <functional>

// One object serves as screen, map delegate and geocoding listener, so map moves and service
// answers come back to the same state. An opener sets the callback and any preset record or title
// before the view loads, since loading and the first positioning read them.
class SelectLocationCoordinateViewController final : public BaseViewController,
                                                     public vendor::MapViewDelegate,
                                                     public vendor::GeoCodeSearchListener {
    Q_OBJECT
public:
    using AddressSelectedBlock = std::function<void(const LocateAddressModelPtr &address)>;

    static inline const QString kTitle = QStringLiteral("选择位置");
    static inline const QString kCaption = QStringLiteral("当前位置");
    static inline const QString kLocatingText = QStringLiteral("定位中");
    static inline const QString kLocateFailedText = QStringLiteral("定位失败");
    static inline const QString kNotFoundText
        = QStringLiteral("未搜索到该地址，请拖动地图选择地址");
    static inline const QString kMyLocationImage = QStringLiteral("ic_lbs_location_n");
    static inline const QString kPinImage = QStringLiteral("ic_location_point");
    static inline const QString kEnsureImage = QStringLiteral("ic_location");
    static inline const QString kSearchImage = QStringLiteral("ic_search_gray");
    // In degrees, both the starting span and the upper limit setLocation() applies to a measured
    // one. In latitude, 0.02 degrees is roughly 2.2 kilometres.
    static constexpr double kDefaultSpan = 0.02;
    static constexpr double kInitialZoom = 14;
    static constexpr double kFirstPositionDelay = 0.1;
    static constexpr double kPinRise = 20;
    static constexpr double kPinBounceDuration = 0.25;

    explicit SelectLocationCoordinateViewController(QObject *parent = nullptr);
    ~SelectLocationCoordinateViewController() override;

    // Called on confirmation, just before the screen is popped. Without it, confirming simply
    // closes the screen.
    void setAddressSelectedBlock(AddressSelectedBlock block) { _addressSelectedBlock = block; }
    LocateAddressModelPtr addressData() const { return _addressData; }
    // Read twice: the address when the view loads, the location when the first position is chosen.
    // The record itself is not modified here; the result goes into locateAddress().
    void setAddressData(const LocateAddressModelPtr &data) { _addressData = data; }
    QString editTitle() const { return _editTitle; }
    void setEditTitle(const QString &text) { _editTitle = text; }
    LocateAddressModelPtr locateAddress() const { return _locateAddress; }
    vendor::Coordinate location() const { return _location; }
    vendor::CoordinateSpan currentSpan() const { return _currentSpan; }
    bool isAddressSearch() const { return _isAddressSearch; }
    QString address() const { return _address; }
    // Shows `editTitle` when it is not empty, else the text, in the address line.
    void setAddress(const QString &address);

    // Moves the map to the coordinate with the kept span.
    void setLocation(const vendor::Coordinate &location);
    // Asks for the device's position and centres the map on it. The answer comes later through a
    // callback, so location() still holds the old point on return.
    void resetCurrentUserLocation();
    void locateCurrentMapCenter();
    void getCoordinateFromAnnotation(const vendor::Coordinate &coordinate);
    void locateAnimation();
    // "longitude,latitude".
    static vendor::Coordinate _locationFromStr(const QString &text);
    void searchBtnAction(QObject *sender);
    void ensureBtnAction(QObject *sender);
    void saveAddress();

    ui::Button *headView() const { return _headView; }
    ui::Label *coordinateAdressLabel() const { return _coordinateAdressLabel; }
    ui::View *mapViewContanier() const { return _mapViewContanier; }
    vendor::MapView *mapView() const { return _mapView; }
    ui::ImageView *locationPoint() const { return _locationPoint; }
    ui::Button *ensureBtn() const { return _ensureBtn; }
    ui::Button *myLocationButton() const { return _myLocationButton; }

    // These four callbacks arrive only while this object is set as delegate or listener, which
    // listen() and stopListening() control.
    void mapViewDidFinishLoading(vendor::MapView *mapView) override;
    void regionDidChangeAnimated(vendor::MapView *mapView, bool animated) override;
    void onGetGeoCodeResult(int errorCode, const vendor::GeoCodeResult &result) override;
    void onGetReverseGeoCodeResult(
        int errorCode, const vendor::ReverseGeoCodeResult &result) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillAppearFirstHandle() override;

private:
    void buildHeadView();
    void buildMap();
    void showAddressLine(const QString &text);
    void layoutHeadView();
    void chooseFirstPosition();
    void listen();
    void stopListening();

    AddressSelectedBlock _addressSelectedBlock;
    LocateAddressModelPtr _addressData;
    QString _editTitle;
    // Created in the constructor and then updated in place, so a holder of this pointer sees later
    // changes as well.
    LocateAddressModelPtr _locateAddress;
    // First the point the map was sent to, then the one reported by the reverse-geocoding answer.
    // A drag alone does not change it until that answer arrives.
    vendor::Coordinate _location;
    // Follows the map after region changes that are not skipped, and returns to the default when
    // the user's own location is requested.
    vendor::CoordinateSpan _currentSpan{kDefaultSpan, kDefaultSpan};
    // True from the start of a title search until the next region change, which is skipped and
    // clears it.
    bool _isAddressSearch = false;
    QString _address;

    // The views belong to their parent views, and these pointers turn null when a view is
    // destroyed. That is why the helpers that can run before loading or during teardown test them.
    QPointer<ui::Button> _headView;
    QPointer<ui::Label> _coordinateAdressLabel;
    QPointer<ui::View> _mapViewContanier;
    QPointer<vendor::MapView> _mapView;
    QPointer<ui::ImageView> _locationPoint;
    QPointer<ui::Button> _ensureBtn;
    QPointer<ui::Button> _myLocationButton;
    // Created by the first listen() as a child of this object, so it is null until a request is
    // made and needs no delete.
    vendor::GeoCodeSearch *_search = nullptr;
    // Where the pin stands when idle, in the container's coordinates. Each bounce starts its
    // calculation from here and ends here.
    ui::Rect _pinRestFrame;
    // Handle of the delayed first positioning, kept so that a new load report can cancel the one
    // still waiting.
    sys::CallHandle _firstPosition;
};
