// The local platform server's creation of a new owner's institution, its categories and their
// page, and the certification documents with the audit state the command line moves on.
#include "api/PlatformServerTestSupport.h"
#include "server/core/Commands.h"

#include <gtest/gtest.h>

namespace {

const QString kGetInfo = QStringLiteral("/app/orgInfo/getIdInfo.do");
const QString kSaveInfo = QStringLiteral("/app/orgInfo/saveIdInfo.do");
const QString kCreate = QStringLiteral("/app/orginfo/save.do");

// Adds newOwner for the tests that need an institution with no documents yet; the announcement
// test works on the seeded institution instead.
class PlatformServerCertificationTest : public platformtest::PlatformServerFixture {
protected:
    // A newly registered owner with an institution of its own, signed in for the app too.
    QString newOwner()
    {
        // Later sign-ins in these tests repeat this number and the password as literals, so they
        // must be changed together.
        const QString mobile = QStringLiteral("13700003333");
        EXPECT_TRUE(_server->store().createMaster(mobile, QStringLiteral("+86"), "abc123"));
        const QString token = signInAs(mobile, QStringLiteral("abc123"));
        // Puts the session into the app's shared account as well, so code that reads the current
        // account sees this owner.
        Common::shareInstance()->curAccount()->loginWithPerson(
            100100, token, ZQUserAccount::kAccountTypeMaster, nullptr, QString(), 0);
        return token;
    }
};

TEST_F(PlatformServerCertificationTest, CreatesTheInstitutionWithItsCategoryAndAddress)
{
    // Sent with an empty token: the categories can be read before anyone has signed in.
    const sys::DictionaryPtr list
        = signedPost(QStringLiteral("/api/getSubjectList.do"), QString(), {{"level", "1"}});
    ASSERT_TRUE(list);
    const sys::ArrayPtr subjects = list->value("data")["subList"].array();
    ASSERT_TRUE(subjects && subjects->count() > 1);
    EXPECT_EQ(subjects->at(0)["id"].toInt(), 1);
    EXPECT_EQ(subjects->at(0)["name"].toString(), QStringLiteral("艺术培训"));

    const QString token = newOwner();
    // A complete, acceptable set of fields. Each refused case below changes just one of them, so
    // the message can only come from that field.
    const httplib::Params good = {{"shortName", "晓林钢琴"}, {"subjectId", "2"},
        {"province", "浙江省"}, {"city", "杭州市"}, {"district", "西湖区"},
        {"address", "文三路 188 号"}, {"latitude", "30.276100"}, {"longitude", "120.129500"}};
    // Params is a multimap, so the old value has to be erased first; emplace alone would send the
    // field twice.
    const auto with = [&good](const char *key, const char *value) {
        httplib::Params p = good;
        p.erase(key);
        p.emplace(key, value);
        return p;
    };
    // The cases sit just outside the rules: a name of two spaces counts as empty, the second name
    // has eleven characters where ten are allowed, 99 is not a listed category, "north" is no
    // number, and a longitude ends at 180.
    const struct {
        httplib::Params fields;
        const char *refusal;
    } refused[] = {
        {with("shortName", "  "), "机构名称为1-10个字"},
        {with("shortName", "一二三四五六七八九十一"), "机构名称为1-10个字"},
        {with("subjectId", "99"), "请选择主营类目"},
        {with("latitude", "north"), "请选择机构地址"},
        {with("longitude", "181"), "请选择机构地址"},
    };
    for (const auto &c : refused)
        EXPECT_EQ(refusalOf(kCreate, token, c.fields), QString::fromUtf8(c.refusal));
    // The same owner can still create the institution, so the five refusals left nothing behind
    // that blocks it.
    const sys::Value created = dataOf(kCreate, token, good);
    EXPECT_EQ(created["shortName"].toString(), QStringLiteral("晓林钢琴"));
    const sys::Value info = dataOf(kGetInfo, token);
    EXPECT_EQ(info["shortName"].toString(), QStringLiteral("晓林钢琴"));
    EXPECT_EQ(info["auditStatus"].toInt(-1), 4) << "created, nothing submitted";
    // The fallback of -1 keeps a missing field from passing for a real 0.
    EXPECT_EQ(info["orgType"].toInt(-1), 0);
    const sys::Value profile = dataOf(QStringLiteral("/service/getBaseInfo.do"), token);
    // The category was sent as id 2 and comes back under its listed name.
    EXPECT_EQ(profile["subject"]["subjectName"].toString(), QStringLiteral("语言培训"));
    // The latitude went out as the text "30.276100" and is read back as the number 30.2761.
    EXPECT_DOUBLE_EQ(profile["address"]["latitude"].toDouble(), 30.2761);
    EXPECT_EQ(profile["short_name"].toString(), QStringLiteral("晓林钢琴"));

    // An employee neither creates nor certifies the institution.
    const QString employee = employeeToken();
    ASSERT_FALSE(employee.isEmpty());
    // Only a refusal of some kind is required; its wording is left open.
    EXPECT_FALSE(refusalOf(kCreate, employee, good).isEmpty());
    EXPECT_FALSE(refusalOf(kSaveInfo, employee, {{"orgType", "2"}}).isEmpty());

    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // The page is fetched by a plain GET, with neither signature nor session, and has to list the
    // category that was chosen above.
    const httplib::Result page = client.Get("/mobileapp/subject_list.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(QString::fromStdString(page->body).indexOf(QStringLiteral("语言培训")), -1);
}

TEST_F(PlatformServerCertificationTest, StoresTheDocumentsAndTheAuditMovesTheirState)
{
    const QString token = newOwner();
    dataOf(kCreate, token,
        {{"shortName", "晓林钢琴"}, {"subjectId", "1"}, {"address", "文三路"},
            {"latitude", "30.000000"}, {"longitude", "120.000000"}});
    // The result is an optional: empty when there is nothing to decide, otherwise a text that
    // names the institution.
    EXPECT_FALSE(auditCertification(_server->store(), true, QString()))
        << "nothing is in review yet";

    const QString licence = uploadPicture();
    ASSERT_FALSE(licence.isEmpty());
    // Left without a scan on purpose: the cases below add one, and the later resend relies on its
    // absence.
    const httplib::Params business = {{"orgType", "2"}, {"name", "杭州晓林钢琴有限公司"},
        {"contacts", "林晓"}, {"bizLicense", "91330106MA2B"}};
    // Works on a copy, so business itself stays without a scan.
    const auto plus = [](httplib::Params p, const char *key, const std::string &value) {
        p.emplace(key, value);
        return p;
    };
    EXPECT_EQ(refusalOf(kSaveInfo, token, plus(business, "orgType", "5")),
        QStringLiteral("认证类型不正确"));
    EXPECT_EQ(refusalOf(kSaveInfo, token, business), QStringLiteral("请上传营业执照扫描件"))
        << "no scan on file yet";
    // An id that no upload has is answered just as if no scan had been sent.
    EXPECT_EQ(refusalOf(kSaveInfo, token,
                  plus(business, "bizLicenseStorageId", "0123456789abcdef01234567")),
        QStringLiteral("请上传营业执照扫描件"));
    dataOf(kSaveInfo, token, plus(business, "bizLicenseStorageId", licence.toStdString()));
    sys::Value info = dataOf(kGetInfo, token);
    EXPECT_EQ(info["orgType"].toInt(), 2);
    // 0 is the state in which a decision can be made; the owner was at 4 before.
    EXPECT_EQ(info["auditStatus"].toInt(-1), 0);
    EXPECT_EQ(info["bizLicense"].toString(), QStringLiteral("91330106MA2B"));
    // Tested with contains, since the host stands before this part and the grant's query may
    // follow it.
    EXPECT_TRUE(info["bizLicenseUrl"].toString().contains(QStringLiteral("/files/") + licence));
    EXPECT_TRUE(info["submitTime"].isNil());

    // A reason of two spaces counts as none. The refused call leaves the documents in review, so
    // the next decision can still be made.
    EXPECT_FALSE(auditCertification(_server->store(), false, QStringLiteral("  ")))
        << "a failure names its reason";
    const std::optional<QString> failed
        = auditCertification(_server->store(), false, QStringLiteral("营业执照照片模糊"));
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->indexOf(QStringLiteral("晓林钢琴")), -1);
    info = dataOf(kGetInfo, token);
    EXPECT_EQ(info["auditStatus"].toInt(), 2);
    EXPECT_EQ(info["rejectReason"].toString(), QStringLiteral("营业执照照片模糊"));

    // Sent again as read back (no new scan): the scan on file stays; another kind needs its own.
    dataOf(kSaveInfo, token, business);
    info = dataOf(kGetInfo, token);
    EXPECT_EQ(info["auditStatus"].toInt(-1), 0);
    // Sending the documents again clears the old reason along with the state 2, so the owner does
    // not see a refusal while in review.
    EXPECT_TRUE(info["rejectReason"].isNil());
    EXPECT_TRUE(info["bizLicenseUrl"].toString().contains(QStringLiteral("/files/") + licence));
    // Type 3 has licence fields of its own, and the scan stored for type 2 does not stand in for
    // the one it lacks.
    EXPECT_EQ(refusalOf(kSaveInfo, token,
                  {{"orgType", "3"}, {"name", "杭州晓林钢琴有限公司"}, {"contacts", "林晓"},
                      {"schLicense", "教民1330106700001号"}, {"schLicenseType", "1"}}),
        QStringLiteral("请上传证件扫描件"));
    // The refused change of type above did not disturb the documents in review, so they can still
    // be passed.
    ASSERT_TRUE(auditCertification(_server->store(), true, QString()));
    info = dataOf(kGetInfo, token);
    EXPECT_EQ(info["auditStatus"].toInt(), 1);
    // The fallback "x" tells a missing field from an empty one: once passed, the reason is present
    // but empty, whereas in review it was nil.
    EXPECT_EQ(info["rejectReason"].toString("x"), QString(""));
    // The sign-in answer follows the profile.
    const sys::DictionaryPtr again = signedPost(QStringLiteral("/app/orgInfo/login.do"), "",
        {{"mobile", "13700003333"}, {"password", "abc123"}});
    ASSERT_TRUE(again);
    // The sign-in answer spells the field audit_status, where getIdInfo.do has auditStatus; both
    // must give the same state.
    EXPECT_EQ(again->value("data")["audit_status"].toInt(), 1);
    EXPECT_EQ(again->value("data")["short_name"].toString(), QStringLiteral("晓林钢琴"));
}

// The demo institution's masters hear of a decision by IM, as of new leads and reviews, so the
// app's open 机构管理 shows it without being left.
TEST_F(PlatformServerCertificationTest, ADecisionOnTheDemoInstitutionIsAnnouncedToItsMasters)
{
    Store &store = _server->store();
    const InstitutionData demo = store.of(Store::kSeedInstitution);
    // A copy is edited and then saved whole, so the other profile fields are kept.
    const sys::DictionaryPtr profile = demo.profile()->mutableCopy();
    // Puts the institution in review, as a decision is refused in other states such as the
    // untouched one tested above.
    profile->set(QStringLiteral("audit_status"), 0);
    ASSERT_TRUE(demo.saveProfile(profile));
    // The certification record is written straight to the store, which spares this test an upload
    // and a request.
    ASSERT_TRUE(demo.setSetting(QStringLiteral("certification"),
        sys::Dictionary::create({{"orgType", 2}, {"submitTime", 1797500000.0}})));
    // Counted after the setup, so the one extra message below can only come from the decision.
    const qint64 before = qint64(demo.recordsAfter(QStringLiteral("messages")).size());
    ASSERT_TRUE(auditCertification(store, true, QString()));
    const std::vector<sys::DictionaryPtr> messages = demo.recordsAfter(QStringLiteral("messages"));
    ASSERT_EQ(qint64(messages.size()), before + 1);
    const sys::DictionaryPtr told = messages.back();
    EXPECT_EQ(told->value("msgType").toInt(), 7);
    // The sender is 0, so the fallback has to be something else to notice a missing field.
    EXPECT_EQ(told->value("from").toInt(-1), 0);
    EXPECT_EQ(told->value("to").toInt(), 100001) << "the demo owner";
    // The body is text that holds JSON, so the quotes belong to the match.
    EXPECT_TRUE(told->value("body").toString().contains(QStringLiteral("\"org_certificate\"")));
    // Reading through the same demo object shows the new state; no new handle is needed.
    EXPECT_EQ(demo.profile()->value("audit_status").toInt(-1), 1);
}

TEST_F(PlatformServerCertificationTest, TheDocumentsPicturesAreServedToTheirInstitutionOnly)
{
    const QString token = newOwner();
    const QString scan = uploadPicture();
    ASSERT_FALSE(scan.isEmpty());
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    // Fetches with neither session nor signature, so only the address itself can open a file. No
    // answer gives 0, which matches no expected status.
    const auto status = [&client](const QString &path) {
        const httplib::Result got = client.Get(path.toStdString().c_str());
        return got ? got->status : 0;
    };
    const QString bare = QStringLiteral("/files/") + scan;
    EXPECT_EQ(status(bare), 200) << "an upload is public until it becomes a document";

    // Another institution cannot make this institution's upload its own document.
    const QString demo = signInAs(platformtest::kMasterMobile, platformtest::kPassword);
    const httplib::Params business = {{"orgType", "2"}, {"name", "杭州晓林钢琴有限公司"},
        {"contacts", "林晓"}, {"bizLicense", "91330106MA2B"}};
    httplib::Params withScan = business;
    withScan.emplace("bizLicenseStorageId", scan.toStdString());
    // To the other institution the upload is as good as missing, and the message is the one for no
    // scan at all.
    EXPECT_EQ(refusalOf(kSaveInfo, demo, withScan), QStringLiteral("请上传营业执照扫描件"));

    // The refused attempt did not use up the upload; its owner can still make it a document.
    dataOf(kSaveInfo, token, withScan);
    // Drops scheme, host and port but keeps the query, which carries the grant. Taking the path
    // alone would lose it.
    const QString granted = QUrl(dataOf(kGetInfo, token)["bizLicenseUrl"].toString())
                                .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    ASSERT_TRUE(granted.startsWith(bare + QStringLiteral("?by="))) << qPrintable(granted);
    EXPECT_EQ(status(bare), 404) << "the storage id alone no longer reads a document";
    EXPECT_EQ(status(granted), 200);
    // Puts a 1 before the number, so by=25 would become by=125 while the grant stays the same. The
    // grant must fit the number it was made for.
    const QString tampered
        = QString(granted).replace(QStringLiteral("by="), QStringLiteral("by=1"));
    EXPECT_EQ(status(tampered), 404);
    // Takes the text after the last equals sign, the grant, and joins it to another number.
    EXPECT_EQ(status(bare + QStringLiteral("?by=1&grant=") + granted.section(u'=', -1)), 404);

    // The grant ends with the session it was made for; the new one gets its own.
    const QString again = signInAs(QStringLiteral("13700003333"), QStringLiteral("abc123"));
    // Nothing about the document changed; the new sign-in alone ends the old link.
    EXPECT_EQ(status(granted), 404);
    const QString renewed = QUrl(dataOf(kGetInfo, again)["bizLicenseUrl"].toString())
                                .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    EXPECT_NE(renewed, granted);
    EXPECT_EQ(status(renewed), 200);
}

TEST_F(PlatformServerCertificationTest, SigningOutEndsTheSessionAndWhatItGranted)
{
    const QString token = newOwner();
    const QString scan = uploadPicture();
    ASSERT_FALSE(scan.isEmpty());
    dataOf(kSaveInfo, token,
        {{"orgType", "2"}, {"name", "杭州晓林钢琴有限公司"}, {"contacts", "林晓"},
            {"bizLicense", "91330106MA2B"}, {"bizLicenseStorageId", scan.toStdString()}});
    const QString granted = QUrl(dataOf(kGetInfo, token)["bizLicenseUrl"].toString())
                                .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const auto status = [&client](const QString &path) {
        const httplib::Result got = client.Get(path.toStdString().c_str());
        return got ? got->status : 0;
    };
    // The starting point: unless the link works now, the 404 after signing out would prove
    // nothing.
    ASSERT_EQ(status(granted), 200);
    // Another account's session is its own.
    const QString other = signInAs(platformtest::kMasterMobile, platformtest::kPassword);

    const QString kLoginOut = QStringLiteral("/app/user/loginOut.do");
    const QString kAccountData = QStringLiteral("/service/getAccountData.do");
    dataOf(kLoginOut, token);
    // Signing out is in the list as well: a second time it gets the same answer as any other call
    // with an ended session, code 11.
    for (const QString &path : {kAccountData, kGetInfo, kLoginOut}) {
        const sys::DictionaryPtr answer = signedPost(path, token);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), 11) << qPrintable(path);
        EXPECT_EQ(answer->value("msg").toString(), QStringLiteral("登录已失效，请重新登录"));
    }
    EXPECT_EQ(status(granted), 404) << "the grant outlives the session it was made for";
    // The store no longer knows the token at all, rather than keeping it under some ended state.
    EXPECT_EQ(_server->store().tokenState(token, nullptr), Store::TokenState::Unknown);
    dataOf(kAccountData, other);

    // Signing in again opens a new session with grants of its own.
    const QString again = signInAs(QStringLiteral("13700003333"), QStringLiteral("abc123"));
    dataOf(kAccountData, again);
    const QString renewed = QUrl(dataOf(kGetInfo, again)["bizLicenseUrl"].toString())
                                .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    EXPECT_EQ(status(renewed), 200);
    // The new session does not bring the old link back to life, although account and document are
    // the same.
    EXPECT_EQ(status(granted), 404);
}

}  // namespace
