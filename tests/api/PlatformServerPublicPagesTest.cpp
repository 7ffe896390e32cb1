// What the platform serves to anyone, without the app's sign-in: an institution's home page, a
// course's and a teacher's page (the links and QR codes the app hands out), and the payment
// pictures its checkout answers name.
#include "api/PlatformServerTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>

#include <httplib.h>

using namespace platformserver;
using namespace platformtest;

namespace {

class PlatformServerPublicPagesTest : public PlatformServerFixture {
protected:
    // A page or picture by path, as a browser without the app's cookie asks for it.
    httplib::Result get(const std::string &path, const httplib::Headers &headers = {})
    {
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
        client.enable_server_certificate_verification(true);
        return client.Get(path, headers);
    }
};

TEST_F(PlatformServerPublicPagesTest, TheSharedLinksOpenWithoutSigningIn)
{
    // The home page's share link names its institution; its path is served to anyone.
    const QString owner = signIn();
    const QString shared = dataOf(
        QStringLiteral("/app/user/share.do"), owner, {{"share_type", "6"}})["weixin_friend"]["url"]
                               .toString();
    ASSERT_TRUE(shared.startsWith(_server->baseUrl())) << qPrintable(shared);
    const std::string sharedPath = shared.mid(_server->baseUrl().size()).toStdString();
    EXPECT_EQ(sharedPath, "/web/org/home?org=1");

    struct Case {
        std::string path;
        int status;
        std::vector<const char *> shown;
        std::vector<const char *> hidden;
    };
    const Case cases[] = {
        {sharedPath, 200,
            {"晓林艺术培训中心", "杭州市西湖区文三路 188 号 3 楼", "href='/web/course/12'",
                "美术素描班", "href='/web/teacher/3001'", "周雅琴"},
            // An introduction the platform refused is not published.
            {"十年专注少儿钢琴"}},
        // The bare link an older copy holds is the seeded institution's.
        {"/web/org/home", 200, {"晓林艺术培训中心"}, {}},
        {"/web/course/12", 200,
            {"美术素描班", "王子涵", "￥2100.00", "已报1人，共20人", "href='/web/org/home?org=1'"},
            {}},
        {"/web/teacher/3001", 200,
            {"周雅琴", "钢琴演奏硕士，十年少儿钢琴教学经验。", "href='/web/org/home?org=1'"}, {}},
        // The institution's own pages stay its own.
        {"/web/course/12/edit", 404, {}, {"美术素描班"}},
        {"/web/course/12/students", 404, {}, {"美术素描班"}},
        {"/web/teacher/3001/edit", 404, {}, {"周雅琴"}},
        {"/web/course/99999", 404, {"课程不存在"}, {}},
        {"/web/teacher/1", 404, {"老师不存在"}, {}},
        {"/web/org/home?org=999", 404, {"机构不存在"}, {}},
        {"/web/org/home?org=0", 404, {"机构不存在"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result page = get(c.path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, c.status);
        const QString body = QString::fromStdString(page->body);
        for (const char *text : c.shown)
            EXPECT_TRUE(body.contains(QString::fromUtf8(text))) << text << "\n" << page->body;
        for (const char *text : c.hidden)
            EXPECT_FALSE(body.contains(QString::fromUtf8(text))) << text;
    }

    // Signed in (the in-app browser's cookie), the institution still sees its own edit pages.
    const httplib::Headers cookie = {{"Cookie", "ORG_AUTH_TOKEN=" + owner.toStdString()}};
    const httplib::Result edit = get("/web/course/12/edit", cookie);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->status, 200);
    EXPECT_TRUE(
        QString::fromStdString(edit->body).contains(QStringLiteral("编辑课程：美术素描班")));
}

TEST_F(PlatformServerPublicPagesTest, ACourseTakenDownIsNotOffered)
{
    const InstitutionData demo = _server->store().of(Store::kSeedInstitution);
    const sys::DictionaryPtr course = demo.record(QStringLiteral("courses"), 12)->mutableCopy();
    course->set(QStringLiteral("offShelf"), true);
    ASSERT_TRUE(demo.saveRecord(QStringLiteral("courses"), 12, course));
    const httplib::Result page = get("/web/course/12");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 404);
    EXPECT_TRUE(QString::fromStdString(page->body).contains(QStringLiteral("该课程已下架")));
    const httplib::Result home = get("/web/org/home?org=1");
    ASSERT_TRUE(home);
    EXPECT_FALSE(QString::fromStdString(home->body).contains(QStringLiteral("/web/course/12'")));
}

TEST_F(PlatformServerPublicPagesTest, EveryPaymentPictureTheServerNamesIsDrawnArtwork)
{
    // The pictures of the checkout's methods, the seed's banks and cards, and the withdrawal's
    // banks (named by their codes).
    QSet<QString> paths;
    for (const char *method :
        {"card", "add-card", "alipay", "weixin", "huabai", "unionpay", "pos", "balance"})
        paths.insert(QStringLiteral("/images/pay/%1.png").arg(QLatin1String(method)));
    Store &store = _server->store();
    for (const char *kind : {"pay_banks", "pay_cards"}) {
        for (const InstitutionRecord &record : store.everyRecordAfter(QString::fromLatin1(kind))) {
            const QString icon = record.data->value("icon_url").toString();
            ASSERT_TRUE(icon.startsWith(QStringLiteral("orbilo-base:"))) << qPrintable(icon);
            paths.insert(icon.mid(QStringLiteral("orbilo-base:").size()));
            if (QLatin1String(kind) == QLatin1String("pay_banks"))
                paths.insert(QStringLiteral("/images/bank-%1.png")
                                 .arg(record.data->value("code").toString().toLower()));
        }
    }
    ASSERT_GE(paths.size(), 14);
    QSet<QByteArray> drawn;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const httplib::Result answer = get(path.toStdString() + "@60w_60h_1e_1c.png");
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        const QImage icon = QImage::fromData(QByteArray::fromStdString(answer->body), "PNG");
        ASSERT_EQ(icon.size(), QSize(60, 60));
        // Artwork on a clear ground (the stand-in square is opaque), with more than two colours.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x)
                colours.insert(icon.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 2);
        drawn.insert(QByteArray::fromStdString(answer->body));
    }
    // The server program has no fonts (no GUI application): its artwork is drawn of shapes only,
    // as text would need them.
    int files = 0;
    for (QDirIterator it(builtInImagesFolder(), {QStringLiteral("*.svg")}, QDir::Files,
             QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("<text")) << qPrintable(file.fileName());
        ++files;
    }
    EXPECT_GE(files, 13);
    // The withdrawal's bank marks are the checkout's: every other picture is its own.
    EXPECT_EQ(drawn.size(), paths.size() - 5);
    // Only the payment folder is reached beside the pictures' own.
    const httplib::Result outside = get("/images/pay/..%2F..%2Fseed%2Fpay_banks.png");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
}

}  // namespace
