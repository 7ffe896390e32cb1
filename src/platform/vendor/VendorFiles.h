// The stand-ins' own files: Library/Vendor, readable by the user only (folder 0700, files 0600).
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QString>

namespace vendor::VendorFiles {

// Library/Vendor, made (0700) when missing.
QString folder();
// A folder under the app home made user-only (0700) when missing; false when it cannot be made.
bool makePrivateFolder(const QString &path);
// Writes atomically and leaves the file 0600; false (with a message) on failure.
bool writePrivate(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// A JSON dictionary kept in Library/Vendor; a missing or damaged file reads as empty.
sys::DictionaryPtr readDictionary(const QString &name);
bool writeDictionary(const QString &name, const sys::DictionaryPtr &dictionary);

}  // namespace vendor::VendorFiles
