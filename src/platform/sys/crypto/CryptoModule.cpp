#include "sys/crypto/CryptoModule.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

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

constexpr Operations kOperations{&aes128, &randomBytes, &prepare};

}  // namespace

extern "C" Q_DECL_EXPORT const Operations *orbiloCryptoOperations()
{
    return &kOperations;
}
