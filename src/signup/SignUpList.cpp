/*
 * Hands the base list its request path and filter parameter names, and withholds the cache key for
 * searches.
 */
#include "signup/SignUpList.h"

SignUpList::SignUpList(QObject *parent)
    : FilteredCursorList({kClassName, QStringLiteral("/app/baoming/list.do"),
                             QStringLiteral("type"), QStringLiteral("key")},
        parent)
{ }

QString SignUpList::getCacheKey() const
{
    return type().isEmpty() ? QString() : FilteredCursorList::getCacheKey();
}
