// The institution's profile: the record the profile screen reads and the edits it saves.
#include "server/core/PlatformServer.h"

#include <QRegularExpression>
#include <QSet>

namespace platformserver {

namespace {

// The platform's review refuses a profile text that carries a phone number (a run of seven
// digits or more): students are to reach the institution through the platform.
QString reviewRefusal(const QString &value)
{
    static const QRegularExpression contact(QStringLiteral("[0-9０-９]{7,}"));
    return contact.match(value).hasMatch() ? QStringLiteral("不能包含电话号码等联系方式")
                                           : QString();
}

// Edits change one object of the profile; every edit is kept and reviewed at once here: a
// refused one is stored with its reason and leaves the shown short name as it was.
ApiReply editProfile(
    const ApiRequest &r, const QString &object, const QString &field, const QString &value)
{
    if (value.trimmed().isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("内容不能为空"));
    const sys::DictionaryPtr stored = r.data.profile();
    const sys::DictionaryPtr profile
        = stored ? stored->mutableCopy() : sys::Dictionary::create(true);
    sys::DictionaryPtr part = profile->value(object).dictionary();
    part = part ? part->mutableCopy() : sys::Dictionary::create();
    const QString refusal = reviewRefusal(value);
    part->set(field, value);
    part->set(QStringLiteral("status"), refusal.isEmpty() ? 1 : 2);
    part->set(QStringLiteral("reason"), refusal.isEmpty() ? QString("") : refusal);
    profile->set(object, part);
    if (object == QLatin1String("name") && refusal.isEmpty())
        profile->set(QStringLiteral("short_name"), value);
    if (!r.data.saveProfile(profile))
        return ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    return ApiReply::ok();
}

}  // namespace

void registerInstitutionRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    // The album's count is the album's own: what the album screen shows, after every upload
    // and deletion.
    server.route(QStringLiteral("/service/getBaseInfo.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr stored = r.data.profile();
        const sys::DictionaryPtr profile
            = stored ? stored->mutableCopy() : sys::Dictionary::create(true);
        profile->set(QStringLiteral("album"),
            sys::Dictionary::create(
                {{"num", qint64(r.data.recordsAfter(QStringLiteral("photos")).size())}}));
        return ApiReply::ok(profile);
    });
    server.route(QStringLiteral("/service/updateShortName.do"), A::SignedIn, [](ApiRequest &r) {
        return editProfile(
            r, QStringLiteral("name"), QStringLiteral("shortName"), r.text("shortName"));
    });
    server.route(QStringLiteral("/service/updateSummery.do"), A::SignedIn, [](ApiRequest &r) {
        return editProfile(
            r, QStringLiteral("summery"), QStringLiteral("content"), r.text("summery"));
    });
    // The sign-up form's course choice: all courses, or the recently chosen ones (the courses
    // of the latest orders).
    server.route(QStringLiteral("/app/baoming/getOrgCourses.do"), A::SignedIn, [](ApiRequest &r) {
        const QString isAll = r.text("isAll");
        const bool all = isAll == QLatin1String("1") || isAll == QLatin1String("true");
        QSet<QString> recent;
        if (!all) {
            for (const sys::DictionaryPtr &order :
                r.data.records(QStringLiteral("orders"), 1, 10).items)
                recent.insert(order->value("courseName").toString());
        }
        const sys::ArrayPtr courses = sys::Array::create();
        for (const sys::DictionaryPtr &course :
            r.data.records(QStringLiteral("courses"), 1, 100).items) {
            if (all || recent.contains(course->value("courseName").toString()))
                courses->append(course);
        }
        // The courses offered only for sign-up; the recent ones are those of the latest
        // sign-ups.
        QSet<QString> signedUp;
        if (!all) {
            for (const sys::DictionaryPtr &signUp :
                r.data.records(QStringLiteral("signups"), 1, 10).items) {
                const sys::ArrayPtr lines = signUp->value("courseInfos").array();
                for (qsizetype i = 0; lines && i < lines->count(); ++i)
                    signedUp.insert(lines->at(i)["orgCourseNumber"].toString());
            }
        }
        for (const sys::DictionaryPtr &course :
            r.data.recordsAfter(QStringLiteral("signup_courses"))) {
            if (all || signedUp.contains(course->value("orgCourseNumber").toString()))
                courses->append(course);
        }
        return ApiReply::ok(sys::Dictionary::create({{"courseInfos", courses}}));
    });
}

}  // namespace platformserver
