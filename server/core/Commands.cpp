/*
 * Plays the parties outside the app against the store: new leads, student messages, group notices
 * and rival bids. Each command finds its record, checks it and writes the outcome back, and IM
 * traffic is produced by adding "messages" records. studentSays asks isIMBlacklisted before it
 * stores anything, and that in turn reads the lists gathered by keptIMBlacklists. The functions
 * keep no state of their own; what lasts is in the Store passed in.
 */
#include "server/core/Commands.h"

#include <QDateTime>

namespace platformserver {

qint64 addLead(Store &store, const QString &name, const QString &mobile, qint64 type)
{
    static const QStringList typeNames = {"", "400电话", "预约试听", "黄金商机"};
    // The range check also protects the typeNames lookup below, whose index 0 is only a filler so
    // that types 1 to 3 index directly.
    if (type < 1 || type > 3 || name.trimmed().isEmpty() || mobile.trimmed().isEmpty())
        return 0;
    // One timestamp serves the key, the lead's times and the announcement, so they agree exactly.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 id = store.addRecord(Store::kSeedInstitution, QStringLiteral("leads"),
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
            {"sourcePage", "Orbilo机构主页"},
            {"callTime", double(now)},
            {"recommendTime", double(now)},
            {"regest", false},
        }));
    // Without a stored lead nothing is announced, so no counter is told of a lead that isn't
    // there.
    if (!id)
        return 0;
    // Their new-lead counters poll on it.
    tellMasters(store, R"({"type": 1, "payload": {"action": "new_opportunity_action"}})", now);
    return id;
}

void tellMasters(Store &store, const QByteArray &command, qint64 timeMs)
{
    for (const Account &account : store.accounts()) {
        // Type 1 marks a master account, the same test studentSays uses to find a default owner.
        if (account.type != 1 || account.institution != Store::kSeedInstitution)
            continue;
        store.addRecord(Store::kSeedInstitution, QStringLiteral("messages"),
            sys::Dictionary::create({
                {"from", 0},
                {"to", account.userNumber},
                {"msgType", 7},
                {"body", QString::fromUtf8(command)},
                {"time", double(timeMs)},
            }));
    }
}

IMBlacklists keptIMBlacklists(Store &store)
{
    IMBlacklists lists;
    for (const InstitutionRecord &record : store.everyRecordAfter(kIMBlacklistKind)) {
        // The entry is created even when the record has no contacts. An account with an emptied
        // list therefore still counts as having a kept one, which isIMBlacklisted relies on.
        auto &list = lists[record.data->value("owner").toInt()];
        const sys::ArrayPtr contacts = record.data->value("contacts").array();
        // A contact without a role is taken as role 2, the same default studentSays gives a
        // conversation without one, so the pairs compare equal.
        for (const sys::Value &c : contacts ? contacts->items() : sys::ElementView<sys::Value>())
            list.insert({c["userNumber"].toInt(), c["role"].toInt(2)});
    }
    return lists;
}

bool isIMBlacklisted(Store &store, qint64 institution, qint64 owner, qint64 number, qint64 role)
{
    const IMBlacklists kept = keptIMBlacklists(store);
    // A kept list decides alone, even when empty; otherwise a user removed from it would still be
    // blocked by the flag on the contact record. Number and role must both match here, while the
    // fallback looks at the number only.
    if (const auto it = kept.find(owner); it != kept.end())
        return it->second.count({number, role}) > 0;
    const sys::DictionaryPtr contact
        = store.of(institution).recordWhere(QStringLiteral("contacts"), "userNumber", number);
    return contact && contact->value("blacklisted").toBool();
}

qint64 studentSays(Store &store, const QString &student, const QString &text, bool *blacklisted)
{
    // Cleared before the early returns, so the caller can tell a blacklist refusal from the other
    // causes of a 0.
    if (blacklisted)
        *blacklisted = false;
    bool numeric = false;
    const qint64 number = student.toLongLong(&numeric);
    // Text that parses as a whole number is looked up as a user number only, never as a name. The
    // search spans institutions, and the one found decides where the message is stored.
    const std::optional<InstitutionRecord> found = numeric
        ? store.anyRecordWhere(
            QStringLiteral("conversations"), QStringLiteral("userNumber"), number)
        : store.anyRecordWhere(QStringLiteral("conversations"), QStringLiteral("name"), student);
    if (!found || text.isEmpty())
        return 0;
    const sys::DictionaryPtr conversation = found->data;
    const InstitutionData data = store.of(found->institution);
    // The seed's conversations name no owner: they are the master account's.
    qint64 owner = conversation->value("owner").toInt();
    // The test is for the key's presence, not its value: a conversation that names owner 0 gets no
    // default and is refused below.
    if (!conversation->contains(QStringLiteral("owner"))) {
        for (const Account &account : store.accounts()) {
            if (account.type == 1 && account.institution == found->institution) {
                owner = account.userNumber;
                break;
            }
        }
    }
    if (!owner)
        return 0;
    // The IM service takes nothing from a user its addressee has blacklisted.
    const qint64 from = conversation->value("userNumber").toInt();
    const qint64 fromRole
        = conversation->contains(QStringLiteral("role")) ? conversation->value("role").toInt() : 2;
    if (isIMBlacklisted(store, found->institution, owner, from, fromRole)) {
        if (blacklisted)
            *blacklisted = true;
        return 0;
    }
    const qint64 id = data.addRecord(QStringLiteral("messages"),
        sys::Dictionary::create({
            {"conversationId", conversation->value("id")},
            {"from", conversation->value("userNumber")},
            {"to", owner},
            {"type", 1},
            {"text", text},
            {"time", double(QDateTime::currentMSecsSinceEpoch())},
        }));
    if (!id)
        return 0;
    // The record is changed through a copy and saved after the message exists, because
    // lastMessageId needs the id that addRecord returned.
    const sys::DictionaryPtr updated = conversation->mutableCopy();
    updated->set(QStringLiteral("lastMessageId"), id);
    data.saveRecord(QStringLiteral("conversations"), conversation->value("id").toInt(), updated);
    return id;
}

qint64 groupNotice(Store &store, const QString &group, const QString &text)
{
    bool numeric = false;
    const qint64 number = group.toLongLong(&numeric);
    // As in studentSays, a number is matched against the id and other text against the name.
    const std::optional<InstitutionRecord> found = numeric
        ? store.anyRecordWhere(QStringLiteral("groups"), QStringLiteral("groupId"), number)
        : store.anyRecordWhere(QStringLiteral("groups"), QStringLiteral("name"), group);
    if (!found || text.trimmed().isEmpty())
        return 0;
    const sys::DictionaryPtr record = found->data;
    const sys::ArrayPtr members = record->value("members").array();
    // The IM bridge turns the "notice" into the command's body when it delivers it.
    return store.addRecord(found->institution, QStringLiteral("messages"),
        sys::Dictionary::create({
            {"conversationId", 0},
            {"from", members && members->count() ? members->at(0).toInt() : 0},
            {"groupId", record->value("groupId")},
            {"msgType", 7},
            {"notice", text.trimmed()},
            {"time", double(QDateTime::currentMSecsSinceEpoch())},
        }));
}

bool grabTaken(Store &store, const QString &lead)
{
    const QString kind = QStringLiteral("grab_students");
    bool numeric = false;
    const qint64 id = lead.toLongLong(&numeric);
    const std::optional<InstitutionRecord> found = numeric
        ? store.anyRecordWhere(kind, QStringLiteral("id"), id)
        : store.anyRecordWhere(kind, QStringLiteral("purchaseId"), lead);
    // Only status 0 can be taken, so a second call for the same lead answers false and leaves the
    // record alone.
    if (!found || found->data->value("status").toInt() != 0)
        return false;
    const sys::DictionaryPtr updated = found->data->mutableCopy();
    updated->set(QStringLiteral("status"), -1);
    return store.saveRecord(found->institution, kind, updated->value("id").toInt(), updated);
}

bool setIMOffline(Store &store, bool offline)
{
    return store.platform().setSetting(kIMOfflineSetting, offline);
}

bool isIMOffline(Store &store)
{
    return store.platform().setting(kIMOfflineSetting).toBool();
}

}  // namespace platformserver
