/*
 * Stores a description and keeps the first one, even an empty one.
 */
#include "contacts/IMFileUploadInfo.h"

void IMFileUploadInfo::setInfo(const QString &info)
{
    _info = info;
    if (!_hasBak) {
        _bakInfo = info;
        _hasBak = true;
    }
}
