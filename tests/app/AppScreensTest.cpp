// The app's features installed as main() installs them: every class name that an opener can
// make either has its screen or is listed in the README as not built yet, and no screen name in
// the sources escapes the list of opened names.
#include "app/AppSetup.h"
#include "shell/ScreenRegistryCheck.h"
#include "shell/ViewControllerManager.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

extern const char kOrbiloSourceDir[];

namespace {

class AppScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppSetup::install(); }
};

QString appScreensRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The indented block under the README's heading "Screens not built yet".
QStringList appScreensReadmeList()
{
    const QStringList lines
        = appScreensRead(QString::fromUtf8(kOrbiloSourceDir) + QStringLiteral("/README.md"))
              .split(QLatin1Char('\n'));
    const qsizetype heading = lines.indexOf(QStringLiteral("## Screens not built yet"));
    QStringList names;
    bool inBlock = false;
    for (qsizetype i = heading + 1; heading >= 0 && i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(QStringLiteral("    "))) {
            inBlock = true;
            names << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (inBlock || line.startsWith(QLatin1Char('#'))) {
            break;
        }
    }
    names.sort();
    return names;
}

TEST_F(AppScreens, TheReadmeListsExactlyTheOpenedNamesWithoutAScreen)
{
    const QStringList missing = ScreenRegistryCheck::unregisteredScreens();
    EXPECT_EQ(appScreensReadmeList(), missing)
        << "README.md: " << missing.join(QLatin1Char(' ')).toStdString();
}

TEST_F(AppScreens, EveryScreenNameInTheSourcesIsOpenedOrRegistered)
{
    // Names the code only compares with, never makes.
    const QSet<QString> comparedOnly{QStringLiteral("UIViewController"),
        QStringLiteral("ChatBaseViewController"), QStringLiteral("ZQPOrderViewController")};
    const QStringList opened = ViewControllerManager::openedScreens();
    QSet<QString> known(opened.cbegin(), opened.cend());
    for (const QString &name : ZQClassRegistry::screenNames())
        known.insert(name);
    const QRegularExpression literal(QStringLiteral("\"([A-Z][A-Za-z0-9_]*ViewController)\""));
    QDirIterator files(QString::fromUtf8(kOrbiloSourceDir) + QStringLiteral("/src"),
        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
        QDirIterator::Subdirectories);
    int names = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QRegularExpressionMatchIterator it = literal.globalMatch(appScreensRead(path));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            ++names;
            EXPECT_TRUE(known.contains(name) || comparedOnly.contains(name))
                << name.toStdString() << " in " << path.toStdString()
                << ": add it to the opened names of its folder (addOpenedScreens)";
        }
    }
    EXPECT_GT(names, 30) << "the sources were not found";
}

}  // namespace
