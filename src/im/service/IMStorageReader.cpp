/*
 * Answers reads of the IM store by laying the records still queued for writing over the rows in
 * the files. A conversation or message read first takes a snapshot of IMPendingWrites, then
 * queries the messages file, and lastly swaps in the queued record with the same row id. Users,
 * groups and memberships come straight from the info file, as nothing here queues them. The
 * queues' side meets the reader only in IMPendingWrites, whose mutex guards both maps and the
 * ticket counter.
 */
#include "im/service/IMStorageReader.h"

#include "im/core/Contacts.h"
#include "im/core/GroupMember.h"
#include "im/core/ZQIMStorage.h"

namespace {

// Keeps a const copy of the record, so the caller may go on changing its own. A second add of the
// same row replaces the first, which leaves only the newest queued state to be read. The caller
// must hold the mutex.
template <class T>
quint64 imPendingAdd(std::map<qint64, std::pair<quint64, std::shared_ptr<const T>>> &records,
    quint64 &lastTicket, const T &record)
{
    const quint64 ticket = ++lastTicket;
    // A record that was never inserted has no row id to be matched by, so it is left out. It still
    // gets a ticket, and finishing that ticket later finds nothing to erase.
    if (record.rowid > 0)
        records[record.rowid] = {ticket, std::make_shared<const T>(record)};
    return ticket;
}

// Erases the entry only if it still belongs to this ticket. If row 7 is queued with ticket 1 and
// again with ticket 2, finishing ticket 1 finds 2 in the map and keeps the entry; finishing ticket
// 2 removes it. Without the check, readers would fall back to the older stored row while the
// second write is still waiting.
template <class T>
void imPendingDone(std::map<qint64, std::pair<quint64, std::shared_ptr<const T>>> &records,
    qint64 rowId, quint64 ticket)
{
    const auto it = records.find(rowId);
    if (it != records.end() && it->second.first == ticket)
        records.erase(it);
}

// The queued record in place of the stored one, as a fresh copy.
template <class T>
std::shared_ptr<T> imPendingOr(
    const std::map<qint64, std::shared_ptr<const T>> &queued, std::shared_ptr<T> stored)
{
    // The match is by the row id of the stored record, so a queued record cannot stand in for a
    // row that the query did not find.
    if (!stored)
        return stored;
    const auto it = queued.find(stored->rowid);
    // The queued record is const and shared with the map and other snapshots, so the caller gets a
    // copy that it may change.
    return it == queued.end() ? stored : std::make_shared<T>(*it->second);
}

}  // namespace

// Both overloads draw from one counter, so a ticket number is not used twice, not even between a
// conversation and a message.
quint64 IMPendingWrites::add(const Conversation &conversation)
{
    std::lock_guard lock(_mutex);
    return imPendingAdd(_conversations, _lastTicket, conversation);
}

quint64 IMPendingWrites::add(const IMMessage &message)
{
    std::lock_guard lock(_mutex);
    return imPendingAdd(_messages, _lastTicket, message);
}

void IMPendingWrites::doneConversation(qint64 rowId, quint64 ticket)
{
    std::lock_guard lock(_mutex);
    imPendingDone(_conversations, rowId, ticket);
}

void IMPendingWrites::doneMessage(qint64 rowId, quint64 ticket)
{
    std::lock_guard lock(_mutex);
    imPendingDone(_messages, rowId, ticket);
}

// Copies the row ids and the pointers but not the records, which keeps the time under the lock
// short. The snapshot stays whole when entries are replaced or erased afterwards, since it shares
// ownership of its records.
IMPendingWrites::Snapshot IMPendingWrites::snapshot() const
{
    std::lock_guard lock(_mutex);
    Snapshot now;
    for (const auto &[rowId, entry] : _conversations)
        now.conversations.emplace(rowId, entry.second);
    for (const auto &[rowId, entry] : _messages)
        now.messages.emplace(rowId, entry.second);
    return now;
}

// Only the two file paths are taken from the storage; no reference to it is kept.
IMStorageReader::IMStorageReader(
    const ZQIMStorage &storage, std::shared_ptr<const IMPendingWrites> pending)
    : _messages(storage.dbHelper()->path()),
      _info(storage.dbHelperInfo()->path()),
      _pending(std::move(pending))
{ }

// The answer has one slot for each pair asked, in the same order, so a caller can match them by
// index. A user that is not stored leaves a null in its slot.
std::vector<UserPtr> IMStorageReader::users(
    const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles, const User *owner)
{
    std::vector<UserPtr> out(userIdsAndRoles.size());
    for (size_t i = 0; i < userIdsAndRoles.size(); ++i) {
        const auto &[userId, role] = userIdsAndRoles[i];
        UserPtr user = _info.searchSingleOf<User>(
            {QStringLiteral("userId=? AND userRole=?"), {userId, role}});
        // Without an owner the user goes out just as its row was read, with the contact fields
        // untouched.
        if (!user || !owner) {
            out[i] = std::move(user);
            continue;
        }
        const ContactsPtr contact = _info.searchSingleOf<Contacts>(
            {QStringLiteral("userId=? AND userRole=? AND contactId=? AND contactRole=?"),
                {owner->userId, owner->userRole, userId, role}});
        // The contact fields are overwritten even when there is no contact row, so that values
        // kept in the user's own row are not taken for this owner's remark or relation.
        user->remarkName = contact ? contact->remarkName : QString();
        user->remarkHeader = contact ? contact->remarkHeader : QString();
        user->createTime = contact ? sys::Value::date(contact->createTime) : sys::Value();
        user->relation = contact ? contact->relation : 0;
        out[i] = std::move(user);
    }
    return out;
}

GroupPtr IMStorageReader::group(qint64 groupId, const User *owner)
{
    GroupPtr group = _info.searchSingleOf<Group>({QStringLiteral("groupId=?"), {groupId}});
    if (group)
        fillOwnerMembership(*group, owner);
    return group;
}

void IMStorageReader::fillOwnerMembership(Group &group, const User *owner)
{
    // A null owner takes the same path as an owner who has no membership row.
    const GroupMemberPtr member = owner ? _info.searchSingleOf<GroupMember>(
                                      {QStringLiteral("groupId=? AND userId=? AND userRole=?"),
                                          {group.groupId, owner->userId, owner->userRole}})
                                        : nullptr;
    if (member) {
        group.remarkName = member->remarkName;
        group.remarkHeader = member->remarkHeader;
        group.pushStatus = member->pushStatus;
        group.isAdmin = member->isAdmin;
        // The group keeps the membership's time as whole seconds.
        group.createTime = qint64(member->createTime);
        group.msgStatus = member->msgStatus;
        group.canLeave = member->canLeave;
        group.canDisband = member->canDisband;
        group.joinTime = member->joinTime;
    } else {
        group.remarkName = QString();
        group.remarkHeader = QString();
        group.msgStatus = 0;
        group.canLeave = false;
        group.canDisband = false;
        group.pushStatus = 0;
    }
}

// The peer's role is part of the match for chat type 0 only. For other types toRole is ignored,
// and a row is found whatever role it was stored with.
ConversationPtr IMStorageReader::conversation(
    qint64 ownerId, qint64 ownerRole, qint64 toId, qint64 toRole, qint64 chatType)
{
    // Taking the snapshot after the query could miss a write that finished between the two, and
    // the old row would be answered.
    const IMPendingWrites::Snapshot queued = _pending->snapshot();
    if (chatType == 0)
        return imPendingOr(queued.conversations,
            _messages.searchSingleOf<Conversation>(
                {QStringLiteral("ownerId=? AND ownerRole=? AND toId=? AND toRole=? AND chat_t=?"),
                    {ownerId, ownerRole, toId, toRole, chatType}}));
    return imPendingOr(queued.conversations,
        _messages.searchSingleOf<Conversation>(
            {QStringLiteral("ownerId=? AND ownerRole=? AND toId=? AND chat_t=?"),
                {ownerId, ownerRole, toId, chatType}}));
}

// One snapshot serves the whole list, and an id without a row gives a null, so positions match the
// ids asked.
std::vector<IMMessagePtr> IMStorageReader::messages(const QStringList &msgIds)
{
    const IMPendingWrites::Snapshot queued = _pending->snapshot();
    std::vector<IMMessagePtr> out;
    out.reserve(size_t(msgIds.size()));
    for (const QString &msgId : msgIds)
        out.push_back(imPendingOr(queued.messages,
            _messages.searchSingleOf<IMMessage>({QStringLiteral("msgId=?"), {msgId}})));
    return out;
}

std::vector<IMMessagePtr> IMStorageReader::lastMessages(
    const std::vector<const Conversation *> &conversations)
{
    const IMPendingWrites::Snapshot queued = _pending->snapshot();
    std::vector<IMMessagePtr> out(conversations.size());
    for (size_t i = 0; i < conversations.size(); ++i) {
        const Conversation &c = *conversations[i];
        // A conversation with no last message keeps the null that its slot began with.
        if (c.lastMessageId.isEmpty())
            continue;
        out[i] = _messages.searchSingleOf<IMMessage>(
            {QStringLiteral("conversationId=? AND msgId=?"), {c.rowid, c.lastMessageId}});
        // The message may be stored under another conversation id or none yet, so the second query
        // asks by message id alone.
        if (!out[i])
            out[i] = _messages.searchSingleOf<IMMessage>(
                {QStringLiteral("msgId=?"), {c.lastMessageId}});
        out[i] = imPendingOr(queued.messages, out[i]);
    }
    return out;
}

// Adds the stored counts of the rows that are not queued to the queued counts of those that are.
// If row 3 is stored with 5 unread and row 4 with 2, and row 3 is queued with 0, the query leaves
// out row 3 and gives 2, the queued part adds 0, and the answer is 2 instead of 7.
qint64 IMStorageReader::unreadTotal(qint64 ownerId, qint64 ownerRole)
{
    const IMPendingWrites::Snapshot queued = _pending->snapshot();
    sys::Database *db = _messages.connection();
    if (!db)
        return 0;
    // The conversations still being written count as queued, the others as stored, in one
    // statement (one snapshot of the file).
    QString sql = QStringLiteral("SELECT sum(unReadNum) FROM CONVERSATION WHERE ownerId=? AND "
                                 "ownerRole=? AND relation=? AND status=0");
    sys::SqlArgs args{ownerId, ownerRole, qint64(0)};
    qint64 sum = 0;
    QStringList placeholders;
    // Each queued row is left out of the query, even one that no longer qualifies, since its
    // stored count is out of date. Its queued count is added only if it passes the same owner,
    // relation and status tests as the SQL.
    for (const auto &[rowId, c] : queued.conversations) {
        placeholders << QStringLiteral("?");
        args.push_back(rowId);
        if (c->ownerId == ownerId && c->ownerRole == ownerRole && c->relation == 0
            && c->status == 0)
            sum += c->unReadNum;
    }
    // The row ids were appended to the arguments after the three owner values, so this clause has
    // to stay last in the statement.
    if (!placeholders.isEmpty())
        sql += QStringLiteral(" AND rowid NOT IN (%1)").arg(placeholders.join(QLatin1Char(',')));
    return sum + db->scalar(sql, args).toInt();
}
