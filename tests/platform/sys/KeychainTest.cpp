/*
 * Exercises Keychain through its calls and through the two files it keeps: a JSON store of sealed
 * values and a separate key. The fixture gives each test an empty temporary folder, and the first
 * write fills it. Tests store items, edit or remove the files with the helpers, then check the
 * value and error code of the next call. CorruptStore stands for a damaged file, CorruptItem for a
 * value that fails its seal, MissingKey for a lost key. The last tests cover the default instance
 * and threads writing through one object.
 */
#include "sys/Keychain.h"
#include "sys/AppHome.h"
#include "sys/Crypto.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <thread>

using namespace sys;
using Code = Keychain::ErrorCode;

namespace {

// Returns -1 when stat fails, which equals no expected mode. The mask drops the file type bits, so
// 0100600 for a regular file gives 0600.
int modeOf(const QString &path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites the file in place, so an existing file keeps its mode. A failed ASSERT leaves only this
// helper; the calling test goes on.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Dates the file's last write a minute back, as a store written in an earlier run would be.
void age(const QString &path)
{
    // Slot 0 is the access time, slot 1 the modification time.
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

class KeychainTest : public ::testing::Test {
protected:
    QString folder() const { return _dir.path() + QStringLiteral("/Keychain"); }

    // Must stay above _keychain: members are initialised in this order and folder() reads _dir.
    // The directory is also deleted after the Keychain is gone.
    QTemporaryDir _dir;
    Keychain _keychain{folder()};
};

}  // namespace

TEST_F(KeychainTest, RoundTripsBytesAndStrings)
{
    // The length of 6 keeps the zero bytes; without it the array would end at the first one and be
    // empty.
    const QByteArray binary("\x00\x01\xff\x00zq", 6);
    ASSERT_TRUE(_keychain.set("svc", "bytes", binary));
    ASSERT_TRUE(_keychain.set("svc", "empty", QByteArray()));
    ASSERT_TRUE(_keychain.setString("svc", "text", QStringLiteral("设备 UUID ✓")));

    EXPECT_EQ(_keychain.get("svc", "bytes"), binary);
    const std::optional<QByteArray> empty = _keychain.get("svc", "empty");
    ASSERT_TRUE(empty.has_value());  // stored empty differs from absent
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(_keychain.getString("svc", "text"), QStringLiteral("设备 UUID ✓"));

    // Filled beforehand, so the null check below shows that get clears an old error.
    Error error(Keychain::kErrorDomain, Code::WriteFailed, QStringLiteral("left from before"));
    EXPECT_FALSE(_keychain.get("svc", "absent", &error).has_value());
    EXPECT_TRUE(error.isNull());  // plain absence is no error
    EXPECT_FALSE(_keychain.get("other", "bytes").has_value());
}

TEST_F(KeychainTest, ItemsAreKeyedByServiceAndAccountAndCanBeReplacedAndRemoved)
{
    ASSERT_TRUE(_keychain.setString("a", "x", "ax"));
    ASSERT_TRUE(_keychain.setString("b", "x", "bx"));
    ASSERT_TRUE(_keychain.setString("a", "y", "ay"));
    ASSERT_TRUE(_keychain.setString("", "bundleSeedID", "seed"));  // an empty service is valid
    // Writes a/x a second time: the value becomes ax2 and accounts still lists x once.
    ASSERT_TRUE(_keychain.setString("a", "x", "ax2"));

    EXPECT_EQ(_keychain.getString("a", "x"), QStringLiteral("ax2"));
    EXPECT_EQ(_keychain.getString("b", "x"), QStringLiteral("bx"));
    EXPECT_EQ(_keychain.getString("", "bundleSeedID"), QStringLiteral("seed"));
    EXPECT_EQ(_keychain.accounts("a"), QStringList({"x", "y"}));

    EXPECT_TRUE(_keychain.remove("a", "x"));
    EXPECT_FALSE(_keychain.remove("a", "x"));
    EXPECT_FALSE(_keychain.get("a", "x").has_value());
    EXPECT_EQ(_keychain.getString("b", "x"), QStringLiteral("bx"));
    EXPECT_EQ(_keychain.accounts("a"), QStringList({"y"}));
}

TEST_F(KeychainTest, PersistsAcrossInstances)
{
    ASSERT_TRUE(_keychain.setString("svc", "ZQUUID", "1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    // Opened while _keychain is alive, so both directions are covered: later reads the earlier
    // item, and _keychain then sees the one later adds.
    Keychain later(folder());
    EXPECT_EQ(
        later.getString("svc", "ZQUUID"), QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427"));
    ASSERT_TRUE(later.setString("svc", "other", "v"));
    EXPECT_EQ(_keychain.getString("svc", "other"), QStringLiteral("v"));
}

TEST_F(KeychainTest, FilesAreOwnerOnly)
{
    ASSERT_TRUE(_keychain.setString("svc", "acct", "v"));
    EXPECT_EQ(modeOf(folder()), 0700);
    EXPECT_EQ(modeOf(_keychain.storePath()), 0600);
    EXPECT_EQ(modeOf(_keychain.keyPath()), 0600);
    // A rewrite keeps the modes, and the atomic write leaves no temporary file behind.
    ASSERT_TRUE(_keychain.setString("svc", "acct", "w"));
    EXPECT_EQ(modeOf(_keychain.storePath()), 0600);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(KeychainTest, NothingOfAValueIsReadableInTheFiles)
{
    const QByteArray secret("correct horse battery staple");
    ASSERT_TRUE(_keychain.set("svc", "acct", secret));
    const QByteArray first = readAll(_keychain.storePath());
    const QByteArray key = readAll(_keychain.keyPath());
    for (const QByteArray &file : {first, key}) {
        EXPECT_FALSE(file.contains(secret));
        // Encoded text is looked for by its beginning: 16 base64 characters hold the first 12
        // bytes, 16 hex digits the first 8.
        EXPECT_FALSE(file.contains(secret.toBase64().left(16)));
        EXPECT_FALSE(file.contains(secret.toHex().left(16)));
        EXPECT_FALSE(file.contains("horse"));
    }
    // A fresh IV each time: the same value seals differently.
    ASSERT_TRUE(_keychain.set("svc", "acct", secret));
    EXPECT_NE(readAll(_keychain.storePath()), first);
    EXPECT_EQ(_keychain.get("svc", "acct"), secret);
}

TEST_F(KeychainTest, DamagedStoreReadsAsEmptyIsReportedAndIsReplacedOnWrite)
{
    ASSERT_TRUE(_keychain.setString("svc", "acct", "v"));
    const QByteArray good = readAll(_keychain.storePath());
    // In order: bytes that are not JSON, an empty file, half a valid store, a root that is no
    // object, another format number, data that is not base64, and a service that is no string. One
    // malformed item is enough to make the whole store corrupt.
    const QByteArray damaged[] = {
        QByteArray("\x00\x13garbage\xff", 10),
        QByteArray(),
        good.left(good.size() / 2),
        QByteArray("[1,2,3]"),
        QByteArray(R"({"format":99,"items":[]})"),
        QByteArray(R"({"format":1,"items":[{"service":"svc","account":"acct","data":"!!"}]})"),
        QByteArray(R"({"format":1,"items":[{"service":3,"account":"acct","data":"AAAA"}]})"),
    };
    for (const QByteArray &bytes : damaged) {
        overwrite(_keychain.storePath(), bytes);
        Error error;
        EXPECT_FALSE(_keychain.get("svc", "acct", &error).has_value()) << bytes.constData();
        EXPECT_EQ(error.code, Code::CorruptStore) << bytes.constData();
        EXPECT_EQ(error.domain, Keychain::kErrorDomain);
        EXPECT_TRUE(_keychain.accounts("svc", &error).isEmpty());
        EXPECT_EQ(error.code, Code::CorruptStore);
        EXPECT_FALSE(_keychain.remove("svc", "acct", &error));
        EXPECT_EQ(error.code, Code::CorruptStore);

        // The write succeeds on the damaged file and clears the error left by remove. It starts
        // from an empty list, so acct is gone afterwards.
        ASSERT_TRUE(_keychain.setString("svc", "new", "n", &error));
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(_keychain.getString("svc", "new"), QStringLiteral("n"));
        EXPECT_FALSE(_keychain.get("svc", "acct").has_value());
    }
}

TEST_F(KeychainTest, TamperedOrMovedValuesFailTheirSealAlone)
{
    ASSERT_TRUE(_keychain.setString("svc", "a", "value-a"));
    ASSERT_TRUE(_keychain.setString("svc", "b", "value-b"));
    ASSERT_TRUE(_keychain.setString("svc", "c", "value-c"));
    QJsonObject root = QJsonDocument::fromJson(readAll(_keychain.storePath())).object();
    QJsonArray items = root.value("items").toArray();
    ASSERT_EQ(items.size(), 3);

    // a: one bit flipped inside the cipher text; b: c's sealed value moved onto b.
    QJsonObject a = items[0].toObject();
    QByteArray sealed = Crypto::base64Decode(a.value("data").toString()).data;
    // XOR with 1 always changes the byte and keeps the length, so the item still parses and only
    // the seal can reveal the change.
    sealed[20] = char(sealed[20] ^ 0x01);
    a["data"] = QString::fromLatin1(sealed.toBase64());
    // Qt's JSON types are values: a is a copy and has to be put back into the array, and the array
    // into root.
    items[0] = a;
    QJsonObject b = items[1].toObject();
    // The moved value is intact and sealed with the same key; it must fail because it was sealed
    // for account c.
    b["data"] = items[2].toObject().value("data");
    items[1] = b;
    root["items"] = items;
    overwrite(_keychain.storePath(), QJsonDocument(root).toJson());

    for (const char *account : {"a", "b"}) {
        Error error;
        EXPECT_FALSE(_keychain.get("svc", account, &error).has_value()) << account;
        EXPECT_EQ(error.code, Code::CorruptItem) << account;
    }
    EXPECT_EQ(_keychain.getString("svc", "c"), QStringLiteral("value-c"));
}

// Reads of files that have not changed for a while are answered from memory: a change made
// behind the store's back (another process, a restored backup) is still seen by the next read,
// the same size and in place included.
TEST_F(KeychainTest, ReadsFollowFilesChangedBehindTheStoresBack)
{
    // Has its own folder and so its own key, which is why its store cannot be opened under the key
    // of _keychain.
    Keychain elsewhere(_dir.path() + QStringLiteral("/Elsewhere"));
    ASSERT_TRUE(elsewhere.setString("svc", "acct", "from-elsewhere"));
    const QByteArray otherStore = readAll(elsewhere.storePath());
    const QByteArray otherKey = readAll(elsewhere.keyPath());

    struct Case {
        const char *name;
        std::function<void()> change;
        std::optional<QString> value;
        qint64 code;  // 0: no error
    };
    // Removing the key leaves an item that cannot be opened, hence MissingKey; removing the store
    // leaves no item at all, hence no error.
    const Case cases[] = {
        {"the store and key of another install copied over",
            [&] {
                overwrite(_keychain.storePath(), otherStore);
                overwrite(_keychain.keyPath(), otherKey);
            },
            QStringLiteral("from-elsewhere"), 0},
        {"the other install's store under this key",
            [&] { overwrite(_keychain.storePath(), otherStore); }, std::nullopt, Code::CorruptItem},
        {"one byte of the store changed in place, same size",
            [&] {
                QByteArray bytes = readAll(_keychain.storePath());
                // The search text has 8 characters, so adding 10 lands on the third character of
                // the base64 value. Swapping in A or B keeps it valid base64, so the seal fails
                // and not the parsing.
                const qsizetype at = bytes.indexOf("\"data\":\"") + 10;
                bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
                overwrite(_keychain.storePath(), bytes);
            },
            std::nullopt, Code::CorruptItem},
        {"the key removed", [&] { QFile::remove(_keychain.keyPath()); }, std::nullopt,
            Code::MissingKey},
        {"the store removed", [&] { QFile::remove(_keychain.storePath()); }, std::nullopt, 0},
        {"the store damaged", [&] { overwrite(_keychain.storePath(), "{"); }, std::nullopt,
            Code::CorruptStore},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(_keychain.setString("svc", "acct", "mine")) << c.name;
        // Dated back so that both files count as long unchanged and the reads below may come from
        // memory.
        age(_keychain.storePath());
        age(_keychain.keyPath());
        // Twice: the second read is the one a cache would answer.
        for (int read = 0; read < 2; ++read)
            EXPECT_EQ(_keychain.getString("svc", "acct"), QStringLiteral("mine")) << c.name;
        EXPECT_EQ(_keychain.accounts("svc"), QStringList({"acct"})) << c.name;

        c.change();
        Error error;
        EXPECT_EQ(_keychain.getString("svc", "acct", &error), c.value) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        // The next case starts without files, but with the same Keychain object and whatever it
        // still remembers.
        QFile::remove(_keychain.storePath());
        QFile::remove(_keychain.keyPath());
    }
}

TEST_F(KeychainTest, LostKeyMakesOldValuesUnreadableAndANewKeyIsMadeOnWrite)
{
    ASSERT_TRUE(_keychain.setString("svc", "old", "v"));
    // The empty entry stands for a removed key file, the other for a key of 5 bytes instead of 32.
    for (const QByteArray &keyBytes : {QByteArray(), QByteArray("short")}) {
        if (keyBytes.isEmpty())
            QFile::remove(_keychain.keyPath());
        else
            overwrite(_keychain.keyPath(), keyBytes);
        Error error;
        EXPECT_FALSE(_keychain.get("svc", "old", &error).has_value());
        EXPECT_EQ(error.code, Code::MissingKey);

        // Writing makes a new key and drops the items sealed with the lost one, so old leaves the
        // list.
        ASSERT_TRUE(_keychain.setString("svc", "new", "n"));
        EXPECT_EQ(readAll(_keychain.keyPath()).size(), 32);
        EXPECT_EQ(_keychain.getString("svc", "new"), QStringLiteral("n"));
        EXPECT_TRUE(_keychain.accounts("svc").contains("new"));
        EXPECT_FALSE(_keychain.accounts("svc").contains("old"));
        // Sealed with the new key, so the next round has an item to lose.
        ASSERT_TRUE(_keychain.setString("svc", "old", "v"));
    }
}

TEST(KeychainDefault, LivesInTheAppHomeLibrary)
{
    // This instance works in the app home and not in a temporary folder, hence the removal of the
    // test item at the end.
    Keychain &keychain = Keychain::defaultKeychain();
    EXPECT_EQ(keychain.folder(), AppHome::library() + QStringLiteral("/Keychain"));
    ASSERT_TRUE(keychain.setString("com.orbilo.test", "acct", "v"));
    EXPECT_TRUE(QFile::exists(AppHome::library() + QStringLiteral("/Keychain/")
        + QLatin1String(Keychain::kStoreFileName)));
    EXPECT_TRUE(keychain.remove("com.orbilo.test", "acct"));
}

TEST_F(KeychainTest, ConcurrentWritersLoseNoItem)
{
    std::vector<std::thread> threads;
    // Four threads write 10 differently named items each, so 40 must remain. The items share one
    // store file: if two writers read it before either wrote, one item would be lost and the count
    // would fall short.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 10; ++i)
                _keychain.setString("svc", QStringLiteral("t%1-%2").arg(t).arg(i), "v");
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(_keychain.accounts("svc").size(), 40);
}
