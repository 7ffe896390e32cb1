// Where the group file screens keep files on the phone: the upload copy of an addition, the
// download target and the kept copy of a server file, each named by the MD5 of its key and an
// extension. The server names the extension of the last two, so it is reduced to a safe one
// and every joined path is checked to stay in its folder.
#pragma once

#include <QString>

class GroupFile;
class IMFileUploadInfo;

namespace GroupFileLocalCache {

// The extension used in place of one that is not 1 to 10 Latin letters or digits.
inline const QString kFallbackExtension = QStringLiteral("bin");

[[nodiscard]] QString safeExtension(const QString &type);
// folder/md5(key).ext, with `ext` made safe; null when the joined path does not lie directly
// inside `folder` (or the folder is empty).
[[nodiscard]] QString pathInFolder(const QString &folder, const QString &key, const QString &ext);

// The three copies; null when the path would leave its folder.
[[nodiscard]] QString uploadCopyPath(const IMFileUploadInfo &info);
[[nodiscard]] QString downloadTargetPath(const GroupFile &file);
[[nodiscard]] QString keptCopyPath(const GroupFile &file);

// A server file counts as kept when its kept copy is a file that exists.
[[nodiscard]] bool isKept(const GroupFile &file);

}  // namespace GroupFileLocalCache
