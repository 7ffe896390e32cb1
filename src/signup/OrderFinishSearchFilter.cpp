/*
 * Posts the list pages' finish event, recognises the search page's own by its sender, and shows a
 * failed search's reason.
 */
#include "signup/OrderFinishSearchFilter.h"

#include "framework/ProgressHUDSimple.h"

#include "api/NSDictionaryJsonObject.h"

void OrderFinishSearchFilter::postFinish(const QObject *page)
{
    sys::NotificationCenter::defaultCenter().post(kOrderFinishNotification, page);
}

void OrderFinishSearchFilter::showFailure(const QString &message, ui::View *view, QObject *context)
{
    ProgressHUDSimple::showErrorThenHide(
        message.isEmpty() ? NSDictionaryJsonObject::kNoNetworkErrorText : message, view, context);
}

bool OrderFinishSearchFilter::isSearchResult(const sys::Notification &note) const
{
    // The null check matters: once the page is destroyed its pointer is null and would equal the
    // sender of a notification posted without one.
    return _searching && _searchPage && note.name == kOrderFinishNotification
        && note.sender == static_cast<const void *>(_searchPage.data());
}
