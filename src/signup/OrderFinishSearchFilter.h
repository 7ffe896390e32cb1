// Picks a navigation-bar search's results out of the "ORDER_FINISH" events: every list page of
// the sign-up records and of the orders posts that name after each event of its list, so an
// event counts as the search's answer only when the search page itself posted it (as the
// notification's object) while a search it started is in progress.
#pragma once

#include "sys/NotificationCenter.h"

#include <QPointer>
#include <QString>

namespace ui {
class View;
}

class OrderFinishSearchFilter final {
public:
    static inline const QString kOrderFinishNotification = QStringLiteral("ORDER_FINISH");

    // What a list page posts after every event of its list.
    static void postFinish(const QObject *page);
    // A failed search is no empty answer: its reason shows (the request layer's text when the
    // server gave none) and the results stay as they are.
    static void showFailure(const QString &message, ui::View *view, QObject *context);

    void setSearchPage(QObject *page) { _searchPage = page; }
    QObject *searchPage() const { return _searchPage; }
    // A search was sent from the search page: its events are results from now on.
    void beginSearch() { _searching = true; }
    // The search bar closed: no event counts any more.
    void endSearch() { _searching = false; }
    bool isSearching() const { return _searching; }
    // Whether the notification is an event of the search page for the search in progress.
    [[nodiscard]] bool isSearchResult(const sys::Notification &note) const;

private:
    QPointer<QObject> _searchPage;
    bool _searching = false;
};
