/*
 * Tests the conversion between Value trees and property lists, in XML and binary form, in memory
 * and through files. everyKind() supplies a tree of supported kinds with awkward values, which the
 * round-trip tests write and read back. Literal expected text and documents in the style of other
 * writers make sure that reader and writer do not merely agree with each other. Tables of bad
 * input pair each case with a fragment of the error it must produce. File tests work in a folder
 * that tempPath() creates, each under its own file name.
 */
#include "sys/PropertyList.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>

using namespace sys;

namespace {

// Stands for an object with no property-list form; the refusal tests expect both formats to turn
// it down and to name its class.
class PlistModel final : public Object {
public:
    QString className() const override { return QStringLiteral("PlistModel"); }
};

Value everyKind()
{
    // The values are picked to break careless code: markup characters and "]]>" need escaping, and
    // XML parsers turn a bare carriage return into a line feed. 3.0 could come back as an integer,
    // and 5e-324 is the smallest positive double. The lowest qint64 is written as a subtraction
    // because the literal 9223372036854775808 does not fit a signed type.
    return Dictionary::create({
        {"string", QStringLiteral("中文 😀 <&> \"q\" 'a' ]]> \r\n\tend")},
        {"empty", QString("")},
        {"int", qint64(-9223372036854775807LL - 1)},
        {"max", qint64(9223372036854775807LL)},
        {"real", 0.1},
        {"wholeReal", 3.0},
        {"tiny", 5e-324},
        {"yes", true},
        {"no", false},
        {"date", Value::date(1767323045)},  // 2026-01-02T03:04:05Z
        {"data", Value::bytes(QByteArray("\x00\x01\xfe\xff", 4))},
        {"emptyData", Value::bytes({})},
        {"list", Array::create({1, "two", Array::create(), Dictionary::create()})},
        {"nested", Dictionary::create({{"键", Dictionary::create({{"deep", 1}})}})},
    });
}

QString tempPath(const QString &name)
{
    const QString dir = testsupport::appHome() + QStringLiteral("/plist-tests");
    // mkpath also succeeds when the folder already exists, so each test can call this without
    // checking.
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

}  // namespace

TEST(PropertyList, EveryKindRoundTripsWithItsType)
{
    const Value original = everyKind();
    QString error;
    const QByteArray xml = PropertyList::write(original, &error);
    ASSERT_FALSE(xml.isEmpty()) << error.toStdString();
    const Value back = PropertyList::read(xml, &error);
    ASSERT_TRUE(back.isDictionary()) << error.toStdString();
    EXPECT_EQ(back, original);
    // Types are compared key by key as well, so the test does not depend on how equality treats an
    // integer and a real of the same value.
    for (const auto &[key, value] : original.dictionary()->items()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(back[key].type(), value.type());
    }
    EXPECT_EQ(back["string"].toString(), original["string"].toString());
    EXPECT_TRUE(back["wholeReal"].isDouble());
}

TEST(PropertyList, WritesTheStandardHeaderAndTabbedBody)
{
    // The keys are given out of order on purpose: the writer sorts them, so the same content gives
    // the same text whatever the order of insertion.
    const Value v = Dictionary::create({
        {"b", Array::create({true, 2.5})},
        {"a", Value::date(1767323045)},
        {"c", Value::bytes("hi")},
        {"d", Dictionary::create()},
    });
    // The children of the top dict are indented by one tab and those of the nested array by two,
    // while the top dict itself has none. An empty dict is written as a single tag, and "aGk=" is
    // the base64 form of "hi".
    EXPECT_EQ(PropertyList::write(v).toStdString(),
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                    "<plist version=\"1.0\">\n"
                    "<dict>\n"
                    "\t<key>a</key>\n"
                    "\t<date>2026-01-02T03:04:05Z</date>\n"
                    "\t<key>b</key>\n"
                    "\t<array>\n"
                    "\t\t<true/>\n"
                    "\t\t<real>2.5</real>\n"
                    "\t</array>\n"
                    "\t<key>c</key>\n"
                    "\t<data>aGk=</data>\n"
                    "\t<key>d</key>\n"
                    "\t<dict/>\n"
                    "</dict>\n"
                    "</plist>\n"));
}

TEST(PropertyList, ReadsWhatOtherToolsWrite)
{
    // Wrapped base64, comments, CDATA, entities, hex integers, special reals and dates with
    // fractions or offsets, as other writers produce them.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- settings -->
<dict>
	<key>blob</key>
	<data>
	AAEC
	AwQ=
	</data>
	<key>cdata</key>
	<string><![CDATA[<b>&]]></string>
	<key>entity</key>
	<string>a&amp;b&#x4e2d;</string>
	<key>hex</key>
	<integer>0x1F</integer>
	<key>neg</key>
	<integer> -42 </integer>
	<key>huge</key>
	<integer>18446744073709551615</integer>
	<key>inf</key>
	<real>-infinity</real>
	<key>nan</key>
	<real>nan</real>
	<key>fraction</key>
	<date>2026-01-02T03:04:05.250Z</date>
	<key>offset</key>
	<date>2026-01-02T11:04:05+08:00</date>
	<key>empty</key>
	<string/>
</dict>
</plist>
)";
    QString error;
    const Value v = PropertyList::read(xml, &error);
    ASSERT_TRUE(v.isDictionary()) << error.toStdString();
    // The base64 text is split over two indented lines: AAEC gives bytes 0 to 2 and AwQ= gives 3
    // and 4, once the white space is skipped.
    EXPECT_EQ(v["blob"].toBytes(), QByteArray("\x00\x01\x02\x03\x04", 5));
    EXPECT_EQ(v["cdata"].toString(), "<b>&");
    EXPECT_EQ(v["entity"].toString(), QStringLiteral("a&b中"));
    EXPECT_EQ(v["hex"].toInt(), 31);
    EXPECT_EQ(v["neg"].toInt(), -42);
    // The largest unsigned 64-bit number does not fit qint64, yet it must still count as an
    // integer and not fall back to a real.
    EXPECT_TRUE(v["huge"].isInt());
    EXPECT_EQ(v["huge"].toUnsigned(), 18446744073709551615ULL);
    EXPECT_EQ(v["inf"].toDouble(), -HUGE_VAL);
    // NaN is not equal to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(v["nan"].toDouble()));
    EXPECT_DOUBLE_EQ(v["fraction"].toDate(), 1767323045.25);
    // 11:04:05 at eight hours ahead of UTC is 03:04:05Z, the same instant as the fraction case
    // without its quarter second.
    EXPECT_DOUBLE_EQ(v["offset"].toDate(), 1767323045);
    EXPECT_TRUE(v["empty"].isString());
}

TEST(PropertyList, ContainersAreMutableUnlessFrozenIsAsked)
{
    // A dictionary in an array in a dictionary gives three levels, so a mode applied only to the
    // outermost container would be noticed.
    const QByteArray xml = PropertyList::write(
        Dictionary::create({{"list", Array::create({Dictionary::create({{"x", 1}})})}}));
    for (const auto containers :
        {PropertyList::Containers::Mutable, PropertyList::Containers::Frozen}) {
        const bool expectMutable = containers == PropertyList::Containers::Mutable;
        SCOPED_TRACE(expectMutable);
        const Value v = PropertyList::read(xml, nullptr, containers);
        EXPECT_EQ(v.dictionary()->isMutable(), expectMutable);
        EXPECT_EQ(v["list"].array()->isMutable(), expectMutable);
        EXPECT_EQ(v["list"].at(0).dictionary()->isMutable(), expectMutable);
    }
}

TEST(PropertyList, BadDocumentsGiveNilAndAnError)
{
    struct Case {
        // Given as bytes rather than text, because one of the cases is the start of a binary file.
        QByteArray xml;
        QString mentions;
    };
    // Two sorts of failure are mixed here. Some documents are not well-formed XML, and their error
    // gives the line; others parse but break the rules of a plist, such as a key without a value
    // or a second top-level value. The long integer is above even the unsigned 64-bit range. The
    // "bplist00" prefix sends a document to the binary reader, which reports the broken one.
    const Case cases[] = {
        {"", "Premature end"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><dict><string>a</string></dict></plist>", "expects <key>"},
        {"<plist><integer>12x</integer></plist>", "not an integer"},
        {"<plist><integer>99999999999999999999</integer></plist>", "not an integer"},
        {"<plist><real>abc</real></plist>", "not a real"},
        {"<plist><date>yesterday</date></plist>", "not an ISO 8601 date"},
        {"<plist><data>***</data></plist>", "base64"},
        {"<plist><set/></plist>", "unknown element <set>"},
        {"<plist><array><string>a</array></plist>", "line 1"},
        {"<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"<plist></plist>", "holds no value"},
        {"<plist><array>text</array></plist>", "unexpected text"},
        {"<plist><key>a</key></plist>", "outside a dict"},
        {"<plist><true>x</true></plist>", "boolean"},
        {"<plist><string>a<b/></string></plist>", "line 1"},
        {"<plist><array/></plist><more/>", "line 1"},
        {"<plist><array>", "line 1"},
        {"bplist00\xd1\x01\x02", "binary"},
        {QByteArray(2000, '<'), "line 1"},
    };
    for (const auto &c : cases) {
        // Cut to 80 bytes because one of the documents is 2000 characters long.
        SCOPED_TRACE(c.xml.left(80).toStdString());
        QString error;
        EXPECT_TRUE(PropertyList::read(c.xml, &error).isNil());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }

    // Nested far too deep and never closed. The error must speak of nesting, so the depth limit
    // has to stop the reader before it notices the missing end tags.
    QByteArray deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<array>";
    QString error;
    EXPECT_TRUE(PropertyList::read("<plist>" + deep, &error).isNil());
    EXPECT_TRUE(error.contains("nesting")) << error.toStdString();
}

TEST(PropertyList, ValuesWithoutAPlistFormAreRefusedWithTheirPath)
{
    struct Case {
        Value value;
        QString mentions;
    };
    // The path in the message starts at $ for the root and adds .key for dictionaries and [index]
    // for arrays, so $.a[1] is the second item of the array under a. XML 1.0 cannot represent the
    // bell character, and 0xD800 is half of a surrogate pair with no character of its own.
    const Case cases[] = {
        {Value(), "nil has no property-list form at $"},
        {Dictionary::create({{"a", Array::create({1, Value::null()})}}),
            "null has no property-list form at $.a[1]"},
        {Array::create({ObjectPtr(std::make_shared<PlistModel>())}), "class PlistModel"},
        {Array::create({QString("bell\a")}), "XML cannot carry at $[0]"},
        {Array::create({QString(QChar(0xD800))}), "XML cannot carry"},
        {Dictionary::create({{QString("k\x01"), 1}}), "key with a character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mentions.toStdString());
        QString error;
        // An empty result is how write() reports failure, and a valid document is never empty.
        EXPECT_TRUE(PropertyList::write(c.value, &error).isEmpty());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}

TEST(PropertyList, FilesRoundTripAndMissingFilesAreErrors)
{
    const QString path = tempPath("round.plist");
    QString error;
    ASSERT_TRUE(PropertyList::writeFile(path, everyKind(), &error)) << error.toStdString();
    EXPECT_EQ(PropertyList::readFile(path, &error), everyKind());

    EXPECT_TRUE(PropertyList::readFile(tempPath("missing.plist"), &error).isNil());
    EXPECT_TRUE(error.contains("missing.plist")) << error.toStdString();
    // The parent directories do not exist, and writing a file does not create them.
    EXPECT_FALSE(PropertyList::writeFile(tempPath("no/such/dir/x.plist"), 1, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A file kept parsed is parsed again only when its bytes change; its error stays with it, and a
// file that cannot be read is an error at every call.
TEST(PropertyList, AKeptFileIsParsedAgainOnlyWhenItsBytesChange)
{
    const QString path = tempPath("kept.plist");
    // Clears away a file left by an earlier run, so the first step starts with nothing on disk.
    QFile::remove(path);
    // The ASSERT macros return from the function they stand in, here just the lambda, so it has to
    // return void, and a failure inside does not stop the test.
    const auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    QString error;
    bool changed = false;
    // The steps build on each other: one with empty bytes leaves the file from the step before.
    // The repeated calls must give the same result with changed false, and in the last step that
    // includes the error of a document that failed to parse.
    const struct {
        QByteArray bytes;  // written before the call, unless empty
        Value expected;
        bool changed;
        bool error;
    } steps[] = {
        {PropertyList::write(Value(1)), Value(1), true, false},
        {{}, Value(1), false, false},
        {PropertyList::write(Value(2)), Value(2), true, false},
        {"<plist><dict>", Value(), true, true},
        {{}, Value(), false, true},
    };
    for (const auto &step : steps) {
        if (!step.bytes.isEmpty())
            write(step.bytes);
        EXPECT_EQ(PropertyList::readFileKeptParsed(path, &error, &changed), step.expected)
            << step.bytes.constData();
        EXPECT_EQ(changed, step.changed) << step.bytes.constData();
        // Checks both directions: a failed step must name the file in its error, and a good step
        // must not.
        EXPECT_EQ(error.contains(path), step.error) << error.toStdString();
    }
    ASSERT_TRUE(QFile::remove(path));
    // Called twice because a missing file is not kept like a parse error: both calls report a
    // change and the error anew.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(PropertyList::readFileKeptParsed(path, &error, &changed).isNil());
        EXPECT_TRUE(changed);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

TEST(PropertyList, AFailedWriteLeavesTheOldFileIntact)
{
    const QString path = tempPath("atomic.plist");
    const Value old = Dictionary::create({{"version", 1}, {"text", QString(500, u'a')}});
    ASSERT_TRUE(PropertyList::writeFile(path, old));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so the comparison at the end would notice a rewritten file even if it
    // parsed to the same value.
    const QByteArray oldBytes = f.readAll();
    f.close();

    QString error;
    // A value that cannot be written is refused before the file is touched.
    EXPECT_FALSE(
        PropertyList::writeFile(path, Dictionary::create({{"bad", Value::null()}}), &error));

    // A real failure half way: the file-size limit cuts the write short (as a full disk would).
    struct rlimit saved { };
    // Saved first because the limit applies to the whole process and has to be put back
    // afterwards.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that writeFile can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The text alone is 5000 characters, far beyond the 256 bytes allowed, so the write is certain
    // to fail part of the way through.
    const bool written = PropertyList::writeFile(
        path, Dictionary::create({{"version", 2}, {"text", QString(5000, u'b')}}), &error);
    // Limit and handler are restored before the checks, so that a failing check cannot leave later
    // writes of the process under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), oldBytes);
    EXPECT_EQ(PropertyList::readFile(path), old);
    // No temporary file is left behind next to it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"atomic*"}, QDir::Files),
        QStringList{"atomic.plist"});
}

TEST(PropertyList, BinaryFormRoundTripsWithTypesAndContainers)
{
    Value original = everyKind();
    // Adds the harder numbers to the common set: a date with a quarter of a second, an integer
    // above the signed range, and -1, which has the same 64 bits as that integer. The two must not
    // be confused when they are read back.
    original.dictionary()->set("moment", Value::date(1767323045.25));
    original.dictionary()->set("beyond", Value::unsignedInt(18446744073709551615ULL));
    original.dictionary()->set("minusOne", -1);
    QString error;
    const QByteArray bytes = PropertyList::write(original, &error, PropertyList::Format::Binary);
    ASSERT_TRUE(bytes.startsWith("bplist00")) << error.toStdString();
    // Read as Frozen, so the mutability checks further down cover the binary reader as well.
    const Value back = PropertyList::read(bytes, &error, PropertyList::Containers::Frozen);
    ASSERT_TRUE(back.isDictionary()) << error.toStdString();
    EXPECT_EQ(back, original);
    for (const auto &[key, value] : original.dictionary()->items()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(back[key].type(), value.type());
    }
    EXPECT_EQ(back["string"].toString(), original["string"].toString());
    EXPECT_DOUBLE_EQ(back["moment"].toDate(), 1767323045.25);
    EXPECT_TRUE(back["beyond"].isLargeUnsigned());
    EXPECT_EQ(back["minusOne"].toInt(), -1);
    EXPECT_FALSE(back.dictionary()->isMutable());
    EXPECT_FALSE(back["list"].array()->isMutable());

    const QString path = tempPath("binary.plist");
    ASSERT_TRUE(PropertyList::writeFile(path, original, &error, PropertyList::Format::Binary))
        << error.toStdString();
    // No format is passed for reading; it is recognised from the content of the file.
    EXPECT_EQ(PropertyList::readFile(path, &error), original) << error.toStdString();
}

TEST(PropertyList, ReadsABinaryFileAnotherToolWrote)
{
    // Written by plistutil (libplist 2.2) from:
    //   <dict><key>name</key><string>中文 &lt;&amp;&gt;</string>
    //   <key>negative</key><integer>-5</integer>
    //   <key>top</key><integer>18446744073709551615</integer>
    //   <key>half</key><integer>9223372036854775808</integer>
    //   <key>real</key><real>2.5</real> <key>when</key><date>2026-01-02T03:04:05Z</date>
    //   <key>blob</key><data>AAH+/w==</data> <key>list</key><array><true/><false/><dict/></array>
    //   </dict>
    const QByteArray file(
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd8\x01\x03\x05\x07\x09\x0b\x0d\x0f\x02\x04\x06\x08\x0a"
        "\x0c\x0e\x10\x54\x6e\x61\x6d\x65\x66\x4e\x2d\x65\x87\x00\x20\x00\x3c\x00\x26\x00\x3e\x58"
        "\x6e\x65\x67\x61\x74\x69\x76\x65\x13\xff\xff\xff\xff\xff\xff\xff\xfb\x53\x74\x6f\x70\x14"
        "\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\x54\x68\x61\x6c\x66\x14"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x00\x00\x00\x00\x00\x00\x54\x72\x65\x61\x6c\x22"
        "\x40\x20\x00\x00\x54\x77\x68\x65\x6e\x33\x41\xc7\x83\xb6\x92\x80\x00\x00\x54\x62\x6c\x6f"
        "\x62\x44\x00\x01\xfe\xff\x54\x6c\x69\x73\x74\xa3\x11\x12\x13\x09\x08\xd0\x08\x19\x1e\x2b"
        "\x34\x3d\x41\x52\x57\x68\x6d\x72\x77\x80\x85\x8a\x8f\x93\x94\x95\x00\x00\x00\x00\x00\x00"
        "\x01\x01\x00\x00\x00\x00\x00\x00\x00\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x96",
        202);
    QString error;
    const Value v = PropertyList::read(file, &error);
    ASSERT_TRUE(v.isDictionary()) << error.toStdString();
    EXPECT_EQ(v["name"].toString(), QStringLiteral("中文 <&>"));
    EXPECT_EQ(v["negative"].toInt(), -5);
    EXPECT_EQ(v["top"].toUnsigned(), 18446744073709551615ULL);
    // This is 2^63, one more than the largest qint64, and the line below requires that it is still
    // an integer.
    EXPECT_EQ(v["half"].toUnsigned(), 9223372036854775808ULL);
    EXPECT_TRUE(v["half"].isInt());
    EXPECT_EQ(v["real"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(v["when"].toDate(), 1767323045);
    EXPECT_EQ(v["blob"].toBytes(), QByteArray("\x00\x01\xfe\xff", 4));
    EXPECT_EQ(v["list"], Value(Array::create({true, false, Dictionary::create()})));
    // Without an explicit mode the containers come back mutable, as they do from XML.
    EXPECT_TRUE(v.dictionary()->isMutable());

    // Truncated anywhere, the same file is an error, not a partial value.
    for (const qsizetype cut : {8, 40, 150, 201}) {
        // The file is 202 bytes long, so the cuts range from the bare 8-byte signature to a file
        // that lacks just its last byte.
        SCOPED_TRACE(cut);
        EXPECT_TRUE(PropertyList::read(file.left(cut), &error).isNil());
        // The word in the message shows that even the shortest piece was still treated as binary
        // and not handed to the XML reader.
        EXPECT_TRUE(error.contains("binary")) << error.toStdString();
    }
}

TEST(PropertyList, UnsignedIntegersBeyondTheSignedRangeStayExactIntegers)
{
    // The values sit on the edges: 2^63 - 1 is the last that fits the signed type, 2^63 the first
    // that does not, and the other two are 2^64 - 1 in decimal and in hex.
    const QByteArray xml = "<plist><array><integer>9223372036854775807</integer>"
                           "<integer>9223372036854775808</integer>"
                           "<integer>18446744073709551615</integer>"
                           "<integer>0xFFFFFFFFFFFFFFFF</integer></array></plist>";
    QString error;
    const Value v = PropertyList::read(xml, &error);
    ASSERT_TRUE(v.isArray()) << error.toStdString();
    EXPECT_FALSE(v.at(0).isLargeUnsigned());
    EXPECT_EQ(v.at(0).toInt(), 9223372036854775807LL);
    // Covers items 1 to 3, hence expected[i - 1] in the loop; item 0 fits the signed type and is
    // checked above. The last two are equal because the hex form is the same number.
    const quint64 expected[]
        = {9223372036854775808ULL, 18446744073709551615ULL, 18446744073709551615ULL};
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(v.at(i).isInt());
        EXPECT_EQ(v.at(i).toUnsigned(), expected[i - 1]);
    }
    // Not equal to the signed integer with the same bits, nor to the real it rounds to.
    EXPECT_NE(v.at(2), Value(-1));

    const QByteArray written = PropertyList::write(v);
    // Large values are written as plain unsigned decimals, never as a negative number or a rounded
    // real.
    EXPECT_TRUE(written.contains("<integer>9223372036854775808</integer>")) << written.data();
    EXPECT_TRUE(written.contains("<integer>18446744073709551615</integer>")) << written.data();
    EXPECT_EQ(PropertyList::read(written), v);
    EXPECT_EQ(PropertyList::read(PropertyList::write(v, nullptr, PropertyList::Format::Binary)), v);
}

TEST(PropertyList, BinaryWritesRefuseWhatTheFormCannotCarry)
{
    struct Case {
        Value value;
        QString mentions;
    };
    // The binary writer has its own limits beside the ones it shares with XML: a NUL character in
    // a string, and a date too far ahead. The date in everyKind(), which lies in 2026, is
    // accepted, while this one is refused.
    const Case cases[] = {
        {Dictionary::create({{"a", Array::create({1, Value::null()})}}),
            "null has no property-list form at $.a[1]"},
        {Array::create({QString(QChar(0))}), "NUL character at $[0]"},
        {Dictionary::create({{"when", Value::date(4102444800)}}), "date outside"},  // 2100
        {Array::create({ObjectPtr(std::make_shared<PlistModel>())}), "class PlistModel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mentions.toStdString());
        QString error;
        EXPECT_TRUE(PropertyList::write(c.value, &error, PropertyList::Format::Binary).isEmpty());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}
