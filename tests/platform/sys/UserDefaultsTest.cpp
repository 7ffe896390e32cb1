#include "sys/UserDefaults.h"

#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "sys/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sys;

namespace {

class DefaultsModel final : public Object {
public:
    QString className() const override { return QStringLiteral("DefaultsModel"); }
};

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::resetForTesting();
        QDir(AppHome::preferences()).removeRecursively();
    }
    void TearDown() override { UserDefaults::resetForTesting(); }

    static QString fileOf(const QString &suite)
    {
        return AppHome::preferences() + u'/' + suite + QStringLiteral(".plist");
    }
};

}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveARestartInTheStandardFile)
{
    const Value login = Dictionary::create(
        {{"short_name", "机构"}, {"auth", Array::create({1, 2})}, {"id", qint64(1) << 40}});
    auto &defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.suiteName(), "com.orbilo.institution");
    defaults.setValue("loginUserInfo", login);
    defaults.setBool(true, "flag");
    defaults.setInteger(-5, "PurchaseThreshold");
    defaults.setDouble(2.5, "ratio");
    defaults.setObject("13800000000", "LoginUserName");
    defaults.setValue("blob", Value::bytes("\x01\x02"));
    defaults.setValue("when", Value::date(1767323045));

    UserDefaults::resetForTesting();
    auto &again = UserDefaults::standard();
    EXPECT_EQ(again.value("loginUserInfo"), login);
    EXPECT_TRUE(again.boolForKey("flag"));
    EXPECT_EQ(again.integerForKey("PurchaseThreshold"), -5);
    EXPECT_EQ(again.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(again.stringForKey("LoginUserName"), "13800000000");
    EXPECT_EQ(again.value("blob").toBytes(), QByteArray("\x01\x02"));
    EXPECT_EQ(again.value("when").toDate(), 1767323045);

    // The file is an ordinary property list under the preferences folder.
    const Value onDisk = PropertyList::readFile(fileOf("com.orbilo.institution"));
    ASSERT_TRUE(onDisk.isDictionary());
    EXPECT_EQ(onDisk["loginUserInfo"]["short_name"].toString(), QStringLiteral("机构"));
}

TEST_F(UserDefaultsTest, WritesAreCoalescedButNeverLost)
{
    const QString path = fileOf("com.orbilo.institution");
    auto &defaults = UserDefaults::standard();
    for (int i = 0; i < 50; ++i)
        defaults.setInteger(i, QStringLiteral("k%1").arg(i));
    // Nothing is written inside the burst...
    EXPECT_FALSE(QFileInfo::exists(path));
    // ...and the whole burst lands shortly after, in one file.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return PropertyList::readFile(path)["k49"].toInt() == 49; }, 3000));
    EXPECT_EQ(PropertyList::readFile(path).dictionary()->count(), 50);

    // A change made just before exit is written by the exit flush.
    defaults.setValue("last", "word");
    UserDefaults::resetForTesting();
    EXPECT_EQ(PropertyList::readFile(path)["last"].toString(), "word");

    // synchronize writes at once.
    UserDefaults::standard().setValue("now", 1);
    EXPECT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(PropertyList::readFile(path)["now"].toInt(), 1);
}

TEST_F(UserDefaultsTest, ChangesFromAWorkerThreadAreWrittenOnTheMainLoop)
{
    auto *defaults = UserDefaults::suite("worker-suite");
    ASSERT_NE(defaults, nullptr);
    std::thread worker([defaults] {
        for (int i = 0; i < 100; ++i)
            defaults->setInteger(i, QStringLiteral("n%1").arg(i));
    });
    worker.join();
    EXPECT_EQ(defaults->integerForKey("n99"), 99);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return PropertyList::readFile(fileOf("worker-suite"))["n99"].toInt() == 99; }, 3000));
}

TEST_F(UserDefaultsTest, SuitesAreSeparateAndSharedByName)
{
    auto *a = UserDefaults::suite("86-13800000000");
    auto *b = UserDefaults::suite("86-13900000000");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(UserDefaults::suite("86-13800000000"), a);
    EXPECT_EQ(UserDefaults::suite("com.orbilo.institution"), &UserDefaults::standard());
    a->setValue("showHelpForGrabStudent", true);
    EXPECT_FALSE(b->boolForKey("showHelpForGrabStudent"));
    EXPECT_TRUE(UserDefaults::standard().value("showHelpForGrabStudent").isNil());

    UserDefaults::resetForTesting();
    EXPECT_TRUE(UserDefaults::suite("86-13800000000")->boolForKey("showHelpForGrabStudent"));
    EXPECT_FALSE(UserDefaults::suite("86-13900000000")->boolForKey("showHelpForGrabStudent"));
    EXPECT_TRUE(QFileInfo::exists(fileOf("86-13800000000")));
    EXPECT_FALSE(QFileInfo::exists(fileOf("86-13900000000")));
}

TEST_F(UserDefaultsTest, SuiteNamesCannotLeaveThePreferencesFolder)
{
    const QString names[] = {"", "..", "../escape", "a/b", "/abs", "a\\b", "x..y",
        QStringLiteral("nul") + QChar(0), QString(300, u'n')};
    QLoggingCategory::setFilterRules(QStringLiteral("orbilo.sys.defaults.warning=false"));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(UserDefaults::suite(name), nullptr);
    }
    QLoggingCategory::setFilterRules({});
    EXPECT_NE(UserDefaults::suite(QStringLiteral("中文 名字.v2")), nullptr);
    EXPECT_FALSE(QFileInfo::exists(AppHome::library() + QStringLiteral("/escape.plist")));
}

TEST_F(UserDefaultsTest, NilAndRemoveDeleteTheKeyForGood)
{
    auto &defaults = UserDefaults::standard();
    defaults.setValue("studentSourceTime", "2026-01-02");
    defaults.setValue("gone", 1);
    defaults.setValue("studentSourceTime", Value());
    defaults.removeObjectForKey("gone");
    EXPECT_TRUE(defaults.value("studentSourceTime").isNil());
    EXPECT_FALSE(defaults.dictionaryRepresentation()->contains("gone"));
    UserDefaults::resetForTesting();
    EXPECT_TRUE(UserDefaults::standard().value("studentSourceTime").isNil());
    EXPECT_TRUE(UserDefaults::standard().value("gone").isNil());
}

TEST_F(UserDefaultsTest, TypedReadsFollowTheValueConversions)
{
    auto &d = UserDefaults::standard();
    d.setValue("text", "12abc");
    d.setValue("yes", "YES");
    d.setValue("num", 42);
    d.setValue("real", 2.75);
    d.setValue("dict", Dictionary::create({{"a", 1}}));
    d.setValue("list", Array::create({1}));
    EXPECT_EQ(d.integerForKey("text"), 12);
    EXPECT_TRUE(d.boolForKey("yes"));
    EXPECT_EQ(d.stringForKey("num"), "42");
    EXPECT_EQ(d.stringForKey("real"), "2.75");
    EXPECT_TRUE(d.stringForKey("dict").isNull());
    EXPECT_EQ(d.dictionaryForKey("text"), nullptr);
    EXPECT_EQ(d.arrayForKey("dict"), nullptr);
    ASSERT_NE(d.dictionaryForKey("dict"), nullptr);
    EXPECT_EQ(d.arrayForKey("list")->count(), 1);
    EXPECT_EQ(d.objectForKey("num").toInt(), 42);
    for (const char *absent : {"absent"}) {
        EXPECT_FALSE(d.boolForKey(absent));
        EXPECT_EQ(d.integerForKey(absent), 0);
        EXPECT_EQ(d.doubleForKey(absent), 0);
        EXPECT_TRUE(d.stringForKey(absent).isNull());
    }
}

TEST_F(UserDefaultsTest, StoredValuesAreFrozenCopiesOfWhatWasSet)
{
    auto &d = UserDefaults::standard();
    auto info = Dictionary::create({{"short_name", "old"}, {"list", Array::create({1})}});
    d.setValue("loginUserInfo", info);
    info->set("short_name", "edited after set");
    info->value("list").array()->append(2);
    const auto stored = d.dictionaryForKey("loginUserInfo");
    EXPECT_EQ(stored->value("short_name").toString(), "old");
    EXPECT_EQ(stored->value("list").array()->count(), 1);
    EXPECT_FALSE(stored->isMutable());
    EXPECT_FALSE(stored->value("list").array()->isMutable());

    // The way to edit: copy, change, store again.
    auto copy = stored->mutableCopy();
    copy->set("short_name", "new");
    d.setValue("loginUserInfo", copy);
    EXPECT_EQ(d.dictionaryForKey("loginUserInfo")->value("short_name").toString(), "new");
}

TEST_F(UserDefaultsTest, ValuesWithoutAPropertyListFormAreRefused)
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbilo.sys.defaults.warning=false"));
    auto &d = UserDefaults::standard();
    d.setValue("k", "kept");
    EXPECT_FALSE(d.setValue("k", Value::null()));
    EXPECT_FALSE(d.setValue("k", Dictionary::create({{"a", Value::null()}})));
    EXPECT_FALSE(d.setValue("k", ObjectPtr(std::make_shared<DefaultsModel>())));
    QLoggingCategory::setFilterRules({});
    EXPECT_EQ(d.stringForKey("k"), "kept");
    EXPECT_TRUE(d.synchronize());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerAbsentKeysWithoutBeingWritten)
{
    auto &d = UserDefaults::standard();
    d.registerDefaults(Dictionary::create({{"PurchaseThreshold", 1000}, {"a", "default"}}));
    d.setValue("a", "stored");
    EXPECT_EQ(d.integerForKey("PurchaseThreshold"), 1000);
    EXPECT_EQ(d.stringForKey("a"), "stored");
    const auto all = d.dictionaryRepresentation();
    EXPECT_EQ(all->value("PurchaseThreshold").toInt(), 1000);
    EXPECT_EQ(all->value("a").toString(), "stored");
    d.removeObjectForKey("a");
    EXPECT_EQ(d.stringForKey("a"), "default");
    d.setValue("b", 1);
    ASSERT_TRUE(d.synchronize());
    const Value onDisk = PropertyList::readFile(fileOf("com.orbilo.institution"));
    EXPECT_EQ(onDisk.dictionary()->keys(), QStringList{"b"});
}

TEST_F(UserDefaultsTest, AnUnreadableFileStartsEmptyAndIsReplaced)
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbilo.sys.defaults.warning=false"));
    QFile f(fileOf("broken"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<plist><dict><key>a</key>");
    f.close();
    auto *d = UserDefaults::suite("broken");
    QLoggingCategory::setFilterRules({});
    EXPECT_EQ(d->dictionaryRepresentation()->count(), 0);
    d->setValue("a", 1);
    ASSERT_TRUE(d->synchronize());
    EXPECT_EQ(PropertyList::readFile(fileOf("broken"))["a"].toInt(), 1);
}

TEST_F(UserDefaultsTest, ChangesAreAnnouncedOnlyWhenSomethingChanged)
{
    auto &d = UserDefaults::standard();
    auto *other = UserDefaults::suite("other-suite");
    int changes = 0;
    QObject context;
    QObject::connect(&d, &UserDefaults::didChange, &context, [&] { ++changes; });
    int posts = 0;
    NotificationCenter::defaultCenter().addObserver(
        &context, UserDefaults::kDidChangeNotification, &d, [&](const Notification &n) {
            EXPECT_EQ(n.sender, &d);
            ++posts;
        });
    d.setValue("a", 1);
    d.setValue("a", 1);  // same value
    d.setValue("a", 1.0);  // same number, different kind: a change
    d.removeObjectForKey("a");
    d.removeObjectForKey("a");  // nothing to remove
    other->setValue("a", 1);  // another suite, another sender
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(posts, 3);
}
