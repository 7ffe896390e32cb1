// The grab page's calls: access to grabbing, the two list counts and the switch of new-lead
// pushes (kept per account); the message to a lead's student, the bid and the complaint. The
// lists themselves are served with the other student sources.
#include "server/core/PlatformServer.h"

#include <QDateTime>

namespace platformserver {

namespace {

const QString kGrabRoutesPushKey = QStringLiteral("grab.receivePush");

qint64 grabRoutesCount(const ApiRequest &r, qint64 type)
{
    return r.data
        .records(QStringLiteral("grab_students"), 1, 1,
            [type](const sys::DictionaryPtr &item) { return item->value("type").toInt() == type; })
        .total;
}

const QString kGrabRoutesKind = QStringLiteral("grab_students");

sys::DictionaryPtr grabRoutesLead(const ApiRequest &r)
{
    const QString purchaseId = r.text("purchaseId");
    if (purchaseId.isEmpty())
        return nullptr;
    return r.data.recordWhere(kGrabRoutesKind, QStringLiteral("purchaseId"), purchaseId);
}

// The voice is one of the server's own uploads, named by its storage id: the address the lead
// keeps is made here, never taken from the caller.
ApiReply grabRoutesSendMessage(Store &store, ApiRequest &r)
{
    const sys::DictionaryPtr lead = grabRoutesLead(r);
    if (!lead)
        return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
    const qint64 voiceLen = r.integer("voiceLen", -1);
    const QString storageId = r.text("storageId");
    if (voiceLen < 0)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    QString voiceUrl;
    if (!storageId.isEmpty()) {
        if (!store.upload(storageId))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("语音不存在"));
        // Kept by the marker replies swap for this run's address: the port changes between runs.
        voiceUrl = QStringLiteral("orbilo-base:/files/") + storageId;
    }
    const qint64 id = r.data.addRecord(QStringLiteral("grab_messages"),
        sys::Dictionary::create({
            {"purchaseId", lead->value("purchaseId")},
            {"teacherId", r.text("teacherId")},
            {"text", r.text("text")},
            {"voiceUrl", voiceUrl},
            {"voiceLen", storageId.isEmpty() ? 0 : voiceLen},
            {"storageId", storageId},
            {"time", double(QDateTime::currentMSecsSinceEpoch())},
        }));
    if (!id)
        return ApiReply::error(kCodeServerError, QStringLiteral("发送失败"));
    // A lead still open shows the latest message as its note in the lists.
    if (lead->value("status").toInt() == 0) {
        const sys::DictionaryPtr updated = lead->mutableCopy();
        updated->set(QStringLiteral("note"), r.text("text"));
        updated->set(QStringLiteral("voiceUrl"), voiceUrl);
        updated->set(QStringLiteral("voiceLen"), storageId.isEmpty() ? 0 : voiceLen);
        if (!r.data.saveRecord(kGrabRoutesKind, lead->value("id").toInt(), updated))
            return ApiReply::error(kCodeServerError, QStringLiteral("发送失败"));
    }
    return ApiReply::ok();
}

// A new lead goes to the grabbed list; one another institution took meanwhile, or one already
// bid on, answers false. The lead is read, checked and taken in one transaction, so of two bids
// at once (or a bid and `grab-taken`) one wins. Only the master bids, as "/app/rtb/auth.do" says.
ApiReply grabRoutesBid(Store &store, ApiRequest &r)
{
    if (r.account->type != 1)
        return ApiReply::error(kCodeForbidden, QStringLiteral("只有机构管理员可以抢单"));
    bool found = false;
    bool won = false;
    const bool kept = store.transaction([&]() {
        const sys::DictionaryPtr lead = grabRoutesLead(r);
        found = lead != nullptr;
        if (!lead || lead->value("status").toInt() != 0)
            return true;
        won = r.data.updateRecord(kGrabRoutesKind, lead->value("id").toInt(),
            sys::Dictionary::create({{"status", 1}, {"type", 1}}));
        return won;
    });
    if (!found)
        return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
    if (!kept)
        return ApiReply::error(kCodeServerError, QStringLiteral("抢单失败"));
    return ApiReply::ok(sys::Dictionary::create({{"result", won}}));
}

ApiReply grabRoutesFeedback(ApiRequest &r)
{
    const sys::DictionaryPtr lead = grabRoutesLead(r);
    if (!lead)
        return ApiReply::error(kCodeNotFound, QStringLiteral("该生源不存在"));
    const qint64 reason = r.integer("reason", 0);
    const QString text = r.text("text").trimmed();
    if (reason < 1 || reason > 5 || text.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
    const qint64 id = r.data.addRecord(QStringLiteral("grab_feedback"),
        sys::Dictionary::create({
            {"purchaseId", lead->value("purchaseId")},
            {"teacherId", r.text("teacherId")},
            {"reason", reason},
            {"text", text},
            {"time", double(QDateTime::currentMSecsSinceEpoch())},
        }));
    if (!id)
        return ApiReply::error(kCodeServerError, QStringLiteral("提交失败"));
    return ApiReply::ok();
}

}  // namespace

void registerGrabRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/rtb/auth.do"), A::SignedIn, [](ApiRequest &r) {
        // Only the institution's own master account may bid for leads.
        return ApiReply::ok(sys::Dictionary::create({{"result", r.account->type == 1}}));
    });
    server.route(QStringLiteral("/app/rtb/getHeader.do"), A::SignedIn, [](ApiRequest &r) {
        return ApiReply::ok(sys::Dictionary::create({
            {"newOrderCount", grabRoutesCount(r, 0)},
            {"oldOrderCount", grabRoutesCount(r, 1)},
        }));
    });
    server.route(QStringLiteral("/app/rtb/receivePush.do"), A::SignedIn, [&store](ApiRequest &r) {
        const sys::Value kept = store.setting(r.account->id, kGrabRoutesPushKey);
        return ApiReply::ok(
            sys::Dictionary::create({{"result", kept.isNil() ? true : kept.toBool()}}));
    });
    server.route(
        QStringLiteral("/app/rtb/setReceivePush.do"), A::SignedIn, [&store](ApiRequest &r) {
            const QString push = r.text("push");
            if (push != QLatin1String("true") && push != QLatin1String("false"))
                return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
            if (!store.setSetting(
                    r.account->id, kGrabRoutesPushKey, sys::Value(push == QLatin1String("true"))))
                return ApiReply::error(kCodeServerError, QStringLiteral("设置失败"));
            return ApiReply::ok();
        });
    server.route(QStringLiteral("/app/rtb/sendMsg.do"), A::SignedIn,
        [&store](ApiRequest &r) { return grabRoutesSendMessage(store, r); });
    server.route(QStringLiteral("/app/rtb/bid.do"), A::SignedIn,
        [&store](ApiRequest &r) { return grabRoutesBid(store, r); });
    server.route(QStringLiteral("/app/rtb/feedback.do"), A::SignedIn,
        [](ApiRequest &r) { return grabRoutesFeedback(r); });
}

}  // namespace platformserver
