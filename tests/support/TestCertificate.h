// A throwaway self-signed certificate for TLS test servers, made with OpenSSL at run time so no
// key material lives in the repository.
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

}  // namespace testsupport
