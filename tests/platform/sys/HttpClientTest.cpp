// The HTTP client against the local test server.
#include "sys/HttpClient.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Compression.h"
#include "sys/HttpImageFetcher.h"
#include "sys/UrlError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace sys;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Gives a test its own server, client and receiver object. Tests add the routes they need; any
// other path gets the fallback's "ok".
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start());
        server.setFallback([](const RecordedRequest &) { return Reply::text("ok"); });
    }

    // Sends and runs the event loop until the one completion arrives.
    HttpResponse run(const HttpRequest &request, HttpClient::Handlers handlers = {})
    {
        // The optional tells "no answer yet" apart from an empty response, and the counter reveals
        // a completion that is delivered twice.
        std::optional<HttpResponse> result;
        int calls = 0;
        // Replaces whatever completion the caller put into the handlers; the progress callbacks
        // are passed on unchanged.
        handlers.completion = [&result, &calls](const HttpResponse &r) {
            result = r;
            ++calls;
        };
        client.send(request, &context, std::move(handlers));
        EXPECT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }, 5000));
        // Runs the events once more after the answer, so that a second completion would have its
        // chance to arrive before the count is checked.
        testsupport::processEvents();
        EXPECT_EQ(calls, 1);
        // After a time-out this yields a default response, so the caller's own checks fail in the
        // ordinary way instead of reading an empty optional.
        return result.value_or(HttpResponse{});
    }

    HttpResponse get(const QString &path)
    {
        return run(HttpRequest(HttpMethod::Get, server.url(path)));
    }

    // Members are destroyed in the reverse of this order: the receiver goes first, then the
    // client, and the server last, so the client never outlives the server it talks to.
    testsupport::HttpTestServer server;
    HttpClient client;
    QObject context;
};

TEST_F(HttpClientTest, EveryMethodReachesTheServerWithItsBody)
{
    // The reply repeats the method and the body as the server saw them, so a single comparison
    // covers both directions.
    server.setFallback(
        [](const RecordedRequest &r) { return Reply::text(r.method + " " + r.body); });
    const struct {
        HttpMethod method;
        QByteArray name;
        QByteArray expected;
    } cases[] = {
        {HttpMethod::Get, "GET", "GET "},
        {HttpMethod::Post, "POST", "POST payload"},
        {HttpMethod::Put, "PUT", "PUT payload"},
        {HttpMethod::Delete, "DELETE", "DELETE payload"},
        {HttpMethod::Patch, "PATCH", "PATCH payload"},
        {HttpMethod::Head, "HEAD", ""},
    };
    // GET and HEAD are sent without a body. For HEAD the server also answers with text, but a
    // reply to HEAD carries no body, hence the empty expectation.
    for (const auto &c : cases) {
        HttpRequest request(c.method, server.url(QStringLiteral("/m")));
        if (c.method != HttpMethod::Get && c.method != HttpMethod::Head)
            request.setRawBody("payload", "text/plain");
        const HttpResponse response = run(request);
        EXPECT_TRUE(response.ok())
            << c.name.constData() << response.error.description().toStdString();
        EXPECT_EQ(response.status, 200) << c.name.constData();
        EXPECT_EQ(server.lastRequest().method, c.name);
        EXPECT_EQ(response.body, c.expected) << c.name.constData();
    }
}

TEST_F(HttpClientTest, QueryParametersArePercentEncodedAndAppended)
{
    // The URL already has a query, so the added parameters must join it instead of replacing it or
    // starting a second one.
    HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/search?page=2")));
    request.addQuery(QStringLiteral("q"), QStringLiteral("a b&c=d+e/中文"));
    // A null value still makes an item. Together with page and q that is the count of three
    // checked below.
    request.addQuery(QStringLiteral("empty"), QString());
    ASSERT_TRUE(run(request).ok());
    const RecordedRequest &r = server.lastRequest();
    EXPECT_EQ(r.path, QStringLiteral("/search"));
    EXPECT_EQ(r.queryItem(QStringLiteral("page")), QStringLiteral("2"));
    // The value contains each character that could break a query: a raw & would end it, and a raw
    // + would be read as a space by many servers. Reading it back unchanged shows that encoding
    // and decoding agree.
    EXPECT_EQ(r.queryItem(QStringLiteral("q")), QStringLiteral("a b&c=d+e/中文"));
    EXPECT_EQ(r.query.size(), 3);
    // Reserved characters never reach the server raw, or they would split the value.
    EXPECT_TRUE(r.rawTarget.contains("a%20b%26c%3Dd%2Be%2F%E4%B8%AD"));
}

TEST_F(HttpClientTest, FormBodyIsUtf8UrlEncoded)
{
    // The plus and the equals sign in the formula would come back altered if they were sent raw.
    // The null value compares equal to an empty string in Qt, so it matches whichever of the two
    // the server reads.
    const HttpFields fields = {{QStringLiteral("name"), QStringLiteral("张三 & co")},
        {QStringLiteral("formula"), QStringLiteral("1+1=2")}, {QStringLiteral("blank"), QString()}};
    ASSERT_TRUE(
        run(HttpRequest(HttpMethod::Post, server.url(QStringLiteral("/form"))).setFormBody(fields))
            .ok());
    const RecordedRequest &r = server.lastRequest();
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(r.form, fields);
}

TEST_F(HttpClientTest, JsonBodyCarriesTheValueAndTheReplyReadsBack)
{
    // Sends the received bytes straight back, so the reply parsed below is the client's own JSON.
    server.route("POST", QStringLiteral("/json"),
        [](const RecordedRequest &r) { return Reply::json(r.body); });
    auto payload = Dictionary::create({{QStringLiteral("id"), Value(qint64(9007199254740993LL))},
        {QStringLiteral("name"), Value("李")},
        {QStringLiteral("tags"), Value(Array::create({Value(true), Value(1.5), Value::null()}))}});
    const HttpResponse response
        = run(HttpRequest(HttpMethod::Post, server.url(QStringLiteral("/json")))
                  .setJsonBody(Value(payload)));
    ASSERT_TRUE(response.ok());
    const RecordedRequest &r = server.lastRequest();
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // 2^53 + 1 survives only when integers are written and read exactly.
    EXPECT_EQ(r.json, Value(payload));
    EXPECT_EQ(r.json["id"].toInt(), 9007199254740993LL);

    // The argument chooses the kind of containers: true gives dictionaries that can be changed,
    // false gives fixed ones. The same body can be parsed more than once.
    const Value echoed = response.json(true);
    EXPECT_EQ(echoed, Value(payload));
    EXPECT_TRUE(echoed.dictionary()->isMutable());
    EXPECT_FALSE(response.json(false).dictionary()->isMutable());
    QString why;
    // Built by hand, because parsing works on the body alone and needs no exchange. Text that is
    // not JSON gives nil and fills in the reason.
    HttpResponse notJson;
    notJson.body = "<html>";
    EXPECT_TRUE(notJson.json(false, &why).isNil());
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(HttpClientTest, UnwritableJsonBodyFailsWithoutSending)
{
    // Raw bytes have no JSON form, so the body cannot be written. The failure still arrives
    // through the completion, which run() waits for, and the request count shows that nothing
    // reached the server, not even a request with an empty body.
    auto payload = Dictionary::create({{QStringLiteral("blob"), Value::bytes("\x01")}});
    const HttpResponse response
        = run(HttpRequest(HttpMethod::Post, server.url(QStringLiteral("/json")))
                  .setJsonBody(Value(payload)));
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, MultipartFieldsAndFilesAreParsedBackByTheServer)
{
    const QString path = AppHome::tmp() + QStringLiteral("/upload.bin");
    QDir().mkpath(AppHome::tmp());
    QByteArray fileBytes;
    // Goes through the values 0 to 255 over and over, so the file holds NUL, CR and LF bytes that
    // any handling as text would damage.
    for (int i = 0; i < 5000; ++i)
        fileBytes.append(char(i % 256));
    // Bytes that look like a part boundary must not end the part.
    fileBytes.append("\r\n--boundary\r\n");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fileBytes);
    // Closing writes out what QFile still buffers; the client reads the file by its path and would
    // otherwise find it short.
    file.close();

    // The length of 8 is given because the data has a NUL as its fourth byte; taken as a C string
    // it would end after three. With an empty path the part's content comes from memory.
    HttpFilePart inMemory{QStringLiteral("attachment"), QStringLiteral("照片.jpg"),
        QStringLiteral("image/jpg"), QByteArray("\xff\xd8\xff\x00jpeg", 8), QString()};
    // The reverse case: no data and no file name, only a path. The content is read from the file,
    // and the name sent is the last part of the path, upload.bin, as checked below.
    HttpFilePart fromDisk{
        QStringLiteral("voice"), QString(), QStringLiteral("audio/mp3"), {}, path};
    HttpRequest request(HttpMethod::Post, server.url(QStringLiteral("/fupload.do")));
    // The quotes in the second field name would end the quoted name in the part's header early
    // unless they are escaped; the server must read back the same name.
    request.setMultipartBody({{QStringLiteral("length"), QStringLiteral("12")},
                                 {QStringLiteral("odd \"name\""), QStringLiteral("值")}},
        {inMemory, fromDisk});
    ASSERT_TRUE(run(request).ok());

    const RecordedRequest &r = server.lastRequest();
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // Two plain fields and two files. A plain field must carry no file name at all, which is why
    // its name is tested for null and not just for empty.
    ASSERT_EQ(r.parts.size(), 4);
    EXPECT_EQ(r.parts[0].name, QStringLiteral("length"));
    EXPECT_EQ(r.parts[0].data, "12");
    EXPECT_TRUE(r.parts[0].fileName.isNull());
    EXPECT_EQ(r.parts[1].name, QStringLiteral("odd \"name\""));
    EXPECT_EQ(QString::fromUtf8(r.parts[1].data), QStringLiteral("值"));
    const testsupport::MultipartPart *attachment = r.part(QStringLiteral("attachment"));
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->fileName, QStringLiteral("照片.jpg"));
    EXPECT_EQ(attachment->contentType, "image/jpg");
    EXPECT_EQ(attachment->data, inMemory.data);
    const testsupport::MultipartPart *voice = r.part(QStringLiteral("voice"));
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->fileName, QStringLiteral("upload.bin"));
    EXPECT_EQ(voice->contentType, "audio/mp3");
    EXPECT_EQ(voice->data, fileBytes);
}

TEST_F(HttpClientTest, MissingUploadFileFailsWithoutSending)
{
    // The file is looked for before anything is sent, so the caller gets a file error instead of a
    // network error, and the server never sees half an upload.
    HttpRequest request(HttpMethod::Post, server.url(QStringLiteral("/up")));
    request.setMultipartBody(
        {}, {{QStringLiteral("f"), {}, {}, {}, AppHome::tmp() + QStringLiteral("/none")}});
    const HttpResponse response = run(request);
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kFileDoesNotExist));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, HeadersAndUserAgent)
{
    client.setUserAgent(QStringLiteral("OrbiloTest/2.0"));
    client.setDefaultHeader("X-Token", "default");
    client.setDefaultHeader("X-App", "orbilo");
    // The request's own header wins over the client's default. The names differ in case on
    // purpose, since header names are compared without regard to it.
    HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/h")));
    request.setHeader("x-token", "per-request");
    ASSERT_TRUE(run(request).ok());
    EXPECT_EQ(server.lastRequest().header("User-Agent"), "OrbiloTest/2.0");
    EXPECT_EQ(server.lastRequest().header("X-Token"), "per-request");
    EXPECT_EQ(server.lastRequest().header("X-App"), "orbilo");

    // An empty value takes the default back: the next request from the same client no longer shows
    // the earlier text.
    client.setDefaultHeader("X-App", "");
    ASSERT_TRUE(get(QStringLiteral("/h")).ok());
    EXPECT_TRUE(server.lastRequest().header("X-App").isEmpty());
}

TEST_F(HttpClientTest, ResponseCarriesStatusHeadersAndHttpErrors)
{
    server.routeReply(
        "GET", QStringLiteral("/ok"), Reply::json("{\"code\":0}").header("X-Trace", "abc"));
    server.routeReply("GET", QStringLiteral("/missing"), Reply::text("no such page", 404));
    server.routeReply("GET", QStringLiteral("/boom"), Reply::text("oops", 500));

    const HttpResponse ok = get(QStringLiteral("/ok"));
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.header("x-trace"), "abc");
    EXPECT_EQ(ok.body, "{\"code\":0}");
    EXPECT_EQ(ok.url, server.url(QStringLiteral("/ok")));

    // A status of 404 or 500 is reported as an error in a domain of its own, with the status as
    // its code. The body is still handed over, so a caller can read what the server said.
    for (const auto &[path, status, body] :
        {std::tuple{"/missing", 404, "no such page"}, std::tuple{"/boom", 500, "oops"}}) {
        const HttpResponse r = get(QString::fromLatin1(path));
        EXPECT_EQ(r.status, status);
        EXPECT_TRUE(r.error.is(UrlError::kHttpStatusDomain, status))
            << r.error.description().toStdString();
        EXPECT_EQ(r.body, body);
    }
}

TEST_F(HttpClientTest, RequestIdsAreProcessWideAndIncreasing)
{
    // Two clients take turns here. Their numbers follow one another without a gap, so the counter
    // is shared between clients and an id names one request in the whole process.
    HttpClient other;
    const quint64 a = client.get(server.url(), &context, [](const HttpResponse &) {});
    const quint64 b = other.get(server.url(), &context, [](const HttpResponse &) {});
    const quint64 c = client.get(server.url(), &context, [](const HttpResponse &) {});
    EXPECT_GE(a, 1u);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    // Both clients finish their requests before the locals of this test go away.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return client.runningCount() == 0 && other.runningCount() == 0; }));
}

TEST_F(HttpClientTest, TimeOutWhenTheServerStaysSilent)
{
    // The reply is held back for 3 seconds against a limit of 0.2. The elapsed time has to stay
    // under 2.5 seconds, which is less than the delay, so it was the limit and not the late reply
    // that ended the request.
    Reply slow = Reply::text("late");
    slow.delayMs = 3000;
    server.routeReply("GET", QStringLiteral("/slow"), slow);
    HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/slow")));
    request.timeoutSeconds = 0.2;
    QElapsedTimer timer;
    timer.start();
    const HttpResponse response = run(request);
    EXPECT_TRUE(response.isTimedOut()) << response.error.description().toStdString();
    EXPECT_EQ(response.error.code, UrlError::kTimedOut);
    EXPECT_LT(timer.elapsed(), 2500);
}

TEST_F(HttpClientTest, CancelReportsCancelledLaterAndOnlyOnce)
{
    Reply slow = Reply::text("late");
    slow.delayMs = 2000;
    server.routeReply("GET", QStringLiteral("/slow"), slow);
    std::vector<HttpResponse> results;
    const quint64 id = client.get(server.url(QStringLiteral("/slow")), &context,
        [&results](const HttpResponse &r) { results.push_back(r); });
    // Waits until the server has the request, so that the cancel meets an exchange under way and
    // not one still waiting to start.
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    EXPECT_TRUE(client.isRunning(id));
    EXPECT_TRUE(client.cancel(id));
    // Never re-entered from inside cancel().
    EXPECT_TRUE(results.empty());
    // The id counts as finished as soon as it is cancelled, even though its completion has not
    // been delivered yet. Ids that have ended and ids never given out are refused in the same way.
    EXPECT_FALSE(client.cancel(id));
    ASSERT_TRUE(testsupport::waitUntil([&results] { return !results.empty(); }));
    EXPECT_TRUE(results[0].isCancelled());
    EXPECT_EQ(results[0].requestId, id);
    EXPECT_FALSE(client.isRunning(id));
    EXPECT_FALSE(client.cancel(id));
    EXPECT_FALSE(client.cancel(987654321));
    // Gives a second completion the chance to show up before the results are counted.
    testsupport::processEvents();
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(HttpClientTest, LateReplyToADeletedContextIsDropped)
{
    Reply slow = Reply::text("late");
    slow.delayMs = 200;
    server.routeReply("GET", QStringLiteral("/slow"), slow);
    // A bare pointer, because the test deletes the receiver itself while the request is still
    // under way, as happens when a screen is closed.
    auto *screen = new QObject;
    bool called = false;
    const quint64 id = client.get(server.url(QStringLiteral("/slow")), screen,
        [&called](const HttpResponse &) { called = true; });
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    delete screen;
    EXPECT_TRUE(testsupport::waitUntil([&] { return !client.isRunning(id); }));
    // Whether the client aborted or the server answered into the void, the exchange ends.
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return server.repliesSent() + server.abandonedCount() == 1; }));
    // The exchange is over at this point, so a completion still waiting in the event queue would
    // run now and set the flag.
    testsupport::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, UploadAndDownloadProgressReachTheTotal)
{
    // Since the server echoes the body, the upload and the download have the same total of 3145728
    // bytes and one loop can check both lists.
    const QByteArray big(3 * 1024 * 1024, 'x');
    server.route("POST", QStringLiteral("/echo"),
        [](const RecordedRequest &r) { return Reply::text(r.body); });
    std::vector<std::pair<qint64, qint64>> up, down;
    HttpClient::Handlers handlers;
    handlers.uploadProgress = [&up](qint64 done, qint64 total) { up.emplace_back(done, total); };
    handlers.downloadProgress
        = [&down](qint64 done, qint64 total) { down.emplace_back(done, total); };
    const HttpResponse response
        = run(HttpRequest(HttpMethod::Post, server.url(QStringLiteral("/echo")))
                  .setRawBody(big, "application/octet-stream"),
            handlers);
    ASSERT_TRUE(response.ok());
    EXPECT_EQ(response.body.size(), big.size());
    // The last event has to report the full size as both done and total. Equal neighbours are
    // allowed, because progress may be reported again without new bytes, but it must never go
    // back.
    for (const auto *events : {&up, &down}) {
        ASSERT_FALSE(events->empty());
        EXPECT_EQ(events->back().first, big.size());
        EXPECT_EQ(events->back().second, big.size());
        for (size_t i = 1; i < events->size(); ++i)
            EXPECT_LE((*events)[i - 1].first, (*events)[i].first);
    }
}

TEST_F(HttpClientTest, CompressedRepliesAreDecodedWhenTheCallerAskedForThem)
{
    // Repeated 200 times so that it compresses well, and partly non-ASCII so that a damaged byte
    // shows in the comparison.
    const QByteArray text = QStringLiteral("压缩的回答 compressed answer ").repeated(200).toUtf8();
    // The encoding name deflate is in use for two formats, with the zlib wrapper and without it,
    // so the client has to tell them apart by the data. The chunked case shows that decoding does
    // not depend on a Content-Length.
    const struct {
        const char *encoding;
        Compression::Format format;
        bool chunked;
    } cases[] = {
        {"gzip", Compression::Format::Gzip, false},
        {"gzip", Compression::Format::Gzip, true},
        {"deflate", Compression::Format::Zlib, false},
        {"deflate", Compression::Format::RawDeflate, false},
    };
    for (const auto &c : cases) {
        // Routing the same path again puts this round's reply in place of the last. The lambda
        // refers to the loop's variable, which is fine because run() returns only after the
        // answer.
        server.route("GET", QStringLiteral("/z"), [&c, &text](const RecordedRequest &) {
            Reply r = Reply::text(Compression::compress(text, c.format));
            r.header("Content-Encoding", c.encoding);
            r.chunked = c.chunked;
            return r;
        });
        HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/z")));
        // Once the caller sets this header, Qt leaves compressed replies as they are, so the
        // decoding falls to the client.
        request.setHeader("Accept-Encoding", "gzip");
        const HttpResponse response = run(request);
        EXPECT_TRUE(response.ok()) << c.encoding << response.error.description().toStdString();
        EXPECT_EQ(response.body, text) << c.encoding << " chunked " << c.chunked;
        EXPECT_EQ(server.lastRequest().header("Accept-Encoding"), "gzip");
    }
}

TEST_F(HttpClientTest, CompressedReplyWithoutCallerHeaderIsDecodedToo)
{
    // Here Qt itself asks for compression and undoes it. The client must notice that and not try
    // to decode the plain text a second time.
    Reply zipped = Reply::text("plain words");
    zipped.gzip = true;
    server.routeReply("GET", QStringLiteral("/z"), zipped);
    const HttpResponse response = get(QStringLiteral("/z"));
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.body, "plain words");
}

TEST_F(HttpClientTest, CorruptCompressedReplyIsAnError)
{
    // Only the first 12 compressed bytes are sent, so the stream breaks off inside. The exchange
    // as such succeeds; the error has to come from the decoding and must not turn into a short or
    // empty success.
    Reply broken = Reply::text(Compression::compress("some text that is long enough").left(12));
    broken.header("Content-Encoding", "gzip");
    server.routeReply("GET", QStringLiteral("/z"), broken);
    HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/z")));
    request.setHeader("Accept-Encoding", "gzip");
    const HttpResponse response = run(request);
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kCannotDecodeContentData))
        << response.error.description().toStdString();
}

// A raw server that answers every connection with a 200 whose body is zeros streamed for as
// long as the peer reads: with Content-Length `announced` (none when negative), stopping after
// `actual` bytes on each connection (never when negative).
class StreamingServer : public QObject {
public:
    StreamingServer(qint64 announced, qint64 actual) : _announced(announced), _actual(actual)
    {
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // The socket would otherwise belong to _server. As a child of this object it lives
                // until this object is destroyed.
                socket->setParent(this);
                // The data is driven by signals: the request makes answer() write the head, the
                // written head makes pump() write the first block, and each block that leaves
                // calls pump() for the next.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnects; });
            }
        });
        // Port 0 lets the system choose a free port, which url() then asks for.
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost, 0));
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(_server.serverPort()));
    }

    // Body bytes handed to the sockets, added up over all connections; the heads are not counted.
    // Some of these bytes may still be in buffers, so it can exceed what the client read.
    qint64 sent = 0;
    int disconnects = 0;

private:
    void answer(QTcpSocket *socket)
    {
        socket->readAll();
        // A request may arrive in several pieces, each with its own readyRead; the mark keeps a
        // second head from being written into the middle of the body.
        if (socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        // Without a length the end of the body can only be shown by closing the connection, and
        // the head has to announce that.
        if (_announced >= 0)
            head += "Content-Length: " + QByteArray::number(_announced) + "\r\n";
        else
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
    }

    void pump(QTcpSocket *socket)
    {
        // Nothing new is queued until the previous block has gone out. A client that stops reading
        // therefore stops this server too, and the sent count stays near what was really taken.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            return;
        // Kept on the socket because the limit applies per connection. An unset property reads as
        // 0, which is right for the first block.
        const qint64 sentHere = socket->property("sent").toLongLong();
        qint64 n = 256 * 1024;
        // Shortens the last block. With a limit of 300 KiB the blocks are 262144 and 45056 bytes,
        // and the next call finds 0 left.
        if (_actual >= 0)
            n = std::min(n, _actual - sentHere);
        if (n <= 0) {
            // Closing marks the end only when no length was announced; otherwise the client knows
            // the end from the length and the connection stays open.
            if (_announced < 0)
                socket->disconnectFromHost();
            return;
        }
        const qint64 written = socket->write(QByteArray(int(n), '\0'));
        socket->setProperty("sent", sentHere + written);
        sent += written;
    }

    QTcpServer _server;
    qint64 _announced;
    qint64 _actual;
};

// A reply larger than the request allows fails with its own error and the connection is
// dropped; what is counted is the decoded body, not the bytes on the wire.
TEST_F(HttpClientTest, BodiesBeyondTheMaximumSizeFail)
{
    // 307200 equal bytes shrink to very little under gzip. A check of the size on the wire would
    // let the gzip cases pass a limit of 102400; only a count of the decoded bytes refuses them.
    const QByteArray zeros(300 * 1024, '\0');
    const struct {
        const char *name;
        bool chunked;
        bool gzip;  // compressed by the server; decoded by Qt or, with our header, by us
        bool callerAsksGzip;
        // The limit itself still fits and one byte more does not. A limit of 0 does not mean that
        // nothing may arrive: the full 300 KiB passes with it.
        qint64 limit;
        bool fits;
    } cases[] = {
        {"exact", false, false, false, 300 * 1024, true},
        {"one over", false, false, false, 300 * 1024 - 1, false},
        {"chunked over", true, false, false, 100 * 1024, false},
        {"chunked fits", true, false, false, 0, true},
        {"gzip decoded by Qt", false, true, false, 100 * 1024, false},
        {"gzip decoded here", false, true, true, 100 * 1024, false},
        {"gzip fits", false, true, true, 300 * 1024, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = Reply::text(zeros);
        reply.chunked = c.chunked;
        reply.gzip = c.gzip;
        server.routeReply("GET", QStringLiteral("/zeros"), reply);
        HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/zeros")));
        request.maxBodySize = c.limit;
        if (c.callerAsksGzip)
            request.setHeader("Accept-Encoding", "gzip");
        const HttpResponse response = run(request);
        if (c.fits) {
            EXPECT_TRUE(response.ok()) << response.error.description().toStdString();
            EXPECT_EQ(response.body, zeros);
        } else {
            EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kDataLengthExceedsMaximum))
                << response.error.description().toStdString();
            // What had arrived up to the limit is thrown away, so a caller cannot mistake a cut
            // body for a whole one.
            EXPECT_TRUE(response.body.isEmpty());
        }
    }

    // A download streams to its file whatever its size; its limit is for error pages only.
    HttpRequest download(HttpMethod::Get, server.url(QStringLiteral("/zeros")));
    download.maxBodySize = 1024;
    download.downloadPath = AppHome::caches() + QStringLiteral("/big.bin");
    const HttpResponse saved = run(download);
    EXPECT_TRUE(saved.ok()) << saved.error.description().toStdString();
    // The route still holds the gzip reply of the last round, so the full size also shows that the
    // file receives decoded bytes.
    EXPECT_EQ(QFileInfo(saved.filePath).size(), zeros.size());
}

TEST_F(HttpClientTest, AnnouncedOrStreamedHugeBodiesStopEarly)
{
    // 8 GB announced: refused on the headers, before any of it is read.
    StreamingServer announced(qint64(8) << 30, -1);
    HttpResponse response = run(HttpRequest(HttpMethod::Get, announced.url()));
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kDataLengthExceedsMaximum))
        << response.error.description().toStdString();
    // Far less than the limit was sent, so it was the announced length and not a running count
    // that stopped the reply.
    EXPECT_LT(announced.sent, kDefaultMaxBodySize);
    EXPECT_TRUE(testsupport::waitUntil([&announced] { return announced.disconnects == 1; }));

    // No length at all: the running total stops it just past the limit.
    StreamingServer endless(-1, -1);
    HttpRequest request(HttpMethod::Get, endless.url());
    request.maxBodySize = 2 * 1024 * 1024;
    response = run(request);
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kDataLengthExceedsMaximum))
        << response.error.description().toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&endless] { return endless.disconnects == 1; }));
    // Checked after the disconnect, when the count can no longer grow. The bound is much wider
    // than the 2 MiB limit because the buffers on both ends take in data the client never gets to
    // count.
    EXPECT_LT(endless.sent, 64 * 1024 * 1024);
}

// Pictures may be larger than API replies, but not without end.
TEST_F(HttpClientTest, TheImageFetcherAllowsLargerBodiesWithinItsOwnLimit)
{
    // One MiB above the general limit and, as the next line makes sure, below that of the
    // pictures, so the two limits must give different results for the same URL.
    const qint64 picture = kDefaultMaxBodySize + 1024 * 1024;
    ASSERT_GT(kImageMaxBodySize, picture);
    StreamingServer fits(picture, picture);
    // The control: a plain request for this picture is refused, so the fetcher's success below
    // comes from its own larger limit.
    const HttpResponse api = run(HttpRequest(HttpMethod::Get, fits.url()));
    EXPECT_TRUE(api.error.is(UrlError::kDomain, UrlError::kDataLengthExceedsMaximum));

    HttpImageFetcher fetcher(&client);
    // Does for the fetcher what run() does for the client, with more time because the body is
    // large.
    const auto fetch = [&fetcher, this](const QUrl &url) {
        std::optional<std::pair<QByteArray, Error>> result;
        fetcher.fetch(url, &context, {},
            [&result](const QByteArray &data, const Error &error) { result.emplace(data, error); });
        EXPECT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }, 20000));
        return result.value_or(std::pair<QByteArray, Error>());
    };
    const auto [data, error] = fetch(fits.url());
    EXPECT_TRUE(error.isNull()) << error.description().toStdString();
    EXPECT_EQ(data.size(), picture);

    // One byte too many in the announced length is enough for a refusal, even though this server
    // would go on streaming.
    StreamingServer tooBig(kImageMaxBodySize + 1, -1);
    const auto [none, refused] = fetch(tooBig.url());
    EXPECT_TRUE(none.isEmpty());
    // The fetcher reports an error of its own and keeps the client's code in the user info, so the
    // cause has to be looked up there.
    EXPECT_EQ(refused.userInfo[kImageLoaderUnderlyingCodeKey].toInt(),
        UrlError::kDataLengthExceedsMaximum)
        << refused.description().toStdString();
}

TEST_F(HttpClientTest, SameOriginRedirectIsFollowed)
{
    // The target is relative and has to be resolved against the address that was asked for. The
    // response then carries the final address, not the first one.
    server.routeReply("GET", QStringLiteral("/old"), Reply::redirect(QStringLiteral("/new?x=1")));
    server.routeReply("GET", QStringLiteral("/new"), Reply::text("moved here"));
    const HttpResponse response = get(QStringLiteral("/old"));
    EXPECT_TRUE(response.ok());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "moved here");
    EXPECT_EQ(response.url, server.url(QStringLiteral("/new?x=1")));
    EXPECT_EQ(server.requestCount(QStringLiteral("/new")), 1);
}

TEST_F(HttpClientTest, RedirectToAnotherPlainHttpOriginIsRefused)
{
    // The same host on another port, which already makes it a different origin.
    testsupport::HttpTestServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    server.routeReply("GET", QStringLiteral("/away"),
        Reply::redirect(elsewhere.url(QStringLiteral("/x")).toString()));
    const HttpResponse response = get(QStringLiteral("/away"));
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kRedirectRefused))
        << response.error.description().toStdString();
    // Although the redirect is refused, its status and Location stay in the response, so the
    // caller can see where it would have led. The other server was never contacted.
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.header("Location"), elsewhere.url(QStringLiteral("/x")).toEncoded());
    EXPECT_EQ(elsewhere.requestCount(), 0);

    // Not following is the caller's choice: then the redirect is the answer.
    HttpRequest manual(HttpMethod::Get, server.url(QStringLiteral("/away")));
    manual.followRedirects = false;
    const HttpResponse answer = run(manual);
    EXPECT_TRUE(answer.ok());
    EXPECT_EQ(answer.status, 302);
}

// Chains of redirects, each of whose 302 replies carries a body, end at their target with
// its body; more than ten hops or a loop is an error.
TEST_F(HttpClientTest, RedirectChainsAreFollowedUpToTenHops)
{
    server.routePrefix("GET", QStringLiteral("/hop/"), [](const RecordedRequest &r) {
        // The path /hop/3 splits at its slashes into an empty piece, hop and 3, so section 2 is
        // the number of hops left. Each reply points to the next lower number until 0 answers with
        // the text.
        const int left = r.path.section(u'/', 2).toInt();
        if (left == 0)
            return Reply::text("landed");
        Reply reply = Reply::text("moved, see elsewhere", 302);
        reply.header("Location", "/hop/" + QByteArray::number(left - 1));
        return reply;
    });
    // Ten is the largest chain that is still followed: /hop/10 needs ten redirects to reach
    // /hop/0.
    for (int hops : {1, 2, 3, 10}) {
        SCOPED_TRACE(hops);
        const HttpResponse response = get(QStringLiteral("/hop/%1").arg(hops));
        EXPECT_TRUE(response.ok()) << response.error.description().toStdString();
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, "landed");
        EXPECT_EQ(response.url, server.url(QStringLiteral("/hop/0")));
    }
    server.clearRequests();
    HttpResponse response = get(QStringLiteral("/hop/11"));
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kHttpTooManyRedirects))
        << response.error.description().toStdString();
    EXPECT_EQ(response.status, 302);  // the last reply, reported as an error
    // The requests for 11 down to 1 make eleven. The answer to /hop/1 is the eleventh redirect,
    // one more than allowed, so /hop/0 is never asked for.
    EXPECT_EQ(server.requestCount(), 11);

    server.routeReply("GET", QStringLiteral("/ping"), Reply::redirect(QStringLiteral("/pong")));
    server.routeReply("GET", QStringLiteral("/pong"), Reply::redirect(QStringLiteral("/ping")));
    response = get(QStringLiteral("/ping"));
    EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kHttpTooManyRedirects));
}

TEST_F(HttpClientTest, RedirectsKeepOrDropTheMethodAsBrowsersDo)
{
    server.routeReply("POST", QStringLiteral("/see"), Reply::redirect(QStringLiteral("/t"), 303));
    server.routeReply("POST", QStringLiteral("/temp"), Reply::redirect(QStringLiteral("/t"), 307));
    server.routeReply("POST", QStringLiteral("/found"), Reply::redirect(QStringLiteral("/t"), 302));
    server.route("", QStringLiteral("/t"),
        [](const RecordedRequest &r) { return Reply::text(r.method + " " + r.body); });
    // After a POST, 303 and 302 go on as a GET without a body, while 307 repeats the method and
    // the body. The target echoes both, so a body left on a GET would show as well.
    const struct {
        const char *path;
        QByteArray answer;
    } cases[] = {
        {"/see", "GET "},
        {"/found", "GET "},
        {"/temp", "POST a=1"},
    };
    for (const auto &c : cases) {
        HttpRequest request(HttpMethod::Post, server.url(QString::fromLatin1(c.path)));
        request.setFormBody({{QStringLiteral("a"), QStringLiteral("1")}});
        const HttpResponse response = run(request);
        EXPECT_TRUE(response.ok()) << c.path;
        EXPECT_EQ(response.body, c.answer) << c.path;
    }
}

TEST_F(HttpClientTest, BrokenConnectionsAreErrors)
{
    server.routeReply("GET", QStringLiteral("/drop"), Reply::drop());
    server.routeReply("GET", QStringLiteral("/half"), Reply::halfBody(QByteArray(10000, 'h')));
    // One reply breaks off before any answer and the other in the middle of its body. Both must
    // count as a lost connection; above all, a half body must not pass as a short success.
    for (const char *path : {"/drop", "/half"}) {
        const HttpResponse response = get(QString::fromLatin1(path));
        EXPECT_FALSE(response.ok()) << path;
        EXPECT_EQ(response.error.domain, UrlError::kDomain) << path;
        EXPECT_EQ(response.error.code, UrlError::kNetworkConnectionLost)
            << path << response.error.description().toStdString();
    }
}

TEST_F(HttpClientTest, RefusedConnectionAndBadUrls)
{
    // Listening for a moment yields a free port number; once it is closed again, a connection to
    // it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // Three different failures that must stay apart: nobody listening, a well-formed URL whose
    // scheme the client does not speak, and text that is no usable URL. The last two arrive
    // through the completion as well.
    const struct {
        QString url;
        qint64 code;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/").arg(port), UrlError::kCannotConnectToHost},
        {QStringLiteral("ftp://127.0.0.1/file"), UrlError::kUnsupportedUrl},
        {QStringLiteral("not a url"), UrlError::kBadUrl},
    };
    for (const auto &c : cases) {
        const HttpResponse response = run(HttpRequest(HttpMethod::Get, QUrl(c.url)));
        EXPECT_TRUE(response.error.is(UrlError::kDomain, c.code))
            << c.url.toStdString() << " " << response.error.description().toStdString();
    }
}

TEST_F(HttpClientTest, KeepAliveReusesTheConnection)
{
    ASSERT_TRUE(get(QStringLiteral("/a")).ok());
    ASSERT_TRUE(get(QStringLiteral("/b")).ok());
    ASSERT_EQ(server.requestCount(), 2);
    // The same connection id for both requests shows that the second did not open a new
    // connection.
    EXPECT_EQ(server.requests()[0].connectionId, server.requests()[1].connectionId);
}

// Qt sends a request again when its connection closes before the answer; a payment must reach
// the server once and fail as a lost connection instead.
TEST_F(HttpClientTest, AnAtMostOnceRequestReachesAServerThatDropsItOnlyOnce)
{
    server.routeReply("POST", QStringLiteral("/pay"), Reply::drop());
    // Sends one payment to the route that drops it and returns how often it arrived there. The
    // first flag sets atMostOnce, the second makes an ordinary request beforehand so that an idle
    // connection is at hand.
    const auto arrivals = [this](bool once, bool warm) {
        server.clearRequests();
        // A kept-alive connection first (the case seen in the field), then a fresh one.
        if (warm) {
            EXPECT_TRUE(get(QStringLiteral("/warm")).ok());
        }
        HttpRequest request(HttpMethod::Post, server.url(QStringLiteral("/pay")));
        request.setFormBody({{QStringLiteral("amount"), QStringLiteral("12.50")}});
        request.atMostOnce = once;
        const HttpResponse response = run(request);
        EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kNetworkConnectionLost))
            << response.error.description().toStdString();
        // Every arrival the client would make has been made once the request has failed.
        testsupport::processEvents();
        return server.requestCount(QStringLiteral("/pay"));
    };
    // The fault itself: without the flag this server sees the payment more than once.
    ASSERT_GT(arrivals(false, true), 1);
    EXPECT_EQ(arrivals(true, true), 1);
    EXPECT_EQ(arrivals(true, false), 1);
}

TEST_F(HttpClientTest, AtMostOnceRequestsGoOnConnectionsOfTheirOwnWithTheSharedCookies)
{
    // Sets a cookie through an ordinary request. The guarded requests below must send it too,
    // although they do not share that request's connection.
    server.routeReply("GET", QStringLiteral("/login"),
        Reply::text("in").header("Set-Cookie", "session=s1; Path=/"));
    server.setFallback([](const RecordedRequest &r) { return Reply::text(r.body); });
    ASSERT_TRUE(get(QStringLiteral("/login")).ok());
    QList<int> connections;
    for (const char *path : {"/a", "/b"}) {
        HttpRequest request(HttpMethod::Post, server.url(QString::fromLatin1(path)));
        request.setFormBody({{QStringLiteral("n"), QString::fromLatin1(path)}});
        request.atMostOnce = true;
        const HttpResponse response = run(request);
        ASSERT_TRUE(response.ok()) << response.error.description().toStdString();
        // The slash of the path is escaped in the form body, so /a arrives as n=%2Fa; path + 1
        // skips the raw slash.
        EXPECT_EQ(response.body, QByteArray("n=%2F") + QByteArray(path + 1));
        EXPECT_EQ(server.lastRequest().header("Cookie"), QByteArray("session=s1"));
        connections << server.lastRequest().connectionId;
    }
    // The first recorded request is the login. The guarded ones used neither its connection nor
    // each other's, so no kept-alive connection was involved, on which Qt might repeat a request.
    EXPECT_NE(connections[0], server.requests()[0].connectionId);
    EXPECT_NE(connections[0], connections[1]);
    // A multipart body cannot be guarded that way: refused, not sent.
    HttpRequest upload(HttpMethod::Post, server.url(QStringLiteral("/upload")));
    upload.setMultipartBody({{QStringLiteral("f"), QStringLiteral("v")}}, {});
    upload.atMostOnce = true;
    EXPECT_FALSE(run(upload).ok());
    EXPECT_EQ(server.requestCount(QStringLiteral("/upload")), 0);
}

TEST_F(HttpClientTest, DownloadGoesToAFileInsideTheAppHomeOnly)
{
    const QByteArray content(200000, 'd');
    server.routeReply("GET", QStringLiteral("/file"), Reply::text(content));
    server.routeReply("GET", QStringLiteral("/gone"), Reply::text("missing", 404));
    const QString target = AppHome::caches() + QStringLiteral("/downloads/file.bin");

    HttpRequest request(HttpMethod::Get, server.url(QStringLiteral("/file")));
    request.downloadPath = target;
    HttpResponse response = run(request);
    ASSERT_TRUE(response.ok()) << response.error.description().toStdString();
    // On success the content is in the file alone: the path is reported and the body stays empty,
    // so a large download need not be held in memory.
    EXPECT_EQ(response.filePath, target);
    EXPECT_TRUE(response.body.isEmpty());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);

    // An error page never replaces the file.
    request.url = server.url(QStringLiteral("/gone"));
    response = run(request);
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "missing");
    EXPECT_TRUE(response.filePath.isEmpty());
    // The first readAll left the position at the end, so a second read without this would return
    // nothing.
    file.seek(0);
    EXPECT_EQ(file.readAll(), content);

    // The second path begins inside the caches folder and climbs out of it through its dots, so
    // comparing the beginning of the text is not enough; the path has to be resolved first.
    for (const QString &outside : {QDir::tempPath() + QStringLiteral("/orbilo-outside.bin"),
             AppHome::caches() + QStringLiteral("/../../../escape.bin")}) {
        request.url = server.url(QStringLiteral("/file"));
        request.downloadPath = outside;
        const int before = server.requestCount();
        response = run(request);
        EXPECT_TRUE(response.error.is(UrlError::kDomain, UrlError::kCannotCreateFile))
            << outside.toStdString();
        EXPECT_FALSE(QFile::exists(outside));
        // The target is judged before anything is sent, so a refused path costs no request.
        EXPECT_EQ(server.requestCount(), before);
    }
}

}  // namespace

namespace {

// Certificates are verified unless the client relaxes that on purpose.
TEST(HttpClientTls, UntrustedCertificateFailsUnlessExplicitlyAllowed)
{
    // Allowing invalid certificates does not switch off the check of the name: the third case is
    // still refused, and only giving up both checks lets a certificate for another host through.
    const struct {
        QString commonName;
        bool allowInvalid;
        bool validateDomain;
        qint64 expectedCode;  // 0: success
    } cases[] = {
        {QStringLiteral("127.0.0.1"), false, true, UrlError::kServerCertificateUntrusted},
        {QStringLiteral("127.0.0.1"), true, true, 0},
        {QStringLiteral("other.example"), true, true, UrlError::kServerCertificateUntrusted},
        {QStringLiteral("other.example"), true, false, 0},
    };
    for (const auto &c : cases) {
        const testsupport::TestCertificate cert
            = testsupport::makeSelfSignedCertificate(c.commonName);
        ASSERT_FALSE(cert.isNull());
        testsupport::HttpTestServer server;
        ASSERT_TRUE(server.startTls(cert.certificate, cert.key));
        server.setFallback([](const RecordedRequest &) { return Reply::text("secret"); });
        // A new client for every case, so that neither the settings nor an open connection of the
        // previous one can affect the result.
        HttpClient client;
        client.setAllowInvalidCertificates(c.allowInvalid);
        client.setValidatesDomainName(c.validateDomain);
        QObject context;
        std::optional<HttpResponse> result;
        client.get(server.url(QStringLiteral("/s")), &context,
            [&result](const HttpResponse &r) { result = r; });
        ASSERT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }));
        const std::string label = c.commonName.toStdString() + (c.allowInvalid ? " allow" : "")
            + (c.validateDomain ? " validate" : "");
        if (c.expectedCode == 0) {
            EXPECT_TRUE(result->ok()) << label << result->error.description().toStdString();
            EXPECT_EQ(result->body, "secret") << label;
        } else {
            EXPECT_TRUE(result->error.is(UrlError::kDomain, c.expectedCode))
                << label << " " << result->error.description().toStdString();
            EXPECT_TRUE(result->body.isEmpty()) << label;
            // The refusal comes during the handshake, before the request is written, so neither
            // the path nor any header reached the server.
            EXPECT_EQ(server.requestCount(), 0) << label;
        }
    }
}

}  // namespace

namespace {

// A chain the system's roots do not know is accepted when it leads to an authority the
// process added (a deployment's own) and names the host asked for; nothing else is.
TEST(HttpClientTls, AnAddedAuthorityVouchesOnlyForWhatItIssuedToTheHostAskedFor)
{
    const testsupport::TestCertificate added
        = testsupport::makeAuthority(QStringLiteral("Added deployment"));
    const testsupport::TestCertificate stranger
        = testsupport::makeAuthority(QStringLiteral("Somebody else"));
    ASSERT_FALSE(added.isNull());
    ASSERT_FALSE(stranger.isNull());
    // A static call, so it applies to the process and not to one client. The clients below get no
    // other setting, and the certificate checks stay on.
    HttpClient::noteAddedAuthorities({added.certificate});
    // Both conditions are needed: the second case has the right issuer but the wrong host, the
    // third has a host that fits but an unknown issuer, and the self-signed one has no authority
    // behind it.
    const struct {
        const char *name;
        testsupport::TestCertificate server;
        bool accepted;
    } cases[] = {
        {"issued by it", testsupport::makeServerCertificate(added), true},
        {"issued by it to another host",
            testsupport::makeServerCertificate(added, QStringLiteral("other.example")), false},
        {"issued by another authority", testsupport::makeServerCertificate(stranger), false},
        {"self-signed", testsupport::makeSelfSignedCertificate(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.server.isNull());
        testsupport::HttpTestServer server;
        ASSERT_TRUE(server.startTls(c.server.certificate, c.server.key));
        server.setFallback([](const RecordedRequest &) { return Reply::text("vouched"); });
        HttpClient client;
        QObject context;
        std::optional<HttpResponse> result;
        client.get(server.url(QStringLiteral("/v")), &context,
            [&result](const HttpResponse &r) { result = r; });
        ASSERT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }));
        if (c.accepted) {
            EXPECT_TRUE(result->ok()) << result->error.description().toStdString();
            EXPECT_EQ(result->body, "vouched");
        } else {
            EXPECT_TRUE(result->error.is(UrlError::kDomain, UrlError::kServerCertificateUntrusted))
                << result->error.description().toStdString();
            EXPECT_EQ(server.requestCount(), 0);
        }
        // Asks for the same verdict directly, with just the server's certificate as the chain, so
        // the connection and the check cannot drift apart.
        EXPECT_EQ(HttpClient::verifiedByAddedAuthority(
                      {c.server.certificate}, QStringLiteral("127.0.0.1")),
            c.accepted);
    }
    // The name is checked in the form the certificate holds it; a chain that leads nowhere, or
    // none at all, vouches for nothing.
    const testsupport::TestCertificate named
        = testsupport::makeServerCertificate(added, QStringLiteral("xn--fiq228c.example"));
    EXPECT_TRUE(
        HttpClient::verifiedByAddedAuthority({named.certificate}, QStringLiteral("中文.example")));
    EXPECT_FALSE(
        HttpClient::verifiedByAddedAuthority({named.certificate}, QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(HttpClient::verifiedByAddedAuthority({}, QStringLiteral("127.0.0.1")));
}

}  // namespace

namespace {

TEST(HttpClientTls, RedirectsMayUpgradeToHttpsButNeverDowngrade)
{
    const testsupport::TestCertificate cert = testsupport::makeSelfSignedCertificate();
    testsupport::HttpTestServer secure, plain;
    ASSERT_TRUE(secure.startTls(cert.certificate, cert.key));
    ASSERT_TRUE(plain.start());
    secure.routeReply("GET", QStringLiteral("/down"),
        Reply::redirect(plain.url(QStringLiteral("/x")).toString()));
    secure.routeReply("GET", QStringLiteral("/landing"), Reply::text("secure landing"));
    plain.routeReply("GET", QStringLiteral("/up"),
        Reply::redirect(secure.url(QStringLiteral("/landing")).toString()));
    HttpClient client;
    // Lets the self-signed certificate through, so that what happens below is decided by the
    // redirect rules alone.
    client.setAllowInvalidCertificates(true);
    QObject context;
    std::vector<HttpResponse> results;
    client.get(plain.url(QStringLiteral("/up")), &context,
        [&results](const HttpResponse &r) { results.push_back(r); });
    client.get(secure.url(QStringLiteral("/down")), &context,
        [&results](const HttpResponse &r) { results.push_back(r); });
    ASSERT_TRUE(testsupport::waitUntil([&results] { return results.size() == 2; }));
    // The two requests run at the same time and may finish in either order. Since ids increase
    // with each request sent, sorting by them puts the upgrade first and the downgrade second.
    std::sort(results.begin(), results.end(),
        [](const auto &a, const auto &b) { return a.requestId < b.requestId; });
    EXPECT_EQ(results[0].body, "secure landing");
    // The target is another origin, yet it is followed: moving from plain HTTP to HTTPS is the
    // exception to the refusal of foreign origins.
    EXPECT_EQ(results[0].url, secure.url(QStringLiteral("/landing")));
    // A downgrade is an error, never a 302 that looks like an answer.
    EXPECT_TRUE(results[1].error.is(UrlError::kDomain, UrlError::kRedirectRefused))
        << results[1].error.description().toStdString();
    EXPECT_EQ(results[1].status, 302);
    EXPECT_EQ(plain.requestCount(QStringLiteral("/x")), 0);
}

}  // namespace
