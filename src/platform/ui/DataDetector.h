// Finds links, e-mail addresses, phone numbers and dates in text, as the platform's data
// detectors do for text views.
#pragma once

#include "ui/TextInput.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

namespace ui {

class DataDetector {
public:
    enum Type {
        kNone = 0,
        kPhoneNumber = 1 << 0,
        kLink = 1 << 1,  // web addresses and e-mail addresses
        kAddress = 1 << 2,  // accepted for compatibility; street addresses are not detected
        kCalendarEvent = 1 << 3,  // dates, with a time of day when one follows
        kAll = kPhoneNumber | kLink | kAddress | kCalendarEvent,
    };

    struct Match {
        Type type = kNone;
        TextRange range;
        QString text;
        QUrl url;  // http(s), mailto: or tel:
        QDateTime date;  // dates; invalid otherwise (no time given: midnight local)
    };

    // Non-overlapping matches in text order; where kinds overlap the earliest, then longest,
    // wins (a phone number inside a link stays part of the link).
    static QList<Match> detect(const QString &text, int types);
};

}  // namespace ui
