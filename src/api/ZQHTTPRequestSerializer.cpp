/*
 * Adds the signed common parameters to a request and writes the result as a query, a form body or
 * a multipart body. Both request builders go through mergedParameters, which has commonParams sign
 * the URL with the current account's token and key and then lays the caller's entries on top.
 * fieldsOf flattens the merged dictionary into form fields. ZQMultipartFormData only collects file
 * parts, which the multipart builder combines with those fields.
 */
#include "api/ZQHTTPRequestSerializer.h"

#include "api/APIAccount.h"
#include "api/APIParameters.h"
#include "common/NSStringMD5Addition.h"
#include "sys/Clock.h"
#include "sys/UrlError.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {

QString serializerFormText(const sys::Value &value)
{
    // Booleans are tested first so that a flag goes out as "1" or "0", whatever text the general
    // conversions below would give it.
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isString() || value.isNumber())
        return value.toString(QStringLiteral(""));
    return value.description();
}

sys::HttpFields fieldsOf(const sys::DictionaryPtr &parameters)
{
    sys::HttpFields fields;
    APIParameters::appendFormFields(QString(), sys::Value(parameters), &fields,
        [](const sys::Value &value) -> std::optional<QString> {
            // No text at all is returned for an absent value, which keeps it distinct from an
            // empty string.
            if (value.isNothing())
                return std::nullopt;
            return serializerFormText(value);
        });
    return fields;
}

QString bareFileName(const QString &fileName)
{
    QString name = fileName;
    // Backslashes are turned first because QFileInfo may split only at "/": "C:\pics\a.png"
    // becomes "C:/pics/a.png" and then "a.png".
    name.replace(u'\\', u'/');
    return QFileInfo(name).fileName();
}

}  // namespace

void ZQMultipartFormData::appendPartWithFileData(
    const QByteArray &data, const QString &name, const QString &fileName, const QString &mimeType)
{
    sys::HttpFilePart part;
    part.name = name;
    part.fileName = bareFileName(fileName);
    part.mimeType = mimeType;
    part.data = data;
    _parts.append(part);
}

bool ZQMultipartFormData::appendPartWithFileURL(const QString &filePath, const QString &name,
    const QString &fileName, const QString &mimeType, sys::Error *error)
{
    QString path = filePath;
    const QUrl asUrl(filePath);
    if (asUrl.isLocalFile())
        path = asUrl.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable()) {
        if (error) {
            *error = sys::UrlError::make(sys::UrlError::kFileDoesNotExist,
                QStringLiteral("The file to upload cannot be read."));
        }
        return false;
    }
    sys::HttpFilePart part;
    part.name = name;
    part.fileName = bareFileName(fileName.isEmpty() ? info.fileName() : fileName);
    part.mimeType = mimeType;
    // Only the path is kept and no bytes are read here, so the file has to stay in place until the
    // body is produced from it.
    part.filePath = path;
    _parts.append(part);
    return true;
}

ZQHTTPRequestSerializer::~ZQHTTPRequestSerializer() = default;

QString ZQHTTPRequestSerializer::timestampNow()
{
    // With the clock at 978307260.9 the difference is 60.9 and the text is "60".
    const double sinceReference = sys::Clock::now() - double(kReferenceDateOffset);
    return QString::number(qint64(std::trunc(sinceReference)));
}

QString ZQHTTPRequestSerializer::generateSignature(
    const QString &url, const QString &authToken, const QString &timestamp, const QString &appkey)
{
    // The path components as the platform splits them, "/" being a component of its own,
    // joined; then one leading "/" goes. The query plays no part.
    const QString encodedPath = QUrl(url).path(QUrl::FullyEncoded);
    QString pathText;
    if (encodedPath.startsWith(u'/'))
        pathText += u'/';
    // Splitting comes before decoding, so an escaped "/" stays inside its component.
    // "/storage/upload" gives "/storageupload" here and "storageupload" once the leading "/" is
    // removed; a trailing or doubled "/" changes nothing.
    for (const QString &component : encodedPath.split(u'/', Qt::SkipEmptyParts))
        pathText += QUrl::fromPercentEncoding(component.toUtf8());
    if (pathText.startsWith(u'/'))
        pathText.remove(0, 1);
    // Only a null token is replaced; an empty one adds nothing to the signed text.
    const QString token = authToken.isNull() ? kNoTokenText : authToken;
    return NSStringMD5Addition::stringFromMD5(token + pathText + timestamp + appkey);
}

sys::DictionaryPtr ZQHTTPRequestSerializer::commonParams(const QString &url) const
{
    const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount();
    const APICommonValues common = APIAccountSource::commonValues();
    const QString token = account ? account->authToken() : QString();
    // The time is read once and used for both the parameter and the signature; two readings could
    // fall in different seconds and no longer match.
    const QString timestamp = timestampNow();
    return common.signedParameters(timestamp,
        generateSignature(url, token, timestamp, account ? account->appKey() : QString()), token);
}

sys::DictionaryPtr ZQHTTPRequestSerializer::mergedParameters(
    const QString &url, const sys::DictionaryPtr &parameters) const
{
    sys::DictionaryPtr merged = commonParams(url);
    if (parameters)
        merged->addEntries(*parameters);
    return merged;
}

sys::HttpRequest ZQHTTPRequestSerializer::requestBySerializingRequest(
    const sys::HttpRequest &request, const sys::DictionaryPtr &parameters) const
{
    sys::HttpRequest serialized = request;
    const sys::HttpFields fields = fieldsOf(mergedParameters(request.url.toString(), parameters));
    const bool inQuery = request.method == sys::HttpMethod::Get
        || request.method == sys::HttpMethod::Head || request.method == sys::HttpMethod::Delete;
    // The fields are added to the query the request already has, while a form body is set as a
    // whole.
    if (inQuery)
        serialized.query += fields;
    else
        serialized.setFormBody(fields);
    return serialized;
}

sys::HttpRequest ZQHTTPRequestSerializer::multipartFormRequestWithMethod(sys::HttpMethod method,
    const QString &urlString, const sys::DictionaryPtr &parameters, const BodyBlock &block,
    sys::Error *error) const
{
    const QUrl url(urlString);
    // A bare path such as "/fupload.do" parses as a valid URL, so the host is checked as well.
    if (!url.isValid() || url.host().isEmpty()) {
        if (error)
            *error = sys::UrlError::make(sys::UrlError::kBadUrl, QStringLiteral("Bad URL"));
        return {};
    }
    sys::HttpRequest request(method, url);
    ZQMultipartFormData formData;
    // The block runs before the parameters are signed, so the time it takes does not age the
    // timestamp. The form data lives only for this call, so the block must not keep the reference.
    if (block)
        block(formData);
    request.setMultipartBody(fieldsOf(mergedParameters(urlString, parameters)), formData.parts());
    return request;
}
