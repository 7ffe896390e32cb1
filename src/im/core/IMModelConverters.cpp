/*
 * Builds the converters that turn raw JSON values into ids, models and lists of models. The two id
 * converters need no parameters, so each is built once, on first use, and shared by later callers.
 * The two model converters capture the class they read, so each call makes a new one and leaves
 * the reading to IMJSONAdapter. Ids reject values of the wrong type with an error, while the model
 * converters answer an empty value instead.
 */
#include "im/core/IMModelConverters.h"

#include "common/IMJSONAdapter.h"
#include "common/ValueReading.h"
#include "sys/Format.h"

namespace IMModelConverters {

sys::ValueTransformerPtr messageId()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              if (v.isNothing())
                  return sys::Value(QStringLiteral("00000000000"));
              if (!v.isNumber() && !v.isString())
                  return sys::TransformResult::invalidInput(v,
                      QStringLiteral("Could not convert to number or vice-versa"),
                      sys::format("Expected a message id, got: %@.", v));
              // The width is a minimum: 42 becomes "00000000042", and an id of 12 digits or more
              // keeps them all. A minus sign takes one of the 11 places.
              return sys::Value(sys::format("%011ld", ValueReading::toInt64(v)));
          });
    return t;
}

sys::ValueTransformerPtr int64Id()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // An absent id is a success with an empty value, so it does not fail the record.
              if (v.isNothing())
                  return sys::Value();
              if (!v.isNumber() && !v.isString())
                  return sys::TransformResult::invalidInput(v,
                      QStringLiteral("Could not convert to number or vice-versa"),
                      sys::format("Expected an q, got: %@.", v));
              return sys::Value(ValueReading::toInt64(v));
          });
    return t;
}

sys::ValueTransformerPtr toModel(sys::Field::TableFn cls)
{
    return sys::ValueTransformer::create([cls](const sys::Value &v) -> sys::TransformResult {
        if (!v.isDictionary())
            return sys::Value();
        // cls is called only when a value is converted, so declaring the converter does not build
        // the other class's table.
        sys::ModelPtr m = IMJSONAdapter::modelOfClass(cls(), v);
        return m ? sys::Value(sys::ObjectPtr(m)) : sys::Value();
    });
}

sys::ValueTransformerPtr toModelList(sys::Field::TableFn cls)
{
    return sys::ValueTransformer::create([cls](const sys::Value &v) -> sys::TransformResult {
        if (!v.isArray())
            return sys::Value();
        auto models = IMJSONAdapter::modelsOfClass(cls(), v);
        if (!models)
            return sys::Value();
        // A result without models still gives an empty array; only a missing result gives no
        // value.
        auto out = sys::Array::create();
        for (const sys::ModelPtr &m : *models)
            out->append(sys::Value(sys::ObjectPtr(m)));
        return sys::Value(out);
    });
}

}  // namespace IMModelConverters
