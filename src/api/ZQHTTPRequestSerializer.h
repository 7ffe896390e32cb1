// Request serializer of the upload client: the request queue's common parameters, signed with
// a timestamp counted from 2001-01-01 and the URL's path components, under the caller's own
// parameters; multipart bodies whose file parts carry a bare file name.
#pragma once

#include "sys/Error.h"
#include "sys/HttpRequest.h"
#include "sys/Value.h"

#include <QString>

#include <functional>

// The file parts a caller appends to a multipart upload.
class ZQMultipartFormData {
public:
    // The part's file name is cut to its last path component: the device's folders stay home.
    void appendPartWithFileData(const QByteArray &data, const QString &name,
        const QString &fileName, const QString &mimeType);
    // False (and `error` set) when the file cannot be read; nothing is appended then.
    bool appendPartWithFileURL(const QString &filePath, const QString &name,
        const QString &fileName, const QString &mimeType, sys::Error *error = nullptr);

    const QList<sys::HttpFilePart> &parts() const { return _parts; }

private:
    QList<sys::HttpFilePart> _parts;
};

class ZQHTTPRequestSerializer {
public:
    // Seconds from 1970-01-01 to 2001-01-01, the epoch of the upload timestamp.
    static constexpr qint64 kReferenceDateOffset = 978307200;
    // Written in the signature in place of an absent token.
    static inline const QString kNoTokenText = QStringLiteral("(null)");

    using BodyBlock = std::function<void(ZQMultipartFormData &formData)>;

    virtual ~ZQHTTPRequestSerializer();

    // timestamp, signature, version, api, platform, os, uuid, channel and, when the current
    // account has a token, auth_token; for the absolute URL text of the request.
    sys::DictionaryPtr commonParams(const QString &url) const;
    // MD5 (lower-case hex) of the token ("(null)" when null), the URL's path components joined
    // with no separator, the timestamp and the key.
    static QString generateSignature(const QString &url, const QString &authToken,
        const QString &timestamp, const QString &appkey);
    // The whole seconds since 2001-01-01 now, the fraction cut towards zero.
    static QString timestampNow();

    // The common parameters overlaid by the caller's: in the query of a GET, HEAD or DELETE,
    // else as a form body.
    sys::HttpRequest requestBySerializingRequest(
        const sys::HttpRequest &request, const sys::DictionaryPtr &parameters) const;
    // The common parameters overlaid by the caller's become the text parts (ascending keys);
    // the block then appends the file parts. An invalid URL sets `error`.
    sys::HttpRequest multipartFormRequestWithMethod(sys::HttpMethod method,
        const QString &urlString, const sys::DictionaryPtr &parameters, const BodyBlock &block,
        sys::Error *error) const;

    // The caller's entries replace common ones of the same key.
    sys::DictionaryPtr mergedParameters(
        const QString &url, const sys::DictionaryPtr &parameters) const;
};
