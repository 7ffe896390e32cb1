// The accounts' IM blacklists between the IM service and the platform's store: the service
// answers the app and refuses messages, the store keeps each account's list across restarts.
#include "server/core/Commands.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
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
    if (replaceOwnersRecords(kIMBlacklistKind, sys::Json::parse(snapshot).array()))
        _keptBlacklists = snapshot;
    else
        serverLog(QStringLiteral("the IM blacklists could not be kept"));
}

}  // namespace platformserver
