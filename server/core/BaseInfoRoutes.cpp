// The institution's base information beyond the texts: its main category, its logo and its
// voice greeting for the students who visit its home page.
#include "server/core/PlatformServer.h"

#include <QDateTime>

namespace platformserver {

namespace {

// A copy of the stored profile to change and save back.
sys::DictionaryPtr baseInfoProfile(const ApiRequest &r)
{
    const sys::DictionaryPtr stored = r.data.profile();
    return stored ? stored->mutableCopy() : sys::Dictionary::create(true);
}

ApiReply baseInfoSave(const ApiRequest &r, const sys::DictionaryPtr &profile)
{
    if (!r.data.saveProfile(profile))
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return ApiReply::ok();
}

// The storage id of one of this server's uploads named by its address, empty when the
// address is not one.
QString baseInfoStorageId(Store &store, const ApiRequest &r, const QString &url)
{
    const QString prefix = r.baseUrl + QStringLiteral("/files/");
    if (!url.startsWith(prefix))
        return QString();
    const QString storageId = url.mid(prefix.size());
    return store.upload(storageId) ? storageId : QString();
}

}  // namespace

void registerBaseInfoRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/service/updateSubject.do"), A::SignedIn, [](ApiRequest &r) {
        const qint64 id = r.integer("subjectId", 0);
        const InstitutionSubject *subject = institutionSubject(id);
        if (!subject)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("请选择主营类目"));
        const sys::DictionaryPtr profile = baseInfoProfile(r);
        profile->set(QStringLiteral("subject"),
            sys::Dictionary::create(
                {{"subjectId", id}, {"subjectName", QString::fromUtf8(subject->name)}}));
        return baseInfoSave(r, profile);
    });
    // The logo is one of the server's own uploads, named by its storage id; a new logo waits
    // for review again.
    server.route(QStringLiteral("/service/uploadLogo.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QString storageId = r.text("storageId");
        if (storageId.isEmpty() || !store.upload(storageId))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("图片不存在"));
        const sys::DictionaryPtr profile = baseInfoProfile(r);
        sys::DictionaryPtr logo = profile->value("logo").dictionary();
        logo = logo ? logo->mutableCopy() : sys::Dictionary::create();
        logo->set(QStringLiteral("url"), QStringLiteral("orbilo-base:/files/") + storageId);
        logo->set(QStringLiteral("status"), 0);
        logo->set(QStringLiteral("reason"), QString(""));
        profile->set(QStringLiteral("logo"), logo);
        return baseInfoSave(r, profile);
    });
    server.route(QStringLiteral("/app/voice/detail.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr profile = baseInfoProfile(r);
        sys::DictionaryPtr audio = profile->value("audio").dictionary();
        if (!audio || !audio->contains(QStringLiteral("isHave")))
            return ApiReply::ok(sys::Dictionary::create());
        audio = audio->mutableCopy();
        audio->remove(QStringLiteral("isHave"));
        return ApiReply::ok(audio);
    });
    // The greeting must be one of this server's uploads: the address kept is made here.
    server.route(QStringLiteral("/app/voice/add.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QString storageId = baseInfoStorageId(store, r, r.text("audio_url"));
        const qint64 length = r.integer("audio_length", -1);
        if (storageId.isEmpty() || length < 0)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        const sys::DictionaryPtr profile = baseInfoProfile(r);
        const qint64 previous = profile->value("audio").dictionary()
            ? profile->value("audio").dictionary()->value("audioId").toInt()
            : 0;
        const sys::DictionaryPtr audio = sys::Dictionary::create({
            {"isHave", 1},
            {"audioId", previous + 1},
            {"audioUrl", QStringLiteral("orbilo-base:/files/") + storageId},
            {"audioLength", length},
            {"updateTime", double(QDateTime::currentMSecsSinceEpoch())},
        });
        profile->set(QStringLiteral("audio"), audio);
        if (!r.data.saveProfile(profile))
            return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
        const sys::DictionaryPtr answer = audio->mutableCopy();
        answer->remove(QStringLiteral("isHave"));
        return ApiReply::ok(answer);
    });
    server.route(QStringLiteral("/app/voice/delete.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr profile = baseInfoProfile(r);
        const sys::DictionaryPtr audio = profile->value("audio").dictionary();
        if (!audio || !audio->contains(QStringLiteral("isHave"))
            || audio->value("audioId").toInt() != r.integer("audio_id", -1))
            return ApiReply::error(kCodeNotFound, QStringLiteral("语音不存在"));
        profile->set(QStringLiteral("audio"), sys::Dictionary::create());
        return baseInfoSave(r, profile);
    });
}

}  // namespace platformserver
