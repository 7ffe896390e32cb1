// A screen that can be left by its back button while a pay flow is open: with its back block
// set, the module's back button hands the way out to that block instead of popping.
#pragma once

#include "pay/core/ZQPError.h"

#include <QString>

#include <functional>
#include <optional>

class ZQPViewControllerBackProtocol {
public:
    // Back type, action (a null string for none), error (none when empty).
    using BackCallback = std::function<void(
        qint64 backType, const QString &action, const std::optional<ZQPError> &error)>;
    // The back type of a screen the user left by its back button.
    static constexpr qint64 kBackTypeUserLeft = 1;

    virtual ~ZQPViewControllerBackProtocol() = default;
    virtual BackCallback zqp_backCallback() const = 0;
    virtual void setZqp_backCallback(BackCallback callback) = 0;
};
