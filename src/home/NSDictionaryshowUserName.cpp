/*
 * Chooses the name by emptiness, so a missing and an empty remark both fall back.
 */
#include "home/NSDictionaryshowUserName.h"

namespace NSDictionaryshowUserName {

QString showUserName(const sys::Value &row)
{
    const QString remark = row[kRemarkNameKey].toString(QString(""));
    return remark.isEmpty() ? row[kUserNameKey].toString(QString("")) : remark;
}

}  // namespace NSDictionaryshowUserName
