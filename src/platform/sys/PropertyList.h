// XML property lists to and from sys::Value: dict, array, string, integer, real, true/false,
// date (ISO 8601 UTC, whole seconds) and data (base64).
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

namespace sys::PropertyList {

enum class Containers {
    Mutable,  // every dictionary and array read is editable
    Frozen,  // every dictionary and array read is frozen
};

// Reads an XML property list (document type and header optional). On bad input answers nil
// and, when `error` is given, says what and where.
Value read(
    const QByteArray &xml, QString *error = nullptr, Containers containers = Containers::Mutable);
// Reads a file; a missing or unreadable file is an error like bad content.
Value readFile(
    const QString &path, QString *error = nullptr, Containers containers = Containers::Mutable);

// Writes the standard header, document type and tab-indented body. Nil, null, objects and text
// holding characters XML cannot carry are refused: the answer is empty and `error` says where.
QByteArray write(const Value &value, QString *error = nullptr);
// Replaces the file in one step: on any failure the old file stays as it was.
bool writeFile(const QString &path, const Value &value, QString *error = nullptr);

}  // namespace sys::PropertyList
