// The quick replies of the platform's IM service: the owner is the account of the request's token
// (no user number or role is sent), and each owner sees and changes only its own replies.
#include "server/im/IMServer.h"
#include "server/im/IMWire.h"
#include "sys/Clock.h"

#include <QDateTime>

#include <algorithm>

namespace platformserver {

using namespace imwire;

namespace {

bool quickReplyOwnedBy(const IMQuickReply &r, IMUserKey owner)
{
    return r.ownerNumber == owner.first && r.ownerRole == owner.second;
}

sys::Value quickReplyJson(const IMQuickReply &r)
{
    return sys::Dictionary::create({
        {QStringLiteral("id"), r.id},
        {QStringLiteral("user_number"), r.ownerNumber},
        {QStringLiteral("user_role"), r.ownerRole},
        {QStringLiteral("content"), r.content},
        {QStringLiteral("create_time"),
            QDateTime::fromSecsSinceEpoch(r.createTime)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    });
}

}  // namespace

// Ids come from one rising counter, which quickRepliesOf relies on to sort by age. The returned
// copy carries the new id; the caller's own reply stays without it.
IMQuickReply IMStore::addQuickReply(IMQuickReply reply)
{
    reply.id = _nextId++;
    // Zero means the caller gave no time; a reply that already has one keeps it.
    if (reply.createTime == 0)
        reply.createTime = qint64(sys::Clock::now());
    _quickReplies.push_back(reply);
    Q_EMIT changed();
    return reply;
}

// The pointer leads into _quickReplies, so use it before replies are added or removed. Nothing is
// emitted here: whoever edits through it calls touch() afterwards, as routeQuickReply does.
IMQuickReply *IMStore::editQuickReply(IMUserKey owner, qint64 id)
{
    for (IMQuickReply &r : _quickReplies) {
        if (r.id == id && quickReplyOwnedBy(r, owner))
            return &r;
    }
    return nullptr;
}

bool IMStore::removeQuickReply(IMUserKey owner, qint64 id)
{
    // Id and owner must both match, so another account's id gives false exactly as an unknown one
    // does, and no change is announced.
    const auto removed = std::erase_if(_quickReplies,
        [&](const IMQuickReply &r) { return r.id == id && quickReplyOwnedBy(r, owner); });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

std::vector<IMQuickReply> IMStore::quickRepliesOf(IMUserKey owner) const
{
    std::vector<IMQuickReply> mine;
    std::copy_if(_quickReplies.begin(), _quickReplies.end(), std::back_inserter(mine),
        [&](const IMQuickReply &r) { return quickReplyOwnedBy(r, owner); });
    // Newest first, as the app puts a reply it has just added on top.
    std::sort(mine.begin(), mine.end(),
        [](const IMQuickReply &a, const IMQuickReply &b) { return a.id > b.id; });
    return mine;
}

// Each branch passes `me` on to the store, so an id sent by the client is looked up only among the
// caller's own replies.
sys::Value IMServer::routeQuickReply(const QString &path, IMUserKey me, const Params &params)
{
    const QString content = text(params, QStringLiteral("content"));
    const qint64 id = number(params, QStringLiteral("id"), -1);
    if (path == QLatin1String("/tessel/getQuickResponseList")) {
        auto list = sys::Array::create();
        for (const IMQuickReply &r : _store->quickRepliesOf(me))
            list->append(quickReplyJson(r));
        return ok(sys::Dictionary::create({{QStringLiteral("list"), list}}));
    }
    if (path == QLatin1String("/tessel/addQuickResponse")) {
        if (content.isEmpty())
            return refused(QStringLiteral("content is required"));
        IMQuickReply r;
        r.ownerNumber = me.first;
        r.ownerRole = me.second;
        r.content = content;
        return ok(sys::Dictionary::create({{QStringLiteral("id"), _store->addQuickReply(r).id}}));
    }
    if (path == QLatin1String("/tessel/updateQuickResponse")) {
        // The reply is looked up before the content is checked, so an unknown id is reported even
        // when the content is empty too.
        IMQuickReply *r = _store->editQuickReply(me, id);
        if (!r)
            return refused(QStringLiteral("no such reply"));
        if (content.isEmpty())
            return refused(QStringLiteral("content is required"));
        r->content = content;
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/tessel/deleteQuickResponse")) {
        if (!_store->removeQuickReply(me, id))
            return refused(QStringLiteral("no such reply"));
        return ok();
    }
    // An empty value means the path is unknown, and answerRest turns it into a 404. It can be
    // reached because route() hands over any path ending in "QuickResponse".
    return {};
}

}  // namespace platformserver
