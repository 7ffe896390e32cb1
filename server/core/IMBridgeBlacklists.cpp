// The accounts' IM blacklists between the IM service and the platform's store: the service
// answers the app and refuses messages, the store keeps each account's list across restarts.
#include "server/core/Commands.h"
#include "server/core/IMBridge.h"
#include "server/core/Store.h"

#include "sys/Json.h"

#include <algorithm>

namespace platformserver {

QByteArray IMBridge::blacklistSnapshot() const
{
    auto lists = sys::Array::create();
    for (const qint64 owner : _accountNumbers) {
        std::vector<std::pair<qint64, qint64>> blocked;
        for (const IMContact &c : _server->store().contacts()) {
            if (c.ownerNumber == owner && c.ownerRole == kAccountRole && c.blacklisted)
                blocked.push_back({c.number, c.role});
        }
        std::sort(blocked.begin(), blocked.end());
        auto contacts = sys::Array::create();
        for (const auto &[number, role] : blocked)
            contacts->append(sys::Dictionary::create({{"userNumber", number}, {"role", role}}));
        lists->append(sys::Dictionary::create({{"owner", owner}, {"contacts", contacts}}));
    }
    return sys::Json::serialize(lists);
}

void IMBridge::keepBlacklists()
{
    if (_copyingFromStore)
        return;
    const QByteArray snapshot = blacklistSnapshot();
    // Every IM change comes here; the records are rewritten only when a list changed.
    if (snapshot == _keptBlacklists)
        return;
    _keptBlacklists = snapshot;
    for (const InstitutionRecord &old : _store.everyRecordAfter(kIMBlacklistKind))
        _store.removeRecord(old.institution, kIMBlacklistKind, old.data->value("id").toInt());
    const sys::Value lists = sys::Json::parse(snapshot);
    for (const sys::Value &list : lists.array()->items()) {
        const sys::DictionaryPtr entry = list.dictionary()->mutableCopy();
        _store.addRecord(
            institutionOfAccount(entry->value("owner").toInt()), kIMBlacklistKind, entry);
    }
}

}  // namespace platformserver
