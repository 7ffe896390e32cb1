/*
 * Draws a pannable map on a plain canvas, with latitude and longitude on a linear scale around a
 * centre. Centre and zoom fix what is visible; the region, the point conversions, the grid and the
 * markers are derived from them through degreesPerPoint(). setRegion() and a drag tell the
 * delegate twice: will-change at once, did-change queued. setCenterCoordinate() and setZoomLevel()
 * report nothing themselves, which lets both build on them.
 */
#include "vendor/MapView.h"

#include "sys/Dispatch.h"
#include "ui/Touch.h"
#include "vendor/MapSearch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vendor {

MapView::MapView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    setClipsToBounds(true);
}

void MapView::setDelegate(QObject *owner, MapViewDelegate *delegate)
{
    _owner = owner;
    _delegate = owner ? delegate : nullptr;
}

double MapView::degreesPerPoint() const
{
    // A 256-point tile spans the whole world at zoom 0, as on the web maps.
    return 360.0 / (256.0 * std::pow(2.0, _zoom));
}

void MapView::setZoomLevel(double zoom)
{
    _zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    setNeedsDisplay();
}

void MapView::setCenterCoordinate(const Coordinate &center)
{
    // Longitude wraps while latitude stops at its limit: 190 becomes -170, but 90 becomes 85.
    _center = {std::clamp(center.latitude, -85.0, 85.0), std::remainder(center.longitude, 360.0)};
    setNeedsDisplay();
}

CoordinateRegion MapView::region() const
{
    const double dpp = degreesPerPoint();
    return {_center, {height() * dpp, width() * dpp}};
}

void MapView::setRegion(const CoordinateRegion &region, bool animated)
{
    if (MapViewDelegate *d = liveDelegate())
        d->regionWillChangeAnimated(this, animated);
    setCenterCoordinate(region.center);
    // The zoom whose visible span holds the asked one in both directions.
    const double lonPerPoint = width() > 0 ? region.span.longitudeDelta / width() : 0;
    const double latPerPoint = height() > 0 ? region.span.latitudeDelta / height() : 0;
    // The larger ratio wins, so that the whole span fits. If width decides, 256 points for
    // 0.3515625 degrees give 360 / 0.3515625 = 1024, hence zoom 10.
    const double perPoint = std::max(lonPerPoint, latPerPoint);
    // With no view size or an empty span there is no scale to derive, and the zoom stays as it
    // was.
    if (perPoint > 0)
        setZoomLevel(std::log2(360.0 / (256.0 * perPoint)));
    regionChanged(animated);
}

void MapView::regionChanged(bool animated)
{
    sys::dispatchMain(this, [this, animated] {
        if (MapViewDelegate *d = liveDelegate())
            d->regionDidChangeAnimated(this, animated);
    });
}

void MapView::viewWillAppear()
{
    _appeared = true;
    // _loaded is never cleared, so later appearances send no second report.
    if (std::exchange(_loaded, true))
        return;
    sys::dispatchMain(this, [this] {
        if (MapViewDelegate *d = liveDelegate())
            d->mapViewDidFinishLoading(this);
    });
}

void MapView::viewWillDisappear()
{
    _appeared = false;
}

ui::Point MapView::pointForCoordinate(const Coordinate &coordinate) const
{
    const double dpp = degreesPerPoint();
    // Screen y grows downwards and latitude upwards, hence the minus. coordinateForPoint() is the
    // inverse and must change along with this.
    return ui::Point(width() / 2 + (coordinate.longitude - _center.longitude) / dpp,
        height() / 2 - (coordinate.latitude - _center.latitude) / dpp);
}

Coordinate MapView::coordinateForPoint(const ui::Point &point) const
{
    const double dpp = degreesPerPoint();
    return {_center.latitude - (point.y() - height() / 2) * dpp,
        _center.longitude + (point.x() - width() / 2) * dpp};
}

void MapView::draw(QPainter &painter, const ui::Rect &rect)
{
    Q_UNUSED(rect);
    painter.fillRect(bounds(), QColor(0xF2, 0xEF, 0xE9));
    // Grid lines every power-of-ten step that leaves some 60 points between lines.
    const double dpp = degreesPerPoint();
    // At zoom 12, 60 points are about 0.0206 degrees, which rounds up to a step of 0.1 degree, or
    // some 291 points between lines.
    const double step = std::pow(10.0, std::ceil(std::log10(60 * dpp)));
    painter.setPen(QPen(QColor(0xD8, 0xD4, 0xCC), 1));
    const Coordinate topLeft = coordinateForPoint(ui::Point(0, 0));
    const Coordinate bottomRight = coordinateForPoint(ui::Point(width(), height()));
    // Starting from a multiple of the step ties the lines to the map, not to the view's edge: with
    // the edge at 116.33 and a step of 0.1 the first is 116.3.
    for (double lon = std::floor(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
         lon += step) {
        const double x = pointForCoordinate({_center.latitude, lon}).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    for (double lat = std::floor(bottomRight.latitude / step) * step; lat <= topLeft.latitude;
         lat += step) {
        const double y = pointForCoordinate({lat, _center.longitude}).y();
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Place &place : PlaceTable::places()) {
        const ui::Point p = pointForCoordinate(place.location);
        // The margin keeps places just outside the view, whose dot or label may still reach into
        // it.
        if (!bounds().adjusted(-40, -20, 40, 20).contains(p))
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFC, 0x7E, 0x23));
        painter.drawEllipse(p, 4, 4);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.drawText(p + QPointF(7, 4), place.name);
    }
}

void MapView::touchesBegan(const ui::Touch &touch)
{
    Q_UNUSED(touch);
    _dragging = true;
    if (MapViewDelegate *d = liveDelegate())
        d->regionWillChangeAnimated(this, false);
}

void MapView::touchesMoved(const ui::Touch &touch)
{
    if (!_dragging)
        return;
    const ui::Point delta = touch.locationIn(this) - touch.previousLocationIn(this);
    const double dpp = degreesPerPoint();
    // The centre moves against the finger, so the map follows it: a drag to the right shifts the
    // centre west, a drag down shifts it north.
    setCenterCoordinate({_center.latitude + delta.y() * dpp, _center.longitude - delta.x() * dpp});
}

void MapView::touchesEnded(const ui::Touch &touch)
{
    Q_UNUSED(touch);
    // Only an end that follows touchesBegan() reports, which keeps the will-change and did-change
    // calls paired.
    if (std::exchange(_dragging, false))
        regionChanged(false);
}

void MapView::touchesCancelled(const ui::Touch &touch)
{
    touchesEnded(touch);
}

}  // namespace vendor
