// One-shot location reader of the payment module over the device's location service: a
// reading starts the updates, the first location (or failure) stops them and answers the
// callback. It never asks for permission: it is only started once location is allowed.
#pragma once

#include "pay/core/ZQPError.h"
#include "vendor/Location.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ZQPLocationHelper final : public QObject, public vendor::LocationListener {
    Q_OBJECT
public:
    static inline const QString kDeniedReason = QStringLiteral("访问被拒绝");
    static inline const QString kUnknownReason = QStringLiteral("获取位置信息失败");

    // (latitude and longitude in degrees, the error or none); on an error the coordinate is
    // (0, 0).
    using Callback
        = std::function<void(const vendor::Coordinate &, const std::optional<ZQPError> &)>;

    ZQPLocationHelper();
    ~ZQPLocationHelper() override;

    // Starts the updates and keeps the callback in place of an earlier one. The callback is
    // dropped once `context` is gone (a null context keeps it).
    void getNowLocationCooWithCallback(Callback callback, QObject *context = nullptr);

    // The registration with the location service, made on first use and dropped after a
    // failure; null while there is none.
    QObject *locationManager() const { return _locationManager.get(); }
    bool hasCallback() const { return bool(_callback); }

    void didUpdateLocation(const vendor::Coordinate &coordinate) override;
    void didFailWithError(const sys::Error &error) override;

private:
    void answer(const vendor::Coordinate &coordinate, const std::optional<ZQPError> &error);

    std::unique_ptr<QObject> _locationManager;
    Callback _callback;
    QPointer<QObject> _callbackContext;
    bool _callbackHasContext = false;
};
