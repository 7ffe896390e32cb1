// AES-128 of the statistics batches: ECB with PKCS#7 padding and a key text cut or padded
// with zero bytes to 16 bytes.
//
// ECB (equal blocks give equal cipher blocks, no IV) is weak; it is kept only because the
// statistics service decodes this exact format. Use sys::Crypto's CBC for anything new.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace NSDataAES128 {

// The key's UTF-8 bytes, at most 16, in a 16-byte block filled with zero bytes.
QByteArray keyBytes(const QString &key);

// Input length rounded up to the next multiple of 16 (a whole extra block when it already
// is one); nullopt on failure.
std::optional<QByteArray> AES128EncryptWithKey(const QByteArray &data, const QString &key);
std::optional<QByteArray> AES128DecryptWithKey(const QByteArray &data, const QString &key);

}  // namespace NSDataAES128
