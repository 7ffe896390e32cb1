#include "sys/crypto/CryptoModule.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

using namespace sys::cryptomodule;

// Fetched once: a cipher named by its legacy getter is fetched from the providers again at every
// initialisation.
const EVP_CIPHER *aes128Ecb()
{
    static const EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return cipher ? cipher : EVP_aes_128_ecb();
}

const EVP_CIPHER *aes128Cbc()
{
    static const EVP_CIPHER *cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return cipher ? cipher : EVP_aes_128_cbc();
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Each call makes its own context, so it may run on any thread.
int aes128(bool encrypt, const unsigned char *key, const unsigned char *iv, bool pad,
    const QByteArray &data, QByteArray *out)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return NoContext;
    const EVP_CIPHER *cipher = iv ? aes128Cbc() : aes128Ecb();
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return InitFailed;
    EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
    // A padded pass writes at most one block more than it reads.
    out->resize(data.size() + EVP_MAX_BLOCK_LENGTH);
    auto *outBytes = reinterpret_cast<unsigned char *>(out->data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
            reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))
        != 1)
        return UpdateFailed;
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1)
        return FinalFailed;
    out->truncate(written + last);
    return Done;
}

bool randomBytes(unsigned char *out, int count)
{
    return RAND_bytes(out, count) == 1;
}

void prepare()
{
    aes128Ecb();
    aes128Cbc();
    // The random generator too: the TLS back end seeds it when it first starts.
    RAND_status();
}

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct X509StackFree {
    void operator()(STACK_OF(X509) * certificates) const
    {
        sk_X509_pop_free(certificates, X509_free);
    }
};
struct X509StoreFree {
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct X509StoreCtxFree {
    void operator()(X509_STORE_CTX *ctx) const { X509_STORE_CTX_free(ctx); }
};

// One whole DER certificate; null for anything else (trailing bytes included).
X509 *fromDer(const QByteArray &der)
{
    const auto *start = reinterpret_cast<const unsigned char *>(der.constData());
    const unsigned char *at = start;
    X509 *certificate = d2i_X509(nullptr, &at, long(der.size()));
    if (certificate && at != start + der.size()) {
        X509_free(certificate);
        return nullptr;
    }
    return certificate;
}

bool verifyServerChain(const QList<QByteArray> &chain, const QList<QByteArray> &anchors,
    const QByteArray &host, bool hostIsAddress)
{
    if (chain.isEmpty() || anchors.isEmpty() || host.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, X509StoreFree> store(X509_STORE_new());
    std::unique_ptr<X509, X509Free> leaf(fromDer(chain.first()));
    std::unique_ptr<STACK_OF(X509), X509StackFree> untrusted(sk_X509_new_null());
    std::unique_ptr<X509_STORE_CTX, X509StoreCtxFree> ctx(X509_STORE_CTX_new());
    if (!store || !leaf || !untrusted || !ctx)
        return false;
    for (const QByteArray &der : anchors) {
        // The store takes its own reference.
        std::unique_ptr<X509, X509Free> anchor(fromDer(der));
        if (anchor)
            X509_STORE_add_cert(store.get(), anchor.get());
    }
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509 *certificate = fromDer(chain.at(i));
        if (!certificate || !sk_X509_push(untrusted.get(), certificate)) {
            X509_free(certificate);
            return false;
        }
    }
    bool verified = X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), untrusted.get()) == 1
        // The purpose and trust of a TLS server's certificate, as a client checks it.
        && X509_STORE_CTX_set_default(ctx.get(), "ssl_server") == 1;
    X509_VERIFY_PARAM *param = verified ? X509_STORE_CTX_get0_param(ctx.get()) : nullptr;
    if (param) {
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        verified = (hostIsAddress ? X509_VERIFY_PARAM_set1_ip_asc(param, host.constData())
                                  : X509_VERIFY_PARAM_set1_host(param, host.constData(), 0))
                == 1
            && X509_verify_cert(ctx.get()) == 1;
    }
    // The thread's OpenSSL errors stay as they were for the TLS code that runs on it next.
    ERR_clear_error();
    return verified;
}

constexpr Operations kOperations{&aes128, &randomBytes, &prepare, &verifyServerChain};

}  // namespace

extern "C" Q_DECL_EXPORT const Operations *orbiloCryptoOperations()
{
    return &kOperations;
}
