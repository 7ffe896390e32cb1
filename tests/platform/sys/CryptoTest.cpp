/*
 * Checks digests, HMAC, Base64, AES-128, random bytes and constant-time comparison against
 * published vectors, round trips and malformed input. Base64 decoding and the AES calls return a
 * result with data and an error, so the failure tests look at the error code instead of catching
 * anything. The AES tests share one key, IV, plain text and pair of expected cipher texts: the raw
 * vectors are matched with padding off, and the padding tests then build on those same blocks.
 */
#include "sys/Crypto.h"
#include "sys/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <QSet>

#include <future>
#include <vector>

using namespace sys;
using Crypto::Base64Option;
using Crypto::ErrorCode;
using Crypto::Padding;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a typing slip in a constant
// gives shorter or different bytes, not an error.
QByteArray unhex(const char *text)
{
    return QByteArray::fromHex(text);
}

// NIST SP 800-38A, F.1.1 and F.2.1 (AES-128).
const QByteArray kNistKey = unhex("2b7e151628aed2a6abf7158809cf4f3c");
// One block long, as CBC needs; the ECB calls take no IV.
const QByteArray kNistIv = unhex("000102030405060708090a0b0c0d0e0f");
// Four blocks of 16 bytes, one per line. Being whole blocks, they can be encrypted with padding
// off.
const QByteArray kNistPlain = unhex("6bc1bee22e409f96e93d7e117393172a"
                                    "ae2d8a571e03ac9c9eb76fac45af8e51"
                                    "30c81c46a35ce411e5fbc1191a0a52ef"
                                    "f69f2445df4f9b17ad2b417be66c3710");
// In ECB each line depends only on the key and the same line of the plain text.
const QByteArray kNistEcb = unhex("3ad77bb40d7a3660a89ecaf32466ef97"
                                  "f5d3d58503b9699de785895a96fdbaaf"
                                  "43b1cd7f598ece23881b00e3ed030688"
                                  "7b0c785e27e8ad3f8223207104725dd4");
// In CBC each line also depends on the lines above it, the first one on the IV.
const QByteArray kNistCbc = unhex("7649abac8119b246cee98e9b12e9197d"
                                  "5086cb9b507219ee95db113a917678b2"
                                  "73bed6b8e3c1743b7116e69e22229516"
                                  "3ff1caa1681fac09120eca307586e1a7");

}  // namespace

TEST(CryptoDigest, Md5MatchesRfc1321Suite)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[input, expected] : cases) {
        // The byte and the string overload must agree; these inputs are ASCII, so their UTF-8 form
        // is the same bytes.
        EXPECT_EQ(Crypto::md5Hex(QByteArray(input)), QLatin1String(expected)) << input;
        EXPECT_EQ(Crypto::md5Hex(QString::fromLatin1(input)), QLatin1String(expected)) << input;
    }
    // The raw digest is 16 bytes; the hex form above writes two characters for each.
    EXPECT_EQ(Crypto::md5(QByteArray("abc")).size(), 16);
}

TEST(CryptoDigest, StringsAreDigestedAsUtf8)
{
    // md5sum of the UTF-8 bytes of the same text; Latin-1 or UTF-16 would differ.
    EXPECT_EQ(Crypto::md5Hex(QStringLiteral("中文 Orbilo")),
        QLatin1String("9c2141872fbd506105dfa5cff3133c53"));
}

TEST(CryptoDigest, ShaAndHmacMatchPublishedVectors)
{
    EXPECT_EQ(Crypto::sha1Hex(QStringLiteral("abc")),
        QLatin1String("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(Crypto::sha256Hex(QStringLiteral("abc")),
        QLatin1String("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // Empty input is valid and has a digest of its own.
    EXPECT_EQ(Crypto::sha256Hex(QByteArray()),
        QLatin1String("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // RFC 4231, test case 2.
    EXPECT_EQ(Crypto::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
        QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    // Test case 6: a key longer than the hash's block is hashed first.
    EXPECT_EQ(Crypto::hmacSha256(
                  QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")
                  .toHex(),
        QByteArray("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"));
}

TEST(CryptoBase64, EncodesAndDecodesRfc4648Vectors)
{
    // Lengths 0 to 6 meet each remainder by three: one byte left over gives two characters and
    // "==", two give three characters and "=", none gives no padding.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, encoded] : cases) {
        EXPECT_EQ(Crypto::base64Encode(plain), QByteArray(encoded));
        const Crypto::Result r = Crypto::base64Decode(QByteArray(encoded));
        // Stops here on failure, so the decoder's message is shown rather than a mismatch of the
        // data.
        ASSERT_TRUE(r.ok()) << encoded << r.error.message.toStdString();
        EXPECT_EQ(r.data, QByteArray(plain));
    }
}

TEST(CryptoBase64, UrlSafeAlphabetAndOptionalPadding)
{
    const QByteArray data = unhex("fbff3e");  // bytes that need "+" and "/" in the standard form
    // The 24 bits split into the six-bit values 62, 63, 60 and 62, written "+", "/", "8" and "+".
    // The URL-safe alphabet changes only the signs for 62 and 63.
    EXPECT_EQ(Crypto::base64Encode(data), QByteArray("+/8+"));
    EXPECT_EQ(Crypto::base64Encode(data, Base64Option::UrlSafe), QByteArray("-_8-"));
    // The options are flags and combine: one byte gives two characters, and the "==" is left off.
    EXPECT_EQ(Crypto::base64Encode("f", Base64Option::UrlSafe | Base64Option::OmitPadding),
        QByteArray("Zg"));

    EXPECT_EQ(Crypto::base64Decode(QByteArray("-_8-"), Base64Option::UrlSafe).data, data);
    // Each alphabet refuses the other's characters.
    EXPECT_FALSE(Crypto::base64Decode(QByteArray("-_8-")).ok());
    EXPECT_FALSE(Crypto::base64Decode(QByteArray("+/8+"), Base64Option::UrlSafe).ok());
    // Unpadded input decodes in both alphabets.
    EXPECT_EQ(Crypto::base64Decode(QByteArray("Zm8")).data, QByteArray("fo"));
    EXPECT_EQ(Crypto::base64Decode(QByteArray("Zg"), Base64Option::UrlSafe).data, QByteArray("f"));
}

TEST(CryptoBase64, MalformedTextIsAnErrorValue)
{
    // Each text breaks one rule of length, padding or alphabet. "Zm9vY", for example, is a whole
    // group of four and then one character, which holds only six bits.
    const char *bad[] = {
        "Z",  // a single dangling character carries no whole byte
        "Zm9vY",
        "Zg=",  // padding started but incomplete
        "Zg===",
        "====",
        "Z===",
        "Zg==Zg==",  // data after padding
        "Zm=v",
        "Zm9v\n",  // whitespace only with the option
        "Zm9v!",
        "Zm9!",  // outside the alphabet
        "Zm9vYm*=",
        "Zm 9v",
    };
    for (const char *text : bad) {
        const Crypto::Result r = Crypto::base64Decode(QByteArray(text));
        EXPECT_FALSE(r.ok()) << text;
        // All malformed texts share one code, whichever rule they break.
        EXPECT_EQ(r.error.code, ErrorCode::InvalidBase64) << text;
        EXPECT_EQ(r.error.domain, Crypto::kErrorDomain);
        EXPECT_FALSE(r.error.message.isEmpty());
    }
    // The string overload must refuse a character outside Latin-1 too, not drop it and decode the
    // "Zm9v" before it.
    EXPECT_FALSE(Crypto::base64Decode(QStringLiteral("Zm9v中")).ok());
    const Crypto::Result wrapped
        = Crypto::base64Decode(QByteArray("Zm9v\r\nYmFy\n Zg==\t"), Base64Option::IgnoreWhitespace);
    ASSERT_TRUE(wrapped.ok());
    // With the line breaks, space and tab skipped the text is "Zm9vYmFyZg==", so the groups may be
    // split by whitespace.
    EXPECT_EQ(wrapped.data, QByteArray("foobarf"));
}

TEST(CryptoAes, MatchesNistEcbAndCbcVectorsWithoutPadding)
{
    // Padding is off because the default adds a block: the result would be 80 bytes and could not
    // equal the 64 of the vector.
    EXPECT_EQ(Crypto::aes128EcbEncrypt(kNistPlain, kNistKey, Padding::None).data, kNistEcb);
    EXPECT_EQ(Crypto::aes128EcbDecrypt(kNistEcb, kNistKey, Padding::None).data, kNistPlain);
    EXPECT_EQ(
        Crypto::aes128CbcEncrypt(kNistPlain, kNistKey, kNistIv, Padding::None).data, kNistCbc);
    EXPECT_EQ(
        Crypto::aes128CbcDecrypt(kNistCbc, kNistKey, kNistIv, Padding::None).data, kNistPlain);
}

// The start loads the ciphers on a worker while the keychain may already want them: callers on
// other threads wait for that load and get the same results.
TEST(CryptoAes, CiphersLoadingOnAWorkerServeCallersOnOtherThreadsMeanwhile)
{
    // Comes before the callers so that they may arrive while the load still runs; the results must
    // be the same whichever gets there first.
    Crypto::prepareInBackground();
    std::vector<std::future<bool>> callers;
    for (int i = 0; i < 4; ++i) {
        callers.push_back(std::async(std::launch::async, [] {
            return Crypto::aes128CbcDecrypt(kNistCbc, kNistKey, kNistIv, Padding::None).data
                == kNistPlain
                && Crypto::aes128EcbEncrypt(kNistPlain, kNistKey, Padding::None).data == kNistEcb;
        }));
    }
    // The test's own thread is a fifth caller, running beside the four.
    EXPECT_EQ(
        Crypto::aes128CbcEncrypt(kNistPlain, kNistKey, kNistIv, Padding::None).data, kNistCbc);
    for (auto &caller : callers)
        EXPECT_TRUE(caller.get());
    // Waits until the shared queue is idle, so that no background work runs on into the next test.
    ConcurrentQueue::global().waitForDone();
}

TEST(CryptoAes, Pkcs7AddsAFullBlockAfterWholeBlocks)
{
    // The vectors' blocks come first, then one block that is pure padding.
    const Crypto::Result ecb = Crypto::aes128EcbEncrypt(kNistPlain, kNistKey);
    ASSERT_TRUE(ecb.ok());
    // 64 bytes of plain text and 16 of padding.
    ASSERT_EQ(ecb.data.size(), 80);
    EXPECT_EQ(ecb.data.left(64), kNistEcb);
    // The last block decrypted alone, with padding off so that it is not stripped: sixteen bytes
    // of value 16. ECB allows this because no block needs the one before it.
    EXPECT_EQ(Crypto::aes128EcbDecrypt(ecb.data.mid(64), kNistKey, Padding::None).data,
        QByteArray(16, '\x10'));
    const Crypto::Result cbc = Crypto::aes128CbcEncrypt(kNistPlain, kNistKey, kNistIv);
    ASSERT_EQ(cbc.data.size(), 80);
    // Padding comes last and CBC only chains forward, so the first four blocks stay as in the
    // vector.
    EXPECT_EQ(cbc.data.left(64), kNistCbc);
    EXPECT_EQ(Crypto::aes128CbcDecrypt(cbc.data, kNistKey, kNistIv).data, kNistPlain);
}

TEST(CryptoAes, RoundTripsEveryLengthAroundABlock)
{
    // Empty input, lengths on and beside the block boundaries at 16 and 32, and one of many
    // blocks.
    for (int length : {0, 1, 15, 16, 17, 31, 32, 33, 1000}) {
        QByteArray plain(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            plain[i] = char(i * 7 + 3);
        // Padding adds 1 to 16 bytes, so the size goes up to the next multiple of 16 above the
        // length: 0 and 15 give 16, 16 gives 32, 33 gives 48, 1000 gives 1008.
        const qsizetype expected = (length / 16 + 1) * 16;
        const Crypto::Result ecb = Crypto::aes128EcbEncrypt(plain, kNistKey);
        const Crypto::Result cbc = Crypto::aes128CbcEncrypt(plain, kNistKey, kNistIv);
        ASSERT_TRUE(ecb.ok() && cbc.ok()) << length;
        EXPECT_EQ(ecb.data.size(), expected) << length;
        EXPECT_EQ(cbc.data.size(), expected) << length;
        EXPECT_EQ(Crypto::aes128EcbDecrypt(ecb.data, kNistKey).data, plain) << length;
        EXPECT_EQ(Crypto::aes128CbcDecrypt(cbc.data, kNistKey, kNistIv).data, plain) << length;
    }
}

TEST(CryptoAes, CbcChainsAndDependsOnTheIv)
{
    const QByteArray twoEqualBlocks(32, 'A');
    const QByteArray ecb = Crypto::aes128EcbEncrypt(twoEqualBlocks, kNistKey).data;
    const QByteArray cbc = Crypto::aes128CbcEncrypt(twoEqualBlocks, kNistKey, kNistIv).data;
    // Equal plain blocks give equal cipher blocks in ECB.
    EXPECT_EQ(ecb.mid(0, 16), ecb.mid(16, 16));
    // In CBC the second block is mixed with the first cipher block before encryption, so the
    // repetition does not show.
    EXPECT_NE(cbc.mid(0, 16), cbc.mid(16, 16));
    const QByteArray otherIv(16, '\0');
    // Same key and text: only the IV differs, and that must be enough to change the result.
    EXPECT_NE(Crypto::aes128CbcEncrypt(twoEqualBlocks, kNistKey, otherIv).data, cbc);
}

TEST(CryptoAes, BadPaddingIsReportedNotReturned)
{
    // Whole blocks encrypted raw, whose last bytes are not valid PKCS#7 once decrypted.
    const QByteArray lastBlocks[] = {
        QByteArray(15, 'x') + '\x00',  // zero is never a pad length
        QByteArray(15, 'x') + '\x11',  // longer than a block
        QByteArray(14, 'x') + "\x03\x03",  // claims three bytes, only two match
        QByteArray(16, '\x20'),
    };
    for (const QByteArray &block : lastBlocks) {
        // Padding is off so that the bad tail is the real end of the text; with the default a
        // valid padding block would follow it and decryption would succeed.
        const QByteArray cipher = Crypto::aes128EcbEncrypt(block, kNistKey, Padding::None).data;
        ASSERT_EQ(cipher.size(), 16);
        const Crypto::Result r = Crypto::aes128EcbDecrypt(cipher, kNistKey);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error.code, ErrorCode::BadPadding);
        // A caller that looks only at the data must not get the unverified plain text.
        EXPECT_TRUE(r.data.isEmpty());
        const QByteArray cbc
            = Crypto::aes128CbcEncrypt(block, kNistKey, kNistIv, Padding::None).data;
        // The same check holds in CBC, where the right key and IV give back the same bad tail.
        EXPECT_EQ(
            Crypto::aes128CbcDecrypt(cbc, kNistKey, kNistIv).error.code, ErrorCode::BadPadding);
    }
}

TEST(CryptoAes, WrongSizesAreErrorValues)
{
    // 24 and 32 are sizes of AES-192 and AES-256 keys; these functions take 16 bytes only and
    // neither cut nor switch the cipher.
    for (int keySize : {0, 1, 15, 17, 24, 32}) {
        const QByteArray key(keySize, 'k');
        EXPECT_EQ(Crypto::aes128EcbEncrypt("data", key).error.code, ErrorCode::InvalidKeySize);
        // The cipher text is one whole block, so that only the key can be at fault.
        EXPECT_EQ(Crypto::aes128EcbDecrypt(QByteArray(16, 'c'), key).error.code,
            ErrorCode::InvalidKeySize);
        EXPECT_EQ(
            Crypto::aes128CbcEncrypt("data", key, kNistIv).error.code, ErrorCode::InvalidKeySize);
    }
    // An IV is neither filled up nor cut: 15 and 17 bytes are refused alike.
    for (int ivSize : {0, 8, 15, 17}) {
        const QByteArray iv(ivSize, 'i');
        EXPECT_EQ(
            Crypto::aes128CbcEncrypt("data", kNistKey, iv).error.code, ErrorCode::InvalidIvSize);
        EXPECT_EQ(Crypto::aes128CbcDecrypt(QByteArray(16, 'c'), kNistKey, iv).error.code,
            ErrorCode::InvalidIvSize);
    }
    // With padding on there is at least one block, so length 0 is refused as well as lengths that
    // are not multiples of 16.
    for (int length : {0, 1, 15, 17, 33}) {
        const Crypto::Result r = Crypto::aes128EcbDecrypt(QByteArray(length, 'c'), kNistKey);
        EXPECT_EQ(r.error.code, ErrorCode::InvalidLength) << length;
        EXPECT_FALSE(r.error.message.isEmpty());
    }
    // 17 bytes cannot fill whole blocks, and with padding off nothing fills them up; with the
    // default the same length encrypts to 32 bytes.
    EXPECT_EQ(Crypto::aes128EcbEncrypt(QByteArray(17, 'p'), kNistKey, Padding::None).error.code,
        ErrorCode::InvalidLength);
    // Without padding an empty cipher text is simply empty.
    EXPECT_TRUE(Crypto::aes128EcbDecrypt(QByteArray(), kNistKey, Padding::None).ok());
}

TEST(CryptoRandom, GivesFreshBytesOfTheAskedLength)
{
    EXPECT_TRUE(Crypto::randomBytes(0).isEmpty());
    // A negative length counts as nothing asked for, not as a failure.
    EXPECT_TRUE(Crypto::randomBytes(-3).isEmpty());
    QSet<QByteArray> seen;
    for (int i = 0; i < 20; ++i) {
        const QByteArray bytes = Crypto::randomBytes(16);
        ASSERT_EQ(bytes.size(), 16);
        seen.insert(bytes);
    }
    // A repeated value would leave the set smaller. Twenty random values of 128 bits do not
    // collide in practice.
    EXPECT_EQ(seen.size(), 20);
}

TEST(CryptoCompare, EqualInConstantTimeOnlyForTheSameBytes)
{
    // There is a zero byte inside, before the last byte, so a comparison that stopped at a
    // terminator would miss the changed last byte below.
    const QByteArray mac = QByteArray::fromHex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da7");
    struct Case {
        QByteArray other;
        bool equal;
    };
    QByteArray firstDiffers = mac;
    // Flips the lowest bit of the first byte, and below the highest bit of the last one, so both
    // ends and both ends of a byte count.
    firstDiffers[0] = char(firstDiffers[0] ^ 0x01);
    QByteArray lastDiffers = mac;
    lastDiffers[mac.size() - 1] = char(lastDiffers[mac.size() - 1] ^ 0x80);
    // The last three differ in length: one byte short, one zero byte more, and empty. The extra
    // zero must count although the bytes before it match.
    const Case cases[] = {{mac, true}, {firstDiffers, false}, {lastDiffers, false},
        {mac.left(mac.size() - 1), false}, {mac + '\0', false}, {QByteArray(), false}};
    for (const Case &c : cases)
        EXPECT_EQ(Crypto::equalInConstantTime(mac, c.other), c.equal)
            << c.other.toHex().constData();
    EXPECT_TRUE(Crypto::equalInConstantTime(QByteArray(), QByteArray()));
}
