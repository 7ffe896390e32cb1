// Files contacts, groups, teachers or courses under their index letter for lists with a letter
// index at the side.
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSArrayHeadDic {

// The key under which an element whose index text is empty or not ASCII letters goes.
inline const QString kOtherHeader = QStringLiteral("#");

// Index text (upper case) to a mutable array of the elements filed under it, each in the
// array's order. The index text of an element is its getContactHeader (ZQContactInfoProtocol);
// an element that does not answer it goes under "#".
sys::DictionaryPtr contactsHeadDic(const sys::ArrayPtr &array);
// The same with the string under `key` of each dictionary element; nil for a null or empty key.
sys::DictionaryPtr getHeadDicByHeaderHey(const sys::ArrayPtr &array, const QString &key);

}  // namespace NSArrayHeadDic
