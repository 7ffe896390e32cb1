/*
 * Converts values for model mapping through pairs of function blocks, and finds converters by name
 * in one table guarded by a mutex. An outcome is a TransformResult; on invalid input its Error
 * carries the rejected value, which mappingError stores and mappingErrorInput reads back. The lock
 * covers the table only, so blocks run outside it.
 */
#include "sys/ValueTransformer.h"

#include <QHash>

#include <mutex>

namespace sys {

namespace {

struct TransformerRegistry {
    std::mutex mutex;
    QHash<QString, ValueTransformerPtr> byName;
};

TransformerRegistry &transformerRegistry()
{
    // Built on the first call, so a static initialiser elsewhere can already register a converter.
    static TransformerRegistry r;
    return r;
}

}  // namespace

TransformResult TransformResult::invalidInput(
    const Value &input, const QString &description, const QString &reason)
{
    return failure(mappingError(kValueTransformerErrorDomain, kValueTransformerErrorInvalidInput,
        description, reason, input));
}

Error mappingError(const QString &domain, qint64 code, const QString &description,
    const QString &reason, const Value &input)
{
    Value info;
    // A nil input leaves userInfo nil, and mappingErrorInput then answers nil too. JSON null is
    // not nil, so it is kept.
    if (!input.isNil())
        info = Value(Dictionary::create({{kValueTransformerInputKey, input}}, false));
    return Error(domain, code, description, reason, std::move(info));
}

Value mappingErrorInput(const Error &error)
{
    return error.userInfo[kValueTransformerInputKey];
}

ValueTransformer::ValueTransformer(Block forward, Block reverse)
    : _forward(std::move(forward)), _reverse(std::move(reverse))
{ }

ValueTransformerPtr ValueTransformer::create(Block forward)
{
    return std::make_shared<const ValueTransformer>(std::move(forward), Block());
}

ValueTransformerPtr ValueTransformer::createReversible(Block forward, Block reverse)
{
    return std::make_shared<const ValueTransformer>(std::move(forward), std::move(reverse));
}

TransformResult ValueTransformer::transformedValue(const Value &v) const
{
    // An empty block is the identity and counts as success.
    return _forward ? _forward(v) : TransformResult(v);
}

TransformResult ValueTransformer::reverseTransformedValue(const Value &v) const
{
    return _reverse ? _reverse(v) : TransformResult(v);
}

void ValueTransformer::setValueTransformerForName(const QString &name, ValueTransformerPtr t)
{
    auto &r = transformerRegistry();
    std::lock_guard lock(r.mutex);
    // Null is never stored, so the lookup can take a null result to mean an absent name. Callers
    // holding a replaced converter keep it alive.
    if (t)
        r.byName.insert(name, std::move(t));
    else
        r.byName.remove(name);
}

ValueTransformerPtr ValueTransformer::valueTransformerForName(const QString &name)
{
    auto &r = transformerRegistry();
    {
        std::lock_guard lock(r.mutex);
        if (auto t = r.byName.value(name))
            return t;
    }
    // The built-in converter is registered lazily so that no static initialisation order
    // matters; a caller may still replace it.
    if (name == kBooleanTransformerName) {
        auto t = booleanTransformer();
        std::lock_guard lock(r.mutex);
        // Looked up again because another thread may have registered the name since the first lock
        // was released; its converter wins. Removing this name only lasts until the next lookup,
        // which puts the built-in back.
        auto it = r.byName.find(name);
        if (it == r.byName.end())
            it = r.byName.insert(name, t);
        return it.value();
    }
    return nullptr;
}

ValueTransformerPtr ValueTransformer::booleanTransformer()
{
    // Both directions take any number to a boolean; only the failure's wording differs.
    const auto toBool = [](const QString &failure) {
        // Captures the text by copy, since the block outlives this call.
        return [failure](const Value &v) -> TransformResult {
            if (v.isNil())
                return Value();
            // Booleans count as numbers here: 2 gives true, 0 and false give false. JSON null and
            // the string "1" fail.
            if (v.isNumber())
                return Value(v.toBool());
            return TransformResult::invalidInput(
                v, failure, QStringLiteral("Expected a number, got: %1.").arg(v.description()));
        };
    };
    static const ValueTransformerPtr t = createReversible(
        toBool(QStringLiteral("Could not convert number to boolean-backed number or vice-versa")),
        toBool(QStringLiteral("Could not convert boolean-backed number to number or vice-versa")));
    return t;
}

}  // namespace sys
