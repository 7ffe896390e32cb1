// The cipher library's module, on OpenSSL's libcrypto: loaded with the first cipher or random
// bytes asked for (sys/Module.h), so that a start needing neither before its first frame maps
// no cipher library and resolves none of its symbols.
#pragma once

#include <QByteArray>
#include <QList>

namespace sys::cryptomodule {

// What an AES-128 pass answers.
enum Status { Done = 0, NoContext = 1, InitFailed = 2, UpdateFailed = 3, FinalFailed = 4 };

struct Operations {
    // AES-128 over `data` into `out`: CBC with the 16-byte `iv`, ECB when `iv` is null; `key`
    // holds 16 bytes; PKCS#7 padding when `pad`. The caller checks sizes first.
    int (*aes128)(bool encrypt, const unsigned char *key, const unsigned char *iv, bool pad,
        const QByteArray &data, QByteArray *out);
    // `count` strong random bytes into `out`; false when the generator fails.
    bool (*randomBytes)(unsigned char *out, int count);
    // Fetches the two ciphers and seeds the generator, as their first use would.
    void (*prepare)();
    // Whether `chain` (DER: a TLS server's own certificate first, then the others it sent)
    // leads to one of `anchors` (DER) and names `host` (an IP address when `hostIsAddress`),
    // checked as a TLS client checks its server: signatures, validity dates, the issuers' and
    // the server's key usages, name constraints, and the name.
    bool (*verifiesServerChain)(const QList<QByteArray> &chain, const QList<QByteArray> &anchors,
        const QByteArray &host, bool hostIsAddress);
};

// Answers the module's operations, the same every call. Any thread.
using Entry = const Operations *(*)();
inline constexpr const char *kEntryPointName = "orbiloCryptoOperations";

}  // namespace sys::cryptomodule
