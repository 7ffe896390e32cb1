// Property lists in XML and binary form: whatever reads writes back, in either form, to a list
// that reads as the same tree.
#include "fuzz/FuzzSupport.h"
#include "sys/PropertyList.h"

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
        // XML is compared as written lists (a NaN read back is never equal to itself). libplist
        // hands binary dates over as whole seconds and truncated microseconds, so a binary
        // date may move by a microsecond each time: compared by description (milliseconds).
        if (format == Format::Xml)
            FUZZ_CHECK(write(again, nullptr, format) == written);
        else
            FUZZ_CHECK(again.description() == value.description());
    }
    return 0;
}
