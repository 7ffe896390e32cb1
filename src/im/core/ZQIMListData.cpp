/*
 * Maps list pages from JSON through field tables whose transformers turn "list" into an array and
 * "has_more" into a boolean. The group-member page builds on the base table and differs in reading
 * its elements as User models.
 */
#include "im/core/ZQIMListData.h"

#include "im/core/User.h"

#include "common/IMJSONAdapter.h"
#include "common/ValueReading.h"
#include "sys/Logger.h"

sys::ValueTransformerPtr ZQIMListData::listTransformer(sys::Field::TableFn cls)
{
    return sys::ValueTransformer::create([cls](const sys::Value &v) -> sys::TransformResult {
        // A wrong type yields an empty value and not a transform error; only this case is logged
        // here, a failed element below is not.
        if (!v.isArray()) {
            sys::logError("im", "jsonModel trans fail value的类型不对");
            return sys::Value();
        }
        if (!cls)
            return v;
        // The table function is called only when a list is converted, so building a field table
        // does not build that of its elements.
        auto models = IMJSONAdapter::modelsOfClass(cls(), v);
        if (!models)
            return sys::Value();
        auto out = sys::Array::create();
        for (const sys::ModelPtr &m : *models)
            out->append(sys::Value(sys::ObjectPtr(m)));
        return sys::Value(out);
    });
}

sys::ValueTransformerPtr ZQIMListData::hasMoreTransformer()
{
    // One shared instance is enough, as this transformer captures nothing, unlike the list's,
    // which holds its class.
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              return sys::Value(ValueReading::toBool(v));
          });
    return t;
}

const sys::FieldTable &ZQIMListData::fields()
{
    using M = ZQIMListData;
    static const sys::FieldTable t = sys::FieldTable::of<M>("ZQIMListData",
        {
            sys::field("list", &M::list).json("list").transform(listTransformer(nullptr)),
            sys::field("hasMore", &M::hasMore).json("has_more").transform(hasMoreTransformer()),
            sys::field("page", &M::page),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupMemberListData::fields()
{
    using M = GroupMemberListData;
    // Names "list" again to give it the User transformer; hasMore and page come from the parent
    // table.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupMemberListData",
        {
            sys::field("list", &M::list).json("list").transform(listTransformer(&User::fields)),
            sys::field("groupId", &M::groupId),
            sys::field("userRole", &M::userRole),
        },
        {.parent = &ZQIMListData::fields()});
    return t;
}
