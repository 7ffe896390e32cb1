// Description of one request of the module request executor: URL, method, form fields, query
// fields, file parts, header fields, time-out and the retries still allowed.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <memory>

// One file part of an upload: a local file, the MIME type and the file name the server is told.
class ZQCNFileWrapper final : public sys::Object {
public:
    ZQCNFileWrapper() = default;
    explicit ZQCNFileWrapper(
        QString filePath, QString mimeType = QString(), QString fileName = QString());

    static std::shared_ptr<ZQCNFileWrapper> initWithFilePath(const QString &filePath,
        const QString &mimeType = QString(), const QString &fileName = QString());

    QString className() const override { return QStringLiteral("ZQCNFileWrapper"); }

    QString filePath() const { return _filePath; }
    void setFilePath(const QString &path) { _filePath = path; }
    QString mimeType() const { return _mimeType; }
    void setMimeType(const QString &type) { _mimeType = type; }
    QString fileName() const { return _fileName; }
    void setFileName(const QString &name) { _fileName = name; }

private:
    QString _filePath;
    QString _mimeType;
    QString _fileName;
};
using ZQCNFileWrapperPtr = std::shared_ptr<ZQCNFileWrapper>;

class ZQCNRequestParams;
using ZQCNRequestParamsPtr = std::shared_ptr<ZQCNRequestParams>;

class ZQCNRequestParams {
public:
    static constexpr qint64 kMethodGet = 0;
    static constexpr qint64 kMethodPost = 1;
    static constexpr quint64 kDefaultTimeOut = 60;
    static constexpr const char *kAcceptEncodingHeader = "Accept-Encoding";

    // No URL, POST.
    ZQCNRequestParams();
    ZQCNRequestParams(const QString &url, qint64 method);
    explicit ZQCNRequestParams(const QString &url);

    // Shared objects, as the executor's blocks keep them alive until a call ends.
    static ZQCNRequestParamsPtr init();
    static ZQCNRequestParamsPtr initWithUrl(const QString &url, qint64 method);
    static ZQCNRequestParamsPtr initWithUrl(const QString &url);

    QString url() const { return _url; }
    void setUrl(const QString &url) { _url = url; }
    // The stored method, except that a GET that has gained form fields becomes (and stays) a
    // POST.
    qint64 httpMethod();
    void setHttpMethod(qint64 method) { _httpMethod = method; }
    bool isGZIP() const { return _needGzip; }
    void setNeedGzip(bool needGzip);
    quint64 requestTimeOut() const { return _requestTimeOut; }
    void setRequestTimeOut(quint64 seconds) { _requestTimeOut = seconds; }
    quint64 maxRetryCount() const { return _maxRetryCount; }
    void setMaxRetryCount(quint64 count) { _maxRetryCount = count; }
    // A POST that moves money: the transport sends it at most once (sys::HttpRequest).
    bool atMostOnce() const { return _atMostOnce; }
    void setAtMostOnce(bool once) { _atMostOnce = once; }

    // Editable and shared: what a reader changes, the request sends. Field name to value;
    // `fileParams` holds ZQCNFileWrapper objects.
    const sys::DictionaryPtr &urlPostParams() const { return _urlPostParams; }
    const sys::DictionaryPtr &urlGetParams() const { return _urlGetParams; }
    const sys::DictionaryPtr &fileParams() const { return _fileParams; }
    const sys::DictionaryPtr &requestHeaders() const { return _requestHeaders; }

    // A nil or null value removes the field.
    void appendPostParamValue(const sys::Value &value, const QString &key);
    void appendGetParamValue(const sys::Value &value, const QString &key);
    // File wrapper values become file parts; the rest form or query fields.
    void appendPostParams(const sys::DictionaryPtr &params);
    void appendGetParams(const sys::DictionaryPtr &params);
    void appendFile(const QString &filePath, const QString &mimeType, const QString &fileName,
        const QString &key);
    void appendFile(const QString &filePath, const QString &mimeType, const QString &key);
    void appendFile(const QString &filePath, const QString &key);
    // From the form, query and file fields; header fields keep the name.
    void removeParamWithKey(const QString &key);
    void setRequestHeaderValue(const sys::Value &value, const QString &key);
    void removeRequestHeaderWithKey(const QString &key);

    // The URL followed by "?" (unless it has one) and "&name=value" per query field, names and
    // values percent-encoded; the URL alone without query fields.
    QString urlWithGetParams() const;

    // The file part under a name, or none.
    ZQCNFileWrapperPtr fileWrapper(const QString &key) const;

    // How a field value travels: its text (a number in decimal, a true flag as "1").
    static QString fieldText(const sys::Value &value);

private:
    // Files go to the file parameters whichever list the caller named.
    void appendParams(const sys::DictionaryPtr &params, const sys::DictionaryPtr &target);

    QString _url;
    qint64 _httpMethod = kMethodPost;
    bool _needGzip = false;
    quint64 _requestTimeOut = kDefaultTimeOut;
    quint64 _maxRetryCount = 0;
    bool _atMostOnce = false;
    sys::DictionaryPtr _urlPostParams = sys::Dictionary::create();
    sys::DictionaryPtr _urlGetParams = sys::Dictionary::create();
    sys::DictionaryPtr _fileParams = sys::Dictionary::create();
    sys::DictionaryPtr _requestHeaders = sys::Dictionary::create();
};
