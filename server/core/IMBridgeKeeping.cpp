// What accounts upload and change through the IM service, kept in the platform's store so that a
// restart finds it again: uploads, groups as the service changed them, each account's contact
// rows and blacklist. Every change is written in one transaction of the store.
#include "server/core/Commands.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "server/core/Store.h"

#include "sys/Json.h"

#include <QFile>

#include <algorithm>

namespace platformserver {

namespace {

// Carries uploads, groups and contact lists between the IM service's store and the platform's
// records. restoreUploads and seedContactRows fill the IM store from records, and keepUpload
// writes a new upload at once. keepGroups and keepContactLists instead serialize the present
// state, compare it with the last state kept and write only what differs. The kept copy moves
// forward only after the transaction succeeds, so a failed write is tried again at the next call.
// rememberGroupStates sets the state that keepGroups first compares with.
const QString kUploadKind = QStringLiteral("im_uploads");
const QString kGroupKind = QStringLiteral("groups");
const QString kContactRowsKind = QStringLiteral("im_contact_rows");
const QString kFilesPath = QStringLiteral("/files/");
// Takes the place of the server's base address in stored records, so they do not depend on the
// address the server runs under.
const QString kBaseMarker = QStringLiteral("orbilo-base:");

}  // namespace

// Rebuilds the IM store's uploads by joining each record's metadata with the bytes found under its
// storageId. An upload whose file is gone or unreadable is logged and skipped; its record stays.
void IMBridge::restoreUploads()
{
    IMStore &im = _server->store();
    const QString prefix = _server->httpsBaseUrl() + kFilesPath;
    for (const InstitutionRecord &record : _store.everyRecordAfter(kUploadKind)) {
        const sys::DictionaryPtr &r = record.data;
        const QString storageId = r->value("storageId").toString("");
        const std::optional<Upload> stored = _store.upload(storageId);
        QFile file(stored ? stored->path : QString());
        if (!stored || !file.open(QIODevice::ReadOnly)) {
            serverLog(
                QStringLiteral("IM upload %1 lost its bytes").arg(r->value("uploadId").toInt()));
            continue;
        }
        IMUpload upload;
        upload.id = r->value("uploadId").toInt();
        upload.key = r->value("key").toString("");
        upload.route = r->value("route").toString("");
        upload.fileName = r->value("fileName").toString("");
        upload.contentType = r->value("contentType").toString("").toLatin1();
        upload.declaredType = r->value("declaredType").toString("");
        upload.data = file.readAll();
        upload.length = r->value("length").toInt();
        upload.ownerNumber = r->value("owner").toInt();
        upload.ownerRole = r->value("ownerRole").toInt();
        // The map uses the key addUpload answers with, not the recorded one, because storedAddress
        // later looks up the key found in the IM service's address.
        _uploadStorage[im.addUpload(upload, prefix).key] = storageId;
    }
}

// Stores the bytes and the record describing them together, under the owner's institution. Returns
// false if either write fails, and then _uploadStorage gets no entry that would point to a missing
// file.
bool IMBridge::keepUpload(const IMUpload &upload)
{
    const qint64 institution = institutionOfAccount(upload.ownerNumber);
    // Declared outside the lambda because the map needs it after the transaction has ended.
    QString storageId;
    const bool kept = _store.transaction([&] {
        const std::optional<Upload> stored = _store.storeUpload(
            upload.data, upload.fileName, QString::fromLatin1(upload.contentType), institution);
        if (!stored)
            return false;
        storageId = stored->storageId;
        return _store.addRecord(institution, kUploadKind,
                   sys::Dictionary::create({
                       {"uploadId", upload.id},
                       {"key", upload.key},
                       {"route", upload.route},
                       {"fileName", upload.fileName},
                       {"contentType", QString::fromLatin1(upload.contentType)},
                       {"declaredType", upload.declaredType},
                       {"length", upload.length},
                       {"owner", upload.ownerNumber},
                       {"ownerRole", upload.ownerRole},
                       {"storageId", storageId},
                   }))
            > 0;
    });
    if (!kept) {
        serverLog(QStringLiteral("IM upload %1 could not be kept").arg(upload.fileName));
        return false;
    }
    _uploadStorage[upload.key] = storageId;
    return true;
}

// Turns an address into the form kept in records. With key k1 mapped to storage id s9, the base
// address followed by /files/k1 becomes orbilo-base:/files/s9. A key not in the map falls through
// to the platform base check, and an address matching neither is returned unchanged.
QString IMBridge::storedAddress(const QString &address) const
{
    const QString files = _server->httpsBaseUrl() + kFilesPath;
    if (address.startsWith(files)) {
        const auto it = _uploadStorage.find(address.mid(files.size()));
        if (it != _uploadStorage.end())
            return kBaseMarker + kFilesPath + it->second;
    }
    // The empty check matters: every string starts with an empty prefix, so without it each
    // remaining address would get the marker.
    if (!_platformBaseUrl.isEmpty() && address.startsWith(_platformBaseUrl))
        return kBaseMarker + address.mid(_platformBaseUrl.size());
    return address;
}

// Removes all records of the kind, in every institution, then adds the entries. The caller must
// therefore pass the complete list for all owners, since an owner left out loses its records. Null
// entries just clear the kind. Callers run this inside a transaction of their own, so the store's
// transactions have to nest.
bool IMBridge::replaceOwnersRecords(const QString &kind, const sys::ArrayPtr &entries)
{
    return _store.transaction([&] {
        for (const InstitutionRecord &old : _store.everyRecordAfter(kind)) {
            if (!_store.removeRecord(old.institution, kind, old.data->value("id").toInt()))
                return false;
        }
        for (const sys::Value &item : entries ? entries->items() : sys::ElementView<sys::Value>()) {
            const sys::DictionaryPtr entry = item.dictionary();
            // Each entry is filed under the institution of its owner, so "owner" must be set in
            // every entry.
            if (!_store.addRecord(institutionOfAccount(entry->value("owner").toInt()), kind, entry))
                return false;
        }
        return true;
    });
}

// Puts back the per-member values that groupState saved. The group's members must be filled in
// first: a row whose number and role match no member is ignored, and members without a row keep
// their values.
void IMBridge::applyMemberSettings(const sys::DictionaryPtr &record, IMGroup &group) const
{
    const sys::ArrayPtr settings = record->value("memberSettings").array();
    for (const sys::Value &s : settings ? settings->items() : sys::ElementView<sys::Value>()) {
        if (IMMember *m = group.member(s["userNumber"].toInt(), s["role"].toInt())) {
            m->msgStatus = s["msgStatus"].toInt();
            m->pushStatus = s["pushStatus"].toInt();
            m->joinTime = s["joinTime"].toInt();
            m->remarkName = s["remarkName"].toString("");
        }
    }
}

// Builds the record of a group, which also serves as its fingerprint in keepGroups. Members are
// listed in the group's own order, so a mere reordering counts as a change.
sys::DictionaryPtr IMBridge::groupState(const IMGroup &group) const
{
    auto members = sys::Array::create();
    auto admins = sys::Array::create();
    auto settings = sys::Array::create();
    for (const IMMember &m : group.members) {
        members->append(m.number);
        if (m.isAdmin)
            admins->append(m.number);
        // Members with nothing but zero and empty settings get no row, which keeps the record
        // short.
        if (m.msgStatus || m.pushStatus || m.joinTime || !m.remarkName.isEmpty()) {
            settings->append(sys::Dictionary::create({{"userNumber", m.number}, {"role", m.role},
                {"msgStatus", m.msgStatus}, {"pushStatus", m.pushStatus}, {"joinTime", m.joinTime},
                {"remarkName", m.remarkName}}));
        }
    }
    return sys::Dictionary::create({
        {"name", group.name},
        {"avatar", storedAddress(group.avatar)},
        {"owner", group.ownerNumber},
        {"admins", admins},
        {"members", members},
        {"memberSettings", settings},
    });
}

// Takes the groups' present state as already kept, without writing, so that keepGroups sees only
// later changes.
void IMBridge::rememberGroupStates()
{
    for (const auto &[id, place] : _groupRecords) {
        if (const IMGroup *g = _server->store().group(id))
            _keptGroups[id] = sys::Json::serialize(groupState(*g));
    }
}

// Writes back the groups that have a record in _groupRecords: changed ones are updated, and those
// gone from the IM store lose their record. Groups without such a record are not looked at.
void IMBridge::keepGroups()
{
    if (_copyingFromStore)
        return;
    std::map<qint64, QByteArray> changed;  // empty: dissolved
    for (const auto &[id, place] : _groupRecords) {
        const IMGroup *g = _server->store().group(id);
        const QByteArray state = g ? sys::Json::serialize(groupState(*g)) : QByteArray();
        // An id not yet remembered reads as empty here. Such a group is written if it exists, and
        // left alone if it does not, because empty equals empty.
        if (state != _keptGroups[id])
            changed[id] = state;
    }
    if (changed.empty())
        return;
    const bool kept = _store.transaction([&] {
        for (const auto &[id, state] : changed) {
            const auto [institution, recordId] = _groupRecords.at(id);
            const bool written = state.isEmpty()
                ? _store.removeRecord(institution, kGroupKind, recordId)
                : _store.updateRecord(
                    institution, kGroupKind, recordId, sys::Json::parse(state).dictionary());
            if (!written)
                return false;
        }
        return true;
    });
    if (!kept) {
        serverLog(QStringLiteral("the IM groups could not be kept"));
        return;
    }
    // The maps change only now, after the write succeeded. Erasing from _groupRecords is fine here
    // because the loop runs over changed.
    for (const auto &[id, state] : changed) {
        if (state.isEmpty()) {
            _groupRecords.erase(id);
            _keptGroups.erase(id);
        } else {
            _keptGroups[id] = state;
        }
    }
}

// Lists the blocked contacts of each account. An account that blocks nobody still gets an entry
// with an empty list, so clearing a blacklist changes the snapshot and is written.
QByteArray IMBridge::blacklistSnapshot() const
{
    auto lists = sys::Array::create();
    for (const qint64 owner : _accountNumbers) {
        std::vector<std::pair<qint64, qint64>> blocked;
        for (const IMContact &c : _server->store().contacts()) {
            if (c.ownerNumber == owner && c.ownerRole == kAccountRole && c.blacklisted)
                blocked.push_back({c.number, c.role});
        }
        // Sorting makes the snapshot independent of the contacts' order in the IM store: (7,2),
        // (5,0), (7,1) always gives (5,0), (7,1), (7,2).
        std::sort(blocked.begin(), blocked.end());
        auto contacts = sys::Array::create();
        for (const auto &[number, role] : blocked)
            contacts->append(sys::Dictionary::create({{"userNumber", number}, {"role", role}}));
        lists->append(sys::Dictionary::create({{"owner", owner}, {"contacts", contacts}}));
    }
    return sys::Json::serialize(lists);
}

// Like blacklistSnapshot, but holds every contact of the account with its remarks and creation
// time. A blocked contact appears in both, which is why the two are written together.
QByteArray IMBridge::contactRowsSnapshot() const
{
    auto lists = sys::Array::create();
    for (const qint64 owner : _accountNumbers) {
        std::vector<const IMContact *> mine;
        for (const IMContact &c : _server->store().contacts()) {
            if (c.ownerNumber == owner && c.ownerRole == kAccountRole)
                mine.push_back(&c);
        }
        std::sort(mine.begin(), mine.end(), [](const IMContact *a, const IMContact *b) {
            return std::pair(a->number, a->role) < std::pair(b->number, b->role);
        });
        auto rows = sys::Array::create();
        for (const IMContact *c : mine) {
            rows->append(sys::Dictionary::create({{"userNumber", c->number}, {"role", c->role},
                {"remarkName", c->remarkName}, {"remarkHeader", c->remarkHeader},
                {"blacklisted", c->blacklisted}, {"createTime", c->createTime}}));
        }
        lists->append(sys::Dictionary::create({{"owner", owner}, {"rows", rows}}));
    }
    return sys::Json::serialize(lists);
}

// Fills the IM store from the rows contactRowsSnapshot wrote, assigning through the reference
// contactRow returns. A field added to one of the two must be added to the other, or it is lost at
// a restart.
void IMBridge::seedContactRows()
{
    IMStore &im = _server->store();
    for (const InstitutionRecord &record : _store.everyRecordAfter(kContactRowsKind)) {
        const qint64 owner = record.data->value("owner").toInt();
        const sys::ArrayPtr rows = record.data->value("rows").array();
        for (const sys::Value &r : rows ? rows->items() : sys::ElementView<sys::Value>()) {
            IMContact &c = im.contactRow(
                {owner, kAccountRole}, {r["userNumber"].toInt(), r["role"].toInt()});
            c.remarkName = r["remarkName"].toString("");
            c.remarkHeader = r["remarkHeader"].toString("");
            c.blacklisted = r["blacklisted"].toBool();
            c.createTime = r["createTime"].toInt();
        }
    }
}

void IMBridge::keepContactLists()
{
    // During the copy the IM store may be only partly filled, and a rewrite would then drop the
    // records not yet copied.
    if (_copyingFromStore)
        return;
    const QByteArray blacklists = blacklistSnapshot();
    const QByteArray rows = contactRowsSnapshot();
    // Every IM change comes here; the records are rewritten only when a list changed, both
    // together, so that they never disagree.
    if (blacklists == _keptBlacklists && rows == _keptContactRows)
        return;
    const bool kept = _store.transaction([&] {
        // Parsing the snapshots back means that what is written is exactly what was compared.
        return replaceOwnersRecords(kIMBlacklistKind, sys::Json::parse(blacklists).array())
            && replaceOwnersRecords(kContactRowsKind, sys::Json::parse(rows).array());
    });
    if (!kept) {
        serverLog(QStringLiteral("the IM contact lists could not be kept"));
        return;
    }
    _keptBlacklists = blacklists;
    _keptContactRows = rows;
}

}  // namespace platformserver
