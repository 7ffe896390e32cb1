// The pages a student opens from outside the app (a copied link, a scanned QR code): an
// institution's home page, a course's page and a teacher's. They need no sign-in and show
// only what the institution publishes: its name, address, subject and approved introduction,
// its courses on sale and its teachers.
#include "server/core/PublicPages.h"

#include "sys/Decimal.h"

namespace platformserver {

namespace {

// Renders stored records as HTML replies. The course and teacher pages look a record up by id
// through publicRecord, and the institution that comes back with it decides whose courses and home
// page link are shown; the home page starts from an institution id instead. Each page collects its
// body as one string from the small helpers below and hands it to platformPage with kPublicStyle,
// while a failed lookup leaves early through publicMissing. Nothing is written to the store, and
// the pages share no state besides the request.
const QString kPublicCourses = QStringLiteral("courses");
const QString kPublicTeachers = QStringLiteral("teachers");
constexpr int kPublicListLength = 20;

// A stored address of the platform as the page's browser reaches it.
QString publicAddress(const ApiRequest &r, const QString &stored)
{
    // replace() edits the string in place, so it runs on a copy of the const argument. A stored
    // "orbilo-base:/a.jpg" becomes r.baseUrl followed by "/a.jpg"; an address without that prefix
    // comes back unchanged.
    return QString(stored).replace(QStringLiteral("orbilo-base:"), r.baseUrl);
}

// Gives an img element, or an empty string when nothing is stored, so callers can join the result
// into a page without testing it. The cssClass has to be one that kPublicStyle defines, "photo" or
// "face", or the picture is shown unsized.
QString publicPicture(const ApiRequest &r, const sys::Value &stored, const char *cssClass)
{
    const QString address = stored.toString(QString(""));
    if (address.isEmpty())
        return QString();
    return QStringLiteral("<img class='%1' src='%2' alt=''>")
        .arg(QString::fromLatin1(cssClass), publicAddress(r, address).toHtmlEscaped());
}

// A value that does not convert to a Decimal gives an empty string, not a lone currency sign; the
// caller's price element then stays in the page with no text.
QString publicPrice(const sys::Value &value)
{
    const std::optional<sys::Decimal> price = sys::Decimal::fromValue(value);
    return price ? QStringLiteral("￥") + price->toFixed(2) : QString();
}

// The one test of what may be shown: the course page and both course lists go through it, so a
// course hidden from the lists cannot be opened by its link either.
bool publicOnSale(const sys::DictionaryPtr &course)
{
    return !course->value("offShelf").toBool();
}

// The text goes into the markup as it is, without escaping; the callers in this file pass fixed
// literals. The status is set after platformPage has built the reply, so the student sees a
// readable page while the browser gets a 404.
ApiReply publicMissing(const QString &title, const QString &text)
{
    ApiReply reply = platformPage(title, QStringLiteral("<p class='empty'>%1</p>").arg(text));
    reply.status = 404;
    return reply;
}

// The extra look of these pages beside the platform's: pictures and linked rows.
const char kPublicStyle[]
    = "<style>.photo{display:block;width:100%;max-height:220px;object-fit:cover}"
      ".face{width:72px;height:72px;border-radius:36px;object-fit:cover}"
      ".card h1{font-size:20px;margin:8px 0}h2{font-size:14px;color:#6d6d6d;margin:16px 15px 6px}"
      "ul{list-style:none;margin:0 12px;padding:0;background:#fff;border-radius:6px}"
      "li a{display:flex;justify-content:space-between;padding:12px 15px;color:#333;"
      "text-decoration:none}li+li{border-top:1px solid #ebebed}li small{color:#9d9d9d}"
      "li em{font-style:normal;color:#ff9100}.org{display:block;text-align:center;"
      "color:#fc7e23;margin:16px}</style>";

// The institution's name linking to its home page, under a course's or a teacher's page.
QString publicOrgLink(const ApiRequest &r, qint64 institution)
{
    // An institution without a profile or a short_name gets no link. publicOrgHomePage answers 404
    // under the same condition, so the two tests should change together.
    const sys::DictionaryPtr profile = r.data.store().of(institution).profile();
    const QString name = profile ? profile->value("short_name").toString(QString("")) : QString();
    if (name.isEmpty())
        return QString();
    return QStringLiteral("<a class='org' href='/web/org/home?org=%1'>%2 机构主页 ›</a>")
        .arg(institution)
        .arg(name.toHtmlEscaped());
}

// A course's or a teacher's record for a public page.
std::optional<InstitutionRecord> publicRecord(const ApiRequest &r, const QString &kind, qint64 id)
{
    // Ids of a kind are unique across institutions: the id alone names the record, whoever
    // asks.
    return r.data.store().anyRecordWhere(kind, QStringLiteral("id"), id);
}

}  // namespace

// An unknown id and a course off the shelf both answer 404, but the second keeps the course's name
// as its title. The rows are gathered first and filtered afterwards, so their order here is their
// order on the page.
ApiReply publicCoursePage(const ApiRequest &r, qint64 id)
{
    const std::optional<InstitutionRecord> found = publicRecord(r, kPublicCourses, id);
    if (!found)
        return publicMissing(QStringLiteral("课程"), QStringLiteral("课程不存在"));
    const sys::DictionaryPtr course = found->data;
    // The name falls back to courseName when the record has no string under "name".
    const QString name = course->value("name").toString(course->value("courseName").toString(""));
    if (!publicOnSale(course))
        return publicMissing(name, QStringLiteral("该课程已下架"));
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("授课老师"), course->value("teacherName").toString(QString(""))},
        {QStringLiteral("科目"), course->value("subjectName").toString(QString(""))},
        {QStringLiteral("开课日期"), course->value("beginTime").toString(QString(""))},
    };
    // The two counts are tested before their rows are added, because "0节" is not an empty string
    // and the filter below would let it through.
    if (const qint64 lessons = course->value("lessonCount").toInt(); lessons > 0)
        rows.append({QStringLiteral("课时"), QStringLiteral("%1节").arg(lessons)});
    // With 12 enrolled and maxStudent 20 the row reads "已报12人，共20人"; a maxStudent of 0 leaves the
    // row out.
    if (const qint64 seats = course->value("maxStudent").toInt(); seats > 0)
        rows.append({QStringLiteral("名额"),
            QStringLiteral("已报%1人，共%2人")
                .arg(course->value("purchaseStudent").toInt())
                .arg(seats)});
    // Drops the rows whose stored text is empty, so a course without a start date shows no bare
    // label.
    QList<std::pair<QString, QString>> shown;
    for (const auto &row : rows) {
        if (!row.second.isEmpty())
            shown.append(row);
    }
    const QString body = publicPicture(r, course->value("photo"), "photo")
        + QStringLiteral("<div class='card'><h1>%1</h1><b>%2</b></div>")
              .arg(name.toHtmlEscaped(), publicPrice(course->value("price")))
        + platformPageRows(shown) + publicOrgLink(r, found->institution);
    return platformPage(name, body, QString::fromLatin1(kPublicStyle));
}

// Shows the teacher's card, then up to kPublicListLength courses on sale at the same institution.
// The card's course count comes from the teacher's own deliverCoursesCount, so it can differ from
// the number of rows listed below it.
ApiReply publicTeacherPage(const ApiRequest &r, qint64 id)
{
    const std::optional<InstitutionRecord> found = publicRecord(r, kPublicTeachers, id);
    if (!found)
        return publicMissing(QStringLiteral("老师"), QStringLiteral("老师不存在"));
    const sys::DictionaryPtr teacher = found->data;
    const QString name = teacher->value("teacherName").toString(QString(""));
    QString courses;
    int listed = 0;
    for (const sys::DictionaryPtr &course :
        r.data.store().of(found->institution).recordsAfter(kPublicCourses)) {
        // Courses are tied to the teacher by teacherName, so the spelling must be the same in both
        // records. The counter grows only for rows that are added: courses skipped here do not use
        // up the limit.
        if (listed >= kPublicListLength || !publicOnSale(course)
            || course->value("teacherName").toString() != name)
            continue;
        ++listed;
        courses
            += QStringLiteral("<li><a href='/web/course/%1'><span>%2</span><em>%3</em></a></li>")
                   .arg(course->value("id").toInt())
                   .arg(course->value("name").toString(QString("")).toHtmlEscaped(),
                       publicPrice(course->value("price")));
    }
    // All five markers are filled by one arg call. Chained calls would search the text already
    // inserted, and a name or summary containing "%4" would then take the course count.
    QString body
        = QStringLiteral("<div class='card'>%1<h1>%2</h1><p>%3</p><p>授课%4门 · 评价%5条</p></div>")
              .arg(publicPicture(r, teacher->value("avatar"), "face"), name.toHtmlEscaped(),
                  teacher->value("summary").toString(QString("")).toHtmlEscaped(),
                  QString::number(teacher->value("deliverCoursesCount").toInt()),
                  QString::number(teacher->value("commentCount").toInt()));
    // The heading is added only together with a list, so a teacher with no course on sale gets no
    // empty section.
    if (!courses.isEmpty())
        body += QStringLiteral("<h2>主讲课程</h2><ul>%1</ul>").arg(courses);
    body += publicOrgLink(r, found->institution);
    return platformPage(name, body, QString::fromLatin1(kPublicStyle));
}

ApiReply publicOrgHomePage(const ApiRequest &r)
{
    // The institution the link names; a link without one is the signed-in institution's own
    // page, or for everyone else the demo institution's, as the seed shares it.
    const qint64 institution = r.integer("org", r.account ? r.data.id() : Store::kSeedInstitution);
    // An id of zero or below never has its profile read; it ends in the same 404 as an institution
    // without a name.
    const InstitutionData data = r.data.store().of(institution);
    const sys::DictionaryPtr profile = institution > 0 ? data.profile() : nullptr;
    const QString name = profile ? profile->value("short_name").toString(QString("")) : QString();
    // A non-empty name also proves that profile is not null, which the reads below depend on. Keep
    // this check ahead of them.
    if (name.isEmpty())
        return publicMissing(QStringLiteral("机构主页"), QStringLiteral("机构不存在"));
    const sys::DictionaryPtr summary = profile->value("summery").dictionary();
    // An introduction the platform refused is not published.
    const QString intro = summary && summary->value("reason").toString(QString("")).isEmpty()
        ? summary->value("content").toString(QString(""))
        : QString();
    // The logo follows the rule of the introduction: it is shown only while its "reason" is empty.
    // Otherwise the card is built without a picture.
    const sys::DictionaryPtr logo = profile->value("logo").dictionary();
    QString body = QStringLiteral("<div class='card'>%1<h1>%2</h1>%3</div>")
                       .arg(logo && logo->value("reason").toString(QString("")).isEmpty()
                               ? publicPicture(r, logo->value("url"), "face")
                               : QString(),
                           name.toHtmlEscaped(),
                           intro.isEmpty() ? QString()
                                           : QStringLiteral("<p>%1</p>").arg(intro.toHtmlEscaped()))
        + platformPageRows({
            {QStringLiteral("科目"),
                profile->value("subject")["subjectName"].toString(QString(""))},
            {QStringLiteral("地址"), profile->value("address")["address"].toString(QString(""))},
        });
    QString courses;
    int listed = 0;
    for (const sys::DictionaryPtr &course : data.recordsAfter(kPublicCourses)) {
        if (listed >= kPublicListLength || !publicOnSale(course))
            continue;
        ++listed;
        // The id fills %1 first, then one call fills %2 to %4 together, so a course name
        // containing "%3" is printed as it stands.
        courses += QStringLiteral("<li><a href='/web/course/%1'><span>%2 <small>%3</small></span>"
                                  "<em>%4</em></a></li>")
                       .arg(course->value("id").toInt())
                       .arg(course->value("name").toString(QString("")).toHtmlEscaped(),
                           course->value("teacherName").toString(QString("")).toHtmlEscaped(),
                           publicPrice(course->value("price")));
    }
    if (!courses.isEmpty())
        body += QStringLiteral("<h2>课程</h2><ul>%1</ul>").arg(courses);
    QString teachers;
    // The counter is shared with the course loop and must start again, or the courses already
    // listed would shorten the teacher list.
    listed = 0;
    for (const sys::DictionaryPtr &teacher : data.recordsAfter(kPublicTeachers)) {
        // No teacher is filtered out, so the loop can stop at the limit: the first 20 pass with
        // listed at 0 to 19, and the 21st breaks.
        if (listed++ >= kPublicListLength)
            break;
        teachers += QStringLiteral("<li><a href='/web/teacher/%1'><span>%2</span>"
                                   "<small>授课%3门</small></a></li>")
                        .arg(teacher->value("id").toInt())
                        .arg(teacher->value("teacherName").toString(QString("")).toHtmlEscaped(),
                            QString::number(teacher->value("deliverCoursesCount").toInt()));
    }
    if (!teachers.isEmpty())
        body += QStringLiteral("<h2>老师</h2><ul>%1</ul>").arg(teachers);
    return platformPage(name, body, QString::fromLatin1(kPublicStyle));
}

}  // namespace platformserver
