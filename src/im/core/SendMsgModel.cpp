/*
 * Ties the reply to a sent message and the result of a media upload to their JSON keys, one static
 * table per model.
 */
#include "im/core/SendMsgModel.h"

#include "im/core/IMModelConverters.h"

const sys::FieldTable &SendMsgModel::fields()
{
    using M = SendMsgModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("SendMsgModel",
        {
            sys::field("msgId", &M::msgId).json("msg_id").transform(IMModelConverters::messageId()),
            sys::field("createAt", &M::createAt).json("create_at"),
            sys::field("body", &M::body).json("body"),
        },
        {.declaresTransformers = true});
    return t;
}

// The server's "id" is stored as resId. No field needs converting, so the table sets no
// transformer option.
const sys::FieldTable &PostAchiveModel::fields()
{
    using M = PostAchiveModel;
    static const sys::FieldTable t = sys::FieldTable::of<M>("PostAchiveModel",
        {
            sys::field("resId", &M::resId).json("id"),
            sys::field("url", &M::url).json("url"),
        });
    return t;
}
