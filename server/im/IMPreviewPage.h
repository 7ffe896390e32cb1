// The page the platform's IM service prepares to preview a group file: its name and size, and
// the words it holds when they can be read (a text file, or the text of a PDF's pages).
#pragma once

#include <QByteArray>
#include <QString>

namespace platformserver {

// The readable text of a file: a text file's own (as UTF-8), or the strings a PDF's pages show
// (its content streams, inflated when compressed), one line per text line; null when none can
// be read. At most `limit` characters.
QString previewText(const QString &fileName, const QByteArray &contentType, const QByteArray &data,
    qsizetype limit = 64 * 1024);

// The whole page, every piece of it escaped: the name and the bytes are the uploader's.
QByteArray previewPage(
    const QString &fileName, const QByteArray &contentType, const QByteArray &data);

}  // namespace platformserver
