/*
 * Digests and HMAC go straight to Qt, while ciphers, random bytes and certificate checks go
 * through a table of operations from a separately loaded module. cipherLibrary() fetches that
 * table once, and its users must cope with null. The four AES functions differ only in the
 * direction and IV they pass to aes128(), which checks the arguments, calls the module and turns
 * its status into an error code. Failures come back as a Result whose data is empty, or as an
 * empty array or false where the function returns no Result.
 */
#include "sys/Crypto.h"

#include "sys/ConcurrentQueue.h"
#include "sys/Module.h"
#include "sys/crypto/CryptoModule.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <atomic>

// Where the build put the cipher library's module (generated).
extern const char kOrbiloCryptoModule[];

namespace sys::Crypto {

namespace {

// Digests and HMAC are Qt's own: OpenSSL 3 fetches its algorithms from the providers on every
// call (and loads them on the first), which costs far more than hashing a request's signature
// or a keychain item.
QByteArray digest(QCryptographicHash::Algorithm algorithm, const QByteArray &data)
{
    return QCryptographicHash::hash(data, algorithm);
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

Result failure(ErrorCode code, const char *message)
{
    Result r;
    r.error = Error(kErrorDomain, code, QString::fromLatin1(message));
    return r;
}

// The cipher library's operations, the module loaded on the first call; null, and the reason
// logged, when it cannot be loaded.
const cryptomodule::Operations *cipherLibrary()
{
    // The static is set up once, even when several threads call at the same time: the others wait
    // for the first. A failed load is kept as null too, so it is not tried again while the process
    // runs.
    static const cryptomodule::Operations *operations = [] {
        const auto entry
            = moduleEntry<cryptomodule::Entry>(kOrbiloCryptoModule, cryptomodule::kEntryPointName);
        return entry ? entry() : nullptr;
    }();
    return operations;
}

// A null `iv` stands for ECB, which uses none; a pointer stands for CBC and has its size checked.
// Wrong arguments are refused before the library is asked for, so they give the same error code
// whether or not it can be loaded.
Result aes128(bool encrypt, const QByteArray &data, const QByteArray &key, const QByteArray *iv,
    Padding padding)
{
    if (key.size() != kAesKeySize)
        return failure(ErrorCode::InvalidKeySize, "AES-128 needs a key of 16 bytes");
    if (iv && iv->size() != kAesBlockSize)
        return failure(ErrorCode::InvalidIvSize, "AES-128 CBC needs an IV of 16 bytes");
    const bool pad = padding == Padding::Pkcs7;
    // OpenSSL reports both of these only at the final step; checking first gives a precise code.
    if (!encrypt && (data.size() % kAesBlockSize != 0 || (pad && data.isEmpty())))
        return failure(ErrorCode::InvalidLength, "cipher text is not a whole number of blocks");
    // With PKCS#7 each input length is accepted: 20 bytes grow to 32, and 16 also to 32, since
    // padding is added even to whole blocks. Without it 20 bytes are refused here, as 20 % 16 is
    // 4. That is also why padded cipher text can never be empty.
    if (encrypt && !pad && data.size() % kAesBlockSize != 0)
        return failure(ErrorCode::InvalidLength, "unpadded input is not a whole number of blocks");

    const cryptomodule::Operations *library = cipherLibrary();
    if (!library)
        return failure(ErrorCode::Internal, "the cipher library could not be loaded");
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = iv ? reinterpret_cast<const unsigned char *>(iv->constData()) : nullptr;
    Result r;
    switch (library->aes128(encrypt, keyBytes, ivBytes, pad, data, &r.data)) {
    case cryptomodule::Done:
        return r;
    case cryptomodule::NoContext:
        return failure(ErrorCode::Internal, "cannot create a cipher context");
    case cryptomodule::InitFailed:
        return failure(ErrorCode::Internal, "cannot initialise the cipher");
    case cryptomodule::UpdateFailed:
        return failure(ErrorCode::Internal, "cipher update failed");
    case cryptomodule::FinalFailed:
    default:
        // Only a padded decryption checks anything about the content in its final step, so only
        // there does a failure point at the data or the key.
        if (!encrypt && pad)
            return failure(ErrorCode::BadPadding, "bad padding: corrupt data or wrong key");
        return failure(ErrorCode::Internal, "cipher final step failed");
    }
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

QByteArray md5(const QByteArray &data)
{
    return digest(QCryptographicHash::Md5, data);
}

QString md5Hex(const QByteArray &data)
{
    return hex(md5(data));
}

QString md5Hex(const QString &text)
{
    return md5Hex(text.toUtf8());
}

QByteArray sha1(const QByteArray &data)
{
    return digest(QCryptographicHash::Sha1, data);
}

QString sha1Hex(const QByteArray &data)
{
    return hex(sha1(data));
}

QString sha1Hex(const QString &text)
{
    return sha1Hex(text.toUtf8());
}

QByteArray sha256(const QByteArray &data)
{
    return digest(QCryptographicHash::Sha256, data);
}

QString sha256Hex(const QByteArray &data)
{
    return hex(sha256(data));
}

QString sha256Hex(const QString &text)
{
    return sha256Hex(text.toUtf8());
}

QByteArray hmacSha256(const QByteArray &key, const QByteArray &data)
{
    // Qt takes the message first and the key second, the reverse of this function's own order.
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

QByteArray base64Encode(const QByteArray &data, Base64Option options)
{
    QByteArray::Base64Options qtOptions = QByteArray::Base64Encoding;
    if (options & Base64Option::UrlSafe)
        qtOptions |= QByteArray::Base64UrlEncoding;
    if (options & Base64Option::OmitPadding)
        qtOptions |= QByteArray::OmitTrailingEquals;
    return data.toBase64(qtOptions);
}

Result base64Decode(const QByteArray &text, Base64Option options)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text) {
        // Without the option whitespace stays in the text, and the strict decoding below refuses
        // it.
        if ((options & Base64Option::IgnoreWhitespace) && isWhitespace(c))
            continue;
        compact.append(c);
    }
    // Qt checks the alphabet; the shape of the padding is checked here because Qt tolerates
    // a dangling single character and stray "=" in some positions.
    const qsizetype firstPad = compact.indexOf('=');
    const qsizetype payload = firstPad < 0 ? compact.size() : firstPad;
    const qsizetype pads = compact.size() - payload;
    // Four characters carry three bytes, so a remainder of 2 or 3 is a short last group, but a
    // single character has only 6 bits and cannot make a byte. "QUI=" has payload 3 and one pad, 4
    // in all, and passes; "QQ" passes without pads; "QUJD=" fails, as its size of 5 is not a
    // multiple of 4. The count of "=" makes sure that nothing else follows the first one.
    bool shapeOk = payload % 4 != 1;
    if (pads > 0) {
        shapeOk = shapeOk && pads <= 2 && compact.size() % 4 == 0 && payload % 4 != 0
            && compact.count('=') == pads;
    }
    if (!shapeOk)
        return failure(ErrorCode::InvalidBase64, "Base64 text has an impossible length or padding");

    QByteArray::Base64Options qtOptions = QByteArray::AbortOnBase64DecodingErrors;
    if (options & Base64Option::UrlSafe)
        qtOptions |= QByteArray::Base64UrlEncoding;
    auto decoded = QByteArray::fromBase64Encoding(compact, qtOptions);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return failure(
            ErrorCode::InvalidBase64, "Base64 text holds a character outside its alphabet");
    Result r;
    r.data = std::move(decoded.decoded);
    return r;
}

Result base64Decode(const QString &text, Base64Option options)
{
    for (QChar c : text) {
        // Checked before toLatin1(), which replaces the characters it cannot hold and would hide
        // what was really in the text.
        if (c.unicode() > 0x7f)
            return failure(ErrorCode::InvalidBase64, "Base64 text holds a non-ASCII character");
    }
    return base64Decode(text.toLatin1(), options);
}

Result aes128EcbEncrypt(const QByteArray &data, const QByteArray &key, Padding padding)
{
    return aes128(true, data, key, nullptr, padding);
}

Result aes128EcbDecrypt(const QByteArray &data, const QByteArray &key, Padding padding)
{
    return aes128(false, data, key, nullptr, padding);
}

Result aes128CbcEncrypt(
    const QByteArray &data, const QByteArray &key, const QByteArray &iv, Padding padding)
{
    return aes128(true, data, key, &iv, padding);
}

Result aes128CbcDecrypt(
    const QByteArray &data, const QByteArray &key, const QByteArray &iv, Padding padding)
{
    return aes128(false, data, key, &iv, padding);
}

QByteArray randomBytes(int count)
{
    if (count <= 0)
        return {};
    const cryptomodule::Operations *library = cipherLibrary();
    QByteArray out(count, Qt::Uninitialized);
    // On failure the buffer is dropped rather than returned, since it was never initialised and
    // its content would not be random. A count of 0 or less gives an empty array as well.
    if (!library || !library->randomBytes(reinterpret_cast<unsigned char *>(out.data()), count))
        return {};
    return out;
}

bool equalInConstantTime(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is compared whatever the first difference, so the time tells nothing of where
    // it lies.
    volatile unsigned char difference = 0;
    // Differing bits are gathered by OR, so they can't be cancelled by later bytes: 0x41 against
    // 0x43 leaves 0x02 for good. The volatile keeps the compiler from ending the loop early.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool verifiesServerChain(
    const QList<QByteArray> &chain, const QList<QByteArray> &anchors, const QString &host)
{
    const cryptomodule::Operations *library = cipherLibrary();
    if (!library)
        return false;
    // A name is matched in its ASCII form, as certificates hold it.
    const bool isAddress = !QHostAddress(host).isNull();
    // An address is passed on as written; a name such as "bücher.example" becomes
    // "xn--bcher-kva.example". A name that has no valid ASCII form comes out empty and fails the
    // check.
    const QByteArray name = isAddress ? host.toLatin1() : QUrl::toAce(host);
    return !name.isEmpty() && library->verifiesServerChain(chain, anchors, name, isAddress);
}

void prepareInBackground()
{
    // The start may ask twice (early for a signed-in account, and once its connections go).
    static std::atomic_bool asked{false};
    // The exchange lets exactly one caller through, even when two threads ask at once.
    if (asked.exchange(true))
        return;
    // A cipher call made meanwhile waits in cipherLibrary() only until the module is loaded, not
    // for prepare() to end.
    ConcurrentQueue::global().async([] {
        if (const cryptomodule::Operations *library = cipherLibrary())
            library->prepare();
    });
}

}  // namespace sys::Crypto
