// The picture format that a file's first bytes name, for Qt's image reader: told the format,
// it opens the one reader that format needs, where finding the format from the content would
// load every image plug-in installed (and their libraries) to ask each.
#pragma once

#include <QByteArray>

class QImageReader;

namespace sys {

// "png", "jpeg", "gif", "webp" or "bmp" by the bytes' signature; empty for anything else,
// which the caller leaves to Qt's detection.
QByteArray imageFormatOf(const QByteArray &bytes);

// Sets the reader to the format `bytes` name, read by that format's reader alone (without Qt's
// detection: it would load every plug-in even for a named format). False, and the reader left
// as it was, when they name none.
bool nameImageFormat(QImageReader &reader, const QByteArray &bytes);

}  // namespace sys
