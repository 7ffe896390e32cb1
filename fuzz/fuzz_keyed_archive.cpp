// The keyed archive reader on payloads with a valid header and checksum (else nearly every input
// stops at the checksum): what reads archives again and reads back to the same archive, and
// walking it stays bounded.
#include "fuzz/FuzzSupport.h"
#include "sys/Json.h"
#include "sys/KeyedArchive.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <zlib.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("orbilo.sys.archive.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = fuzzsupport::bytes(data, size);
    QByteArray archive("ORBKARC\x1a", 8);
    char buf[8];
    qToLittleEndian(quint32(1), buf);
    archive.append(buf, 4);
    qToLittleEndian(quint64(payload.size()), buf);
    archive.append(buf, 8);
    qToLittleEndian(quint32(crc32_z(0, data, size)), buf);
    archive.append(buf, 4);
    archive += payload;

    QString error;
    const sys::Value value = sys::KeyedArchive::unarchive(archive, &error);
    FUZZ_CHECK(value.isNil() != error.isEmpty());
    if (value.isNil())
        return 0;
    (void)value.description();
    (void)sys::Json::serialize(value);
    // Compared as archives: a NaN read back is the same value but never equal to itself.
    const QByteArray again = sys::KeyedArchive::archive(value, &error);
    FUZZ_CHECK(!again.isEmpty());
    FUZZ_CHECK(sys::KeyedArchive::archive(sys::KeyedArchive::unarchive(again)) == again);
    return 0;
}
