// The map view: our own pannable canvas (Qt Location is not packaged for this Qt) drawing a
// grid of degrees and the built-in places. Centre, span and zoom level; a region set without
// animation; one region-did-change report after each set or drag; load-finished once, when it
// first appears.
#pragma once

#include "ui/View.h"
#include "vendor/Location.h"

#include <QPointer>

namespace vendor {

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
};

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewDidFinishLoading(MapView *mapView) { Q_UNUSED(mapView); }
    virtual void regionWillChangeAnimated(MapView *mapView, bool animated)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(animated);
    }
    virtual void regionDidChangeAnimated(MapView *mapView, bool animated)
    {
        Q_UNUSED(mapView);
        Q_UNUSED(animated);
    }
};

class MapView final : public ui::View {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 21;

    explicit MapView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    // Reports go to `delegate` while `owner` lives; null clears.
    void setDelegate(QObject *owner, MapViewDelegate *delegate);

    double zoomLevel() const { return _zoom; }
    void setZoomLevel(double zoom);
    Coordinate centerCoordinate() const { return _center; }
    void setCenterCoordinate(const Coordinate &center);
    CoordinateRegion region() const;
    // Moves at once (no animation here); followed by one region-did-change report.
    void setRegion(const CoordinateRegion &region, bool animated = false);

    // The screen around the map tells it of its appearance.
    void viewWillAppear();
    void viewWillDisappear();
    bool isAppeared() const { return _appeared; }

    // Degrees per point at the current zoom level.
    double degreesPerPoint() const;
    ui::Point pointForCoordinate(const Coordinate &coordinate) const;
    Coordinate coordinateForPoint(const ui::Point &point) const;

protected:
    void draw(QPainter &painter, const ui::Rect &rect) override;
    void touchesBegan(const ui::Touch &touch) override;
    void touchesMoved(const ui::Touch &touch) override;
    void touchesEnded(const ui::Touch &touch) override;
    void touchesCancelled(const ui::Touch &touch) override;

private:
    void regionChanged(bool animated);
    MapViewDelegate *liveDelegate() const { return _owner ? _delegate : nullptr; }

    QPointer<QObject> _owner;
    MapViewDelegate *_delegate = nullptr;
    Coordinate _center{39.9055, 116.3976};
    double _zoom = 12;
    bool _appeared = false;
    bool _loaded = false;
    bool _dragging = false;
};

}  // namespace vendor
