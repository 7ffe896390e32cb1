// Base of the IM models: the field table's class operations under the names the IM module
// uses, and a deep copy (nested models, lists and containers included) for handing records
// across threads.
#pragma once

#include "sys/Model.h"
#include "sys/ValueTransformer.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace IMModelSupport {

// A copy of the whole tree: nested models are copied by their own tables, dictionaries and
// arrays get fresh containers that keep their mutable or frozen state.
sys::ModelPtr deepCopy(const sys::Model &model);
sys::Value deepCopyValue(const sys::Value &value);

// Field name to its JSON key paths; unmapped fields are left out.
QMap<QString, QStringList> keyPathsOf(const sys::FieldTable &table);
// The class's own converter for a field; none when the class does not declare converters.
sys::ValueTransformerPtr transformerOf(const sys::FieldTable &table, const QString &key);

}  // namespace IMModelSupport

// Implemented by models that carry state outside their field table (a service reference,
// timing records), so that a deep copy takes it along.
class IMCopyExtras {
public:
    virtual ~IMCopyExtras();
    virtual void copyExtrasTo(sys::Model &copy) const = 0;
};

template <class Derived, class Base = sys::Model>
class IMModel : public sys::ModelOf<Derived, Base> {
public:
    static QMap<QString, QStringList> JSONKeyPathsByPropertyKey()
    {
        return IMModelSupport::keyPathsOf(Derived::fields());
    }
    static sys::ValueTransformerPtr JSONTransformerForKey(const QString &key)
    {
        return IMModelSupport::transformerOf(Derived::fields(), key);
    }
    std::shared_ptr<Derived> deepCopy() const
    {
        return std::static_pointer_cast<Derived>(IMModelSupport::deepCopy(*this));
    }
};
