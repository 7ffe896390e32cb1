/*
 * Gives the cursor list base its class name, path and filter keys.
 */
#include "signup/OrderList.h"

OrderList::OrderList(QObject *parent)
    : FilteredCursorList({kClassName, QStringLiteral("/service/getOrgOrder.do"),
                             QStringLiteral("status"), QStringLiteral("query")},
        parent)
{ }
