#include "signup/OrderFinishSearchFilter.h"

void OrderFinishSearchFilter::postFinish(const QObject *page)
{
    sys::NotificationCenter::defaultCenter().post(kOrderFinishNotification, page);
}

bool OrderFinishSearchFilter::isSearchResult(const sys::Notification &note) const
{
    return _searching && _searchPage && note.name == kOrderFinishNotification
        && note.sender == static_cast<const void *>(_searchPage.data());
}
