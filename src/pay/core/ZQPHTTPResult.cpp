/*
 * Turns a parsed answer, a transport failure or a ready error into one result value, in which a
 * set _error marks the failure.
 */
#include "pay/core/ZQPHTTPResult.h"

#include "pay/core/NSDictionaryZQPResponseParse.h"

using namespace NSDictionaryZQPResponseParse;

ZQPHTTPResult ZQPHTTPResult::initWithResponse(const sys::Value &response)
{
    ZQPHTTPResult result;
    if (!response.isDictionary()) {
        result._error = ZQPError::errorWithCode(ZQPError::kCodeDefault, ZQPError::kUnknownReason);
        return result;
    }
    result._rid = zqp_rid(response);
    result._timestamp = zqp_timestamp(response);
    // Read before the code is judged, so a result with an error can carry data as well; test
    // error() first.
    result._data = zqp_data(response);
    const qint64 code = zqp_errorCode(response);
    if (code != 0)
        result._error = ZQPError::errorWithCode(code, zqp_message(response));
    return result;
}

ZQPHTTPResult ZQPHTTPResult::initWithError(const sys::Error &error)
{
    return initWithZQPError(ZQPError::errorWithError(error));
}

ZQPHTTPResult ZQPHTTPResult::initWithZQPError(const ZQPError &error)
{
    ZQPHTTPResult result;
    result._error = error;
    return result;
}
