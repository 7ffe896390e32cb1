// The row a grab list shows when it has no leads: the empty-list face over its own text.
#pragma once

#include "framework/NoDataCell.h"

class GrabNodataCell : public NoDataCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("GrabNodataCell");
    static inline const QString kText = QStringLiteral("暂无生源，有新生源时会第一时间通知您");

    explicit GrabNodataCell(const QString &reuseIdentifier = kNibName);
    // Registers the row with nibLoader under its name.
    static void registerNib();
};
