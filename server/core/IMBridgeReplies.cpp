// The accounts' quick and automatic replies between the platform's store and the IM service: the
// IM service answers the app, the store keeps what it answered across restarts.
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "server/core/Store.h"

#include "sys/Json.h"

#include <algorithm>
#include <map>

namespace platformserver {

namespace {

const QString kQuickKind = QStringLiteral("im_quick_replies");
const QString kAutoKind = QStringLiteral("im_auto_replies");
const QString kSettingKind = QStringLiteral("im_auto_reply_settings");

// The reply's id in the IM service when the record was written; seed files give the record id.
qint64 imBridgeReplyId(const sys::DictionaryPtr &record)
{
    const sys::Value kept = record->value("reply_id");
    return kept.isNil() ? record->value("id").toInt() : kept.toInt();
}

}  // namespace

void IMBridge::seedReplies()
{
    IMStore &im = _server->store();
    // Oldest first, so the ids the IM service gives keep their order (its lists read newest
    // first).
    for (const InstitutionRecord &record : _store.everyRecordAfter(kQuickKind)) {
        const sys::DictionaryPtr &r = record.data;
        IMQuickReply reply;
        reply.ownerNumber = r->value("owner").toInt();
        reply.ownerRole = kAccountRole;
        reply.content = r->value("content").toString("");
        reply.createTime = r->value("create_time").toInt();
        im.addQuickReply(reply);
    }
    std::map<qint64, qint64> newIds;
    for (const InstitutionRecord &record : _store.everyRecordAfter(kAutoKind)) {
        const sys::DictionaryPtr &r = record.data;
        IMAutoReply reply;
        reply.ownerNumber = r->value("owner").toInt();
        reply.ownerRole = kAccountRole;
        reply.content = r->value("content").toString("");
        reply.createTime = r->value("create_time").toInt();
        newIds[imBridgeReplyId(r)] = im.addAutoReply(reply).id;
    }
    for (const InstitutionRecord &record : _store.everyRecordAfter(kSettingKind)) {
        const sys::DictionaryPtr &r = record.data;
        IMAutoReplySetting setting = im.autoReplySetting({r->value("owner").toInt(), kAccountRole});
        setting.enable = r->value("enable").toBool();
        const auto it = newIds.find(r->value("content_id").toInt());
        setting.contentId = it == newIds.end() ? 0 : it->second;
        im.setAutoReplySetting({r->value("owner").toInt(), kAccountRole}, setting);
    }
}

void IMBridge::keepReplies()
{
    if (_copyingFromStore)
        return;
    const IMStore &im = _server->store();
    auto quick = sys::Array::create();
    auto automatic = sys::Array::create();
    auto settings = sys::Array::create();
    for (const qint64 owner : _accountNumbers) {
        std::vector<IMQuickReply> mine = im.quickRepliesOf({owner, kAccountRole});
        std::reverse(mine.begin(), mine.end());
        for (const IMQuickReply &r : mine) {
            quick->append(sys::Dictionary::create({{"owner", owner}, {"reply_id", r.id},
                {"content", r.content}, {"create_time", r.createTime}}));
        }
        const IMAutoReplySetting s = im.autoReplySetting({owner, kAccountRole});
        settings->append(sys::Dictionary::create(
            {{"owner", owner}, {"enable", s.enable}, {"content_id", s.contentId}}));
    }
    for (const IMAutoReply &r : im.autoReplies()) {
        if (r.ownerRole != kAccountRole || !_accountNumbers.count(r.ownerNumber))
            continue;
        automatic->append(sys::Dictionary::create({{"owner", r.ownerNumber}, {"reply_id", r.id},
            {"content", r.content}, {"create_time", r.createTime}}));
    }
    const QByteArray snapshot = sys::Json::serialize(
        sys::Dictionary::create({{"quick", quick}, {"auto", automatic}, {"settings", settings}}));
    // Every IM change (a message too) comes here; the records are rewritten only when the
    // replies changed.
    if (snapshot == _keptReplies)
        return;
    const bool kept = _store.transaction([&] {
        return replaceOwnersRecords(kQuickKind, quick) && replaceOwnersRecords(kAutoKind, automatic)
            && replaceOwnersRecords(kSettingKind, settings);
    });
    if (kept)
        _keptReplies = snapshot;
    else
        serverLog(QStringLiteral("the IM replies could not be kept"));
}

}  // namespace platformserver
