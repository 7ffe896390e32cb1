// The orders page behind an orders search: all statuses (an empty status) filtered by the query,
// kept in memory only.
#pragma once

#include "signup/OrderListViewController.h"

class OrderListSearchViewController final : public OrderListViewController {
    Q_OBJECT
public:
    explicit OrderListSearchViewController(QObject *parent = nullptr);

    // Null until a query is given; an empty text clears the search.
    QString searchStr() const { return _searchStr; }
    // Also the list's query.
    void setSearchStr(const QString &text);
    // Sends the search: a refresh still running for an earlier query is dropped first, so the
    // next event of the list is this query's answer.
    void startSearch();

protected:
    void viewWillAppear(bool animated) override;

private:
    QString _searchStr;
};
