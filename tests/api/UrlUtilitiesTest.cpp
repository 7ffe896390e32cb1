/*
 * Checks the helpers that take URLs and queries apart and put them together, mostly with tables of
 * input and expected result, and then the small utilities for phone numbers, periods, local ids,
 * the service key and the documents path. The query readers differ on purpose-relevant points that
 * the tables pin down: whether values are decoded, what a repeated key does, and whether "no
 * query" and "empty query" are told apart. Several utilities depend on process-wide state such as
 * locale, bundle folder or a file on disk, so those tests set it first, and the locale and bundle
 * tests reset it at the end. The documents path is fixed once per process, which is why its last
 * test starts this same program again with another environment.
 */
#include "api/NSDictionaryQueryString.h"
#include "api/NSStringURLEncoding.h"
#include "api/NSStringURLParam.h"
#include "api/Utils.h"
#include "api/ZQDocumentsPathCString.h"
#include "api/ZQUrl.h"
#include "api/ZQUtil.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/DateTime.h"
#include "sys/FileWriteQueue.h"
#include "sys/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using sys::Array;
using sys::Dictionary;
using sys::Value;

TEST(UrlEncoding, PercentEncodingTable)
{
    // Letters, digits and "-._~" stay as they are; the other characters here become the escapes of
    // their UTF-8 bytes. The curly quote is one character but three bytes, hence "%E2%80%99".
    const struct {
        const char *text;
        const char *encoded;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {":!*();@/&?#[]+$,='%", "%3A%21%2A%28%29%3B%40%2F%26%3F%23%5B%5D%2B%24%2C%3D%27%25"},
        {"a b\"", "a%20b%22"},
        {"’", "%E2%80%99"},
        {"张三", "%E5%BC%A0%E4%B8%89"},
        {"<{|}>\\^`", "%3C%7B%7C%7D%3E%5C%5E%60"},
        {"", ""},
    };
    // Each row is checked in both directions, so an expected text must also decode back to its
    // source.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(NSStringURLEncoding::URLEncodedString(text), QString::fromUtf8(c.encoded))
            << c.text;
        EXPECT_EQ(NSStringURLEncoding::URLDecodedString(QString::fromUtf8(c.encoded)), text);
    }
    // A plus sign is not read as a space: the bare "+" stays and "%2B" becomes another, giving
    // "a+b+".
    EXPECT_EQ(NSStringURLEncoding::URLDecodedString(QStringLiteral("a+b%2B")), "a+b+");
    // A lone percent sign, a cut escape, non-hex digits, an unfinished UTF-8 sequence and a byte
    // that UTF-8 does not use each make the whole decode fail with a null string.
    for (const char *bad : {"%", "%4", "%zz", "%E5%BC", "%FF"})
        EXPECT_TRUE(NSStringURLEncoding::URLDecodedString(QString::fromUtf8(bad)).isNull()) << bad;
    // Null input gives a non-null result, which keeps null free to mean that decoding failed.
    EXPECT_FALSE(NSStringURLEncoding::URLDecodedString(QString()).isNull());
}

TEST(QueryString, WritesEncodedPairsInKeyOrder)
{
    // Entered as q, n, b, e and written as b, e, n, q. True is written as 1, and an empty value
    // keeps its key and equals sign.
    auto d = Dictionary::create({{"q", "a b&c/d"}, {"n", 5}, {"b", true}, {"e", ""}});
    EXPECT_EQ(NSDictionaryQueryString::queryStringValue(d), "b=1&e=&n=5&q=a%20b%26c%2Fd");
    EXPECT_EQ(NSDictionaryQueryString::queryStringValue(Dictionary::create()), "");
    EXPECT_EQ(NSDictionaryQueryString::queryStringValue(nullptr), "");
    // The key goes out as it is; only the value is encoded.
    auto named = Dictionary::create({{"ids[]", "1,2"}});
    EXPECT_EQ(NSDictionaryQueryString::queryStringValue(named), "ids[]=1%2C2");
    // Round trip through the reader.
    const auto back = NSDictionaryQueryString::dictionaryWithQueryString(
        NSDictionaryQueryString::queryStringValue(d));
    // The reader undoes the escapes, so "a%20b%26c%2Fd" is "a b&c/d" again, and the "&" inside the
    // value does not split the pair.
    EXPECT_EQ(back->value("q"), Value("a b&c/d"));
    EXPECT_FALSE(back->isMutable());
}

TEST(QueryString, ReadsOnlyWellFormedPairs)
{
    // The later "a" wins. "b" has no equals sign and "c=1=2" has two, so both are dropped. The
    // escaped key is decoded, while "%zz" cannot be and is kept as written. An empty key is
    // allowed.
    const auto d = NSDictionaryQueryString::dictionaryWithQueryString(
        QStringLiteral("a=1&b&c=1=2&a=3&%E5%BC%A0=%zz&=e"));
    EXPECT_EQ(Value(d), Value(Dictionary::create({{"a", "3"}, {"张", "%zz"}, {"", "e"}})));
}

// A character beyond U+FFFF is two UTF-16 units; unescaped in a query it must come back whole
// through every reader of queries, beside escaped text.
TEST(QueryString, UnescapedCharactersBeyondTheBasicPlaneSurviveDecoding)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
    // Puts raw and escaped characters side by side: "a" has a raw emoji before an escaped one-unit
    // character, "b" two raw emoji before an escaped one. A reader that handles one UTF-16 unit at
    // a time would break the raw ones.
    const QString query = QStringLiteral("a=") + emoji + QStringLiteral("x%E4%B8%AD&b=") + emoji
        + emoji + QStringLiteral("%F0%9F%98%80");
    const QString a = emoji + QStringLiteral("x中");
    const QString b = emoji + emoji + emoji;

    EXPECT_EQ(NSStringURLEncoding::URLDecodedString(emoji + QStringLiteral("%20") + emoji),
        emoji + QStringLiteral(" ") + emoji);
    const auto d = NSDictionaryQueryString::dictionaryWithQueryString(query);
    EXPECT_EQ(Value(d), Value(Dictionary::create({{"a", a}, {"b", b}})));
    const auto u = Utils::UtilityDecomposeUrl(query);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Value(u), Value(Dictionary::create({{"a", a}, {"b", b}})));
    // Half of a pair is not text: the decode fails instead of inventing a character.
    EXPECT_TRUE(NSStringURLEncoding::URLDecodedString(emoji.left(1)).isNull());
}

TEST(UrlParams, KeepsValuesAsWritten)
{
    // The key "url" also occurs as the value of "a", so a plain text search for it would hit the
    // wrong place. The value stays "x%3Dy", unlike in the query string reader, which decodes.
    const auto p = NSStringURLParam::getURLParams(QStringLiteral("http://h/page?a=url&url=x%3Dy"));
    ASSERT_TRUE(p);
    EXPECT_EQ(Value(p), Value(Dictionary::create({{"a", "url"}, {"url", "x%3Dy"}})));
    EXPECT_FALSE(NSStringURLParam::getURLParams(QStringLiteral("http://h/page")));
    // "x" without an equals sign and "y=1=2" with two are skipped, the second "k" replaces the
    // first, and "e=" is kept with an empty value.
    const auto odd = NSStringURLParam::getURLParams(QStringLiteral("p?x&y=1=2&k=1&k=2&e="));
    EXPECT_EQ(Value(odd), Value(Dictionary::create({{"k", "2"}, {"e", ""}})));
    // A question mark with nothing after it gives an empty dictionary, while a URL without one
    // gives null.
    const auto empty = NSStringURLParam::getURLParams(QStringLiteral("p?"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

TEST(ZQUrlParse, PartsTable)
{
    auto list = [](std::initializer_list<Value> v) { return Value(Array::create(v)); };
    // Each parameter maps to a list in order of appearance, so x=1 and x=3 give ["1", "3"]. "p?"
    // has no parameters at all (nil), but "p?novalue" gives an empty dictionary. Just the first
    // "?" starts the query, so "a=1?b=2" is one value, and a slash inside the query does not start
    // a path.
    const struct {
        const char *url;
        const char *scheme;
        const char *host;
        const char *path;  // nullptr: not set
        Value parameters;  // nil: none
    } cases[] = {
        {"http://h.com/a/b?x=1&y=2&x=3", "http", "h.com", "a/b",
            Dictionary::create({{"x", list({"1", "3"})}, {"y", list({"2"})}})},
        {"app://host", "app", "host", nullptr, Value()},
        {"app://host/", "app", "host", nullptr, Value()},
        {"app://host?k=v", "app", "host", nullptr, Dictionary::create({{"k", list({"v"})}})},
        {"app://host?k=/v", "app", "host", nullptr, Dictionary::create({{"k", list({"/v"})}})},
        {"app://host/p?", "app", "host", "p", Value()},
        {"app://host/p?&a=&b", "app", "host", "p", Dictionary::create({{"a", list({""})}})},
        {"app://host/p?novalue", "app", "host", "p", Dictionary::create()},
        {"app://host/p?a=1?b=2", "app", "host", "p", Dictionary::create({{"a", list({"1?b=2"})}})},
        {"app://主机/路径?键=值", "app", "主机", "路径",
            Dictionary::create({{"键", list({"值"})}})},
    };
    for (const auto &c : cases) {
        const auto url = ZQUrl::parse(QString::fromUtf8(c.url));
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(url->procotol(), QString::fromUtf8(c.scheme)) << c.url;
        EXPECT_EQ(url->host(), QString::fromUtf8(c.host)) << c.url;
        // A missing path must be null, and comparing with an empty string would not show that,
        // since Qt treats null and empty strings as equal.
        if (c.path)
            EXPECT_EQ(url->path(), QString::fromUtf8(c.path)) << c.url;
        else
            EXPECT_TRUE(url->path().isNull()) << c.url;
        EXPECT_EQ(Value(url->parameters()), c.parameters) << c.url;
    }
    // Without "://" there is no scheme to read, so parsing gives null instead of a partly filled
    // object.
    for (const char *bad : {"", "host/path?a=1", "http:/h"})
        EXPECT_FALSE(ZQUrl::parse(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(ZQUrl::parse(QString()));
    EXPECT_EQ(ZQUrl::parse(QStringLiteral("a://h/p"))->description(), "a h p (null)");
}

TEST(ZQUrlParse, PartsBeyondTheOldBufferSizesStayWhole)
{
    // Each part is longer than the constant named for it, so a cut at that size would show up as a
    // shorter string.
    const QString scheme(ZQUrl::kSchemeBytes + 10, u's');
    const QString host(ZQUrl::kHostBytes + 10, u'h');
    const QString path(ZQUrl::kPathBytes + 10, u'p');
    const QString key(ZQUrl::kKeyBytes + 10, u'k');
    // Two-byte characters: the limit is in bytes, the value must not be cut mid-character.
    const QString value(ZQUrl::kValueBytes, u'é');
    const auto url = ZQUrl::parse(scheme + "://" + host + "/" + path + "?" + key + "=" + value);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->procotol(), scheme);
    EXPECT_EQ(url->host(), host);
    EXPECT_EQ(url->path(), path);
    EXPECT_EQ(url->parameters()->value(key).at(0), Value(value));
    EXPECT_FALSE(ZQUrl::analyizeUrlParameters(nullptr));
    EXPECT_FALSE(ZQUrl::analyizeUrlParameters(""));
}

TEST(ZQUtilTest, PhoneNumbersTable)
{
    // The check is loose: "+", "-" and digits pass, spaces and letters do not. Empty text counts
    // as valid, so a caller that needs a number must test for that itself. Twenty digits pass and
    // twenty-one fail.
    const struct {
        const char *text;
        bool valid;
    } cases[] = {
        {"+86-13800138000", true},
        {"", true},
        {"12345678901234567890", true},
        {"123456789012345678901", false},
        {"138 0013 8000", false},
        {"138a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQUtil::validatePhoneNumber(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(ZQUtilTest, PeriodTexts)
{
    // The texts depend on language and time zone, so both are fixed; otherwise the result would
    // follow the machine that runs the test.
    sys::DeviceLocale::setLocaleId(QStringLiteral("zh_CN"));
    sys::DeviceLocale::setTimeZoneId(QStringLiteral("Asia/Shanghai"));
    const double start = 1709600400;  // 2024-03-05 09:00 in Shanghai
    {
        // Now is 10:00 on the same day, so the date is shown as "today". The period lasts 5400
        // seconds, 90 minutes, and so ends at 10:30.
        testsupport::VirtualClockScope clock(start + 3600);
        EXPECT_EQ(ZQUtil::getPeriodTime(start, start + 5400), "今天 09:00-10:30");
    }
    {
        // One day later the same period is given with month and day instead.
        testsupport::VirtualClockScope clock(start + 86400);
        EXPECT_EQ(ZQUtil::getPeriodTime(start, start + 5400), "3月5日 09:00-10:30");
    }
    sys::DeviceLocale::setLocaleId({});
    sys::DeviceLocale::setTimeZoneId({});
}

TEST(ZQUtilTest, LocalIdsCountUpAndSurviveAWrongFile)
{
    const QString file = QString::fromUtf8(ZQDocumentsPathCString()) + "/local_id";
    // The count continues from this file, so it is removed to make the first id 1 whatever ran
    // before.
    QFile::remove(file);
    EXPECT_EQ(ZQUtil::getFakeLocalID(), 1);
    EXPECT_EQ(ZQUtil::getFakeLocalID(), 2) << "the second id sees the first one's queued write";
    // Ids are written through a queue. The file may be read directly only after the queue has been
    // emptied.
    sys::FileWriteQueue::shared().drain();
    EXPECT_EQ(sys::PropertyList::readFile(file)["fake_id"], Value(2));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a property list");
    // Closing flushes the broken content to disk before the next id is asked for; the count then
    // starts again at 1.
    f.close();
    EXPECT_EQ(ZQUtil::getFakeLocalID(), 1);
}

TEST(ZQUtilTest, ServiceKeyComesFromTheSettingsByIdentifier)
{
    const QString folder = testsupport::appHome() + "/bundle-keys";
    QDir().mkpath(folder);
    // Both keys are in each file and just the identifier changes, so the result shows which key
    // the identifier selects. The ASSERT leaves this lambda alone, not the test around it.
    auto writeInfo = [&folder](const char *identifier) {
        auto info = Dictionary::create({{"CFBundleIdentifier", identifier},
            {ZQUtil::kBaiduAppKeyInfoKey, "makerKey0123456789abcdef"},
            {ZQUtil::kBaiduAppKeyOtherInfoKey, "otherKey0123456789abcdef"}});
        ASSERT_TRUE(sys::PropertyList::writeFile(folder + "/Info.plist", Value(info)));
    };
    sys::Bundle::setResourcePath(folder);
    writeInfo("com.orbilo.institution");
    EXPECT_EQ(ZQUtil::baiduAppKey(), "makerKey0123456789abcdef");
    writeInfo("org.example.app");
    // The answer follows the rewritten file within the same process, so it is not held over from
    // the first call.
    EXPECT_EQ(ZQUtil::baiduAppKey(), "otherKey0123456789abcdef");
    QFile::remove(folder + "/Info.plist");
    // No setting: no key at all, never a made-up one.
    EXPECT_EQ(ZQUtil::baiduAppKey(), "");
    sys::Bundle::setResourcePath(QString());
}

TEST(DocumentsPath, SamePointerAndUtf8Text)
{
    const char *first = ZQDocumentsPathCString();
    // Two char pointers are compared by address here, not by text, so this shows that both calls
    // return the same buffer.
    EXPECT_EQ(first, ZQDocumentsPathCString());
    const QString expected = QDir::cleanPath(sys::AppHome::documents());
    EXPECT_EQ(QString::fromUtf8(first), expected);
    EXPECT_FALSE(expected.endsWith(u'/'));
    // The C string ends at the first zero byte, so equal lengths mean that the whole path is
    // there, counted in UTF-8 bytes.
    EXPECT_EQ(std::strlen(first), size_t(expected.toUtf8().size()));
    EXPECT_TRUE(QDir(expected).exists());
    // Set by the test below for its own run of this test in a folder with a non-ASCII name.
    if (qEnvironmentVariableIsSet("ORBILO_TEST_NON_ASCII_HOME")) {
        EXPECT_TRUE(expected.contains(QString::fromUtf8("文档é")));
        EXPECT_GT(std::strlen(first), size_t(expected.size()));  // bytes, not characters
    }
}

// The path is looked up once per process, so a non-ASCII home needs a process of its own.
TEST(DocumentsPath, NonAsciiPathIsUtf8AndFitsItsBuffer)
{
    // Keeps a run that already has the variable set from starting yet another process.
    if (qEnvironmentVariableIsSet("ORBILO_TEST_NON_ASCII_HOME"))
        GTEST_SKIP() << "already the child run";
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString tmp = parent.filePath(QString::fromUtf8("文档é"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Starts from the current environment so that the child still finds its libraries and
    // settings; just the two entries below are changed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("ORBILO_TEST_NON_ASCII_HOME"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(env);
    // Joins the error output to the normal output, so the failure messages below show everything
    // the child wrote.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=DocumentsPath.SamePointerAndUtf8Text")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a filter that matches no test can also end with 0, for
    // instance after the other test is renamed. The text proves that one test ran and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
