// Masked and grouped display of card and phone numbers.
#pragma once

#include <QString>

namespace NSStringExchange {

// Under 5 characters unchanged; 5 to 8: "****" and the last 4; 9 or more: all but the last 8,
// "****" and the last 4.
QString exchangeStarShow(const QString &text);
// Groups of 4 characters from the start, one space between groups; `groupSize` is not used.
QString exchangeSpaceShow(const QString &text, qint64 groupSize);

}  // namespace NSStringExchange
