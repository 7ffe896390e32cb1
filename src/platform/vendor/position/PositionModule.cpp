/*
 * Exports one C entry point that creates the default positioning source and turns its Qt signals
 * into plain callbacks, so the caller needs no positioning types. C linkage keeps the symbol's
 * name equal to kEntryPointName.
 */
#include "vendor/position/PositionModule.h"

#include <QGeoPositionInfoSource>

using vendor::positionmodule::Callbacks;

extern "C" Q_DECL_EXPORT QObject *orbiloCreatePositionSource(
    QObject *parent, const Callbacks &callbacks)
{
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(parent);
    if (!source)
        return nullptr;
    // The lambda copies the callback, because the Callbacks reference need not outlive this call.
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
        [report = callbacks.position](const QGeoPositionInfo &info) {
            // An unusable place reports zeros, not the NaN of an empty coordinate.
            const bool valid = info.isValid() && info.coordinate().isValid();
            if (report)
                report(valid, valid ? info.coordinate().latitude() : 0,
                    valid ? info.coordinate().longitude() : 0);
        });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source,
        [report = callbacks.error](QGeoPositionInfoSource::Error error) {
            if (report)
                report(int(error), error == QGeoPositionInfoSource::AccessError);
        });
    return source;
}
