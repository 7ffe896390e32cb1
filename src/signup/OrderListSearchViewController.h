// The orders page behind an orders search: all statuses (an empty status) filtered by the query,
// kept in memory only.
#pragma once

#include "signup/OrderListViewController.h"

class OrderListSearchViewController final : public OrderListViewController {
    Q_OBJECT
public:
    explicit OrderListSearchViewController(QObject *parent = nullptr);
};
