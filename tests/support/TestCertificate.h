// Throwaway certificates for TLS test servers (self-signed, or an authority and what it
// issued), made with OpenSSL at run time so no key material lives in the repository.
#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace testsupport {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    bool isNull() const { return certificate.isNull() || key.isNull(); }
};

// Self-signed for `commonName` (also its only subject alternative name), valid for a day.
TestCertificate makeSelfSignedCertificate(const QString &commonName = QStringLiteral("127.0.0.1"));
// A throwaway certificate authority, valid for a day.
TestCertificate makeAuthority(const QString &commonName);
// A server certificate for `commonName` (its only subject alternative name) issued by the
// authority, valid for a day.
TestCertificate makeServerCertificate(
    const TestCertificate &authority, const QString &commonName = QStringLiteral("127.0.0.1"));

}  // namespace testsupport
