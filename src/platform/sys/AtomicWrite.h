// Whole-file reads and all-or-nothing writes shared by the property-list and archive stores.
#pragma once

#include <QByteArray>
#include <QString>

namespace sys {

// Writes through a temporary file in the same folder that replaces `path` only once complete
// and flushed, so a failed or interrupted write leaves the old file as it was.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Reads a whole file; false (with a message) when it cannot be opened or read.
bool readWholeFile(const QString &path, QByteArray *bytes, QString *error = nullptr);

}  // namespace sys
