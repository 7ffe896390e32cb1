// Digests, Base64, AES-128 and random bytes over OpenSSL, with failures as error values.
#pragma once

#include "sys/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sys::Crypto {

inline const QString kErrorDomain = QStringLiteral("sys.crypto");

// Codes of errors in kErrorDomain.
enum ErrorCode : qint64 {
    InvalidKeySize = 1,  // AES-128 takes exactly 16 key bytes
    InvalidIvSize = 2,  // CBC takes exactly 16 IV bytes
    InvalidLength = 3,  // cipher text not a whole number of blocks
    BadPadding = 4,  // PKCS#7 padding wrong: bad data or the wrong key
    InvalidBase64 = 5,
    Internal = 6,  // OpenSSL refused for a reason of its own
};

// Outcome of an operation that can fail: the bytes, or an error in kErrorDomain.
struct Result {
    QByteArray data;
    Error error;

    bool ok() const { return error.isNull(); }
};

// Raw digests and their lower-case hexadecimal text. A string is digested as its UTF-8 bytes.
QByteArray md5(const QByteArray &data);
QString md5Hex(const QByteArray &data);
QString md5Hex(const QString &text);
QByteArray sha1(const QByteArray &data);
QString sha1Hex(const QByteArray &data);
QString sha1Hex(const QString &text);
QByteArray sha256(const QByteArray &data);
QString sha256Hex(const QByteArray &data);
QString sha256Hex(const QString &text);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &data);

enum class Base64Option : unsigned {
    Standard = 0,
    UrlSafe = 1,  // "-" and "_" instead of "+" and "/"
    OmitPadding = 2,  // encoding only: no trailing "="
    IgnoreWhitespace = 4,  // decoding only: line breaks, spaces and tabs are skipped
};
constexpr Base64Option operator|(Base64Option a, Base64Option b)
{
    return Base64Option(unsigned(a) | unsigned(b));
}
constexpr bool operator&(Base64Option a, Base64Option b)
{
    return (unsigned(a) & unsigned(b)) != 0;
}

// One line, no breaks.
QByteArray base64Encode(const QByteArray &data, Base64Option options = Base64Option::Standard);
// Strict: a character outside the alphabet, misplaced "=" or an impossible length is an
// error. Missing padding is accepted.
Result base64Decode(const QByteArray &text, Base64Option options = Base64Option::Standard);
Result base64Decode(const QString &text, Base64Option options = Base64Option::Standard);

enum class Padding { Pkcs7, None };

inline constexpr int kAesKeySize = 16;
inline constexpr int kAesBlockSize = 16;

// AES-128 in ECB and CBC mode. With PKCS#7 the output of encryption is always a whole block
// longer than the input rounded down; with Padding::None the input must be whole blocks.
Result aes128EcbEncrypt(const QByteArray &data, const QByteArray &key, Padding = Padding::Pkcs7);
Result aes128EcbDecrypt(const QByteArray &data, const QByteArray &key, Padding = Padding::Pkcs7);
Result aes128CbcEncrypt(
    const QByteArray &data, const QByteArray &key, const QByteArray &iv, Padding = Padding::Pkcs7);
Result aes128CbcDecrypt(
    const QByteArray &data, const QByteArray &key, const QByteArray &iv, Padding = Padding::Pkcs7);

// Cryptographically strong random bytes; empty only when the system's generator fails.
QByteArray randomBytes(int count);

// Whether `a` and `b` hold the same bytes, in a time that depends only on their size: for
// comparing a message authentication code with the one expected.
bool equalInConstantTime(QByteArrayView a, QByteArrayView b);

// Whether a TLS server's certificate chain (DER, its own certificate first, then the others it
// sent) leads to one of `anchors` (DER) and is that of `host` (a name or an IP address), checked
// as OpenSSL checks a server for a client. False when the cipher library cannot be loaded.
bool verifiesServerChain(
    const QList<QByteArray> &chain, const QList<QByteArray> &anchors, const QString &host);

// Loads the cipher library's algorithms and seeds its random generator on a worker thread: the
// first cipher or connection otherwise does so on its caller's thread (the keychain's first read
// during the start, the first request's TLS set-up). Only the first call does anything.
void prepareInBackground();

}  // namespace sys::Crypto
