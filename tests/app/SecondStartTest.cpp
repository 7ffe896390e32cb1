// The app started with a link while it already runs: the later start hands the link over and
// ends cleanly, however many come at once. A worker that the later start had begun before it
// handed over used to outlive its application object and abort the process.
#include "support/TestSupport.h"
#include "sys/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern const char kOrbiloSourceDir[];
extern const char kOrbiloAppProgram[];

namespace {

// The deployment's configuration with every host on a closed local port: nothing of the app
// leaves the machine.
QString secondStartDeployConfig(const QDir &folder)
{
    QFile source(
        QString::fromUtf8(kOrbiloSourceDir) + QStringLiteral("/assets/DeployConfig.plist"));
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QRegularExpression(QStringLiteral("<string>(https?|wss?)://[^<]*</string>")),
        QStringLiteral("<string>\\1://127.0.0.1:9</string>"));
    const QString path = folder.filePath(QStringLiteral("DeployConfig.plist"));
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

TEST(SecondStart, StartsWithALinkWhileTheAppRunsHandItOverAndEndCleanly)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString deployConfig = secondStartDeployConfig(QDir(home.path()));
    ASSERT_FALSE(deployConfig.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORBILO_HOME"), home.filePath(QStringLiteral("app")));
    environment.insert(QStringLiteral("ORBILO_DEPLOY_CONFIG"), deployConfig);
    environment.insert(
        QStringLiteral("ORBILO_ASSETS"), QString::fromUtf8(kOrbiloSourceDir) + "/assets");
    const QString program = QString::fromUtf8(kOrbiloAppProgram);

    QProcess running;
    running.setProcessEnvironment(environment);
    running.start(program, {});
    const QString socket = home.filePath(QStringLiteral("app/") + sys::SingleInstance::kSocketName);
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(socket); }, 30000))
        << running.readAllStandardError().toStdString();

    // The fault struck about one start in ten, more often under load: rounds of starts at once.
    constexpr int kRounds = 5;
    constexpr int kAtOnce = 8;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> later;
        for (int i = 0; i < kAtOnce; ++i) {
            auto start = std::make_unique<QProcess>();
            start->setProcessEnvironment(environment);
            start->start(program, {QStringLiteral("nuvoorg://open?a=org_msg_list&n=%1").arg(i)});
            later.push_back(std::move(start));
        }
        // A start the running app did not answer would run on as an app of its own.
        const bool ended = testsupport::waitUntil(
            [&] {
                for (const std::unique_ptr<QProcess> &start : later)
                    if (start->state() != QProcess::NotRunning)
                        return false;
                return true;
            },
            30000);
        for (const std::unique_ptr<QProcess> &start : later) {
            if (start->state() != QProcess::NotRunning) {
                start->kill();
                start->waitForFinished();
            }
            const std::string errors = start->readAllStandardError().toStdString();
            EXPECT_TRUE(ended) << errors;
            EXPECT_EQ(start->exitStatus(), QProcess::NormalExit) << errors;
            EXPECT_EQ(start->exitCode(), 0) << errors;
        }
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(running.state(), QProcess::Running);
    running.terminate();
    if (!running.waitForFinished(10000))
        running.kill();
    running.waitForFinished();
}

}  // namespace
