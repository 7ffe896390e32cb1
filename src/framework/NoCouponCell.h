// The empty coupon list's row and the empty search result's row: the no-data row under names
// of their own, each with its own registered layout.
#pragma once

#include "framework/NoDataCell.h"

class NoCouponCell : public NoDataCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("NoCouponCell");
    explicit NoCouponCell(const QString &reuseIdentifier = kNibName) : NoDataCell(reuseIdentifier)
    { }
    static void registerNib();
};

class SearchNodataCell : public NoDataCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("SearchNodataCell");
    explicit SearchNodataCell(const QString &reuseIdentifier = kNibName)
        : NoDataCell(reuseIdentifier)
    { }
    static void registerNib();
};
