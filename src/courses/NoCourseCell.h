// The empty course list's row: the no-data row under a name of its own, which the course lists'
// settings name as their empty-list row.
#pragma once

#include "framework/NoDataCell.h"

class NoCourseCell final : public NoDataCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("NoCourseCell");
    explicit NoCourseCell(const QString &reuseIdentifier = kNibName) : NoDataCell(reuseIdentifier)
    { }
    static void registerNib();
};
