// The launch link bytes a later copy of the app hands the running one over its local socket
// (sys::SingleInstance): any bytes, sent in the pieces the first byte sets, over a real socket.
// Each message the running app takes is one whole line of the input, without its line break
// and at most the limit long, answered "ok", and in the order sent; a line over the limit ends
// the connection before anything after it is taken. What it takes is read as the link the app
// opens.
#include "fuzz/FuzzSupport.h"
#include "sys/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QUrl>

namespace {

std::unique_ptr<QTemporaryDir> g_folder;
sys::SingleInstance *g_instance = nullptr;
QList<QByteArray> g_received;

// The whole lines of `bytes` as the running app should take them, up to the first one over
// the limit.
QList<QByteArray> expectedLines(const QByteArray &bytes, bool *cutOff)
{
    QList<QByteArray> lines;
    *cutOff = false;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        const qsizetype length = (end < 0 ? bytes.size() : end) - at;
        if (length > sys::SingleInstance::kMaxMessageBytes) {
            *cutOff = true;
            break;
        }
        if (end < 0)
            break;
        lines << bytes.mid(at, length).trimmed();
        at = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_folder = fuzzsupport::memoryFolder();
    g_instance = new sys::SingleInstance(g_folder->filePath(QStringLiteral("instance.sock")));
    QString error;
    if (!g_instance->listen(&error)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(error));
        std::abort();
    }
    QObject::connect(g_instance, &sys::SingleInstance::messageReceived, g_instance,
        [](const QByteArray &message) { g_received << message; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 64 * 64;
    const QByteArray bytes = fuzzsupport::bytes(data + 1, size - 1);
    bool cutOff = false;
    const QList<QByteArray> expected = expectedLines(bytes, &cutOff);
    g_received.clear();

    QLocalSocket socket;
    socket.connectToServer(g_instance->socketPath());
    FUZZ_CHECK(socket.waitForConnected(5000));
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        socket.write(bytes.mid(at, piece));
        socket.flush();
        QCoreApplication::processEvents();
    }
    // Every line answered, or the connection ended by the running app.
    QByteArray answers;
    bool ended = false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        answers += socket.readAll();
        ended = socket.state() != QLocalSocket::ConnectedState;
        if (ended
            || (!cutOff && answers.count('\n') >= expected.size()
                && g_received.size() >= expected.size()))
            break;
    }
    socket.abort();
    QCoreApplication::processEvents();

    FUZZ_CHECK(ended == cutOff);
    FUZZ_CHECK(g_received.size() <= expected.size());
    for (qsizetype i = 0; i < g_received.size(); ++i)
        FUZZ_CHECK(g_received.at(i) == expected.at(i));
    if (!cutOff) {
        FUZZ_CHECK(g_received.size() == expected.size());
        FUZZ_CHECK(answers == QByteArray("ok\n").repeated(expected.size()));
    }
    for (const QByteArray &message : g_received) {
        FUZZ_CHECK(message.size() <= sys::SingleInstance::kMaxMessageBytes);
        FUZZ_CHECK(!message.contains('\n'));
        // As the app reads the link it is handed.
        (void)QUrl(QString::fromUtf8(message), QUrl::StrictMode).isValid();
    }
    return 0;
}
