/*
 * Collects a request in four dictionaries, for form, query, file and header fields, and derives
 * the method and the URL from them. Single values pass through one helper that ignores empty names
 * and treats a missing value as a removal; bulk lists are first split into files and plain fields.
 * Readers share the dictionaries and may edit them, so method and URL are worked out on each call,
 * not stored ahead.
 */
#include "common/ZQCNRequestParams.h"

#include "sys/HttpRequest.h"

namespace {

void setField(const sys::DictionaryPtr &fields, const sys::Value &value, const QString &key)
{
    if (key.isEmpty())
        return;
    if (value.isNothing())
        fields->remove(key);
    else
        fields->set(key, value);
}

}  // namespace

ZQCNFileWrapper::ZQCNFileWrapper(QString filePath, QString mimeType, QString fileName)
    : _filePath(std::move(filePath)), _mimeType(std::move(mimeType)), _fileName(std::move(fileName))
{ }

std::shared_ptr<ZQCNFileWrapper> ZQCNFileWrapper::initWithFilePath(
    const QString &filePath, const QString &mimeType, const QString &fileName)
{
    return std::make_shared<ZQCNFileWrapper>(filePath, mimeType, fileName);
}

ZQCNRequestParams::ZQCNRequestParams() : ZQCNRequestParams(QString(), kMethodPost) { }

ZQCNRequestParams::ZQCNRequestParams(const QString &url) : ZQCNRequestParams(url, kMethodPost) { }

ZQCNRequestParams::ZQCNRequestParams(const QString &url, qint64 method)
    : _url(url), _httpMethod(method)
{
    // The flag starts false and the header list empty; going through the setter turns both on, so
    // a new request asks for gzip from the start.
    setNeedGzip(true);
}

ZQCNRequestParamsPtr ZQCNRequestParams::init()
{
    return std::make_shared<ZQCNRequestParams>();
}

ZQCNRequestParamsPtr ZQCNRequestParams::initWithUrl(const QString &url, qint64 method)
{
    return std::make_shared<ZQCNRequestParams>(url, method);
}

ZQCNRequestParamsPtr ZQCNRequestParams::initWithUrl(const QString &url)
{
    return std::make_shared<ZQCNRequestParams>(url);
}

qint64 ZQCNRequestParams::httpMethod()
{
    // Decided when read, since fields may still be added after the method was set. Only form
    // fields count; file parts alone leave a GET as it is. Example: a stored 0 with one form field
    // becomes 1, and removing that field later still gives 1.
    if (_httpMethod == kMethodGet && !_urlPostParams->isEmpty())
        _httpMethod = kMethodPost;
    return _httpMethod;
}

void ZQCNRequestParams::setNeedGzip(bool needGzip)
{
    // Flag and header must change together: isGZIP reads the flag, while the header is what sits
    // among the request's fields.
    _needGzip = needGzip;
    const QString header = QString::fromLatin1(kAcceptEncodingHeader);
    if (needGzip)
        _requestHeaders->set(header, QStringLiteral("gzip"));
    else
        _requestHeaders->remove(header);
}

void ZQCNRequestParams::appendPostParamValue(const sys::Value &value, const QString &key)
{
    setField(_urlPostParams, value, key);
}

void ZQCNRequestParams::appendGetParamValue(const sys::Value &value, const QString &key)
{
    setField(_urlGetParams, value, key);
}

void ZQCNRequestParams::appendParams(
    const sys::DictionaryPtr &params, const sys::DictionaryPtr &target)
{
    if (!params)
        return;
    for (const auto &[key, value] : params->items()) {
        // Example: a map with a text under name and a wrapper under photo, given to the query
        // list, adds only name there; photo lands in the file parts, replacing an earlier file of
        // that name.
        if (value.objectAs<ZQCNFileWrapper>())
            _fileParams->set(key, value);
        else
            setField(target, value, key);
    }
}

void ZQCNRequestParams::appendPostParams(const sys::DictionaryPtr &params)
{
    appendParams(params, _urlPostParams);
}

void ZQCNRequestParams::appendGetParams(const sys::DictionaryPtr &params)
{
    appendParams(params, _urlGetParams);
}

void ZQCNRequestParams::appendFile(
    const QString &filePath, const QString &mimeType, const QString &fileName, const QString &key)
{
    if (key.isEmpty())
        return;
    _fileParams->set(key,
        sys::Value(
            sys::ObjectPtr(ZQCNFileWrapper::initWithFilePath(filePath, mimeType, fileName))));
}

void ZQCNRequestParams::appendFile(
    const QString &filePath, const QString &mimeType, const QString &key)
{
    appendFile(filePath, mimeType, QString(), key);
}

void ZQCNRequestParams::appendFile(const QString &filePath, const QString &key)
{
    appendFile(filePath, QString(), QString(), key);
}

void ZQCNRequestParams::removeParamWithKey(const QString &key)
{
    _urlGetParams->remove(key);
    _urlPostParams->remove(key);
    _fileParams->remove(key);
}

void ZQCNRequestParams::setRequestHeaderValue(const sys::Value &value, const QString &key)
{
    setField(_requestHeaders, value, key);
}

void ZQCNRequestParams::removeRequestHeaderWithKey(const QString &key)
{
    _requestHeaders->remove(key);
}

QString ZQCNRequestParams::urlWithGetParams() const
{
    if (_urlGetParams->isEmpty())
        return _url;
    QString url = _url;
    if (!url.contains(u'?'))
        url += u'?';
    // The "?&name=value" layout stays as peers expect it; only the texts are escaped, so a
    // value can never add a field or change the path.
    for (const auto &[key, value] : _urlGetParams->items()) {
        // Each pair brings its own ampersand: "/list" with a=1 gives "/list?&a=1", and "/list?x=2"
        // gives "/list?x=2&a=1".
        url += u'&' + QString::fromLatin1(sys::percentEncode(key)) + u'='
            + QString::fromLatin1(sys::percentEncode(fieldText(value)));
    }
    return url;
}

ZQCNFileWrapperPtr ZQCNRequestParams::fileWrapper(const QString &key) const
{
    return _fileParams->value(key).objectAs<ZQCNFileWrapper>();
}

QString ZQCNRequestParams::fieldText(const sys::Value &value)
{
    return value.toString(value.description());
}
