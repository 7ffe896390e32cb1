#include "server/core/Commands.h"

#include <QDateTime>

namespace platformserver {

qint64 addLead(Store &store, const QString &name, const QString &mobile, qint64 type)
{
    static const QStringList typeNames = {"", "400电话", "预约试听", "黄金商机"};
    if (type < 1 || type > 3 || name.trimmed().isEmpty() || mobile.trimmed().isEmpty())
        return 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return store.addRecord(QStringLiteral("leads"),
        sys::Dictionary::create({
            {"key", QStringLiteral("L%1").arg(now)},
            {"time", double(now)},
            {"name", name.trimmed()},
            {"mobile", mobile.trimmed()},
            {"status", 0},
            {"statusName", "待跟进"},
            {"history", false},
            {"type", type},
            {"typeName", typeNames.at(type)},
        }));
}

qint64 studentSays(Store &store, const QString &student, const QString &text)
{
    bool numeric = false;
    const qint64 number = student.toLongLong(&numeric);
    const sys::DictionaryPtr conversation = numeric
        ? store.recordWhere(QStringLiteral("conversations"), QStringLiteral("userNumber"), number)
        : store.recordWhere(QStringLiteral("conversations"), QStringLiteral("name"), student);
    if (!conversation || text.isEmpty())
        return 0;
    const qint64 id = store.addRecord(QStringLiteral("messages"),
        sys::Dictionary::create({
            {"conversationId", conversation->value("id")},
            {"from", conversation->value("userNumber")},
            {"to", conversation->value("owner").toInt(100001)},
            {"type", 1},
            {"text", text},
            {"time", double(QDateTime::currentMSecsSinceEpoch())},
        }));
    if (!id)
        return 0;
    const sys::DictionaryPtr updated = conversation->mutableCopy();
    updated->set(QStringLiteral("lastMessageId"), id);
    store.saveRecord(QStringLiteral("conversations"), conversation->value("id").toInt(), updated);
    return id;
}

}  // namespace platformserver
