// One quick reply as the screens hold it: id, owner, text and creation time, all as texts.
#pragma once

#include "sys/Model.h"

#include <QString>

#include <memory>
#include <vector>

class FastReplyModel final : public sys::ModelOf<FastReplyModel> {
public:
    static const sys::FieldTable &fields();
    // The one key that fills a field of another name: "id" -> r_id.
    static QMap<QString, QString> modelCustomPropertyMapper();

    // Models of the JSON objects in `array`, in order; elements that are not objects are
    // skipped, and anything that is not an array gives an empty list.
    static std::vector<std::shared_ptr<FastReplyModel>> initWithNSArrayDic(const sys::Value &array);
    // One model from a JSON object; a number becomes its decimal text, a missing key stays null.
    static std::shared_ptr<FastReplyModel> modelWithDictionary(const sys::DictionaryPtr &dict);

    QString r_id;
    QString user_number;
    QString user_role;
    QString content;
    QString create_time;
};
using FastReplyModelPtr = std::shared_ptr<FastReplyModel>;
