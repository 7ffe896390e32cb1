/*
 * Stores one archived object per file: filePath turns a name into a path under the root, load
 * reads and unarchives the whole file, and save archives and replaces it. An empty path stands for
 * "no file", so a refused name loads as nil and is logged but not written by save.
 */
#include "pay/core/ZQPSaveModelFile.h"

#include "common/ZQCFFileManagerTool.h"
#include "pay/core/ZQPDataModel.h"
#include "pay/core/ZQPLog.h"
#include "sys/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>

namespace ZQPSaveModelFile {

QString rootPath(const QString &folderName)
{
    return ZQCFFileManagerTool::docDir() + u'/' + folderName;
}

QString filePath(const QString &root, const QString &fileName)
{
    // The null character is refused along with the separators, since C file calls end a path
    // there.
    if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(QChar(0)))
        return QString();
    return ZQCFFileManagerTool::getFile(fileName, root);
}

sys::Value load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QByteArray bytes;
    QString error;
    sys::Value content;
    if (sys::readWholeFile(path, &bytes, &error))
        content = ZQPDataModel::unarchiveObjectWithData(bytes, &error);
    // A missing file has already returned silently; what is logged here is a file that exists but
    // gives no content.
    if (content.isNil())
        ZQPLog::error("读取缓存失败 %@: %@", QFileInfo(path).fileName(), error);
    return content;
}

void save(const QString &root, const QString &path, const sys::Value &content)
{
    if (path.isEmpty()) {
        ZQPLog::error("缓存文件名不合法，未保存");
        return;
    }
    ZQCFFileManagerTool::createDirectory(QString(), root);
    QString error;
    const QByteArray bytes = ZQPDataModel::archivedDataWithRootObject(content, &error);
    // The files hold payment proofs (purchase receipts): the owner alone reads them.
    if (bytes.isEmpty() || !sys::writeFileAtomically(path, bytes, &error)
        || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        ZQPLog::error("保存缓存失败 %@: %@", QFileInfo(path).fileName(), error);
}

}  // namespace ZQPSaveModelFile
