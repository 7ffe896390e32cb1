// Property lists to and from sys::Value: dict, array, string, integer (the signed and the
// unsigned 64-bit range), real, true/false, date and data. Reading takes the XML form (date ISO
// 8601, data base64) and the binary form ("bplist00", through libplist) alike; writing gives
// either.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

namespace sys::PropertyList {

enum class Format {
    Xml,  // the standard header, document type and tab-indented body; dates in whole seconds
    Binary,  // "bplist00"; dates keep microseconds and must lie between 1932 and 2069
};

enum class Containers {
    Mutable,  // every dictionary and array read is editable
    Frozen,  // every dictionary and array read is frozen
};

// Reads a property list in either form (for XML the document type and header are optional). On
// bad input answers nil and, when `error` is given, says what and where.
Value read(
    const QByteArray &xml, QString *error = nullptr, Containers containers = Containers::Mutable);
// Reads a file; a missing or unreadable file is an error like bad content.
Value readFile(
    const QString &path, QString *error = nullptr, Containers containers = Containers::Mutable);
// For files looked up over and over (the app's bundled lists, the deployment settings): reads
// the file at every call, as it may have been written anew, but parses it only when its bytes
// differ from those the last call for that path read, and otherwise answers what was parsed
// then (frozen; nil with the same error for bytes that are no property list). `changed`, when
// given, tells whether this call parsed (a file that cannot be read counts as changed).
Value readFileKeptParsed(const QString &path, QString *error = nullptr, bool *changed = nullptr);

// Nil, null, objects, text holding characters the form cannot carry (XML: control characters
// and unpaired surrogates; binary: NUL) and, in binary, dates out of range are refused: the
// answer is empty and `error` says where.
QByteArray write(const Value &value, QString *error = nullptr, Format format = Format::Xml);
// Replaces the file in one step: on any failure the old file stays as it was.
bool writeFile(
    const QString &path, const Value &value, QString *error = nullptr, Format format = Format::Xml);

}  // namespace sys::PropertyList
