/*
 * Maps the JSON of a poll answer onto its model through field tables that pair a member with a
 * JSON key and, where needed, a transformer. PollingResultModel's table refers to those of its
 * parts, so nested lists and objects become models too. Messages take their own transformer, which
 * drops unreadable elements one at a time.
 */
#include "im/core/PollingResultModel.h"

#include "im/core/IMModelConverters.h"

#include "common/IMJSONAdapter.h"
#include "sys/Logger.h"

const sys::FieldTable &UnReadNum::fields()
{
    using M = UnReadNum;
    static const sys::FieldTable t = sys::FieldTable::of<M>("UnReadNum",
        {
            sys::field("group_id", &M::group_id).json("group_id"),
            sys::field("num", &M::num).json("num"),
        });
    return t;
}

const sys::FieldTable &Info::fields()
{
    using M = Info;
    // The first message id runs through the same converter as the message ids in SendMsgModel, so
    // both have the same form. declaresTransformers is set in the tables that have a field with a
    // transform.
    static const sys::FieldTable t = sys::FieldTable::of<M>("Info",
        {sys::field("firstMsgId", &M::firstMsgId)
                .json("fid")
                .transform(IMModelConverters::messageId())},
        {.declaresTransformers = true});
    return t;
}

sys::ValueTransformerPtr PollingResultModel::messagesTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // Anything other than an array gives a nil value, not an empty array.
              const sys::ArrayPtr in = v.array();
              if (!in)
                  return sys::Value();
              auto out = sys::Array::create();
              for (qsizetype i = 0; i < in->count(); ++i) {
                  const sys::Value item = in->at(i);
                  sys::Error error;
                  sys::ModelPtr m = IMJSONAdapter::modelOfClass(IMMessage::fields(), item, &error);
                  // A fresh error for each element keeps one failure from showing up in the log
                  // line of another.
                  if (m) {
                      out->append(sys::Value(sys::ObjectPtr(m)));
                      continue;
                  }
                  // Only the id and the error's kind: the message's text must not be logged.
                  sys::logError("im", "poll result: message %ld (msg_id %@) skipped: %@ %ld",
                      qint64(i), item["msg_id"].toString(QStringLiteral("?")), error.domain,
                      error.code);
              }
              // The order is kept and gaps close up: of three elements with an unreadable second,
              // the first and third remain. If none can be read, the result is an empty array.
              return sys::Value(out);
          });
    return t;
}

const sys::FieldTable &PollingResultModel::fields()
{
    using M = PollingResultModel;
    using IMModelConverters::toModel;
    using IMModelConverters::toModelList;
    // Only msgs uses the skipping transformer; the other lists go through toModelList. ops has no
    // transformer and stays a raw array.
    static const sys::FieldTable t = sys::FieldTable::of<M>("PollingResultModel",
        {
            sys::field("msgs", &M::msgs).json("msgs").transform(messagesTransformer()),
            sys::field("users", &M::users).json("users").transform(toModelList(&User::fields)),
            sys::field("groups", &M::groups).json("groups").transform(toModelList(&Group::fields)),
            sys::field("unread_number", &M::unread_number)
                .json("unread_number")
                .transform(toModelList(&UnReadNum::fields)),
            sys::field("ops", &M::ops).json("ops"),
            sys::field("info", &M::info).json("info").transform(toModel(&Info::fields)),
        },
        {.declaresTransformers = true});
    return t;
}
