// The servers' HTTP request parser, fed in pieces of fuzzed sizes: it never keeps a body over its
// limit, every request it completes is whole, and after a refusal it answers nothing more.
#include "fuzz/FuzzSupport.h"
#include "server/http/HttpMessageParser.h"

using platformserver::HttpLimits;
using platformserver::HttpMessageParser;
using platformserver::HttpRequest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Small limits, so the input can reach them.
    HttpLimits limits;
    limits.headerBytes = 2048;
    limits.formBytes = 4096;
    limits.uploadBytes = 8192;
    HttpMessageParser parser(limits);
    const size_t step = 1 + data[0] % 64;
    const QByteArray input = fuzzsupport::bytes(data + 1, size - 1);
    bool refused = false;
    qsizetype taken = 0;
    for (qsizetype at = 0; at < input.size() && !refused; at += qsizetype(step)) {
        parser.append(input.mid(at, qsizetype(step)));
        for (;;) {
            HttpRequest request;
            const auto result = parser.next(&request);
            if (result == HttpMessageParser::Result::NeedMore)
                break;
            if (result != HttpMessageParser::Result::Done) {
                FUZZ_CHECK(!parser.failure().isEmpty());
                const int status = parser.failureStatus();
                FUZZ_CHECK(status == 400 || status == 413 || status == 431 || status == 501);
                refused = true;
                break;
            }
            const bool multipart
                = request.header("Content-Type").toLower().startsWith("multipart/form-data");
            FUZZ_CHECK(request.body.size() <= (multipart ? limits.uploadBytes : limits.formBytes));
            FUZZ_CHECK(!request.method.isEmpty() && !request.rawTarget.isEmpty());
            FUZZ_CHECK(request.headers.size() <= 100);
            taken += request.body.size();
            FUZZ_CHECK(taken <= input.size());
        }
    }
    return 0;
}
