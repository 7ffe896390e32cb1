// A sign-up changed on the server by the app's own hand (its fee collected, its form filled in):
// the screens that list sign-ups reload, since a list kept from before would offer a charge
// that the server now refuses.
#pragma once

#include "sys/NotificationCenter.h"

#include <QString>

namespace SignUpChange {

inline const QString kNotification = QStringLiteral("SIGNUP_CHANGED");

inline void post()
{
    sys::NotificationCenter::defaultCenter().post(kNotification);
}

}  // namespace SignUpChange
