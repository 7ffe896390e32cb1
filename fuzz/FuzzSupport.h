// Shared helpers of the fuzz targets: the input as Qt types, and property checks that stop the
// run (libFuzzer keeps the input that broke them).
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzzsupport {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Invalid UTF-8 turns into replacement characters, so the text is always valid UTF-16.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Also any UTF-16, lone surrogates included: pairs of input bytes as code units.
inline QString rawUtf16(const uint8_t *data, size_t size)
{
    QString out;
    for (size_t i = 0; i + 1 < size; i += 2)
        out += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return out;
}

// How many elements of an array are objects (none for anything but an array): the most
// records a mapping of the array can give.
inline qsizetype objectsIn(const sys::Value &value)
{
    qsizetype count = 0;
    if (const sys::ArrayPtr array = value.array()) {
        for (const sys::Value &item : array->items())
            count += item.isDictionary() ? 1 : 0;
    }
    return count;
}

// A folder in memory where there is one, for what a target writes on every input (a store, the
// user defaults): on a disk every commit or file write waits for the disk, a few milliseconds
// each, which would be most of a run's time.
inline std::unique_ptr<QTemporaryDir> memoryFolder()
{
    const QString base
        = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orbilo-fuzz-XXXXXX"));
    FUZZ_CHECK(folder->isValid());
    return folder;
}

}  // namespace fuzzsupport
