/*
 * Turns the holder into coded values and back through one fixed order of nine slots. The key list,
 * values() and setValues() must agree on that order, so a new property has to be added to all
 * three at the same index. encodeWithCoder writes the slots as a dictionary or an array, and
 * initWithCoder accepts either form. Equality and the description are built on the same slots.
 */
#include "framework/ZQParamsObject.h"

#include "sys/KeyedArchive.h"
#include "sys/Logger.h"

#include <array>

namespace {

const char *const kParamsObjectLog = "framework";

// Whether a value is a plain tree: no object of any class anywhere inside it.
bool paramsObjectIsPlain(const sys::Value &value, int depth = 0)
{
    // Nesting deeper than 512 levels counts as not plain, which also ends the walk when a
    // container holds itself.
    if (depth > 512)
        return false;
    if (value.isObject())
        return false;
    if (const sys::ArrayPtr array = value.array()) {
        for (const sys::Value &item : array->items())
            if (!paramsObjectIsPlain(item, depth + 1))
                return false;
    }
    if (const sys::DictionaryPtr dictionary = value.dictionary()) {
        for (const QString &key : dictionary->keys())
            if (!paramsObjectIsPlain(dictionary->value(key), depth + 1))
                return false;
    }
    return true;
}

QString paramsObjectText(const sys::Value &value)
{
    // A value of another kind becomes a null string, which values() reports as an unset slot.
    return value.isString() ? value.toString() : QString();
}

// Nil stands for an empty slot; the archive takes no nil, so the unkeyed form holds null.
sys::Value paramsObjectSlot(const sys::Value &value)
{
    return value.isNil() ? sys::Value::null() : value;
}

const std::array<QString, 9> &paramsObjectKeys()
{
    // Index i names slot i of values(): 0 is "ID", 4 is "object" and 8 is "dictionary".
    static const std::array<QString, 9> keys
        = {ZQParamsObject::kIDKey, ZQParamsObject::kNameKey, ZQParamsObject::kUrlKey,
            ZQParamsObject::kDateKey, ZQParamsObject::kObjectKey, ZQParamsObject::kStringKey,
            ZQParamsObject::kNumberKey, ZQParamsObject::kArrayKey, ZQParamsObject::kDictionaryKey};
    return keys;
}

}  // namespace

void ZQParamsObject::registerArchiving()
{
    // Each new holder comes through here, so all calls after the first registration end at this
    // check.
    if (sys::KeyedArchive::isClassRegistered(kClassName))
        return;
    sys::KeyedArchive::registerClass(
        kClassName,
        [](const sys::Object &object) -> sys::Value {
            const auto *params = dynamic_cast<const ZQParamsObject *>(&object);
            // The archive gets the keyed form; an object of another class gives nil.
            return params ? params->encodeWithCoder(true) : sys::Value();
        },
        [](const sys::Value &coded) -> sys::ObjectPtr { return initWithCoder(coded); });
}

ZQParamsObject::ZQParamsObject()
{
    registerArchiving();
}

void ZQParamsObject::setObject(const sys::Value &v)
{
    if (!paramsObjectIsPlain(v)) {
        sys::logError(kParamsObjectLog, "ZQParamsObject keeps only plain values in object");
        // A refused value also clears the object held before; the old one is not kept.
        _object = sys::Value();
        return;
    }
    _object = v;
}

void ZQParamsObject::setNumber(const sys::Value &v)
{
    // Any other kind, a text for example, clears the slot and does not keep the old number.
    _number = (v.isInt() || v.isDouble() || v.isLargeUnsigned()) ? v : sys::Value();
}

std::array<sys::Value, 9> ZQParamsObject::values() const
{
    // Only a null string counts as unset; an empty but non-null one is coded as a text.
    return {
        _ID.isNull() ? sys::Value() : sys::Value(_ID),
        _name.isNull() ? sys::Value() : sys::Value(_name),
        _url.isNull() ? sys::Value() : sys::Value(_url),
        _date ? sys::Value::date(*_date) : sys::Value(),
        _object,
        _string.isNull() ? sys::Value() : sys::Value(_string),
        _number,
        _array ? sys::Value(_array) : sys::Value(),
        _dictionary ? sys::Value(_dictionary) : sys::Value(),
    };
}

void ZQParamsObject::setValues(const std::array<sys::Value, 9> &v)
{
    _ID = paramsObjectText(v[0]);
    _name = paramsObjectText(v[1]);
    _url = paramsObjectText(v[2]);
    _date = v[3].isDate() ? std::optional<double>(v[3].toDate()) : std::nullopt;
    // Null marks an empty slot in the unkeyed form, so it is turned back into nil. Going through
    // setObject applies the plain-tree check to decoded data too.
    setObject(v[4].isNull() ? sys::Value() : v[4]);
    _string = paramsObjectText(v[5]);
    setNumber(v[6]);
    _array = v[7].array();
    _dictionary = v[8].dictionary();
}

sys::Value ZQParamsObject::encodeWithCoder(bool allowsKeyedCoding) const
{
    const std::array<sys::Value, 9> parts = values();
    if (allowsKeyedCoding) {
        auto coded = sys::Dictionary::create();
        // Unset slots leave no key: a holder with only the ID "7" and the name "A" gives a
        // dictionary of two entries.
        for (size_t i = 0; i < parts.size(); ++i)
            if (!parts[i].isNil())
                coded->set(paramsObjectKeys()[i], parts[i]);
        return sys::Value(coded);
    }
    auto coded = sys::Array::create();
    // Position carries the meaning here, so unset slots are written too: the same holder gives
    // "7", "A" and seven nulls.
    for (const sys::Value &slot : parts)
        coded->append(paramsObjectSlot(slot));
    return sys::Value(coded);
}

std::shared_ptr<ZQParamsObject> ZQParamsObject::initWithCoder(const sys::Value &coded)
{
    std::array<sys::Value, 9> parts;
    if (const sys::DictionaryPtr keyed = coded.dictionary()) {
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i] = keyed->value(paramsObjectKeys()[i]);
    } else if (const sys::ArrayPtr unkeyed = coded.array()) {
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i] = unkeyed->at(qsizetype(i));
    } else {
        return nullptr;
    }
    auto params = std::make_shared<ZQParamsObject>();
    // A part of the wrong kind leaves its own property unset and does not fail the whole read.
    params->setValues(parts);
    return params;
}

bool ZQParamsObject::isEqualTo(const sys::Object &other) const
{
    const auto *params = dynamic_cast<const ZQParamsObject *>(&other);
    return params && params->values() == values();
}

QString ZQParamsObject::description() const
{
    return encodeWithCoder(true).description();
}
