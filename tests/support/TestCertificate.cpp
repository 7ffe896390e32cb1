/*
 * Builds throwaway X.509 certificates with OpenSSL and hands them over as Qt objects. The public
 * functions share one builder, which makes a fresh EC key, fills in the certificate, signs it and
 * passes both on as PEM text, a form OpenSSL and Qt both read. An issuer takes the same way back
 * from Qt to OpenSSL. A failed key, issuer or signing step gives an empty result, which isNull()
 * reports.
 */
#include "support/TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace testsupport {

namespace {

// The memory belongs to the BIO, so the bytes are copied out and outlive it.
QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

}  // namespace

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void addExtension(X509 *cert, X509 *issuer, int nid, const QByteArray &value)
{
    X509V3_CTX ctx;
    // No configuration database is attached, so `value` must be complete in itself, as in
    // "critical,CA:TRUE".
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.constData())) {
        // X509_add_ext stores a copy, so the extension made here is still ours to free.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// `commonName` as subject, signed by the issuer's key (its own when none): an authority, or a
// server certificate with `commonName` as its only subject alternative name.
TestCertificate makeCertificate(
    const QString &commonName, bool authority, const TestCertificate *issuer, long serial)
{
    TestCertificate result;
    Key key(EVP_EC_gen("prime256v1"), &EVP_PKEY_free);
    Cert cert(X509_new(), &X509_free);
    if (!key || !cert)
        return result;
    Key issuerKey(nullptr, &EVP_PKEY_free);
    Cert issuerCert(nullptr, &X509_free);
    if (issuer) {
        // BIO_new_mem_buf only points at these arrays, so they must outlive the BIOs that read
        // them.
        const QByteArray keyPem = issuer->key.toPem();
        const QByteArray certPem = issuer->certificate.toPem();
        std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(
            BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())), &BIO_free);
        std::unique_ptr<BIO, decltype(&BIO_free)> certBio(
            BIO_new_mem_buf(certPem.constData(), int(certPem.size())), &BIO_free);
        issuerKey.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
        issuerCert.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
        if (!issuerKey || !issuerCert)
            return result;
    }
    // Versions count from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starts a minute in the past, so a peer whose clock is slightly behind accepts it too.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    const QByteArray cn = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
        reinterpret_cast<const unsigned char *>(cn.constData()), -1, -1, 0);
    // A self-signed certificate names itself as issuer, so its subject must be filled in before
    // this.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuerCert.get()) : name);
    X509 *signer = issuer ? issuerCert.get() : cert.get();
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        const bool isAddress = !commonName.isEmpty() && commonName[0].isDigit();
        addExtension(cert.get(), signer, NID_subject_alt_name, (isAddress ? "IP:" : "DNS:") + cn);
        if (issuer)
            addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last, since the signature covers the fields and extensions set above.
    if (!X509_sign(cert.get(), issuer ? issuerKey.get() : key.get(), EVP_sha256()))
        return result;

    std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), &BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_X509(certBio.get(), cert.get());
    PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    result.certificate = QSslCertificate(bioBytes(certBio.get()), QSsl::Pem);
    result.key = QSslKey(bioBytes(keyBio.get()), QSsl::Ec, QSsl::Pem);
    return result;
}

}  // namespace

TestCertificate makeSelfSignedCertificate(const QString &commonName)
{
    return makeCertificate(commonName, false, nullptr, 1);
}

TestCertificate makeAuthority(const QString &commonName)
{
    return makeCertificate(commonName, true, nullptr, 1);
}

TestCertificate makeServerCertificate(const TestCertificate &authority, const QString &commonName)
{
    // Incremented before use, so the first issued certificate gets 2 and does not share the 1 that
    // makeAuthority() gives.
    static long serial = 1;
    return makeCertificate(commonName, false, &authority, ++serial);
}

}  // namespace testsupport
