// The README's commands of orbilo-platform, run as the program beside a running server and its
// IM service on the same data folder: each does what the README says, and what a running server
// has to deliver arrives.
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "sys/Json.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The definition must come from another source or the build. Being const, it needs extern here, or
// it would have internal linkage. Its bytes are read as UTF-8 when the process is started.
extern const char kOrbiloPlatformProgram[];

using namespace platformserver;

namespace {

constexpr qint64 kCommandsDemoMaster = 100001;
constexpr qint64 kCommandsStudent = 200001;  // 严子墨

// Runs the server and the IM service inside the test process, while each command is a separate
// process that shares only the data folder with them.
class PlatformServerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_home.isValid());
        PlatformServer::Options options;
        options.dataFolder = _home.path();
        options.appKey = QStringLiteral("a1b2c3d4");
        QString error;
        ASSERT_TRUE(_server.start(options, &error)) << qPrintable(error);
        // The bridge takes the server's store and TLS files, so the server has to be started
        // first.
        _im = std::make_unique<IMBridge>(_server.store());
        ASSERT_TRUE(_im->start(_server.tlsFiles(), &error)) << qPrintable(error);
    }

    struct Run {
        int exitCode = -1;
        QString output;
    };

    Run run(const QStringList &arguments)
    {
        QProcess process;
        // setProcessEnvironment replaces the whole environment, so the system's is copied and one
        // variable added. That variable points the command at this test's folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBILO_SERVER_HOME"), _home.path());
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(kOrbiloPlatformProgram), arguments);
        // Blocks up to 30 seconds. A timeout is recorded as a failure but does not stop the test,
        // and the exit code returned then means nothing.
        EXPECT_TRUE(process.waitForFinished(30000)) << qPrintable(arguments.join(u' '));
        // Standard output comes first, then standard error, so an expected text may appear on
        // either.
        return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    const IMStore &im() const { return _im->server().store(); }

    // Members are destroyed in reverse order: the bridge, then the server whose store it was
    // given, then the folder.
    QTemporaryDir _home;
    PlatformServer _server;
    std::unique_ptr<IMBridge> _im;
};

TEST_F(PlatformServerCommandsTest, EachCommandDoesWhatTheReadmeSays)
{
    // Rows run in order on one data folder. Exit code 0 means done, 2 goes with the usage text for
    // arguments not accepted (a last argument of 9 where 3 passes), and 1 means a well-formed
    // command found nothing to act on.
    const struct {
        QStringList arguments;
        int exitCode;
        const char *says;
    } cases[] = {
        {{"demo-account"}, 0, "phone 13800000001"},
        {{"new-lead", "贺雨桐", "13912345678", "3"}, 0, "New lead"},
        {{"new-lead", "贺雨桐", "13912345678", "9"}, 2, "usage"},
        {{"student-says", "严子墨", "周六有课吗？"}, 0, "stored"},
        {{"student-says", "无此人", "x"}, 1, "no conversation"},
        {{"dispatch-order", "康梓轩"}, 0, "dispatched"},
        {{"group-notice", "钢琴启蒙班家长群", "周六照常上课"}, 0, "Notice"},
        {{"im-offline", "maybe"}, 2, "usage"},
        {{"audit", "pass"}, 1, "no certification in review"},
        {{"audit", "fail"}, 2, "usage"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Run done = run(c.arguments);
        EXPECT_EQ(done.exitCode, c.exitCode) << qPrintable(done.output);
        EXPECT_TRUE(done.output.contains(QString::fromUtf8(c.says))) << qPrintable(done.output);
    }

    // Read through the running server's store, so a lead written by the other process must be
    // visible here.
    const InstitutionData demo = _server.store().of(Store::kSeedInstitution);
    EXPECT_EQ(demo.records(QStringLiteral("leads"), 1, 1).items.front()->value("name").toString(),
        QStringLiteral("贺雨桐"));
    // The student's message reaches the demo account live, and so do the announcements of the
    // order and the lead, and the notice.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] {
            // The body is parsed before comparing, so JSON escaping of the Chinese text cannot
            // affect the match.
            for (const IMStoredMessage &m : im().messages()) {
                if (m.sender == kCommandsStudent && m.receiver == kCommandsDemoMaster
                    && sys::Json::parse(m.body.toUtf8())["content"].toString()
                        == QStringLiteral("周六有课吗？"))
                    return true;
            }
            return false;
        },
        10000));
    EXPECT_TRUE(testsupport::waitUntil(
        [this] {
            return std::any_of(
                im().messages().begin(), im().messages().end(), [](const IMStoredMessage &m) {
                    return m.receiver == kCommandsDemoMaster
                        && m.body.contains("new_lead_dispatch");
                });
        },
        10000));
    EXPECT_TRUE(testsupport::waitUntil(
        [this] {
            return std::any_of(
                im().messages().begin(), im().messages().end(), [](const IMStoredMessage &m) {
                    return m.receiver == kCommandsDemoMaster && m.msgType == 7
                        && m.body.contains("new_opportunity_action");
                });
        },
        10000))
        << "the new lead is announced to the counter";
    EXPECT_TRUE(testsupport::waitUntil(
        [this] {
            return std::any_of(im().notices().begin(), im().notices().end(),
                [](const IMNotice &n) { return n.content == QStringLiteral("周六照常上课"); });
        },
        10000));

    // The command may exit before the bridge has noticed the change, so the state is polled.
    // Seeing it offline first is what gives the later wait for online its meaning.
    EXPECT_EQ(run({"im-offline", "on"}).exitCode, 0);
    EXPECT_TRUE(testsupport::waitUntil([this] { return _im->isOffline(); }, 10000));
    EXPECT_EQ(run({"im-offline", "off"}).exitCode, 0);
    EXPECT_TRUE(testsupport::waitUntil([this] { return !_im->isOffline(); }, 10000));
}

}  // namespace
