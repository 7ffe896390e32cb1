// The institution's course and teacher settings ("app/vexil/auth.do"): whether it is on the
// platform's white list of institutions that edit courses and teachers on the web, its teacher
// and course counts, and the web pages where both are listed, added and edited.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

// The institution's setting that puts it on the white list; absent means not on it.
const QString kWhiteListSetting = QStringLiteral("course_white_list");

}  // namespace

void registerCourseInfoRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/vexil/auth.do"), A::SignedIn, [](ApiRequest &r) {
        const qint64 teachers = qint64(r.data.recordsAfter(QStringLiteral("teachers")).size());
        const qint64 courses = qint64(r.data.recordsAfter(QStringLiteral("courses")).size());
        return ApiReply::ok(sys::Dictionary::create({
            {"auth", r.data.setting(kWhiteListSetting).toBool() ? 1 : 0},
            // Counts go out as text, as the platform sends them.
            {"tCount", QString::number(teachers)},
            {"cCount", QString::number(courses)},
            {"teacherUrl", "orbilo-base:/web/org/teachers"},
            {"courseUrl", "orbilo-base:/web/org/courses"},
            {"teacherEditUrl", "orbilo-base:/web/org/teacher/edit"},
            {"courseEditUrl", "orbilo-base:/web/org/course/edit"},
            {"courseQRs", "orbilo-base:/web/org/course/qrcodes"},
        }));
    });
}

}  // namespace platformserver
