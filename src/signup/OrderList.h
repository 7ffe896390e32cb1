// The paged service orders of one status ("status" empty for all, "0" awaiting payment, "10" in
// progress, "-1" awaiting a review) or of a search over all of them (the "query"), by cursor.
#pragma once

#include "api/FilteredCursorList.h"

class OrderList : public FilteredCursorList {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("OrderList");

    explicit OrderList(QObject *parent = nullptr);
};
