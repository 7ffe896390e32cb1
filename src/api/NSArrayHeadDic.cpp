/*
 * Groups array elements by index text in a single pass, keeping their order within each group.
 * Both entry points work out a header for each element and leave the grouping to one helper. The
 * result is a dictionary whose own key order gives no sorted index.
 */
#include "api/NSArrayHeadDic.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringdetectionLegal.h"
#include "api/ZQContactInfoProtocol.h"

namespace NSArrayHeadDic {

namespace {

void file(const sys::DictionaryPtr &groups, const QString &header, const sys::Value &element)
{
    // Upper-casing first makes "a" and "A" share a group. The whole text is the key, so "ab" is
    // filed under "AB", not "A".
    QString index = header.toUpper();
    if (index.isEmpty() || !NSStringdetectionLegal::isOnlyLetter(index))
        index = kOtherHeader;
    sys::ArrayPtr list = groups->value(index).array();
    if (!list) {
        list = sys::Array::create();
        groups->set(index, sys::Value(list));
    }
    list->append(element);
}

}  // namespace

sys::DictionaryPtr contactsHeadDic(const sys::ArrayPtr &array)
{
    auto groups = sys::Dictionary::create();
    if (!array)
        return groups;
    for (const sys::Value &element : array->items()) {
        // The cast gives null for an element that is no contact object; its null header then leads
        // to "#".
        const auto contact = std::dynamic_pointer_cast<ZQContactInfoProtocol>(element.object());
        file(groups, contact ? contact->getContactHeader() : QString(), element);
    }
    return groups;
}

sys::DictionaryPtr getHeadDicByHeaderHey(const sys::ArrayPtr &array, const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    auto groups = sys::Dictionary::create();
    if (!array)
        return groups;
    for (const sys::Value &element : array->items()) {
        file(groups, NSDictionaryJsonObject::stringValueForKey(element, key, QStringLiteral("")),
            element);
    }
    return groups;
}

}  // namespace NSArrayHeadDic
