// Value converters for model mapping: a forward block, an optional reverse block, and a
// process-wide registry of converters by name.
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"

#include <QString>

#include <functional>
#include <memory>

namespace sys {

inline const QString kValueTransformerErrorDomain = QStringLiteral("ValueTransformerErrorDomain");
// A converter was handed a value it cannot convert.
inline constexpr qint64 kValueTransformerErrorInvalidInput = 1;
// Errors of model mapping and conversion are sys::Error; the value that could not be converted,
// when there was one, is in userInfo under this key.
inline const QString kValueTransformerInputKey = QStringLiteral("ValueTransformerInput");

// A mapping error with its input (when not nil) in userInfo.
Error mappingError(const QString &domain, qint64 code, const QString &description,
    const QString &reason, const Value &input = Value());
// The offending value of a mapping error; nil when it carries none.
Value mappingErrorInput(const Error &error);

// Outcome of one conversion: a value (nil allowed) or an error.
struct TransformResult {
    Value value;
    bool ok = true;
    Error error;

    TransformResult() = default;
    TransformResult(Value v) : value(std::move(v)) { }
    static TransformResult failure(Error e)
    {
        TransformResult r;
        r.ok = false;
        r.error = std::move(e);
        return r;
    }
    // Failure of the invalid-input kind that carries the offending value.
    static TransformResult invalidInput(
        const Value &input, const QString &description, const QString &reason = QString());
};

class ValueTransformer;
using ValueTransformerPtr = std::shared_ptr<const ValueTransformer>;

// An immutable converter between two forms of a value; shared freely between threads.
class ValueTransformer {
public:
    using Block = std::function<TransformResult(const Value &)>;

    static ValueTransformerPtr create(Block forward);
    static ValueTransformerPtr createReversible(Block forward, Block reverse);

    TransformResult transformedValue(const Value &v) const;
    // Without a reverse block the value comes back unchanged.
    TransformResult reverseTransformedValue(const Value &v) const;
    bool allowsReverseTransformation() const { return bool(_reverse); }

    // Registry by name, filled at start-up and read from any thread. Registering under a
    // name already taken replaces the converter; a null converter removes the name.
    static void setValueTransformerForName(const QString &name, ValueTransformerPtr t);
    static ValueTransformerPtr valueTransformerForName(const QString &name);

    // Converter registered under kBooleanTransformerName: a number or boolean to a boolean
    // (0 false, anything else true), nil stays nil, anything else fails; reversible.
    static ValueTransformerPtr booleanTransformer();

    ValueTransformer(Block forward, Block reverse);

private:
    Block _forward;
    Block _reverse;
};

inline const QString kBooleanTransformerName = QStringLiteral("BooleanValueTransformer");

}  // namespace sys
