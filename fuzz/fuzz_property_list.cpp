// Property lists in XML and binary form: whatever reads writes back, in either form, to a list
// that reads as the same tree.
#include "fuzz/FuzzSupport.h"
#include "sys/PropertyList.h"

#include <cmath>

namespace {

// The same tree as far as the binary form keeps it: dates to the microsecond (the writer rounds
// to the nearest one), a NaN equal to a NaN, everything else exactly.
bool sameTree(const sys::Value &a, const sys::Value &b)
{
    if (a.isDate() && b.isDate())
        return std::abs(a.toDate() - b.toDate()) <= 1e-6;
    if (a.isDouble() && b.isDouble() && std::isnan(a.toDouble()) && std::isnan(b.toDouble()))
        return true;
    if (a.isArray() && b.isArray()) {
        const auto x = a.array()->items();
        const auto y = b.array()->items();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!sameTree(x[i], y[i]))
                return false;
        }
        return true;
    }
    if (a.isDictionary() && b.isDictionary()) {
        const auto x = a.dictionary()->items();
        const auto y = b.dictionary()->items();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i].first != y[i].first || !sameTree(x[i].second, y[i].second))
                return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sys::PropertyList;
    QString error;
    const sys::Value value = read(fuzzsupport::bytes(data, size), &error);
    FUZZ_CHECK(value.isNil() != error.isEmpty());
    if (value.isNil())
        return 0;
    for (Format format : {Format::Xml, Format::Binary}) {
        QString writeError;
        const QByteArray written = write(value, &writeError, format);
        // Each form refuses what it cannot carry (documented); the rest must come back whole.
        if (written.isEmpty()) {
            FUZZ_CHECK(!writeError.isEmpty());
            continue;
        }
        QString readError;
        const sys::Value again = read(written, &readError);
        FUZZ_CHECK(!again.isNil());
        // XML is compared as written lists (a NaN read back is never equal to itself). The
        // binary form keeps dates to the microsecond; what it writes again reads back as the
        // same tree, but need not be the same bytes: libplist shares one object among equal
        // data, arrays and dictionaries only when their addresses hash alike, so the layout
        // depends on where the nodes were allocated.
        if (format == Format::Xml) {
            FUZZ_CHECK(write(again, nullptr, format) == written);
        } else {
            FUZZ_CHECK(sameTree(again, value));
            const QByteArray rewritten = write(again, nullptr, format);
            FUZZ_CHECK(!rewritten.isEmpty());
            FUZZ_CHECK(sameTree(read(rewritten, nullptr), value));
        }
    }
    return 0;
}
