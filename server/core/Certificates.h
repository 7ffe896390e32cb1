// The server's local certificate authority and its TLS certificate for 127.0.0.1 and localhost,
// made with OpenSSL at first start and kept in the data folder.
#pragma once

#include <QString>

class QSslCertificate;
class QSslKey;

namespace platformserver {

struct TlsFiles {
    QString caCertificate;  // PEM; the app trusts it through the "trustedCAFile" setting
    QString serverCertificate;  // PEM, signed by the CA
    QString serverKey;  // PEM, readable by the owner only
};

// Makes the CA and the server certificate under `folder` unless all three files exist there.
// False with a message in `error` when OpenSSL or the file system refuses.
bool ensureCertificates(const QString &folder, TlsFiles *files, QString *error);
// The server certificate and its key as the TLS servers present them; false when either file
// cannot be read.
bool loadServerIdentity(const TlsFiles &files, QSslCertificate *certificate, QSslKey *key);

}  // namespace platformserver
