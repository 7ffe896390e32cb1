// The local platform server against a hostile client on 127.0.0.1: requests that used to crash
// or starve it, numbers far outside the data, bodies over the limits, slow clients, uploads that
// claim to be pages, and log lines that try to forge others.
#include "api/PlatformServerTestSupport.h"

#include <QSslConfiguration>
#include <QSslSocket>

#include <limits>

using namespace platformtest;

namespace {

// A TLS connection that writes whatever it is given and reads what comes back until the server
// closes it or a whole reply (by Content-Length) is there.
class HostileConnection {
public:
    // Accepts only certificates issued by the CA in caFile, not the system's. Connecting returns
    // at once and the handshake goes on in the event loop, so callers wait with encrypted(). The
    // handlers capture this, so the object has to stay at its address.
    HostileConnection(quint16 port, const QString &caFile)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates(QSslCertificate::fromPath(caFile));
        _socket.setSslConfiguration(config);
        _socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        QObject::connect(
            &_socket, &QSslSocket::readyRead, &_socket, [this] { _received += _socket.readAll(); });
        QObject::connect(&_socket, &QSslSocket::disconnected, &_socket, [this] { _closed = true; });
    }

    bool encrypted()
    {
        return testsupport::waitUntil([this] { return _socket.isEncrypted(); }, 15000);
    }
    // Only queues the bytes; they go out as the event loop runs.
    void send(const QByteArray &bytes) { _socket.write(bytes); }
    bool closed() const { return _closed; }

    // The status of the first reply, 0 when none came.
    int waitForStatus()
    {
        testsupport::waitUntil([this] { return _closed || wholeReply(); }, 15000);
        // "HTTP/1.1 " is 9 characters long, so the three digits after it are the status: "HTTP/1.1
        // 413 ..." gives 413.
        return _received.startsWith("HTTP/1.1 ") ? _received.mid(9, 3).toInt() : 0;
    }
    // Everything after the blank line that ends the head, or empty while that hasn't arrived. It
    // is complete only once waitForStatus has seen a whole reply.
    QByteArray body() const
    {
        const qsizetype end = _received.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : _received.mid(end + 4);
    }

private:
    // The reply is whole once the head, its 4-byte blank line and the announced body are there:
    // with the head ending at offset 60 and a length of 20, that is 84 bytes.
    bool wholeReply() const
    {
        const qsizetype end = _received.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype at = _received.indexOf("Content-Length: ");
        // A match beyond the head belongs to the body and is ignored; without the header the body
        // counts as empty. 16 is the length of "Content-Length: ".
        const qsizetype length = at < 0 || at > end
            ? 0
            : _received.mid(at + 16, _received.indexOf("\r\n", at) - at - 16).toLongLong();
        return _received.size() >= end + 4 + length;
    }

    QSslSocket _socket;
    QByteArray _received;
    bool _closed = false;
};

class PlatformServerHostileTest : public PlatformServerFixture {
protected:
    void SetUp() override
    {
        // Short, so the slow clients are cut off within a test.
        _httpOptions.headDeadlineMs = 1000;
        // Small, so a few uploads fill it.
        _httpOptions.bodyBudgetBytes = kBodyBudget;
        // The options have to be set before this call, since the server is up when it returns.
        PlatformServerFixture::SetUp();
    }

    // Returned on the heap because the handlers hold the object's address: a vector of connections
    // can then grow without moving them. A failed handshake is recorded, but the connection is
    // still returned.
    std::unique_ptr<HostileConnection> connection()
    {
        auto c = std::make_unique<HostileConnection>(_port, _server->tlsFiles().caCertificate);
        EXPECT_TRUE(c->encrypted());
        return c;
    }

    // Goes through a complete sign-in on a separate request, so it shows that the server still
    // does real work and not just that its port is open. A token of 48 characters counts as
    // success.
    bool serverAnswers() { return signInAs(kMasterMobile, kPassword).size() == 48; }

    // 3.5 MiB, or 3,670,016 bytes: room for three uploads of 1 MiB with 512 KiB to spare, which is
    // too little for a fourth but enough for a sign-in form.
    static constexpr qint64 kBodyBudget = 3 * 1024 * 1024 + 512 * 1024;
};

TEST_F(PlatformServerHostileTest, MalformedAndOversizedRequestsAreRefusedAndTheServerStaysUp)
{
    // Ends after a header line and without the blank line, so each case can add its own headers
    // and close the head itself.
    const QByteArray head = "POST /app/orgInfo/login.do HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray form = "Content-Type: application/x-www-form-urlencoded\r\n";
    // Sizes over a limit give 413, framing that is malformed or can be read two ways gives 400, an
    // unsupported coding 501 and an oversized head 431. 2^63-1 still fits a signed 64-bit number,
    // but adding anything to it overflows; the longer values don't fit at all. 1048577 and
    // 20971521 are one byte over 1 MiB and 20 MiB.
    const struct {
        const char *what;
        QByteArray request;
        int status;
    } cases[] = {
        {"a length of 2^63-1", head + "Content-Length: 9223372036854775807\r\n\r\n", 413},
        {"a length past 64 bits", head + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
        {"a chunk of 2^63-1", head + "Transfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\nab",
            413},
        {"a chunk past 64 bits", head + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
            413},
        {"a negative length", head + "Content-Length: -1\r\n\r\n", 400},
        {"two lengths", head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"a length and chunks", head + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
            400},
        {"another transfer coding", head + "Transfer-Encoding: gzip\r\n\r\n", 501},
        {"a bare LF inside a header", head + "X-A: 1\nX-B: 2\r\n\r\n", 400},
        {"an unknown version", "GET / HTTP/2.0\r\nHost: a\r\n\r\n", 400},
        {"a head of 80 KB", head + "X-Long: " + QByteArray(80 * 1024, 'a') + "\r\n\r\n", 431},
        {"a form over 1 MB", head + form + "Content-Length: 1048577\r\n\r\n", 413},
        {"an upload over 20 MB",
            head
                + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: "
                  "20971521\r\n\r\n",
            413},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto client = connection();
        client->send(c.request);
        // The oversized bodies are announced but not sent, so the refusal has to come from the
        // announced size alone. A server that waited for the body would run into the timeout here.
        EXPECT_EQ(client->waitForStatus(), c.status);
        // Every refusal is the platform's envelope with a reason.
        const sys::Value answer = sys::Json::parse(client->body());
        EXPECT_EQ(answer["code"].toInt(), c.status);
        EXPECT_FALSE(answer["msg"].toString().isEmpty());
        // Closing matters after a refusal: whatever is left on the connection must not be read as
        // the start of a next request.
        EXPECT_TRUE(testsupport::waitUntil([&client] { return client->closed(); }, 15000));
    }
    EXPECT_TRUE(serverAnswers());
}

TEST_F(PlatformServerHostileTest, PagesAndCursorsBeyondTheDataAnswerEmptyPages)
{
    const QString token = signIn();
    // This is 2^62, and the other value is 2^63-1. Multiplying either by a page size of 2 or more
    // leaves the signed 64-bit range, which is what a careless offset calculation would do.
    const std::string huge = "4611686018427387904";
    const std::string max = std::to_string(std::numeric_limits<qint64>::max());
    const struct {
        const char *path;
        const char *field;
        std::string value;
        const char *list;  // where the page's items are
    } cases[] = {
        {"/app/recommend/list2.do", "page", huge, "items"},
        {"/app/recommend/list2.do", "page", max, "items"},
        {"/app/recommend/opportunityList.do", "page", max, "list"},
        {"/app/recommend/opportunityList.do", "page", "99999999999999999999999", "list"},
        {"/app/rtb/list.do", "next_cursor", huge, "list"},
        {"/app/rtb/list.do", "next_cursor", max, "list"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.field + "=" + c.value);
        // All paths get the same extra fields, including the largest page size, so page and size
        // are extreme together.
        const sys::DictionaryPtr answer = signedPost(QString::fromLatin1(c.path), token,
            {{c.field, c.value}, {"type", "0"}, {"pageSize", max}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), 0);
        const sys::Value data = answer->value("data");
        ASSERT_TRUE(data[c.list].array());
        EXPECT_EQ(data[c.list].array()->count(), 0);
        // Some answers have has_more at the top and others inside pager; the one that is absent
        // reads as false, so a single check covers both forms.
        EXPECT_FALSE(data["has_more"].toBool() || data["pager"]["has_more"].toBool());
        // Adding one to the largest page would wrap to a negative number, so a next page, where
        // the answer has one, must be at least 1.
        if (data.dictionary()->contains(QStringLiteral("next_page"))) {
            EXPECT_GE(data["next_page"].toInt(), 1);
        }
    }
    // Below the first page is the first page.
    const sys::DictionaryPtr first
        = signedPost(QStringLiteral("/app/recommend/opportunityList.do"), token, {{"page", "-5"}});
    ASSERT_TRUE(first);
    EXPECT_GT(first->value("data")["list"].array()->count(), 0);
}

TEST_F(PlatformServerHostileTest, FormsUpToAMegabyteAreRead)
{
    const QString token = signIn();
    // 900 Chinese characters are 8,100 bytes before form encoding triples them.
    const std::string long900 = QString(900, QChar(0x4E2D)).toStdString();
    for (const char *path : {"/service/advise.do", "/service/updateSummery.do"}) {
        SCOPED_TRACE(path);
        const sys::DictionaryPtr answer = signedPost(
            QString::fromLatin1(path), token, {{"content", long900}, {"summery", long900}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), 0) << qPrintable(answer->value("msg").toString());
    }
    // Reading the text back at its full 900 characters shows that it was neither cut short nor
    // garbled on the way into the store.
    EXPECT_EQ(baseInfo().data["summery"]["content"].toString().size(), 900);
}

TEST_F(PlatformServerHostileTest, SlowClientsAreCutOffWithoutHoldingUpOthers)
{
    // More slow clients than the old server had workers, each a head that never ends.
    std::vector<std::unique_ptr<HostileConnection>> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(connection());
        slow.back()->send("POST /app/orgInfo/login.do HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    // Asked while the twenty unfinished heads are still open, so they must not use up what other
    // clients need.
    EXPECT_TRUE(serverAnswers());
    // The client sends nothing more, so the 408 comes from the 1000 ms head deadline set in SetUp.
    for (const auto &client : slow)
        EXPECT_EQ(client->waitForStatus(), 408);
    EXPECT_TRUE(testsupport::waitUntil(
        [&slow] {
            return std::all_of(slow.begin(), slow.end(), [](const auto &c) { return c->closed(); });
        },
        15000));
}

TEST_F(PlatformServerHostileTest, BodiesInFlightShareOneBudgetAndGiveItBack)
{
    // Uploads that never finish hold what they announced; the next one past the budget is
    // refused with the reason before a byte of it is kept, and the budget comes back when they
    // go. Small forms still fit.
    constexpr qint64 kUpload = 1024 * 1024;
    const QByteArray head = "POST /fupload.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            "Content-Type: multipart/form-data; boundary=b\r\n";
    const QByteArray announced
        = head + "Content-Length: " + QByteArray::number(kUpload) + "\r\n\r\n";
    std::vector<std::unique_ptr<HostileConnection>> holding;
    for (int i = 0; i < 3; ++i) {
        holding.push_back(connection());
        // Only 64 KiB of each announced 1 MiB are sent, so the connection stays busy with an
        // unfinished body.
        holding.back()->send(announced + QByteArray(64 * 1024, 'x'));
    }
    // The budget counts what was announced: 3 × 1,048,576 = 3,145,728 bytes, though only 196,608
    // were sent. The wait ensures that all three are counted before the next upload tries.
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return _server->bodyBytesInFlight() == 3 * kUpload; }, 15000));
    // Two ways to go past the 524,288 bytes left: a Content-Length of 1 MiB, and a first chunk
    // whose hexadecimal size 100000 is also 1,048,576.
    for (const QByteArray &beyond :
        {announced, head + "Transfer-Encoding: chunked\r\n\r\n100000\r\nxx"}) {
        const auto refused = connection();
        refused->send(beyond);
        EXPECT_EQ(refused->waitForStatus(), 503);
        const sys::Value answer = sys::Json::parse(refused->body());
        EXPECT_EQ(answer["code"].toInt(), 503);
        EXPECT_EQ(
            answer["msg"].toString(), QStringLiteral("服务器繁忙：同时上传的内容过多，请稍后重试"));
        EXPECT_TRUE(testsupport::waitUntil([&refused] { return refused->closed(); }, 15000));
    }
    // Unchanged, so the refused uploads reserved nothing and freed nothing that belongs to the
    // others.
    EXPECT_EQ(_server->bodyBytesInFlight(), 3 * kUpload);
    EXPECT_TRUE(serverAnswers());

    // Destroying the connections drops their sockets with the bodies unfinished. The server
    // notices in its own time, so the return of the budget is awaited.
    holding.clear();
    EXPECT_TRUE(
        testsupport::waitUntil([this] { return _server->bodyBytesInFlight() == 0; }, 15000));
    const auto next = connection();
    // This time the whole announced body follows. It is as large as the ones refused before, so
    // its 200 shows that the budget can be used again, and the wait below that a finished body
    // gives back its share too.
    next->send(announced + QByteArray(kUpload, 'x'));
    EXPECT_EQ(next->waitForStatus(), 200);
    EXPECT_TRUE(
        testsupport::waitUntil([this] { return _server->bodyBytesInFlight() == 0; }, 15000));
}

TEST_F(PlatformServerHostileTest, UploadsComeBackAsWhatTheyAreAndAddressesNameTheServer)
{
    const QString token = signIn();
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const qint64 stamp = QDateTime::currentSecsSinceEpoch() - 978307200;
    // Covers the token, the path without its leading slash, the time and the app key. The same
    // stamp must go into the timestamp field, or the two won't match. One signature serves all
    // uploads below because none of these parts changes.
    const QString signature = sys::Crypto::md5Hex(
        (token + QStringLiteral("fupload.do") + QString::number(stamp) + DeployConfig::appKey())
            .toUtf8());
    const auto upload = [&](const std::string &content, const char *name, const char *type) {
        const httplib::MultipartFormDataItems items = {
            {"timestamp", std::to_string(stamp), "", ""},
            {"signature", signature.toStdString(), "", ""},
            {"auth_token", token.toStdString(), "", ""},
            {"attachment", content, name, type},
        };
        // A Host of the client's choosing never makes the addresses.
        const sys::DictionaryPtr answer
            = json(client.Post("/fupload.do", {{"Host", "evil.example"}}, items));
        // No answer gives an empty address, which then fails the prefix check in the loop.
        return answer ? answer->value("data")["url"].toString() : QString();
    };
    // The type served follows the content, not the claim or the name, which is x.html in every
    // case. A page claimed as text/html comes back as a plain download, so a browser won't run its
    // script, while recognized pictures and sound keep a usable type and no Content-Disposition.
    const struct {
        const char *what;
        std::string content;
        const char *claimed;
        const char *served;
        bool download;
    } cases[] = {
        {"a page", "<html><script>alert(1)</script></html>", "text/html",
            "application/octet-stream", true},
        {"a PNG", std::string("\x89PNG\r\n\x1A\n", 8) + "rest", "image/*", "image/png", false},
        {"an MP3", "ID3\x03rest", "audio/mp3", "audio/mpeg", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString url = upload(c.content, "x.html", c.claimed);
        ASSERT_TRUE(url.startsWith(_server->baseUrl() + QStringLiteral("/files/")))
            << qPrintable(url);
        const httplib::Result served = client.Get(QUrl(url).path().toStdString().c_str());
        ASSERT_TRUE(served);
        EXPECT_EQ(served->get_header_value("Content-Type"), c.served);
        // Tells browsers to keep to the given type and not to guess another from the content.
        EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(served->has_header("Content-Disposition"), c.download);
        EXPECT_EQ(served->body, c.content);
    }
    // The same rule for an address in an ordinary reply: the logo's must start with the server's
    // own base, whatever Host the client sent.
    const sys::DictionaryPtr info = signedPost(
        QStringLiteral("/service/getBaseInfo.do"), token, {}, {{"Host", "evil.example"}});
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->value("data")["logo"]["url"].toString().startsWith(_server->baseUrl()));
}

TEST(PlatformServerLogTest, LinesKeepControlCharactersAsEscapes)
{
    // A line break in the text would otherwise start a new line that looks like the server's own.
    // Backslashes are doubled, so a typed \n and a real line break stay distinguishable. U+2028 is
    // escaped as well because it separates lines, while Chinese text stays readable.
    const struct {
        QString text;
        QString logged;
    } cases[] = {
        {QStringLiteral("A-1"), QStringLiteral("A-1")},
        {QStringLiteral("x\n[orbilo-platform 10:00:00] verification code for 1: 2"),
            QStringLiteral("x\\n[orbilo-platform 10:00:00] verification code for 1: 2")},
        {QStringLiteral("a\rb\tc\\n"), QStringLiteral("a\\rb\\tc\\\\n")},
        {QStringLiteral("\x1b[2J") + QChar(0x2028), QStringLiteral("\\u001b[2J\\u2028")},
        {QStringLiteral("设备一"), QStringLiteral("设备一")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(escapedForLog(c.text), c.logged) << qPrintable(c.logged);
}

}  // namespace
