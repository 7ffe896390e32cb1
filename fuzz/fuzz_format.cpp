// The printf-style formatter with fuzzed format text against a fixed set of arguments of every
// kind: never a crash, and text without a conversion comes out as it went in.
#include "fuzz/FuzzSupport.h"
#include "sys/Format.h"
#include "sys/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fmt = fuzzsupport::text(data, size);
    const QString name = QStringLiteral("张三");
    const QByteArray bytes("\x01\xff", 2);
    const QString nullText;
    const sys::Value value = sys::Value(sys::Dictionary::create({{QStringLiteral("a"), 1}}));
    const std::vector<sys::FormatArg> args
        = {sys::FormatArg(qint64(-42)), sys::FormatArg(3.25), sys::FormatArg(name),
            sys::FormatArg("utf8 文字"), sys::FormatArg(nullptr), sys::FormatArg(value),
            sys::FormatArg(bytes), sys::FormatArg(quint64(~0ull)), sys::FormatArg(true),
            sys::FormatArg(QChar(u'x')), sys::FormatArg(-1e300), sys::FormatArg(nullText)};
    const QString out = sys::formatArgs(fmt, args);
    if (!fmt.contains(u'%'))
        FUZZ_CHECK(out == fmt);
    (void)sys::formatArgs(fmt, {});
    return 0;
}
