// Requests to the local platform server's routes with fuzzed parameters, signed as the app signs
// them (signed in as the demo master, as its employee, with only a signature, or not at all):
// no route throws, and every JSON answer is an object. The first byte picks the route, the
// second the signing; the rest is the query, a newline, then the form body.
// Left out: the routes that keep whatever they are sent (feedback, uploads; the multipart
// parser has its own target) and the drawn pictures and sounds, whose only parameter is a
// checked path.
#include "fuzz/FuzzSupport.h"
#include "server/core/PlatformServer.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

using namespace platformserver;

namespace {

const QString kAppKey = QStringLiteral("fuzz-app-key");

struct Fixture {
    QTemporaryDir data;
    PlatformServer server;
    QStringList paths;
    QString masterToken;
    QString employeeToken;
};

Fixture *fixture = nullptr;

bool leftOut(const QString &path)
{
    static const QStringList prefixes = {QStringLiteral("/service/advise.do"),
        QStringLiteral("/fupload.do"), QStringLiteral("/storage/upload"), QStringLiteral("/ad/"),
        QStringLiteral("/images/"), QStringLiteral("/static/"), QStringLiteral("/app/captcha.do")};
    return std::any_of(prefixes.begin(), prefixes.end(),
        [&path](const QString &prefix) { return path.startsWith(prefix); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    fixture = new Fixture;
    PlatformServer::Options options;
    options.dataFolder = fixture->data.path();
    options.appKey = kAppKey;
    QString error;
    if (!fixture->server.open(options, &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        std::abort();
    }
    for (const QString &path : fixture->server.servedPaths()) {
        if (!leftOut(path))
            fixture->paths << path;
    }
    Store &store = fixture->server.store();
    fixture->masterToken = store.issueToken(store.accountByMobile("13800000001")->id);
    fixture->employeeToken = store.issueToken(store.accountByUserName("100000002#01")->id);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || fixture->paths.isEmpty())
        return 0;
    QString path = fixture->paths.at(data[0] % fixture->paths.size());
    const int signing = data[1] % 4;
    const QByteArray rest = fuzzsupport::bytes(data + 2, size - 2);
    const qsizetype newline = rest.indexOf('\n');
    const QByteArray query = newline < 0 ? rest : rest.left(newline);
    const QByteArray form = newline < 0 ? QByteArray() : rest.mid(newline + 1);

    HttpRequest request;
    request.method = "POST";
    // A folder route takes the rest of its path from the input.
    if (path.endsWith(u'/'))
        path += QString::fromUtf8(query.left(query.indexOf('?') < 0 ? 32 : query.indexOf('?')));
    request.path = path;
    request.rawTarget = path.toUtf8();
    request.peerAddress = QStringLiteral("127.0.0.1");
    request.query = parseUrlEncoded(query);
    request.form = parseUrlEncoded(form);
    if (signing < 3) {
        const QString token = signing == 0 ? fixture->masterToken
            : signing == 1                 ? fixture->employeeToken
                                           : QString();
        const QString stamp = QString::number(QDateTime::currentSecsSinceEpoch());
        QString joined = path;
        joined.remove(u'/');
        request.form.append({QStringLiteral("timestamp"), stamp});
        request.form.append({QStringLiteral("signature"),
            sys::Crypto::md5Hex((token + joined + stamp + kAppKey).toUtf8())});
        if (!token.isEmpty())
            request.form.append({QStringLiteral("auth_token"), token});
    }

    const HttpReply reply = fixture->server.handle(request);
    // A route that throws answers 500: a fault of the route, whatever it was sent.
    FUZZ_CHECK(reply.status != 500);
    const QByteArray type = reply.headers.isEmpty() ? QByteArray() : reply.headers.first().second;
    if (type.startsWith("application/json"))
        FUZZ_CHECK(sys::Json::parse(reply.body).isDictionary());
    return 0;
}
