/*
 * Creates a small certificate authority and a server certificate signed by it, stores them as PEM
 * files, and reads the server's half back as Qt objects. ensureCertificates drives the making: two
 * fresh keys, a self-signed CA, then a server certificate that needs the finished CA as its
 * issuer, and last the three files. loadServerIdentity works from the paths that
 * ensureCertificates filled into TlsFiles, so that call comes first. OpenSSL objects are held by
 * KeyPtr and CertPtr, which free them on each return path, and a null pointer from a helper means
 * that OpenSSL failed.
 */
#include "server/core/Certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platformserver {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// Counted in days and used for the CA and the server certificate alike; 825 * 24 * 3600 is
// 71,280,000 seconds, which fits even a 32-bit long.
constexpr long kValidDays = 825;

KeyPtr makeKey()
{
    return KeyPtr(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

// Parses `value` in OpenSSL's configuration syntax and appends the result to `cert`. The context
// names the issuer and the subject because "hash" is computed from the subject's public key and
// "keyid" is copied from the issuer, so both must be filled in before the call.
bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext stores a copy, so the parsed extension still belongs to this function and is
    // freed whether or not the append worked.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A null `issuer` makes a self-signed CA; otherwise the result is a server certificate signed with
// `issuerKey`, which must be the key belonging to `issuer`. Returns null when the allocation, an
// extension or the signature fails.
CertPtr makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey)
{
    CertPtr cert(X509_new(), &X509_free);
    if (!cert)
        return cert;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial within 16 bytes when encoded: an ASN.1 integer is
    // signed, so a first byte such as 0x9c would need an extra zero byte before it, while 0x1c
    // does not.
    serial[0] &= 0x7f;
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    // Starts an hour in the past so that a clock running slightly behind does not see the
    // certificate as not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidDays * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
        reinterpret_cast<const unsigned char *>("Orbilo local platform"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509 *signer = issuer ? issuer : cert.get();
    // Must follow the subject entries: for the CA the signer is the certificate itself, and its
    // issuer name is a copy of the subject just built.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));

    bool ok = true;
    if (!issuer) {
        // The CA may only vouch for the loopback names, so trusting it cannot make the app
        // accept a certificate for any other host.
        ok = addExtension(
                 cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0")
            && addExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign")
            && addExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash")
            && addExtension(cert.get(), cert.get(), NID_name_constraints,
                "critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255");
    } else {
        // The last extension copies the signer's subject key identifier, which the CA branch adds,
        // so dropping it there would make this branch fail.
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature")
            && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth")
            && addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1")
            && addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers all the fields and extensions above;
    // X509_sign returns the signature's length, or zero on failure.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        return CertPtr(nullptr, &X509_free);
    return cert;
}

// `isKey` decides how `object` is cast, so the two must agree: an EVP_PKEY for true, an X509 for
// false. The PEM is built in memory first, so an encoding failure leaves an existing file
// untouched.
bool writePem(const QString &path, bool isKey, void *object, QString *error)
{
    BIO *bio = BIO_new(BIO_s_mem());
    const int ok = isKey ? PEM_write_bio_PrivateKey(
                       bio, static_cast<EVP_PKEY *>(object), nullptr, nullptr, 0, nullptr, nullptr)
                         : PEM_write_bio_X509(bio, static_cast<X509 *>(object));
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // QByteArray takes its own copy here, as the buffer belongs to the BIO and goes away with it.
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    if (!ok) {
        *error = QStringLiteral("could not encode %1").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("could not write %1: %2").arg(path, file.errorString());
        return false;
    }
    // Permissions are narrowed while the file is still empty, before the key's bytes are written.
    if (isKey)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(pem) == pem.size();
}

}  // namespace

bool ensureCertificates(const QString &folder, TlsFiles *files, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // The paths are filled in before any check, so the caller has them when the files already
    // exist as well as when they are made now.
    files->caCertificate = folder + QStringLiteral("/ca.pem");
    files->serverCertificate = folder + QStringLiteral("/server.pem");
    files->serverKey = folder + QStringLiteral("/server-key.pem");
    // One missing file causes all three to be made again. A lone server certificate could not be
    // replaced, because the CA's key is not on disk to sign it.
    if (QFileInfo::exists(files->caCertificate) && QFileInfo::exists(files->serverCertificate)
        && QFileInfo::exists(files->serverKey))
        return true;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("could not create %1").arg(folder);
        return false;
    }
    KeyPtr caKey = makeKey();
    KeyPtr serverKey = makeKey();
    if (!caKey || !serverKey) {
        *error = QStringLiteral("OpenSSL could not make a key");
        return false;
    }
    CertPtr ca = makeCertificate(caKey.get(), "Orbilo local platform CA", nullptr, nullptr);
    if (!ca) {
        *error = QStringLiteral("OpenSSL could not make the CA certificate");
        return false;
    }
    CertPtr server = makeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get());
    if (!server) {
        *error = QStringLiteral("OpenSSL could not make the server certificate");
        return false;
    }
    // The CA's key signs once and is not kept: nothing else can ever be issued under it.
    return writePem(files->serverKey, true, serverKey.get(), error)
        && writePem(files->serverCertificate, false, server.get(), error)
        && writePem(files->caCertificate, false, ca.get(), error);
}

bool loadServerIdentity(const TlsFiles &files, QSslCertificate *certificate, QSslKey *key)
{
    QFile certificateFile(files.serverCertificate);
    QFile keyFile(files.serverKey);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(certificateFile.readAll(), QSsl::Pem);
    // Kept in a variable because readAll leaves the file at its end and the same bytes may be
    // parsed twice.
    const QByteArray keyPem = keyFile.readAll();
    *key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    // makeKey produces EC keys, so the first attempt fits the files made here; the second lets an
    // RSA key in the same place load too.
    if (key->isNull())
        *key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}

}  // namespace platformserver
