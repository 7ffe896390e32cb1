// Error domains and codes of the URL-loading layer (HTTP and WebSocket clients); the codes are
// the ones the app's error texts switch on.
#pragma once

#include "sys/Error.h"

namespace sys::UrlError {

inline const QString kDomain = QStringLiteral("NSURLErrorDomain");
// A reply whose status is 400 or above; the code is the HTTP status.
inline const QString kHttpStatusDomain = QStringLiteral("HTTPStatusErrorDomain");

enum Code : qint64 {
    kUnknown = -1,
    kCancelled = -999,
    kBadUrl = -1000,
    kTimedOut = -1001,
    kUnsupportedUrl = -1002,
    kCannotFindHost = -1003,
    kCannotConnectToHost = -1004,
    kNetworkConnectionLost = -1005,
    kHttpTooManyRedirects = -1007,
    // A redirect the client's policy refuses (to plain http on another origin, or from https
    // down to http).
    kRedirectRefused = -1022,
    kNotConnectedToInternet = -1009,
    kBadServerResponse = -1011,
    kCannotDecodeContentData = -1016,
    kFileDoesNotExist = -1100,
    kNoPermissionsToReadFile = -1102,
    // A reply body beyond the request's maximum size.
    kDataLengthExceedsMaximum = -1103,
    kSecureConnectionFailed = -1200,
    kServerCertificateUntrusted = -1202,
    kCannotCreateFile = -3000,
    kCannotWriteToFile = -3003,
};

inline Error make(qint64 code, const QString &message)
{
    return Error(kDomain, code, message);
}

}  // namespace sys::UrlError
