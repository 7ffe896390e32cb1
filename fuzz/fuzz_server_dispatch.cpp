// Requests to the local platform server's routes with fuzzed parameters, signed as the app signs
// them (signed in as the demo master, as its employee, with only a signature, or not at all):
// no route throws, and every JSON answer is an object. The first byte picks the route, the
// second the signing; the rest is the query, a newline, then the form body.
// Left out: the routes that keep whatever they are sent (feedback, uploads; the multipart
// parser has its own target) and the drawn pictures and sounds, whose only parameter is a
// checked path.
#include "fuzz/PlatformFuzzSupport.h"
#include "sys/Json.h"

#include <QCoreApplication>

using namespace platformserver;

namespace {

platformfuzz::Platform *platform = nullptr;
QStringList paths;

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
    platform = platformfuzz::openPlatform();
    for (const QString &path : platform->server.servedPaths()) {
        if (!leftOut(path))
            paths << path;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || paths.isEmpty())
        return 0;
    QString path = paths.at(data[0] % paths.size());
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
        platformfuzz::signRequest(request,
            signing == 0       ? platform->masterToken
                : signing == 1 ? platform->employeeToken
                               : QString());
    }

    const HttpReply reply = platform->server.handle(request);
    // A route that throws answers 500: a fault of the route, whatever it was sent.
    FUZZ_CHECK(reply.status != 500);
    const QByteArray type = reply.headers.isEmpty() ? QByteArray() : reply.headers.first().second;
    if (type.startsWith("application/json"))
        FUZZ_CHECK(sys::Json::parse(reply.body).isDictionary());
    return 0;
}
