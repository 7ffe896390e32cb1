// Creating a new owner's institution (name, main category, address), the categories and
// their page, and the institution's certification documents with their audit state, which
// the command line's `audit` moves on as the platform's reviewers would.
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace platformserver {

namespace {

// The ids are what clients send as `subjectId`. createInstitution copies both id and name into the
// profile, so renaming an entry here leaves profiles saved earlier with the old name.
const InstitutionSubject kInstitutionSubjects[] = {
    {1, "艺术培训", "钢琴、美术、舞蹈、声乐、书法等艺术类课程"},
    {2, "语言培训", "英语、日语、韩语等外语及对外汉语课程"},
    {3, "中小学辅导", "小学、初中、高中各学科同步辅导与升学辅导"},
    {4, "体育运动", "游泳、篮球、足球、跆拳道、武术等运动课程"},
    {5, "职业技能", "会计、设计、编程、资格认证等职业技能课程"},
    {6, "早教幼儿", "早期教育、亲子课程与幼小衔接"},
};

}  // namespace

// Returns a pointer into the fixed table, valid for the whole run, or null for an unknown id.
// Callers use 0 for a missing id, so no entry may take that number.
const InstitutionSubject *institutionSubject(qint64 id)
{
    for (const InstitutionSubject &subject : kInstitutionSubjects) {
        if (subject.id == id)
            return &subject;
    }
    return nullptr;
}

namespace {

// The setting that holds the submitted documents. Its absence is how createInstitution knows that
// nothing has been submitted yet.
const QString kCertificationSetting = QStringLiteral("certification");
// The kind on file and the audit state in the profile, which the sign-in answer and the
// management screen read too.
const QString kOrgTypeKey = QStringLiteral("org_type");
const QString kAuditStatusKey = QStringLiteral("audit_status");
// The states move as follows: createInstitution sets 4, saveCertification sets 0, and
// auditCertification turns 0 into 1 or 2. Since 0 is a real state, code that must tell it from a
// missing value needs another default, as auditCertification does with -1.
constexpr qint64 kAuditInReview = 0;
constexpr qint64 kAuditCertified = 1;
constexpr qint64 kAuditFailed = 2;
constexpr qint64 kAuditCreated = 4;
// The limits are compared with QString::size(), which counts UTF-16 units: an ordinary Chinese
// character counts as one, an emoji usually as two.
constexpr qsizetype kShortNameLimit = 10;
constexpr qsizetype kCompanyNameLimit = 30;
constexpr qsizetype kContactsLimit = 15;
constexpr qsizetype kNumberLimit = 40;

// One certification kind: its number key, its optional type key and its pictures (the
// storage id sent, the address kept).
struct CertificationKind {
    // Matches the `orgType` of the request and is stored in the profile, not among the documents.
    qint64 orgType;
    const char *numberKey;
    // Shown for a number that is too long as well as for an empty one.
    const char *numberMissing;
    // Null when the kind has no document type to choose; saveCertification then neither reads nor
    // stores one.
    const char *typeKey;
    struct Picture {
        const char *storageKey;
        const char *urlKey;
        const char *missing;
    };
    std::vector<Picture> pictures;
};

// The table is built on the first call and lives until the program ends, so the returned pointer
// stays valid. Unknown types give null, but certificationInfo uses the results for 1, 2 and 3
// unchecked, so those three entries must stay.
const CertificationKind *certificationKind(qint64 orgType)
{
    static const std::vector<CertificationKind> kinds = {
        {1, "idCard", "请填写证件号码", "idCardType",
            {{"idCardManStorageId", "idCardManUrl", "请上传手持证件照"},
                {"idCardStorageId", "idCardUrl", "请上传证件照正面照"}}},
        {2, "bizLicense", "请填写营业执照号码", nullptr,
            {{"bizLicenseStorageId", "bizLicenseUrl", "请上传营业执照扫描件"}}},
        {3, "schLicense", "请填写证件号码", "schLicenseType",
            {{"schLicenseStorageId", "schLicenseUrl", "请上传证件扫描件"}}},
    };
    for (const CertificationKind &kind : kinds) {
        if (kind.orgType == orgType)
            return &kind;
    }
    return nullptr;
}

bool certificationBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Gives the caller a copy it can change, or an empty dictionary if there is no profile yet.
// Callers set their own keys and save the whole, which keeps the fields they do not know about.
sys::DictionaryPtr certificationProfile(const ApiRequest &r)
{
    const sys::DictionaryPtr stored = r.data.profile();
    return stored ? stored->mutableCopy() : sys::Dictionary::create(true);
}

// Merges two sources for the certification screen: the document fields come from the setting, the
// kind, audit state and short name from the profile. It works on a copy, so removing a key or
// rewriting an address here does not reach the stored setting.
ApiReply certificationInfo(Store &store, const ApiRequest &r)
{
    const sys::DictionaryPtr profile = r.data.profile();
    const sys::DictionaryPtr documents = r.data.setting(kCertificationSetting).dictionary();
    const sys::DictionaryPtr data
        = documents ? documents->mutableCopy() : sys::Dictionary::create();
    // Serves only to order submissions in auditCertification, so it is left out of the answer.
    data->remove(QStringLiteral("submitTime"));
    // The documents' pictures are private: their addresses carry this sign-in's grant.
    for (const CertificationKind *kind :
        {certificationKind(1), certificationKind(2), certificationKind(3)}) {
        // The stored documents do not say which kind they are, so the picture keys of all three
        // kinds are tried and the absent ones skipped.
        for (const CertificationKind::Picture &picture : kind->pictures) {
            const QString key = QString::fromLatin1(picture.urlKey);
            if (data->contains(key))
                data->set(key, fileAddressFor(store, r, data->value(key).toString()));
        }
    }
    // An institution without a profile gets 0 for both the kind and the audit state, and an empty
    // short name.
    data->set(QStringLiteral("orgType"), profile ? profile->value(kOrgTypeKey).toInt(0) : 0);
    data->set(
        QStringLiteral("auditStatus"), profile ? profile->value(kAuditStatusKey).toInt(0) : 0);
    data->set(QStringLiteral("shortName"),
        profile ? profile->value("short_name").toString("") : QString(""));
    return ApiReply::ok(data);
}

// Checks the text fields first, then the pictures, and writes only when all have passed. The
// documents go into the setting; the kind and the audit state go into the profile.
ApiReply saveCertification(Store &store, const ApiRequest &r)
{
    if (!r.account || r.account->type != 1)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("只有机构管理员可以提交认证"));
    const qint64 orgType = r.integer("orgType", 0);
    // The kind found here decides which number, type and picture keys are read below; a missing
    // `orgType` becomes 0, which matches no kind.
    const CertificationKind *kind = certificationKind(orgType);
    if (!kind)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("认证类型不正确"));
    const QString name = r.text("name").trimmed();
    const QString contacts = r.text("contacts").trimmed();
    const QString number = r.text(kind->numberKey).trimmed();
    if (certificationBlank(name) || name.size() > kCompanyNameLimit)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请填写公司名称"));
    // The contact is the person for kind 1 and the legal representative for the others, so only
    // the wording of the refusal differs.
    if (certificationBlank(contacts) || contacts.size() > kContactsLimit)
        return ApiReply::error(
            kCodeBadRequest, QString::fromUtf8(orgType == 1 ? "请填写真实姓名" : "请填写法人姓名"));
    if (certificationBlank(number) || number.size() > kNumberLimit)
        return ApiReply::error(kCodeBadRequest, QString::fromUtf8(kind->numberMissing));
    // Built from nothing rather than from the documents on file, so a rejectReason from an earlier
    // audit and the fields of another kind do not carry over.
    const sys::DictionaryPtr documents = sys::Dictionary::create({
        {"name", name},
        {"contacts", contacts},
        {QString::fromLatin1(kind->numberKey), number},
        {"submitTime", double(QDateTime::currentMSecsSinceEpoch())},
    });
    if (kind->typeKey) {
        const qint64 type = r.integer(kind->typeKey, 0);
        // Only 1 and 2 are accepted; a missing type is read as 0 and refused.
        if (type != 1 && type != 2)
            return ApiReply::error(kCodeBadRequest, QStringLiteral("请选择证件类型"));
        documents->set(QString::fromLatin1(kind->typeKey), type);
    }
    // A picture read back from the documents on file comes without a storage id: it stays
    // as long as the kind is the same.
    const sys::DictionaryPtr before = r.data.setting(kCertificationSetting).dictionary();
    const sys::DictionaryPtr stored = r.data.profile();
    // The kind in the profile still describes the previous submission at this point, as it is
    // overwritten further down. Going from kind 2 to kind 3, for example, makes this false, and
    // each picture must then be uploaded anew.
    const bool sameKind = stored && stored->value(kOrgTypeKey).toInt(0) == orgType && before;
    // Exactly 24 lowercase hex digits, anchored at both ends, so no slash or dot can get into the
    // address built from the id. The match runs before keepUploadPrivate, which is not called for
    // an id of another shape.
    static const QRegularExpression idPattern(QStringLiteral("\\A[0-9a-f]{24}\\z"));
    for (const CertificationKind::Picture &picture : kind->pictures) {
        const QString storageId = r.text(picture.storageKey).trimmed();
        QString url;
        if (!storageId.isEmpty()) {
            // An identity document is served to its institution only: only an upload of this
            // institution's may become one.
            if (!idPattern.match(storageId).hasMatch() || !keepUploadPrivate(store, r, storageId))
                return ApiReply::error(kCodeBadRequest, QString::fromUtf8(picture.missing));
            // What is stored is an address under an internal scheme, not one for the client;
            // certificationInfo passes it through fileAddressFor before sending it.
            url = QStringLiteral("orbilo-base:/files/") + storageId;
        } else if (sameKind) {
            // A picture missing from the earlier documents gives an empty address, which the next
            // check refuses like a picture that was not sent.
            url = before->value(picture.urlKey).toString("");
        }
        if (url.isEmpty())
            return ApiReply::error(kCodeBadRequest, QString::fromUtf8(picture.missing));
        documents->set(QString::fromLatin1(picture.urlKey), url);
    }
    const sys::DictionaryPtr profile = certificationProfile(r);
    profile->set(kOrgTypeKey, orgType);
    // Every accepted submission goes back to review, even when the institution was already
    // certified or had been refused.
    profile->set(kAuditStatusKey, kAuditInReview);
    if (!r.data.setSetting(kCertificationSetting, documents) || !r.data.saveProfile(profile))
        return ApiReply::error(kCodeServerError, QStringLiteral("提交失败，请稍后重试"));
    serverLog(QStringLiteral("institution %1 submitted its certification (kind %2) for review")
                  .arg(r.data.id())
                  .arg(orgType));
    return ApiReply::ok();
}

// The platform's main categories: fixed reference data, the same for every data folder.
sys::ArrayPtr certificationSubjects()
{
    const sys::ArrayPtr list = sys::Array::create();
    for (const InstitutionSubject &subject : kInstitutionSubjects)
        list->append(sys::Dictionary::create(
            {{"id", subject.id}, {"name", QString::fromUtf8(subject.name)}}));
    return list;
}

// Fills in the profile of the signed-in owner's institution: short name, main category and
// address. Other profile fields are kept, and a repeated call overwrites these ones with the new
// values.
ApiReply createInstitution(const ApiRequest &r)
{
    if (!r.account || r.account->type != 1)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("只有机构管理员可以创建机构"));
    const QString shortName = r.text("shortName").trimmed();
    if (shortName.isEmpty() || shortName.size() > kShortNameLimit)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("机构名称为1-10个字"));
    const InstitutionSubject *subject = institutionSubject(r.integer("subjectId", 0));
    if (!subject)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请选择主营类目"));
    bool latOk = false;
    bool lngOk = false;
    // Parsed from text so that a missing coordinate can be told from a real zero: empty text
    // leaves the flag false and is refused, whereas "0" is a valid latitude.
    const double latitude = r.text("latitude").toDouble(&latOk);
    const double longitude = r.text("longitude").toDouble(&lngOk);
    const QString address = r.text("address").trimmed();
    if (!latOk || !lngOk || latitude < -90 || latitude > 90 || longitude < -180 || longitude > 180
        || address.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请选择机构地址"));
    const sys::DictionaryPtr profile = certificationProfile(r);
    profile->set(QStringLiteral("short_name"), shortName);
    // The short name is stored twice, as `short_name` and inside the `name` dictionary, and both
    // must change together. The inner dictionary is copied first so that its other entries
    // survive.
    sys::DictionaryPtr name = profile->value("name").dictionary();
    name = name ? name->mutableCopy() : sys::Dictionary::create();
    name->set(QStringLiteral("shortName"), shortName);
    profile->set(QStringLiteral("name"), name);
    profile->set(QStringLiteral("subject"),
        sys::Dictionary::create(
            {{"subjectId", subject->id}, {"subjectName", QString::fromUtf8(subject->name)}}));
    profile->set(QStringLiteral("address"),
        sys::Dictionary::create({{"address", address}, {"province", r.text("province")},
            {"city", r.text("city")}, {"district", r.text("district")}, {"latitude", latitude},
            {"longitude", longitude}}));
    // A new institution has submitted nothing: created (the sign-in then offers certification),
    // not in review.
    if (r.data.setting(kCertificationSetting).isNil())
        profile->set(kAuditStatusKey, kAuditCreated);
    if (!r.data.saveProfile(profile))
        return ApiReply::error(kCodeServerError, QStringLiteral("创建失败，请稍后重试"));
    serverLog(QStringLiteral("institution %1 created as %2").arg(r.data.id()).arg(shortName));
    return ApiReply::ok(sys::Dictionary::create({{"shortName", shortName}}));
}

// Builds the page from the same table as certificationSubjects, so the list and the page cannot
// differ. The table's texts are escaped before they are put into the markup.
ApiReply subjectListPage()
{
    QString rows;
    for (const InstitutionSubject &subject : kInstitutionSubjects)
        rows += QStringLiteral("<li><b>%1</b><p>%2</p></li>")
                    .arg(QString::fromUtf8(subject.name).toHtmlEscaped(),
                        QString::fromUtf8(subject.detail).toHtmlEscaped());
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    reply.body
        = QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                         "<meta name='viewport' content='width=device-width,initial-scale=1'>"
                         "<title>类目明细</title><style>body{font-family:sans-serif;"
                         "margin:16px;color:#333}li{margin-bottom:12px}p{margin:4px 0;"
                         "color:#888}</style></head><body><h1>类目明细</h1><ul>%1</ul>"
                         "</body></html>")
              .arg(rows)
              .toUtf8();
    return reply;
}

}  // namespace

// Passes or fails one submission and returns a line describing the result. Returns nothing when no
// submission is waiting, when a failure comes without a reason, or when saving fails.
std::optional<QString> auditCertification(Store &store, bool pass, const QString &reason)
{
    // The submission waiting longest is reviewed first.
    std::optional<InstitutionRecord> waiting;
    // Has no meaning until `waiting` is set; the comparison below tests that first, so the
    // starting zero does not count as the earliest time.
    double earliest = 0;
    for (const InstitutionRecord &record : store.everyRecordAfter(QStringLiteral("institution"))) {
        // The default of -1 keeps a profile without an audit state out of the queue; with 0 it
        // would look as if it were in review.
        if (record.data->value(kAuditStatusKey).toInt(-1) != kAuditInReview)
            continue;
        const sys::DictionaryPtr documents
            = store.institutionSetting(record.institution, kCertificationSetting).dictionary();
        // A profile may say "in review" with no documents on file; there is nothing to decide
        // then, so it is passed over.
        if (!documents)
            continue;
        const double submitted = documents->value("submitTime").toDouble(0);
        // The strict comparison keeps the first record met when times are equal. With times 300,
        // 100 and 100 in that order, the second record is chosen.
        if (!waiting || submitted < earliest) {
            waiting = record;
            earliest = submitted;
        }
    }
    if (!waiting || (!pass && reason.trimmed().isEmpty()))
        return std::nullopt;
    const InstitutionData data = store.of(waiting->institution);
    // Relies on the loop above, which lets only institutions with documents become `waiting`.
    const sys::DictionaryPtr documents
        = data.setting(kCertificationSetting).dictionary()->mutableCopy();
    // Written on success too, as an empty text, so the key exists after any decision and
    // certificationInfo sends it along with the other fields.
    documents->set(QStringLiteral("rejectReason"), pass ? QString("") : reason.trimmed());
    const sys::DictionaryPtr profile = waiting->data->mutableCopy();
    profile->set(kAuditStatusKey, pass ? kAuditCertified : kAuditFailed);
    if (!data.setSetting(kCertificationSetting, documents) || !data.saveProfile(profile))
        return std::nullopt;
    // The app on show learns of the decision as it learns of new leads and reviews.
    if (waiting->institution == Store::kSeedInstitution)
        tellMasters(store, R"({"type": 1, "payload": {"action": "org_certificate"}})",
            QDateTime::currentMSecsSinceEpoch());
    return QStringLiteral("%1 (institution %2): %3")
        .arg(profile->value("short_name").toString(""))
        .arg(waiting->institution)
        .arg(pass ? QStringLiteral("certified") : QStringLiteral("failed: ") + reason.trimmed());
}

// The two routes that write run through inOneTransaction, since saving a certification touches
// both the setting and the profile, which have to agree. The category list and its page need no
// sign-in, as they show fixed data only.
void registerCertificationRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    using S = PlatformServer::Signing;
    Store &store = server.store();
    server.route(QStringLiteral("/app/orgInfo/getIdInfo.do"), A::SignedIn,
        [&store](ApiRequest &r) { return certificationInfo(store, r); });
    server.route(QStringLiteral("/app/orgInfo/saveIdInfo.do"), A::SignedIn,
        inOneTransaction([&store](ApiRequest &r) { return saveCertification(store, r); }));
    // Only the main categories exist here; a deeper level has none.
    server.route(QStringLiteral("/api/getSubjectList.do"), A::Public, [](ApiRequest &r) {
        // A missing level is treated like level 1; any other value gets an empty list rather than
        // an error.
        const QString level = r.text("level");
        return ApiReply::ok(sys::Dictionary::create({{"subList",
            level.isEmpty() || level == u"1" ? certificationSubjects() : sys::Array::create()}}));
    });
    server.route(QStringLiteral("/app/orginfo/save.do"), A::SignedIn,
        inOneTransaction([](ApiRequest &r) { return createInstitution(r); }));
    server.route(
        QStringLiteral("/mobileapp/subject_list.html"), A::Page,
        [](ApiRequest &) { return subjectListPage(); }, S::None);
}

}  // namespace platformserver
