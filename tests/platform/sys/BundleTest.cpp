/*
 * Checks how Bundle reports the app's identity and finds resource files, property lists and
 * localized strings. The resource folder is a setting of the whole process: the fixture points it
 * at a temporary folder, tests write files there and then ask Bundle for them, and the override is
 * dropped after each test. A failed look-up gives a null path, an empty dictionary or the fallback
 * text, depending on the call. The two tests without the fixture read the built-in identity and
 * the rules for choosing the folder.
 */
#include "sys/Bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sys;

namespace {

// Creates the parent folders first and truncates, so a second write replaces the whole file. The
// file is closed when the function returns, so its content can be read at once. A failed open is
// reported but ends only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A resource folder of the test's own, with one file outside it to try to reach.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder exists already, as a member built before SetUp, and is removed with
        // the fixture after TearDown. Assets sit one level down, which leaves room beside them for
        // a file that must stay out of reach.
        _assets = _dir.path() + QStringLiteral("/assets");
        writeFile(_assets + QStringLiteral("/ex.plist"), "<plist/>");
        writeFile(_assets + QStringLiteral("/images/logo@2x.png"), "png");
        writeFile(_assets + QStringLiteral("/README"), "text");
        writeFile(_dir.path() + QStringLiteral("/secret.txt"), "outside");
        Bundle::setResourcePath(_assets);
    }
    // Without this, later tests would look for resources in a folder that is about to be deleted.
    void TearDown() override { Bundle::setResourcePath(QString()); }

    QTemporaryDir _dir;
    QString _assets;
};

}  // namespace

TEST(BundleIdentity, ReportsIdentifierNameVersionsAndSchemes)
{
    EXPECT_EQ(Bundle::identifier(), QStringLiteral("com.orbilo.institution"));
    EXPECT_FALSE(Bundle::displayName().isEmpty());
    // Groups of digits joined by single dots: "12" and "3.4.5" match, "3." and "v3" do not.
    const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*$"));
    EXPECT_TRUE(version.match(Bundle::shortVersion()).hasMatch())
        << qPrintable(Bundle::shortVersion());
    EXPECT_TRUE(version.match(Bundle::buildVersion()).hasMatch())
        << qPrintable(Bundle::buildVersion());
    // The accessors and the raw dictionary must agree, whichever way a caller reads the value.
    EXPECT_EQ(
        Bundle::objectForInfoDictionaryKey(QLatin1String(Bundle::kShortVersionKey)).toString(),
        Bundle::shortVersion());
    EXPECT_EQ(Bundle::objectForInfoDictionaryKey(QLatin1String(Bundle::kIdentifierKey)).toString(),
        Bundle::identifier());
    EXPECT_TRUE(Bundle::urlSchemes().contains(QStringLiteral("nuvoorg")));
    EXPECT_TRUE(Bundle::objectForInfoDictionaryKey(QStringLiteral("NoSuchKey")).isNil());
    EXPECT_FALSE(Bundle::infoDictionary()->isMutable());
}

TEST(BundleResources, FolderComesFromTheEnvironmentUnlessOverridden)
{
    // The environment belongs to the process, so its value is kept here and put back at the end.
    const QByteArray saved = qgetenv(Bundle::kResourceEnvironment);
    QTemporaryDir dir;
    qputenv(Bundle::kResourceEnvironment, dir.path().toUtf8());
    EXPECT_EQ(Bundle::resourcePath(), QDir::cleanPath(dir.path()));
    // The variable is still set at this point, so the override has to win over it; the trailing
    // slash is cleaned away.
    Bundle::setResourcePath(dir.path() + QStringLiteral("/other/"));
    EXPECT_EQ(Bundle::resourcePath(), QDir::cleanPath(dir.path() + QStringLiteral("/other")));
    // Both sources have to be gone before the fallback folder can be reached.
    Bundle::setResourcePath(QString());
    qunsetenv(Bundle::kResourceEnvironment);
    // Without either, some assets folder is still named: beside the executable or in the source.
    EXPECT_TRUE(Bundle::resourcePath().endsWith(QStringLiteral("/assets")));
    // If there was no value before, the variable simply stays unset.
    if (!saved.isEmpty())
        qputenv(Bundle::kResourceEnvironment, saved);
}

TEST_F(BundleTest, FindsResourcesByNameTypeAndFolder)
{
    // The type may come without a dot, with one, or as part of the name, and a file with no
    // extension is found by its name alone.
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("ex"), QStringLiteral("plist")),
        _assets + QStringLiteral("/ex.plist"));
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("ex"), QStringLiteral(".plist")),
        _assets + QStringLiteral("/ex.plist"));
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("ex.plist"), QString()),
        _assets + QStringLiteral("/ex.plist"));
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("README"), QString()),
        _assets + QStringLiteral("/README"));
    // The sub-folder can be given as the third argument or inside the name; both lead to the same
    // file.
    EXPECT_EQ(Bundle::pathForResource(
                  QStringLiteral("logo@2x"), QStringLiteral("png"), QStringLiteral("images")),
        _assets + QStringLiteral("/images/logo@2x.png"));
    EXPECT_EQ(Bundle::pathForResource(QStringLiteral("images/logo@2x"), QStringLiteral("png")),
        _assets + QStringLiteral("/images/logo@2x.png"));
}

TEST_F(BundleTest, MissingOrEscapingResourcesGiveNull)
{
    // The first four simply do not exist where they are looked for. The rest try to leave the
    // folder through the name, the type or the sub-folder. The secret file is really there:
    // "images/../.." goes down one level and up two, to the folder that holds it, so null means
    // the path was refused.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"missing", "plist", ""},
        {"ex", "json", ""},
        {"", "plist", ""},
        {"logo@2x", "png", ""},  // in a sub-folder, not the top
        {"../secret", "txt", ""},
        {"secret", "txt", ".."},
        {"secret", "txt", "images/../.."},
        {"x/../../secret", "txt", ""},
        {"secret", "/../txt", ""},
        {"/etc/passwd", "", ""},
        {"passwd", "", "/etc"},
    };
    for (const auto &[name, type, folder] : cases) {
        EXPECT_TRUE(Bundle::pathForResource(
            QString::fromLatin1(name), QString::fromLatin1(type), QString::fromLatin1(folder))
                        .isNull())
            << name << " " << type << " " << folder;
    }
}

TEST_F(BundleTest, PropertyListsReadAsDictionariesAndMissingOnesAsEmpty)
{
    // Replaces the bare stub from SetUp with a list that has content.
    writeFile(_assets + QStringLiteral("/ex.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>api_ver</key><string>2.1</string>
<key>channel</key><string>AppStore</string>
<key>company</key><true/>
</dict></plist>)");
    writeFile(_assets + QStringLiteral("/array.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><string>a</string></array></plist>)");
    writeFile(_assets + QStringLiteral("/broken.plist"), "<plist><dict><key>x</key>");

    const DictionaryPtr ex = Bundle::propertyList(QStringLiteral("ex"));
    ASSERT_NE(ex, nullptr);
    EXPECT_FALSE(ex->isMutable());
    EXPECT_EQ(ex->value(QStringLiteral("api_ver")).toString(), QStringLiteral("2.1"));
    EXPECT_EQ(ex->value(QStringLiteral("channel")).toString(), QStringLiteral("AppStore"));
    EXPECT_TRUE(ex->value(QStringLiteral("company")).toBool());

    // Four ways to have no dictionary: no such file, a valid list whose root is an array, XML that
    // breaks off, and a path out of the folder. Each gives an empty dictionary and not a null
    // pointer, so it can be queried without a check.
    for (const char *name : {"missing", "array", "broken", "../secret"}) {
        const DictionaryPtr list = Bundle::propertyList(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        EXPECT_TRUE(list->isEmpty()) << name;
    }
}

// Lists are kept parsed between look-ups; one written anew in place reads as written, even
// at once and at the same size (where its time stamp may not have moved), and one removed or
// spoilt reads as empty.
TEST_F(BundleTest, AListWrittenAnewReadsAsWrittenAtTheNextLookUp)
{
    const auto list = [](const char *channel) {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                          "<key>channel</key><string>")
            + channel + "</string></dict></plist>";
    };
    const QString path = _assets + QStringLiteral("/ex.plist");
    writeFile(path, list("AppStore"));
    EXPECT_EQ(
        Bundle::propertyList(QStringLiteral("ex"))->value(QStringLiteral("channel")).toString(),
        QStringLiteral("AppStore"));
    // While the file is unchanged, two look-ups give the same object, which shows that the list is
    // not parsed again.
    EXPECT_EQ(
        Bundle::propertyList(QStringLiteral("ex")), Bundle::propertyList(QStringLiteral("ex")));

    // Both channel names have eight characters, so the file keeps its size. A check on size and
    // time stamp alone could then miss the change and return the old list.
    writeFile(path, list("Huawei01"));
    EXPECT_EQ(
        Bundle::propertyList(QStringLiteral("ex"))->value(QStringLiteral("channel")).toString(),
        QStringLiteral("Huawei01"));

    // The list parsed before must not be served for a file that no longer parses.
    writeFile(path, "<plist><dict><key>channel</key>");
    EXPECT_TRUE(Bundle::propertyList(QStringLiteral("ex"))->isEmpty());
    // The empty result must not stick either: a good file is read again at the next look-up.
    writeFile(path, list("AppStore"));
    EXPECT_EQ(
        Bundle::propertyList(QStringLiteral("ex"))->value(QStringLiteral("channel")).toString(),
        QStringLiteral("AppStore"));
    // Removal has to be noticed even though a good parsed list was in use just before.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(Bundle::propertyList(QStringLiteral("ex"))->isEmpty());
}

TEST_F(BundleTest, AnInfoListAmongTheResourcesAddsAndReplacesKeys)
{
    // The version and the schemes are keys the app already has, so they are replaced; "Extra" is
    // new and is added. The identifier is not in this file and keeps its built-in value.
    writeFile(_assets + QStringLiteral("/Info.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>3.4.5</string>
<key>CFBundleURLTypes</key><array><dict>
  <key>CFBundleURLSchemes</key><array><string>OrbiloTest</string><string>wx123</string></array>
</dict></array>
<key>Extra</key><integer>7</integer>
</dict></plist>)");
    EXPECT_EQ(Bundle::shortVersion(), QStringLiteral("3.4.5"));
    EXPECT_EQ(Bundle::identifier(), QStringLiteral("com.orbilo.institution"));
    EXPECT_EQ(Bundle::objectForInfoDictionaryKey(QStringLiteral("Extra")).toInt(), 7);
    // The file's schemes replace the built-in ones instead of joining them, and they are reported
    // in lower case: "OrbiloTest" becomes "orbilotest".
    EXPECT_EQ(
        Bundle::urlSchemes(), QStringList({QStringLiteral("orbilotest"), QStringLiteral("wx123")}));
}

TEST_F(BundleTest, TheStringTableAnswersItsEntryElseTheDefaultElseTheKey)
{
    // This is the table used when a look-up names none. The second table has the same key with
    // another text, so the answer shows which one was read.
    writeFile(_assets + QStringLiteral("/Localizable.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>保存成功</key><string>Saved</string>
<key>count</key><integer>3</integer>
</dict></plist>)");
    writeFile(_assets + QStringLiteral("/Other.plist"),
        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
<key>保存成功</key><string>Gespeichert</string>
</dict></plist>)");
    // The entry comes first, then the given default, then the key itself. The number under "count"
    // is not a text and is passed over, so the key comes back. A table that does not exist acts
    // like one without the entry.
    const struct {
        const char *key;
        const char *value;
        const char *table;
        const char *expected;
    } cases[] = {
        {"保存成功", "", "", "Saved"},
        {"保存成功", "", "Other", "Gespeichert"},
        {"保存失败", "", "", "保存失败"},
        {"保存失败", "Failed", "", "Failed"},
        {"count", "", "", "count"},  // not a text
        {"保存成功", "", "Missing", "保存成功"},
    };
    // The keys hold Chinese text, so they are converted as UTF-8; the Latin-1 conversion used for
    // the paths above would garble them.
    for (const auto &c : cases)
        EXPECT_EQ(Bundle::localizedStringForKey(QString::fromUtf8(c.key),
                      QString::fromUtf8(c.value), QString::fromUtf8(c.table)),
            QString::fromUtf8(c.expected))
            << c.key << " " << c.table;
}
