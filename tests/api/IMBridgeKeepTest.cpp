// What accounts change and upload through the local platform's IM service is kept in its data
// folder: after a restart on the same folder, on new ports, every change is there again and every
// file answers at the path of the address it was handed out with.
#include "api/IMBridgeTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>

#include <algorithm>

using namespace platformserver;

namespace {

constexpr qint64 kKeptGroup = 300001;
constexpr qint64 kKeptArtGroup = 300002;  // the employee's, with the seed's files
constexpr qint64 kKeptStudent = 200001;
constexpr qint64 kKeptParent = 300101;  // in the group, nobody's contact

QByteArray keptPicture(QRgb colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class IMBridgeKeepTest : public apitest::IMBridgeFixture {
protected:
    // The owner's and the employee's IM sessions (the platform's tokens outlive a restart).
    void SetUp() override
    {
        IMBridgeFixture::SetUp();
        _owner = _server->store().issueToken(-1).toStdString();
        _employee = _server->store().issueToken(-2).toStdString();
    }
    sys::Value call(const std::string &token, const QString &path, httplib::Params params = {})
    {
        params.emplace("auth_token", token);
        params.emplace("im_version", "1");
        return post(path, params);
    }
    sys::Value upload(const QString &route, const QByteArray &bytes, const std::string &name,
        httplib::MultipartFormDataItems fields = {})
    {
        fields.push_back({"auth_token", _owner, "", ""});
        fields.push_back({"im_version", "1", "", ""});
        fields.push_back({"attachment", bytes.toStdString(), name, "application/octet-stream"});
        const std::string target = route.toStdString();
        const Answer answer = request(
            imPort(), [target, fields](httplib::SSLClient &c) { return c.Post(target, fields); });
        const sys::Value env = sys::Json::parse(QByteArray::fromStdString(answer.body));
        EXPECT_EQ(env["code"].toInt(-1), 0) << answer.body;
        return env["data"];
    }
    // A restart on the same data folder with the IM service's old port taken by someone else.
    void restartOnNewPorts()
    {
        const quint16 old = quint16(imPort());
        _im.reset();
        QTcpServer squatter;
        ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, old));
        start();
        ASSERT_NE(imPort(), old);
    }
    QByteArray bytesAt(const QString &url)
    {
        const Answer answer = fetch(url);
        EXPECT_EQ(answer.status, 200) << qPrintable(url);
        return QByteArray::fromStdString(answer.body);
    }

    std::string _owner;
    std::string _employee;
};

TEST_F(IMBridgeKeepTest, EveryChangeAndUploadOutlivesARestartOnNewPorts)
{
    // Uploads: a chat picture sent in a message, a voice, a group file and a group avatar.
    const QByteArray photo = keptPicture(qRgb(200, 40, 40));
    const QByteArray voice = QByteArray("ID3\x03\x00", 5) + QByteArray(600, '\x11');
    const QByteArray document = "%PDF-1.4\n% 课表\n";
    const QByteArray avatar = keptPicture(qRgb(30, 90, 200));
    const sys::Value sentPhoto = upload(QStringLiteral("/storage/uploadImage"), photo, "a.png");
    const sys::Value sentVoice
        = upload(QStringLiteral("/storage/uploadAudio"), voice, "v.mp3", {{"length", "7", "", ""}});
    const sys::Value sentFile = upload(QStringLiteral("/storage/uploadFile"), document, "课表.pdf");
    const sys::Value sentAvatar = upload(QStringLiteral("/storage/uploadImage"), avatar, "g.png");
    const QString body = QString::fromUtf8(sys::Json::serialize(
        sys::Dictionary::create({{"url", sentPhoto["url"]}, {"width", 40}, {"height", 30}})));
    ASSERT_EQ(call(_owner, QStringLiteral("/tessel/sendMsg"),
                  {{"sender", "100001"}, {"sender_r", "6"},
                      {"receiver", std::to_string(kKeptStudent)}, {"receiver_r", "2"},
                      {"chat_t", "0"}, {"msg_t", "1"}, {"body", body.toStdString()}})["code"]
                  .toInt(-1),
        0);

    // Changes: the group's name and avatar, a shared file, the owner's own group settings, a
    // remark, a blacklisting of someone who is no contact, and a seeded file deleted.
    const std::string group = std::to_string(kKeptGroup);
    const auto ok = [](const sys::Value &env) { return env["code"].toInt(-1) == 0; };
    ASSERT_TRUE(ok(call(_owner, QStringLiteral("/group/setNameAvatar"),
        {{"group_id", group}, {"group_name", "钢琴启蒙班（周六）"},
            {"avatar", std::to_string(sentAvatar["id"].toInt())}})));
    const sys::Value shared = call(_owner, QStringLiteral("/group/addFile"),
        {{"group_id", group}, {"storage_id", std::to_string(sentFile["id"].toInt())},
            {"filename", "课表.pdf"}})["data"]["file"];
    ASSERT_GT(shared["id"].toInt(), 0);
    ASSERT_TRUE(ok(call(_owner, QStringLiteral("/tessel/setPushStatus"),
        {{"group_id", group}, {"push_status", "1"}})));
    ASSERT_TRUE(ok(call(_owner, QStringLiteral("/tessel/setMsgStatus"),
        {{"group_id", group}, {"msg_status", "1"}})));
    ASSERT_TRUE(ok(call(_owner, QStringLiteral("/tessel/setRemarkName"),
        {{"user_number", std::to_string(kKeptStudent)}, {"user_role", "2"},
            {"remark_name", "小明妈妈"}})));
    ASSERT_TRUE(ok(call(_owner, QStringLiteral("/tessel/addBlack"),
        {{"user_number", std::to_string(kKeptParent)}, {"user_role", "2"}})));
    const auto artFiles = [this] {
        return call(_employee, QStringLiteral("/group/listFile"),
            {{"group_id", std::to_string(kKeptArtGroup)}})["data"];
    };
    const sys::Value seededFiles = artFiles();
    const qint64 deleted = seededFiles["list"].at(1)["id"].toInt();
    const sys::Value kept = seededFiles["list"].at(0);
    ASSERT_TRUE(ok(call(_employee, QStringLiteral("/group/deleteFile"),
        {{"group_id", std::to_string(kKeptArtGroup)}, {"file_id", std::to_string(deleted)}})));
    const QString oldBase = _im->server().httpsBaseUrl();

    restartOnNewPorts();
    const QString base = _im->server().httpsBaseUrl();

    // Each upload answers at its path on the new port.
    const auto moved = [&](const sys::Value &url) {
        const QString address = url.toString();
        EXPECT_TRUE(address.startsWith(oldBase)) << qPrintable(address);
        return base + address.mid(oldBase.size());
    };
    EXPECT_EQ(bytesAt(moved(sentPhoto["url"])), photo);
    EXPECT_EQ(bytesAt(moved(sentVoice["url"])), voice);
    EXPECT_EQ(bytesAt(moved(sentFile["url"])), document);
    // The picture message names the file at this run's address.
    const sys::Value history = call(_owner, QStringLiteral("/tessel/getMsg"),
        {{"user_number", std::to_string(kKeptStudent)}, {"user_role", "2"}})["data"]["msgs"];
    const sys::Value last = history.at(history.array()->count() - 1);
    EXPECT_EQ(last["msg_t"].toInt(), 1);
    EXPECT_EQ(sys::Json::parse(last["body"].toString().toUtf8())["url"].toString(),
        moved(sentPhoto["url"]));

    // The group as the owner left it, in the platform's data too.
    const sys::Value profile
        = call(_owner, QStringLiteral("/tessel/getGroupProfile"), {{"group_id", group}})["data"];
    EXPECT_EQ(profile["group_name"].toString(), QStringLiteral("钢琴启蒙班（周六）"));
    EXPECT_EQ(bytesAt(profile["avatar"].toString()), avatar);
    EXPECT_EQ(profile["push_status"].toInt(), 1);
    EXPECT_EQ(profile["msg_status"].toInt(), 1);
    const sys::DictionaryPtr record
        = _server->store()
              .of(Store::kSeedInstitution)
              .recordWhere(QStringLiteral("groups"), QStringLiteral("groupId"), kKeptGroup);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value("name").toString(), QStringLiteral("钢琴启蒙班（周六）"));
    const sys::Value files
        = call(_owner, QStringLiteral("/group/listFile"), {{"group_id", group}})["data"]["list"];
    ASSERT_EQ(files.array()->count(), 1);
    EXPECT_EQ(files.at(0)["id"].toInt(), shared["id"].toInt());
    EXPECT_EQ(files.at(0)["filename"].toString(), QStringLiteral("课表.pdf"));
    EXPECT_EQ(bytesAt(files.at(0)["file_url"].toString()), document);

    // The seed's files keep their ids and addresses' paths; the deleted one stays deleted.
    const sys::Value artNow = artFiles();
    EXPECT_EQ(artNow["total"].toInt(), seededFiles["total"].toInt() - 1);
    EXPECT_EQ(artNow["list"].at(0)["id"].toInt(), kept["id"].toInt());
    EXPECT_EQ(artNow["list"].at(0)["file_url"].toString(), moved(kept["file_url"]));
    for (const sys::Value &f : artNow["list"].array()->items())
        EXPECT_NE(f["id"].toInt(), deleted);

    // The remark and the blacklisting.
    EXPECT_EQ(call(_owner, QStringLiteral("/tessel/getUserInfo"),
                  {{"user_number", std::to_string(kKeptStudent)},
                      {"user_role", "2"}})["data"]["remark_name"]
                  .toString(),
        QStringLiteral("小明妈妈"));
    const sys::Value black
        = call(_owner, QStringLiteral("/tessel/getMyContacts"))["data"]["black_list"];
    ASSERT_TRUE(black.array());
    EXPECT_TRUE(std::any_of(black.array()->items().begin(), black.array()->items().end(),
        [](const sys::Value &u) { return u["user_number"].toInt() == kKeptParent; }));
}

// A restart takes the ports of the last run while they are free: the addresses apps keep, and
// the deployment that points them here, stay good as they are.
TEST_F(IMBridgeKeepTest, ARestartKeepsTheServicesAddressesWhileItsPortsAreFree)
{
    const QByteArray photo = keptPicture(qRgb(10, 200, 90));
    const QString url
        = upload(QStringLiteral("/storage/uploadImage"), photo, "a.png")["url"].toString();
    const sys::DictionaryPtr before = _im->deployEntries();
    start();
    EXPECT_EQ(_im->deployEntries()->value("hostIMProduction").toString(),
        before->value("hostIMProduction").toString());
    EXPECT_EQ(_im->deployEntries()->value("imSocketProduction").toString(),
        before->value("imSocketProduction").toString());
    EXPECT_EQ(bytesAt(url), photo);
}

// An address an app kept from an earlier run and sends again names this run's port.
TEST_F(IMBridgeKeepTest, AnAddressFromAnEarlierRunIsSentOnAtThisRunsPort)
{
    const sys::Value sent
        = upload(QStringLiteral("/storage/uploadImage"), keptPicture(qRgb(0, 0, 0)), "a.png");
    const QString oldBase = _im->server().httpsBaseUrl();
    restartOnNewPorts();
    const QString old = sent["url"].toString();
    const QString now = _im->server().httpsBaseUrl() + old.mid(oldBase.size());
    struct Row {
        const char *name;
        QString body;
        QString expected;
    };
    QString escaped = old;
    escaped.replace(QStringLiteral("/"), QStringLiteral("\\/"));
    QString escapedNow = now;
    escapedNow.replace(QStringLiteral("/"), QStringLiteral("\\/"));
    const QString unknown = oldBase + QStringLiteral("/files/") + QString(32, u'a');
    const Row rows[] = {
        {"plain", QStringLiteral(R"({"url":"%1"})").arg(old),
            QStringLiteral(R"({"url":"%1"})").arg(now)},
        {"escaped slashes", QStringLiteral(R"({"url":"%1"})").arg(escaped),
            QStringLiteral(R"({"url":"%1"})").arg(escapedNow)},
        {"no such file", QStringLiteral(R"({"url":"%1"})").arg(unknown),
            QStringLiteral(R"({"url":"%1"})").arg(unknown)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(
            call(_owner, QStringLiteral("/tessel/sendMsg"),
                {{"sender", "100001"}, {"sender_r", "6"},
                    {"receiver", std::to_string(kKeptStudent)}, {"receiver_r", "2"},
                    {"chat_t", "0"}, {"msg_t", "1"}, {"body", row.body.toStdString()}})["code"]
                .toInt(-1),
            0);
        EXPECT_EQ(_im->server().store().messages().back().body, row.expected);
    }
}

}  // namespace
