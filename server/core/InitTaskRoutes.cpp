// The initial tasks of a new institution (logo, one-line introduction, tags, invited
// teachers).
#include "server/core/PlatformServer.h"

#include <QRegularExpression>

namespace platformserver {

namespace {

// Serves the initial tasks from three places: the logo lives in the institution's profile, the two
// texts in one setting, and the invited teachers in records of their own. initTaskData gathers
// them into one reply, while saveInitTask and inviteTeacher check their input before writing. Both
// writing routes run in a transaction.
const QString kInitTaskSetting = QStringLiteral("initTask");
const QString kInvitedTeachers = QStringLiteral("invited_teachers");

// A missing profile or setting is no error: the reply just lacks those keys, while "teachers" and
// "inviteTeacher" are set in every case.
ApiReply initTaskData(const ApiRequest &r)
{
    const sys::DictionaryPtr data = sys::Dictionary::create(true);
    const sys::DictionaryPtr profile = r.data.profile();
    const sys::Value logo = profile ? profile->value("logo") : sys::Value();
    if (!logo["url"].toString("").isEmpty())
        data->set(QStringLiteral("logo"), sys::Dictionary::create({{"url", logo["url"]}}));
    // The texts are there only once saved: their presence is what marks those tasks done.
    const sys::DictionaryPtr saved = r.data.setting(kInitTaskSetting).dictionary();
    for (const char *key : {"jianJie", "biaoQian"}) {
        if (saved && saved->contains(QString::fromLatin1(key)))
            data->set(QString::fromLatin1(key), saved->value(key));
    }
    const sys::ArrayPtr teachers = sys::Array::create();
    bool anyActive = false;
    for (const sys::DictionaryPtr &teacher : r.data.recordsAfter(kInvitedTeachers)) {
        // One teacher with a true status is enough. Invitations are added with status false, so
        // inviting alone does not turn "inviteTeacher" on.
        anyActive = anyActive || teacher->value("status").toBool(false);
        teachers->append(teacher);
    }
    data->set(QStringLiteral("teachers"), teachers);
    data->set(QStringLiteral("inviteTeacher"), anyActive);
    return ApiReply::ok(data);
}

// Saves the logo, the texts, or both. A logoStorageId that is absent or "0" leaves the logo as it
// is.
ApiReply saveInitTask(Store &store, const ApiRequest &r)
{
    const QString storageId = r.text("logoStorageId", QStringLiteral("0"));
    if (storageId != QLatin1String("0")) {
        static const QRegularExpression idPattern(QStringLiteral("\\A[0-9a-f]{24}\\z"));
        // The pattern is tested first, so only an id of exactly 24 lowercase hex digits reaches
        // the store, and the address built from it below needs no escaping.
        if (!idPattern.match(storageId).hasMatch() || !store.upload(storageId))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("机构LOGO不存在"));
        const sys::DictionaryPtr stored = r.data.profile();
        const sys::DictionaryPtr profile
            = stored ? stored->mutableCopy() : sys::Dictionary::create(true);
        // Both the profile and its logo are copied before the change, so their other keys survive
        // the save.
        sys::DictionaryPtr logo = profile->value("logo").dictionary();
        logo = logo ? logo->mutableCopy() : sys::Dictionary::create();
        logo->set(QStringLiteral("url"), QStringLiteral("orbilo-base:/files/") + storageId);
        // Status 1 with an empty reason is what editProfile also stores for an accepted edit.
        logo->set(QStringLiteral("status"), 1);
        logo->set(QStringLiteral("reason"), QString(""));
        profile->set(QStringLiteral("logo"), logo);
        if (!r.data.saveProfile(profile))
            return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    }
    const sys::DictionaryPtr stored = r.data.setting(kInitTaskSetting).dictionary();
    const sys::DictionaryPtr saved = stored ? stored->mutableCopy() : sys::Dictionary::create(true);
    for (const char *key : {"jianJie", "biaoQian"}) {
        // Only the texts sent are replaced. One sent empty is still stored, and its key then
        // appears in initTaskData's reply.
        if (r.params && r.params->contains(QString::fromLatin1(key)))
            saved->set(QString::fromLatin1(key), r.text(key));
    }
    if (!r.data.setSetting(kInitTaskSetting, saved))
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return ApiReply::ok();
}

// Checks name, number and duplicates in that order, so the first failure decides the message.
ApiReply inviteTeacher(const ApiRequest &r)
{
    const QString name = r.text("name").trimmed();
    const QString mobile = r.text("mobile").trimmed();
    // A 1 and ten more digits, eleven in all; \A and \z keep anything else from standing around
    // them.
    static const QRegularExpression mobilePattern(QStringLiteral("\\A1[0-9]{10}\\z"));
    if (name.isEmpty() || name.size() > 20)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入老师真实姓名"));
    if (r.text("countryCode") != QLatin1String("86") || !mobilePattern.match(mobile).hasMatch())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("手机号格式不正确"));
    // The trimmed number identifies a teacher, so the same number under another name is refused
    // too. The route's transaction covers both this lookup and the insert.
    if (r.data.recordWhere(kInvitedTeachers, QStringLiteral("mobile"), mobile))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("该老师已邀请"));
    // Invited teachers take effect when they sign in themselves, which this server never sees.
    const qint64 id = r.data.addRecord(kInvitedTeachers,
        sys::Dictionary::create({{"name", name}, {"mobile", mobile},
            {"imgUrl", "orbilo-base:/images/teacher-invited.png"}, {"status", false}}));
    if (id == 0)
        return ApiReply::error(kCodeServerError, QStringLiteral("邀请失败，请稍后重试"));
    return ApiReply::ok();
}

}  // namespace

void registerInitTaskRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The save route's lambda keeps this reference after the function returns, so the store must
    // live as long as the routes.
    Store &store = server.store();
    server.route(QStringLiteral("/app/index/initTask/get.do"), A::SignedIn,
        [](ApiRequest &r) { return initTaskData(r); });
    server.route(QStringLiteral("/app/index/initTask/save.do"), A::SignedIn,
        inOneTransaction([&store](ApiRequest &r) { return saveInitTask(store, r); }));
    server.route(QStringLiteral("/app/index/teacher/invite.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return inviteTeacher(r); }));
}

}  // namespace platformserver
