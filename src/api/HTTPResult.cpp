/*
 * Stores the outcome of one request and reads the servers' codes, messages and payloads out of it.
 * The constructors settle the data once, so a result without a reply still holds a dictionary with
 * a code, and the readings work from that data. The transport error supplies the code only when
 * the data is empty.
 */
#include "api/HTTPResult.h"

#include "api/HTTPRequest.h"
#include "api/JsonUtils.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"

namespace {

const QString kCodeKey = QStringLiteral("code");
const QString kStatusKey = QStringLiteral("status");
const QString kResultMsgKey = QStringLiteral("msg");
const QString kDataKey = QStringLiteral("data");
const QString kInfoKey = QStringLiteral("info");

sys::Value codeDictionary(qint64 code)
{
    sys::Value d = JsonUtils::newJsonObject(false);
    // Cut to 32 bits: 4294967295 is stored as -1.
    d.dictionary()->set(kCodeKey, qint64(qint32(code)));
    return d;
}

}  // namespace

const QString HTTPResult::kNoNetworkText = NSDictionaryJsonObject::kNoNetworkErrorText;

HTTPResult::HTTPResult(
    const HTTPRequest &request, const sys::Value &response, const sys::Error &error)
    : _taskID(request.taskID()),
      _url(request.url()),
      _parameters(request.parameters()),
      _originalError(error)
{
    const sys::Value reply
        = response.isNothing() ? codeDictionary(kTransportFailureCode) : response;
    // Raw-data requests keep their bytes; for the others bytes are decoded as JSON, and a reply
    // that is already a decoded value is kept as it is.
    if (request.isData() || !reply.isBytes())
        _data = reply;
    else
        _data = JsonUtils::convertJsonObject(reply);
}

HTTPResult::HTTPResult(const HTTPRequest &request, qint64 code)
    : _taskID(request.taskID()),
      _url(request.url()),
      _data(codeDictionary(code)),
      _parameters(request.parameters()),
      _originalError(NSErrorAPIResponse::errorWithCode(code, QString()))
{ }

bool HTTPResult::dataIsEmpty() const
{
    if (auto d = _data.dictionary())
        return d->isEmpty();
    if (auto a = _data.array())
        return a->isEmpty();
    return _data.isNothing();
}

qint64 HTTPResult::envelopeCode() const
{
    return _originalError ? _originalError.code : kNoCode;
}

qint64 HTTPResult::code() const
{
    if (_data.isBytes())
        return 0;
    if (dataIsEmpty())
        return envelopeCode();
    auto d = _data.dictionary();
    if (!d)
        return kNoCode;
    // The "code" entry wins over "status": {"code": 3, "status": 200} reads 3, {"status": 200}
    // reads 0 and {"status": 404} reads 404.
    if (d->contains(kCodeKey))
        return NSDictionaryJsonObject::integerValueForKey(_data, kCodeKey, kNoCode);
    if (d->contains(kStatusKey)) {
        const qint64 status
            = NSDictionaryJsonObject::integerValueForKey(_data, kStatusKey, kNoCode);
        return status == 200 ? 0 : status;
    }
    return kNoCode;
}

QString HTTPResult::reason() const
{
    // Looked up again for as long as it is empty; a null answer becomes empty text, so callers
    // never get a null string.
    if (_reason.isEmpty())
        _reason = NSDictionaryJsonObject::getError(_data);
    if (_reason.isNull())
        _reason = QStringLiteral("");
    return _reason;
}

qint64 HTTPResult::institution_code() const
{
    if (_data.isBytes())
        return 0;
    if (dataIsEmpty())
        return envelopeCode();
    // Unlike code(), this does not look at "status": {"status": 200} gives -100 here and 0 there.
    return NSDictionaryJsonObject::integerValueForKey(_data, kCodeKey, kNoCode);
}

QString HTTPResult::institution_reason() const
{
    return NSDictionaryJsonObject::stringValueForKey(_data, kResultMsgKey, kNoNetworkText);
}

sys::Value HTTPResult::institution_data() const
{
    return NSDictionaryJsonObject::objectValueForKey(_data, kDataKey);
}

qint64 HTTPResult::teacher_code() const
{
    return institution_code();
}

QString HTTPResult::teacher_reason() const
{
    return institution_reason();
}

sys::Value HTTPResult::teacher_data() const
{
    // One level deeper than institution_data: the "info" entry inside "data".
    return NSDictionaryJsonObject::objectValueForKey(institution_data(), kInfoKey);
}
