// The file side shared by the two save models: their folders in Documents, the file of a cache
// key, and whole-content reads and atomic writes through the module's archive.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace ZQPSaveModelFile {

// Documents + "/" + the folder.
QString rootPath(const QString &folderName);
// The file `fileName` in `root`; a null text for a name that is empty, holds a separator or
// would lead out of the folder (such a model lives in memory only).
QString filePath(const QString &root, const QString &fileName);
// The archived content; nil when the file is missing or cannot be read.
sys::Value load(const QString &path);
// Writes the whole content in one step (a crash never leaves half a file), making the folder
// when missing. A failure is logged and not reported.
void save(const QString &root, const QString &path, const sys::Value &content);

}  // namespace ZQPSaveModelFile
