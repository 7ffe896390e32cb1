/*
 * Turns a text key into a fixed-size AES key block and runs one-shot ECB encryption or decryption
 * with it, reporting failure as nullopt.
 */
#include "common/NSDataAES128.h"

#include "sys/Crypto.h"

namespace NSDataAES128 {

QByteArray keyBytes(const QString &key)
{
    QByteArray bytes = key.toUtf8().left(sys::Crypto::kAesKeySize);
    // The key "abc" is 3 bytes and gets 13 zero bytes; a 16-byte key gets none.
    bytes.append(QByteArray(sys::Crypto::kAesKeySize - bytes.size(), '\0'));
    return bytes;
}

std::optional<QByteArray> AES128EncryptWithKey(const QByteArray &data, const QString &key)
{
    const sys::Crypto::Result r = sys::Crypto::aes128EcbEncrypt(data, keyBytes(key));
    if (!r.ok())
        return std::nullopt;
    return r.data;
}

std::optional<QByteArray> AES128DecryptWithKey(const QByteArray &data, const QString &key)
{
    const sys::Crypto::Result r = sys::Crypto::aes128EcbDecrypt(data, keyBytes(key));
    if (!r.ok())
        return std::nullopt;
    return r.data;
}

}  // namespace NSDataAES128
