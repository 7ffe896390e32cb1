/*
 * Leaves a JSON record behind when the process dies through a fatal Qt message or std::terminate.
 * Starting with a non-empty app id installs one hook for each, once per process. At the crash the
 * hook looks up the shared reporter, which writes the reason with the user details gathered so
 * far, and then hands on to the handler that was there before. The hooks stay in place after a
 * reset or a change of reporter, so the started flag decides at that moment whether a record is
 * written.
 */
#include "vendor/CrashReporter.h"

#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/Json.h"
#include "vendor/Recorded.h"
#include "vendor/ServiceSlot.h"
#include "vendor/VendorFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <exception>

namespace vendor {

namespace {
QtMessageHandler g_previousHandler = nullptr;
std::terminate_handler g_previousTerminate = nullptr;

void fatalHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The record comes before the message is passed on, because handling a fatal message ends the
    // process.
    if (type == QtFatalMsg && CrashReporter::shared().isStarted())
        CrashReporter::shared().writeRecord(QStringLiteral("qFatal: ") + message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

void terminateHandler()
{
    QString reason = QStringLiteral("std::terminate");
    // Rethrowing gives access to the exception's text: std::runtime_error("disk full") yields
    // "std::terminate: disk full". The pointer is null when terminate was called with no exception
    // in flight, and the reason stays bare.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &e) {
            reason += QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        } catch (...) {
            reason += QStringLiteral(": unknown exception");
        }
    }
    if (CrashReporter::shared().isStarted())
        CrashReporter::shared().writeRecord(reason);
    if (g_previousTerminate)
        g_previousTerminate();
    // A terminate handler must not return; this covers a previous one that is null or comes back.
    std::abort();
}

void installHandlers()
{
    static bool installed = false;
    // A second installation would store these handlers as their own predecessors, and passing a
    // message on would recurse without end.
    if (std::exchange(installed, true))
        return;
    g_previousHandler = qInstallMessageHandler(fatalHandler);
    g_previousTerminate = std::set_terminate(terminateHandler);
}
}  // namespace

CrashReporter &CrashReporter::shared()
{
    std::unique_ptr<CrashReporter> &reporter = serviceSlot<CrashReporter>();
    if (!reporter)
        reporter = std::make_unique<CrashReporter>();
    return *reporter;
}

void CrashReporter::setShared(std::unique_ptr<CrashReporter> reporter)
{
    serviceSlot<CrashReporter>() = std::move(reporter);
}

void CrashReporter::startWithAppId(const QString &appId, const Config &config)
{
    _config = config;
    // An empty id also turns a started reporter off; the config is kept either way.
    _started = !appId.isEmpty();
    if (_started)
        installHandlers();
}

void CrashReporter::setUserIdentifier(const QString &identifier)
{
    _identifier = identifier;
}

void CrashReporter::setUserValue(const QString &value, const QString &key)
{
    _values.insert(key, maskedValue(key, value));
}

QString CrashReporter::folder()
{
    return sys::AppHome::library() + QLatin1Char('/') + kFolderName;
}

QString CrashReporter::writeRecord(const QString &reason) const
{
    const QString dir = folder();
    if (!VendorFiles::makePrivateFolder(dir))
        return QString();
    sys::DictionaryPtr values = sys::Dictionary::create();
    for (auto it = _values.cbegin(); it != _values.cend(); ++it)
        values->set(it.key(), sys::Value(it.value()));
    // One clock reading serves the time field and the file name, so the two agree. At 09:07:03.045
    // UTC process 4711 writes a name ending in 090703-045-4711.json.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const sys::DictionaryPtr record = sys::Dictionary::create({
        {QStringLiteral("reason"), sys::Value(reason)},
        {QStringLiteral("time"), sys::Value(now.toString(Qt::ISODateWithMs))},
        {QStringLiteral("version"), sys::Value(sys::Bundle::shortVersion())},
        {QStringLiteral("userIdentifier"), sys::Value(_identifier)},
        {QStringLiteral("userValues"), sys::Value(values)},
        {QStringLiteral("pid"), sys::Value(QCoreApplication::applicationPid())},
    });
    const QString path = dir
        + QStringLiteral("/crash-%1-%2.json")
              .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
              .arg(QCoreApplication::applicationPid());
    // A plain write: the process is going down, there is no time for more.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Narrowed while the file is still empty, before the user values go into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(sys::Json::serialize(sys::Value(record), {.pretty = true}));
    file.close();
    return path;
}

void CrashReporter::reset()
{
    _config = Config();
    _started = false;
    _identifier.clear();
    _values.clear();
}

}  // namespace vendor
