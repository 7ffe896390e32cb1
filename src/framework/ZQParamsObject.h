// A plain value holder with one slot of each common kind: a picker row (its name shown), a
// chosen value with its text and identifier, or a field of saved form state. Saved forms keep
// it through the keyed archive under the class name "ZQParamsObject", so its keys are stored
// data and must not change.
#pragma once

#include "sys/Value.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

class ZQParamsObject final : public sys::Object {
public:
    static inline const QString kClassName = QStringLiteral("ZQParamsObject");
    static inline const QString kIDKey = QStringLiteral("ID");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kUrlKey = QStringLiteral("url");
    static inline const QString kDateKey = QStringLiteral("date");
    static inline const QString kObjectKey = QStringLiteral("object");
    static inline const QString kStringKey = QStringLiteral("string");
    static inline const QString kNumberKey = QStringLiteral("number");
    static inline const QString kArrayKey = QStringLiteral("array");
    static inline const QString kDictionaryKey = QStringLiteral("dictionary");

    QString className() const override { return kClassName; }

    // Makes the class known to sys::KeyedArchive; a reader of saved forms calls it before
    // unarchiving (making an object calls it too). Again changes nothing.
    static void registerArchiving();

    ZQParamsObject();

    QString ID() const { return _ID; }
    void setID(const QString &v) { _ID = v; }
    QString name() const { return _name; }
    void setName(const QString &v) { _name = v; }
    QString url() const { return _url; }
    void setUrl(const QString &v) { _url = v; }
    // Seconds since 1970.
    std::optional<double> date() const { return _date; }
    void setDate(std::optional<double> v) { _date = v; }
    // Any other value: a plain value tree (texts, numbers, dates, containers), never an
    // object of a class named by saved data; anything else is dropped (and logged).
    sys::Value object() const { return _object; }
    void setObject(const sys::Value &v);
    QString string() const { return _string; }
    void setString(const QString &v) { _string = v; }
    // An integer or a double; nil when unset.
    sys::Value number() const { return _number; }
    void setNumber(const sys::Value &v);
    sys::ArrayPtr array() const { return _array; }
    void setArray(const sys::ArrayPtr &v) { _array = v; }
    sys::DictionaryPtr dictionary() const { return _dictionary; }
    void setDictionary(const sys::DictionaryPtr &v) { _dictionary = v; }

    // The coded form: with keyed coding a dictionary of the set properties under their names;
    // without it an array of the nine values in order, null standing for an empty one.
    sys::Value encodeWithCoder(bool allowsKeyedCoding) const;
    // Reads either form; a missing key or a null leaves the property empty. Null when the
    // value is neither form.
    static std::shared_ptr<ZQParamsObject> initWithCoder(const sys::Value &coded);

    bool isEqualTo(const sys::Object &other) const override;
    QString description() const override;

private:
    // The nine values in the order of the coded forms.
    std::array<sys::Value, 9> values() const;
    void setValues(const std::array<sys::Value, 9> &values);

    QString _ID;
    QString _name;
    QString _url;
    std::optional<double> _date;
    sys::Value _object;
    QString _string;
    sys::Value _number;
    sys::ArrayPtr _array;
    sys::DictionaryPtr _dictionary;
};
