/*
 * Reads quick replies from JSON into models whose fields are all texts, driven by one table that
 * ties each member to its key. The list reader hands each object to the single-model reader, which
 * walks that table, so a text field added there is read without further code.
 */
#include "chat/core/FastReplyModel.h"

const sys::FieldTable &FastReplyModel::fields()
{
    using M = FastReplyModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("FastReplyModel",
        {
            sys::field("r_id", &M::r_id).json("id"),
            sys::field("user_number", &M::user_number).json("user_number"),
            sys::field("user_role", &M::user_role).json("user_role"),
            sys::field("content", &M::content).json("content"),
            sys::field("create_time", &M::create_time).json("create_time"),
        });
    return t;
}

QMap<QString, QString> FastReplyModel::modelCustomPropertyMapper()
{
    return {{QStringLiteral("r_id"), QStringLiteral("id")}};
}

std::shared_ptr<FastReplyModel> FastReplyModel::modelWithDictionary(const sys::DictionaryPtr &dict)
{
    auto model = std::make_shared<FastReplyModel>();
    // No dictionary gives a blank model, not a null pointer.
    if (!dict)
        return model;
    // Every field is a text: the server may write ids and roles as numbers, read as their
    // decimal text so that update and delete send back exactly what was listed.
    for (const sys::Field &field : fields().fields()) {
        // The first key path names the JSON key: {"id": 7} sets r_id to "7". Values that are
        // neither text nor number leave the field null.
        const sys::Value value = dict->value(field.jsonKeyPaths.value(0));
        if (value.isString() || value.isNumber())
            field.set(*model, value.toString());
    }
    return model;
}

std::vector<std::shared_ptr<FastReplyModel>> FastReplyModel::initWithNSArrayDic(
    const sys::Value &array)
{
    std::vector<std::shared_ptr<FastReplyModel>> models;
    const sys::ArrayPtr items = array.array();
    if (!items)
        return models;
    for (const sys::Value &item : items->items()) {
        if (const sys::DictionaryPtr dict = item.dictionary())
            models.push_back(modelWithDictionary(dict));
    }
    return models;
}
