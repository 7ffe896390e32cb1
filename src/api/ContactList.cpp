#include "api/ContactList.h"

#include "api/NSDictionaryJsonObject.h"

#include <QRegularExpression>

// The cache key is a subclass's, which a base constructor cannot reach: a subclass loads its
// cache and groups it itself.
ContactList::ContactList(QObject *parent) : ZQListData(parent) { }

QString ContactList::headerKey(const QString &header)
{
    static const QRegularExpression lettersOnly(QStringLiteral("\\A[A-Za-z]*\\z"));
    const QString upper = header.toUpper();
    return upper.isEmpty() || !lettersOnly.match(upper).hasMatch() ? kOtherHeader : upper;
}

void ContactList::updateHeaderDic()
{
    _headerDic.clear();
    for (const sys::Value &row : list()->items()) {
        const QString key
            = headerKey(NSDictionaryJsonObject::stringValueForKey(row, kHeaderKey, QString("")));
        sys::ArrayPtr &group = _headerDic[key];
        if (!group)
            group = sys::Array::create(true);
        group->append(row);
    }
}

void ContactList::refreshSucFinish()
{
    updateHeaderDic();
    saveToConversationDB();
}
