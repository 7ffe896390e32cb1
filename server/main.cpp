// orbilo-platform: the local platform server and a few commands that act as the platform's
// other side (students, new leads) so the app can be tried as its users would.
#include "server/core/Commands.h"
#include "server/core/ConsumeRoutes.h"
#include "server/core/DeployFile.h"
#include "server/core/FacePayRoutes.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "server/pay/PayHuabaiDesk.h"
#include "server/pay/PayPosDesk.h"
#include "server/pay/PayVendorDesk.h"
#include "server/pay/PayWalletDesk.h"

#include "sys/Json.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <thread>

using namespace platformserver;

namespace {

void usage()
{
    std::fputs(
        "usage: orbilo-platform [serve] [--port N] [--port-file FILE] [--deploy-config FILE]\n"
        "       orbilo-platform demo-account\n"
        "       orbilo-platform new-lead <name> <mobile> [type 1|2|3]\n"
        "       orbilo-platform new-review <student name> <text>\n"
        "       orbilo-platform student-says <student name or number> <text>\n"
        "       orbilo-platform dispatch-order <student name or number>\n"
        "       orbilo-platform group-notice <group name or id> <text>\n"
        "       orbilo-platform im-offline on|off\n"
        "       orbilo-platform grab-taken <lead purchase id or id>\n"
        "       orbilo-platform order-state <payment order purchase id>\n"
        "       orbilo-platform vendor-pay <payment order purchase id> paid|failed\n"
        "       orbilo-platform pos-pay <POS order number>\n"
        "       orbilo-platform fail-next-upload\n"
        "       orbilo-platform audit pass|fail [reason]\n"
        "       orbilo-platform membership on|off\n"
        "       orbilo-platform pay-order <one-to-one payment url> [--review]\n"
        "       orbilo-platform consume-open <lesson confirmation url>\n"
        "       orbilo-platform consume-confirm <lesson confirmation url>\n"
        "The data folder is $ORBILO_SERVER_HOME (default: orbilo-platform beside the app home);\n"
        "delete it to start again from the seed. With $ORBILO_PLATFORM_KILL_AFTER_WRITE set to a\n"
        "record kind the process kills itself right after writing such a record inside a\n"
        "transaction (what a crash between two writes leaves is tested with it).\n",
        stderr);
}

// The crash of a test: dead at once after the named kind's write, before its transaction ends.
void installKillHook()
{
    const QString kind = qEnvironmentVariable("ORBILO_PLATFORM_KILL_AFTER_WRITE");
    if (kind.isEmpty())
        return;
    Store::setWriteHookForTesting([kind](const QString &written) {
        if (written == kind)
            std::raise(SIGKILL);
    });
}

QString option(const QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

int serve(const QStringList &args)
{
    // The signals are taken by this thread alone; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Request bodies are large buffers that live as long as their request: each in a mapping of
    // its own goes back to the system when freed, instead of staying in the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    PlatformServer server;
    PlatformServer::Options options;
    options.dataFolder = PlatformServer::defaultDataFolder();
    options.appKey = appKeyOfDeployment();
    options.port = quint16(option(args, QStringLiteral("--port")).toUInt());
    QString error;
    if (!server.start(options, &error)) {
        serverLog(QStringLiteral("cannot start: %1").arg(error));
        return 1;
    }
    // The IM service runs on this thread's event loop, beside the server's own threads.
    IMBridge im(server.store());
    im.setPlatformBaseUrl(server.baseUrl());
    if (!im.start(server.tlsFiles(), &error)) {
        serverLog(QStringLiteral("cannot start the IM service: %1").arg(error));
        return 1;
    }
    // The payment API answers on a port of its own, so its paths are the API's own. Without a
    // payment key the rest of the platform still serves; the app's payments then find no host.
    PayHost pay(server.store());
    installPayDesk(pay, server.store(), &server.codeGuard());
    installPayHuabaiDesk(pay, server.store());
    installPayWalletDesk(pay, server.store());
    PayHost::Options payOptions;
    payOptions.appKey = payAppKeyOfDeployment();
    payOptions.picturesBaseUrl = server.baseUrl();
    const sys::DictionaryPtr deployEntries = im.deployEntries();
    if (pay.start(server.tlsFiles(), payOptions, &error))
        deployEntries->addEntries(*pay.deployEntries());
    else
        serverLog(QStringLiteral("the payment API is not served: %1").arg(error));
    const QString deployConfig = option(args, QStringLiteral("--deploy-config"));
    if (!deployConfig.isEmpty()
        && !writeDeployConfig(deployConfig, server.baseUrl(), options.appKey,
            server.tlsFiles().caCertificate, &error, deployEntries)) {
        serverLog(QStringLiteral("cannot write %1: %2").arg(deployConfig, error));
        return 1;
    }
    const QString portFile = option(args, QStringLiteral("--port-file"));
    if (!portFile.isEmpty()) {
        QFile file(portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(server.port())) <= 0)
            return 1;
    }
    serverLog(
        QStringLiteral("listening on %1, data in %2").arg(server.baseUrl(), options.dataFolder));
    if (pay.isRunning())
        serverLog(QStringLiteral("payment API on %1").arg(pay.baseUrl()));
    // A thread of its own waits for the stop signals and ends the event loop.
    std::thread waiter([&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    waiter.join();
    serverLog(QStringLiteral("stopping"));
    pay.stop();
    server.stop();
    return 0;
}

int demoAccount()
{
    QFile file(builtInSeedFolder() + QStringLiteral("/accounts.json"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const sys::ArrayPtr accounts = sys::Json::parse(file.readAll()).array();
    for (const sys::Value &a : accounts ? accounts->items() : sys::ElementView<sys::Value>()) {
        if (a["type"].toInt() == 1) {
            std::printf("Demo sign-in: phone %s (country code %s), password %s\n",
                qPrintable(a["mobile"].toString()), qPrintable(a["countryCode"].toString()),
                qPrintable(a["password"].toString()));
            // The institution's pay password, which the seed sets as its owner would.
            std::printf("Demo pay password: %s\n", qPrintable(a["pay_password"].toString()));
            return 0;
        }
    }
    return 1;
}

bool openStore(Store &store)
{
    QString error;
    if (!store.open(PlatformServer::defaultDataFolder(), builtInSeedFolder(), &error)) {
        std::fprintf(stderr, "cannot open the data: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

int newLead(const QStringList &args)
{
    if (args.size() < 3)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const qint64 id
        = addLead(store, args.at(1), args.at(2), args.size() > 3 ? args.at(3).toLongLong() : 2);
    if (!id)
        return usage(), 2;
    std::printf("New lead %lld: %s %s\n", id, qPrintable(args.at(1)), qPrintable(args.at(2)));
    return 0;
}

int newReviewCommand(const QStringList &args)
{
    if (args.size() < 3)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const qint64 id = addReview(store, args.at(1), args.at(2));
    if (!id)
        return usage(), 2;
    std::printf("New review %lld by %s\n", id, qPrintable(args.at(1)));
    return 0;
}

int studentSaysCommand(const QStringList &args)
{
    if (args.size() < 3)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    bool blacklisted = false;
    const qint64 id = studentSays(store, args.at(1), args.at(2), &blacklisted);
    if (blacklisted) {
        std::fprintf(stderr,
            "%s is on the account's blacklist: the IM service refuses the message, nothing "
            "is delivered\n",
            qPrintable(args.at(1)));
        return 1;
    }
    if (!id) {
        std::fprintf(stderr, "no conversation with %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // A running server delivers it to the app within a second.
    std::printf(
        "Message %lld from %s stored in the conversation history\n", id, qPrintable(args.at(1)));
    return 0;
}

int dispatchOrderCommand(const QStringList &args)
{
    if (args.size() < 2)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const qint64 dispatchId = addRecommendOrder(store, args.at(1));
    if (!dispatchId) {
        std::fprintf(stderr, "no student %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("Order %lld dispatched for %s; the app is told within a second\n", dispatchId,
        qPrintable(args.at(1)));
    return 0;
}

int groupNoticeCommand(const QStringList &args)
{
    if (args.size() < 3)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const qint64 id = groupNotice(store, args.at(1), args.at(2));
    if (!id) {
        std::fprintf(stderr, "no group %s, or no text\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("Notice of group %s sent as message %lld\n", qPrintable(args.at(1)), id);
    return 0;
}

int imOfflineCommand(const QStringList &args)
{
    if (args.size() < 2
        || (args.at(1) != QLatin1String("on") && args.at(1) != QLatin1String("off")))
        return usage(), 2;
    Store store;
    if (!openStore(store) || !setIMOffline(store, args.at(1) == QLatin1String("on")))
        return 1;
    // A running server follows within a second.
    std::printf("IM service %s\n", args.at(1) == QLatin1String("on") ? "off line" : "on line");
    return 0;
}

int grabTakenCommand(const QStringList &args)
{
    if (args.size() < 2)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    if (!grabTaken(store, args.at(1))) {
        std::fprintf(stderr, "no new grab lead %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("Lead %s taken by another institution\n", qPrintable(args.at(1)));
    return 0;
}

// Ends the order's pending vendor payment as its vendor would, for trying the app's check of
// the order's state when it becomes active again.
int vendorPayCommand(const QStringList &args)
{
    if (args.size() < 3 || (args.at(2) != u"paid" && args.at(2) != u"failed"))
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    QString error;
    const std::optional<QString> line
        = decidePendingVendorOrder(store, args.at(1), args.at(2) == u"paid", &error);
    if (!line) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

// Pays a POS order as its terminal does once the card is swiped.
int posPayCommand(const QStringList &args)
{
    if (args.size() < 2)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    QString error;
    const std::optional<QString> line = payPosOrderByHand(store, args.at(1), &error);
    if (!line) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

int orderStateCommand(const QStringList &args)
{
    if (args.size() < 2)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const std::optional<QString> line = payOrderStateLine(store, args.at(1));
    if (!line) {
        std::fprintf(stderr, "no payment order %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

// The next file upload of any account is refused once, so a failed album photo can be seen and
// retried.
int failNextUploadCommand()
{
    Store store;
    if (!openStore(store) || !setFailNextUpload(store, true))
        return 1;
    std::printf("The next upload will fail\n");
    return 0;
}

// Ends the review of the certification waiting longest, as the platform's reviewers would.
int auditCommand(const QStringList &args)
{
    if (args.size() < 2 || (args.at(1) != u"pass" && args.at(1) != u"fail")
        || (args.at(1) == u"fail" && args.size() < 3))
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const bool pass = args.at(1) == u"pass";
    const std::optional<QString> line
        = auditCertification(store, pass, pass ? QString() : args.mid(2).join(u' '));
    if (!line) {
        std::fprintf(stderr, "no certification in review\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

// The demo institution gains or loses the platform membership that the member statistics need.
int membershipCommand(const QStringList &args)
{
    if (args.size() != 2 || (args.at(1) != u"on" && args.at(1) != u"off"))
        return usage(), 2;
    Store store;
    if (!openStore(store) || !setMembership(store, args.at(1) == u"on"))
        return 1;
    std::printf("The demo institution is %s\n", args.at(1) == u"on" ? "a member" : "no member");
    return 0;
}

// A student pays (and with --review also reviews) the one-to-one charge behind the URL that the
// app's QR screen shows after "url=".
int payOrderCommand(const QStringList &args)
{
    if (args.size() < 2 || (args.size() > 2 && args.at(2) != u"--review"))
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    const std::optional<QString> line = payFacePayOrder(store, args.at(1), args.size() > 2);
    if (!line) {
        std::fprintf(stderr, "no one-to-one charge %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

// The student opens or confirms the lesson confirmation behind the URL that the app's
// confirmation QR screen shows after "url=".
int consumeCommand(const QStringList &args, bool confirm)
{
    if (args.size() != 2)
        return usage(), 2;
    Store store;
    if (!openStore(store))
        return 1;
    QString refusal;
    const std::optional<QString> line = confirm
        ? confirmConsumeConfirmation(store, args.at(1), &refusal)
        : openConsumeConfirmation(store, args.at(1));
    if (!line) {
        if (confirm)
            std::fprintf(stderr, "not confirmed: %s\n", qPrintable(refusal));
        else
            std::fprintf(stderr, "no open lesson confirmation %s\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("%s\n", qPrintable(*line));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orbilo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbilo"));
    installKillHook();
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() || args.first().startsWith(QLatin1String("--"))
        ? QStringLiteral("serve")
        : args.first();
    if (command == QLatin1String("serve"))
        return serve(args);
    if (command == QLatin1String("demo-account"))
        return demoAccount();
    if (command == QLatin1String("new-lead"))
        return newLead(args);
    if (command == QLatin1String("new-review"))
        return newReviewCommand(args);
    if (command == QLatin1String("student-says"))
        return studentSaysCommand(args);
    if (command == QLatin1String("dispatch-order"))
        return dispatchOrderCommand(args);
    if (command == QLatin1String("group-notice"))
        return groupNoticeCommand(args);
    if (command == QLatin1String("im-offline"))
        return imOfflineCommand(args);
    if (command == QLatin1String("grab-taken"))
        return grabTakenCommand(args);
    if (command == QLatin1String("order-state"))
        return orderStateCommand(args);
    if (command == QLatin1String("vendor-pay"))
        return vendorPayCommand(args);
    if (command == QLatin1String("fail-next-upload"))
        return failNextUploadCommand();
    if (command == QLatin1String("audit"))
        return auditCommand(args);
    if (command == QLatin1String("membership"))
        return membershipCommand(args);
    if (command == QLatin1String("pay-order"))
        return payOrderCommand(args);
    if (command == QLatin1String("pos-pay"))
        return posPayCommand(args);
    if (command == QLatin1String("consume-open"))
        return consumeCommand(args, false);
    if (command == QLatin1String("consume-confirm"))
        return consumeCommand(args, true);
    usage();
    return 2;
}
