/*
 * Checks that KeyedArchive turns a Value tree into bytes or a file and back without loss, and
 * refuses what it cannot encode or decode. A class takes part through two registered functions,
 * one from object to Value and one back, and is needed both when archiving and when reading; the
 * fixture registers Holder before each test. Tests go through archive and unarchive, or build
 * bytes with withPayload, whose matching length and checksum let a malformed payload reach the
 * decoder. Failure shows as an empty array, false or a nil Value, with a message in the error
 * string.
 */
#include "sys/KeyedArchive.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

using namespace sys;

namespace {

// A model with a few kinds of fields, archived by key like the app's value holders.
class Holder final : public Object {
public:
    static constexpr auto kClass = "ArchiveTestHolder";
    QString className() const override { return QString::fromLatin1(kClass); }
    // Compares contents, since a decoded object is a new instance. The cast gives null for another
    // class, and comparing object goes on into a nested Holder.
    bool isEqualTo(const Object &other) const override
    {
        const auto *o = dynamic_cast<const Holder *>(&other);
        return o && o->id == id && o->name == name && o->date == date && o->object == object;
    }

    qint64 id = 0;
    QString name;
    double date = 0;
    Value object;  // may hold another Holder
};

// The first function describes the object as a dictionary, which the archive encodes in turn,
// nested objects included; the second rebuilds the object from the decoded dictionary.
void registerHolder(const QString &className = QString::fromLatin1(Holder::kClass))
{
    KeyedArchive::registerClass(
        className,
        [](const Object &o) -> Value {
            // The cast is unchecked and relies on this function being called only for objects of
            // the class name it is registered under.
            const auto &h = static_cast<const Holder &>(o);
            return Dictionary::create({{"ID", h.id}, {"name", h.name},
                {"date", Value::date(h.date)}, {"object", h.object}});
        },
        [](const Value &v) -> ObjectPtr {
            if (!v.isDictionary())
                return nullptr;
            auto h = std::make_shared<Holder>();
            h->id = v["ID"].toInt();
            h->name = v["name"].toString();
            h->date = v["date"].toDate();
            h->object = v["object"];
            return h;
        });
}

std::shared_ptr<Holder> holder(qint64 id, const QString &name, Value inner = {})
{
    auto h = std::make_shared<Holder>();
    h->id = id;
    h->name = name;
    // A half is exact in binary, so the date can be compared with == after a round trip.
    h->date = 1767323045.5;
    h->object = inner;
    return h;
}

Value archiveSample()
{
    // Each call builds a new tree, so comparing against a second call compares contents. The
    // smallest qint64 is written as a subtraction because its digits do not fit a signed literal.
    // The text has a zero character inside, and a false second argument makes a container
    // immutable.
    return Dictionary::create({
        {"null", Value::null()},
        {"flags", Array::create({true, false}, false)},
        {"ints",
            Array::create(
                {qint64(-9223372036854775807LL - 1), -1, 0, 1, qint64(9223372036854775807LL)})},
        {"reals", Array::create({0.1, -0.0, 1e308, std::numeric_limits<double>::infinity()})},
        {"text", QStringLiteral("中文 😀 \0 end")},
        {"bytes", Value::bytes(QByteArray("\x00\xff\x10", 3))},
        {"date", Value::date(-1.25)},
        {"frozen", Dictionary::create({{"a", 1}}, false)},
        {"model", ObjectPtr(holder(7, "outer", ObjectPtr(holder(8, "inner"))))},
    });
}

// Puts a 24-byte header before the payload: 8 bytes of magic, a 32-bit 1, the payload size in 64
// bits and its CRC-32, the numbers in little-endian order. A 2-byte payload thus gives 26 bytes.
// Size and checksum match whatever the payload holds, so a refusal comes from decoding it.
QByteArray withPayload(const QByteArray &payload)
{
    QByteArray out("ORBKARC\x1a", 8);
    char buf[8];
    qToLittleEndian(quint32(1), buf);
    out.append(buf, 4);
    qToLittleEndian(quint64(payload.size()), buf);
    out.append(buf, 8);
    qToLittleEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(payload.constData()),
                        uInt(payload.size()))),
        buf);
    out.append(buf, 4);
    return out + payload;
}

class KeyedArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { registerHolder(); }
};

}  // namespace

TEST_F(KeyedArchiveTest, EveryKindAndNestedModelsRoundTrip)
{
    QString error;
    const QByteArray bytes = KeyedArchive::archive(archiveSample(), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const Value back = KeyedArchive::unarchive(bytes, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(back, archiveSample());
    const Value expected = archiveSample();
    // Types are compared key by key too, so the check does not depend on which kinds Value's ==
    // treats as equal.
    for (const auto &[key, value] : expected.dictionary()->items()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(back[key].type(), value.type());
    }
    // -0.0 == 0.0 is true, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(back["reals"].at(1).toDouble()));
    const auto model = back["model"].objectAs<Holder>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name, "outer");
    EXPECT_EQ(model->date, 1767323045.5);
    ASSERT_TRUE(model->object.objectAs<Holder>());
    EXPECT_EQ(model->object.objectAs<Holder>()->id, 8);

    // Mutability is archived as well: flags and frozen were made immutable, the root and ints were
    // not.
    EXPECT_TRUE(back.dictionary()->isMutable());
    EXPECT_FALSE(back["flags"].array()->isMutable());
    EXPECT_TRUE(back["ints"].array()->isMutable());
    EXPECT_FALSE(back["frozen"].dictionary()->isMutable());

    // Scalars can be roots too.
    EXPECT_EQ(KeyedArchive::unarchive(KeyedArchive::archive(Value("x"))), Value("x"));
}

TEST_F(KeyedArchiveTest, SharedContainersAndObjectsComeBackShared)
{
    auto list = Array::create({1, 2});
    auto model = holder(1, "shared");
    const Value root = Dictionary::create({{"a", list}, {"b", list}, {"m1", ObjectPtr(model)},
        {"m2", ObjectPtr(model)}, {"other", Array::create({1, 2})}});
    const Value back = KeyedArchive::unarchive(KeyedArchive::archive(root));
    ASSERT_TRUE(back.isDictionary());
    // These compare pointers: a and b must be one array, while other has equal contents but stays
    // separate.
    EXPECT_EQ(back["a"].array(), back["b"].array());
    EXPECT_NE(back["a"].array(), back["other"].array());
    EXPECT_EQ(back["m1"].object(), back["m2"].object());
    back["a"].array()->append(3);
    EXPECT_EQ(back["b"].array()->count(), 3);
}

TEST_F(KeyedArchiveTest, UnarchivableTreesAreRefusedWithTheirPath)
{
    struct Broken final : Object {
        QString className() const override { return QStringLiteral("ArchiveTestNeverRegistered"); }
    };
    auto cyclic = Dictionary::create();
    // The dictionary holds an array that holds the dictionary, so a plain walk would never end.
    cyclic->set("self", Array::create({Value(cyclic)}));
    struct Case {
        Value value;
        QString mentions;
    };
    // In a path, $ is the root, .key a dictionary entry and [index] an array element: $.k[0] is
    // the first element under k.
    const Case cases[] = {
        {Value(), "nil cannot be archived at $"},
        {Dictionary::create({{"k", Array::create({ObjectPtr(std::make_shared<Broken>())})}}),
            "class ArchiveTestNeverRegistered is not registered for archiving at $.k[0]"},
        {cyclic, "a cycle at $.self[0]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mentions.toStdString());
        QString error;
        EXPECT_TRUE(KeyedArchive::archive(c.value, &error).isEmpty());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
    // Breaks the loop of references, which would otherwise keep both containers alive.
    cyclic->clear();
}

TEST_F(KeyedArchiveTest, AnUnknownClassReadsAsNilAndTheRestSurvives)
{
    // A class that a later build no longer has.
    struct Stranger final : Object {
        QString className() const override { return QStringLiteral("ArchiveTestGoneLater"); }
    };
    const auto registerStranger = [] {
        KeyedArchive::registerClass(
            "ArchiveTestGoneLater", [](const Object &) -> Value { return Dictionary::create(); },
            [](const Value &) -> ObjectPtr { return std::make_shared<Stranger>(); });
    };
    registerStranger();
    const ObjectPtr stranger = std::make_shared<Stranger>();
    const Value root = Dictionary::create({
        {"keep", 1},
        {"gone", stranger},
        {"list", Array::create({1, stranger, 2, stranger})},
        {"known", ObjectPtr(holder(2, "known"))},
    });
    QString error;
    const QByteArray bytes = KeyedArchive::archive(root, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    // Decodes to a Stranger while the class is registered; the same bytes are read again below
    // without it.
    const QByteArray lonely = KeyedArchive::archive(stranger);
    EXPECT_TRUE(KeyedArchive::unarchive(lonely)["x"].isNil());
    EXPECT_TRUE(KeyedArchive::unarchive(lonely).objectAs<Stranger>());

    KeyedArchive::unregisterClass("ArchiveTestGoneLater");
    EXPECT_FALSE(KeyedArchive::isClassRegistered("ArchiveTestGoneLater"));
    const Value back = KeyedArchive::unarchive(bytes, &error);
    ASSERT_TRUE(back.isDictionary()) << error.toStdString();
    EXPECT_EQ(back["keep"].toInt(), 1);
    // An unreadable entry disappears from its container: the key is absent, and the list of 4
    // closes up to 1, 2.
    EXPECT_FALSE(back.dictionary()->contains("gone"));
    // The second sighting is a reference to the first and reads as nil as well.
    EXPECT_EQ(back["list"], Value(Array::create({1, 2})));
    EXPECT_EQ(back["known"].objectAs<Holder>()->name, "known");

    // A root has no container to be dropped from, so the whole read fails with an error.
    EXPECT_TRUE(KeyedArchive::unarchive(lonely, &error).isNil());
    EXPECT_TRUE(error.contains("unregistered class")) << error.toStdString();
}

TEST_F(KeyedArchiveTest, EveryTruncationAndEveryFlippedByteIsCaught)
{
    const QByteArray bytes = KeyedArchive::archive(archiveSample());
    ASSERT_FALSE(bytes.isEmpty());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QString error;
        EXPECT_TRUE(KeyedArchive::unarchive(bytes.left(n), &error).isNil()) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray corrupt = bytes;
        // XOR with a nonzero value always changes the byte, so no round tests an intact archive.
        corrupt[i] = char(corrupt[i] ^ 0x5a);
        QString error;
        EXPECT_TRUE(KeyedArchive::unarchive(corrupt, &error).isNil()) << i;
        EXPECT_FALSE(error.isEmpty()) << i;
    }
    QString error;
    EXPECT_TRUE(KeyedArchive::unarchive(bytes + 'x', &error).isNil());
    EXPECT_TRUE(KeyedArchive::unarchive("<?xml version=\"1.0\"?><plist/>", &error).isNil());
    EXPECT_TRUE(error.contains("magic")) << error.toStdString();
}

TEST_F(KeyedArchiveTest, HostilePayloadsWithAValidChecksumAreRefused)
{
    struct Case {
        QByteArray payload;
        QString mentions;
    };
    // An explicit length keeps zero bytes, at which a plain literal would end. Several cases claim
    // lengths far past the few bytes present and must be stopped by a check against what is left.
    const Case cases[] = {
        {"", "truncated"},
        {"\x63", "unknown value tag"},
        {QByteArray("\x00", 1), "unknown value tag"},
        {"\x06\xff\xff\xff\xff\x0f", "length beyond the end"},
        {"\x0a\x01\xff\xff\xff\xff\xff\xff\xff\xff\x7f", "length beyond the end"},
        {"\x04\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", "overlong number"},
        {QByteArray("\x0c\x00", 2), "reference to nothing"},
        {QByteArray("\x0a\x01\x01\x0c\x00", 5), "reference to nothing"},  // holds itself
        {"\x05\x00\x00", "truncated"},
        {"\x03\x03", "bytes after the root"},
        {"\x09\x01\x01\x01", "length beyond the end"},
        {"\x0b\x02", "length beyond the end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payload.toHex().toStdString());
        QString error;
        EXPECT_TRUE(KeyedArchive::unarchive(withPayload(c.payload), &error).isNil());
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }

    // 100000 levels in 300000 bytes: recursion without a depth limit could run out of stack here.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray("\x0a\x01\x01", 3);
    QString error;
    EXPECT_TRUE(KeyedArchive::unarchive(withPayload(deep), &error).isNil());
    EXPECT_TRUE(error.contains("nesting")) << error.toStdString();
}

// Each level holds the level below twice: n levels are a few bytes each, but a walk of the
// tree (a description, JSON) visits 2^n leaves.
TEST_F(KeyedArchiveTest, SharedReferencesThatExpandBeyondTheLimitAreRefused)
{
    // A level holds the same array twice and not a copy, so even 60 levels need just 61 arrays in
    // memory.
    auto nested = [](int levels) {
        Value level = Array::create({QStringLiteral("leaf")}, false);
        for (int i = 0; i < levels; ++i)
            level = Array::create({level, level}, false);
        return KeyedArchive::archive(level);
    };
    // 12 levels expand to 4096 leaves and are accepted; 24 levels, refused below, would be
    // 16777216.
    const QByteArray small = nested(12);
    QString error;
    const Value back = KeyedArchive::unarchive(small, &error);
    ASSERT_TRUE(back.isArray()) << error.toStdString();
    EXPECT_EQ(back.array()->at(0).array(), back.array()->at(1).array());  // shared, not copied

    for (int levels : {24, 26, 60}) {
        const QByteArray hostile = nested(levels);
        // The small size shows that the limit applies to the expanded tree and not to the bytes.
        EXPECT_LT(hostile.size(), 400);
        EXPECT_TRUE(KeyedArchive::unarchive(hostile, &error).isNil()) << levels;
        EXPECT_TRUE(error.contains(QStringLiteral("expand"))) << error.toStdString();
    }
}

TEST_F(KeyedArchiveTest, RandomPayloadsNeverCrash)
{
    // Mutations of a real payload reach deep into the decoder; pure noise covers the tags.
    const QByteArray real = KeyedArchive::archive(archiveSample()).mid(24);
    // Silences the warnings of many refused payloads. The rules are global, so they are reset
    // after the loop.
    QLoggingCategory::setFilterRules(QStringLiteral("orbilo.sys.archive.warning=false"));
    // A fixed seed repeats the same payloads on each run, so a failure can be reproduced.
    QRandomGenerator rng(1234);
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray payload = real;
        // Odd rounds use 0 to 63 bytes of noise with values 0 to 13; even rounds overwrite up to
        // three bytes of the real payload. The header is then computed anew, so its checksum does
        // not stop the change early.
        if (round % 2) {
            payload = QByteArray(int(rng.bounded(64)), '\0');
            for (auto &c : payload)
                c = char(rng.bounded(14));
        } else {
            for (int k = 0; k < 3; ++k)
                payload[int(rng.bounded(payload.size()))] = char(rng.bounded(256));
        }
        QString error;
        const Value v = KeyedArchive::unarchive(withPayload(payload), &error);
        // The two flags must differ: a value comes with an empty error, nil with a message. Nil
        // without a message would be a silent failure.
        EXPECT_NE(v.isNil(), error.isEmpty());
        decoded += v.isNil() ? 0 : 1;
    }
    QLoggingCategory::setFilterRules({});
    EXPECT_GT(decoded, 0);  // some mutations still decode, so the checks are not all-refusing
}

TEST_F(KeyedArchiveTest, FilesRoundTripAndAFailedWriteKeepsTheOldFile)
{
    const QString dir = testsupport::appHome() + QStringLiteral("/archive-tests");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/draft");
    QString error;
    ASSERT_TRUE(KeyedArchive::archiveToFile(path, archiveSample(), &error)) << error.toStdString();
    EXPECT_EQ(KeyedArchive::unarchiveFile(path, &error), archiveSample());

    // Nil cannot be archived, so this write fails, and the read after it must still find the first
    // contents.
    EXPECT_FALSE(KeyedArchive::archiveToFile(path, Value(), &error));
    EXPECT_EQ(KeyedArchive::unarchiveFile(path, &error), archiveSample());

    // A missing file reads as nil, and the message must mention its name.
    EXPECT_TRUE(KeyedArchive::unarchiveFile(dir + QStringLiteral("/none"), &error).isNil());
    EXPECT_TRUE(error.contains("none")) << error.toStdString();
}
