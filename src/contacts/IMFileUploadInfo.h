// The record of one file the user adds to a group: what is uploaded, under which name, and
// the description and date its row shows until the server file replaces them.
#pragma once

#include <QString>

class IMFileUploadInfo {
public:
    qint64 group_id = 0;
    qint64 storage_id = 0;
    QString fileName;
    // The record's key: its upload copy is named after it.
    QString filePath;
    // The extension, also sent as the upload's type.
    QString attachment;
    QString createDate;

    [[nodiscard]] QString info() const { return _info; }
    // The first description is kept as bakInfo; later ones (the failure texts) change info only.
    void setInfo(const QString &info);
    [[nodiscard]] QString bakInfo() const { return _bakInfo; }

private:
    QString _info;
    QString _bakInfo;
    bool _hasBak = false;
};
