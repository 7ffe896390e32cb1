/*
 * Describes how the JSON of a review maps onto CommentModel, ComUser and AdditionalModel. Each
 * fields() function builds one static table that ties members to JSON keys and transformers, and
 * the nested objects are produced by transformers that call IMJSONAdapter again.
 * initWithNSArrayDic is the entry point for a whole list. The transformers written here answer a
 * value of the wrong kind with an empty value or false instead of an error. After loading,
 * photoUrls reads the photos and addInstitutionReply updates the model in place.
 */
#include "institution/CommentModel.h"

#include "common/IMJSONAdapter.h"
#include "common/ValueReading.h"

namespace {

// Nested objects map leniently: a value of the wrong kind leaves the field empty rather than
// losing the whole review.
sys::ValueTransformerPtr commentUserTransformer()
{
    // Built on the first call and shared by later ones. The lambda captures nothing, so sharing it
    // carries no state between reviews.
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              if (!v.isDictionary())
                  return sys::Value();
              const ComUserPtr user = IMJSONAdapter::modelOfClass<ComUser>(v);
              return user ? sys::Value(sys::ObjectPtr(user)) : sys::Value();
          });
    return t;
}

sys::ValueTransformerPtr commentAdditionalTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // A value that is no array gives an empty value, while an array always gives a new
              // array, possibly with no entries. From an object, a number and another object, two
              // entries remain in their old order.
              const sys::ArrayPtr in = v.array();
              if (!in)
                  return sys::Value();
              const sys::ArrayPtr out = sys::Array::create();
              for (const sys::Value &item : in->items()) {
                  if (!item.isDictionary())
                      continue;
                  if (const AdditionalModelPtr entry
                      = IMJSONAdapter::modelOfClass<AdditionalModel>(item))
                      out->append(sys::Value(sys::ObjectPtr(entry)));
              }
              return sys::Value(out);
          });
    return t;
}

sys::ValueTransformerPtr commentArrayTransformer()
{
    // Checks only that the value is an array. The elements pass through untested, so photoUrls has
    // to sort them out.
    static const sys::ValueTransformerPtr t = sys::ValueTransformer::create(
        [](const sys::Value &v) -> sys::TransformResult { return v.isArray() ? v : sys::Value(); });
    return t;
}

}  // namespace

sys::ValueTransformerPtr CommentModel::textTransformer()
{
    return IMJSONAdapter::NSStringJSONTransformer();
}

sys::ValueTransformerPtr CommentModel::flagTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // A number counts as true unless it is zero, so 2 is true as well.
              if (v.isBool() || v.isNumber())
                  return sys::Value(v.toBool());
              if (!v.isString())
                  return sys::Value(false);
              // Case and surrounding spaces don't matter, and only the first letter is tested: "
              // Yes " becomes "yes" and is true.
              const QString text = v.toString().trimmed().toLower();
              if (text.startsWith(u't') || text.startsWith(u'y'))
                  return sys::Value(true);
              // Other texts are judged by the whole number they begin with, so "1" is true and "0"
              // is false.
              return sys::Value(ValueReading::leadingInt64(text) != 0);
          });
    return t;
}

const sys::FieldTable &ComUser::fields()
{
    using M = ComUser;
    const sys::ValueTransformerPtr text = CommentModel::textTransformer();
    // The table is static, so the transformer fetched above is used only when the table is first
    // built.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ComUser"),
        {
            sys::field("avatar_url", &M::avatar_url).json("avatar_url").transform(text),
            sys::field("display_name", &M::display_name).json("display_name").transform(text),
            sys::field("detail_url", &M::detail_url).json("detail_url").transform(text),
        },
        {.declaresTransformers = true});
    return table;
}

const sys::FieldTable &AdditionalModel::fields()
{
    using M = AdditionalModel;
    const sys::ValueTransformerPtr text = CommentModel::textTransformer();
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("AdditionalModel"),
        {
            sys::field("info", &M::info).json("info").transform(text),
            sys::field("type", &M::type).json("type").transform(text),
        },
        {.declaresTransformers = true});
    return table;
}

int AdditionalModel::typeValue() const
{
    // The type is kept as text, so it goes through here before being compared with the k…Type
    // constants: "3" becomes 3, which is kInstitutionReplyType.
    return int(ValueReading::leadingInt64(type));
}

const sys::FieldTable &CommentModel::fields()
{
    using M = CommentModel;
    const sys::ValueTransformerPtr text = textTransformer();
    const sys::ValueTransformerPtr flag = flagTransformer();
    // Scores and times stay text like the other plain fields. Only the flags, the user, the photos
    // and the additional entries need a transformer of their own. A new member is filled from JSON
    // only once it has a row here.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("CommentModel"),
        {
            sys::field("comment_id", &M::comment_id).json("comment_id").transform(text),
            sys::field("info", &M::info).json("info").transform(text),
            sys::field("create_time", &M::create_time).json("create_time").transform(text),
            sys::field("fr", &M::fr).json("fr").transform(text),
            sys::field("total_score", &M::total_score).json("total_score").transform(text),
            sys::field("total_score_desc", &M::total_score_desc)
                .json("total_score_desc")
                .transform(text),
            sys::field("course", &M::course).json("course").transform(text),
            sys::field("user", &M::user).json("user").transform(commentUserTransformer()),
            sys::field("photo_list", &M::photo_list)
                .json("photo_list")
                .transform(commentArrayTransformer()),
            sys::field("if_can_reply", &M::if_can_reply).json("if_can_reply").transform(flag),
            sys::field("if_can_delete", &M::if_can_delete).json("if_can_delete").transform(flag),
            sys::field("additional", &M::additional)
                .json("additional")
                .transform(commentAdditionalTransformer()),
        },
        {.declaresTransformers = true});
    return table;
}

std::optional<QList<CommentModelPtr>> CommentModel::initWithNSArrayDic(const sys::Value &array)
{
    const sys::ArrayPtr items = array.array();
    // Lets the caller tell a value of the wrong kind from a list without reviews, which gives an
    // empty list.
    if (!items)
        return std::nullopt;
    QList<CommentModelPtr> comments;
    for (const sys::Value &item : items->items()) {
        if (!item.isDictionary())
            continue;
        if (const CommentModelPtr comment = IMJSONAdapter::modelOfClass<CommentModel>(item))
            comments.append(comment);
    }
    return comments;
}

QMap<QString, sys::Field::TableFn> CommentModel::modelContainerPropertyGenericClass()
{
    // Holds the addresses of the functions, so no table is built until someone calls one.
    return {{QStringLiteral("user"), &ComUser::fields},
        {QStringLiteral("additional"), &AdditionalModel::fields}};
}

QStringList CommentModel::photoUrls() const
{
    QStringList urls;
    if (!photo_list)
        return urls;
    for (const sys::Value &item : photo_list->items()) {
        // Numbers are turned into text and other kinds are dropped. After a drop, an index into
        // the result no longer matches the index in photo_list.
        if (item.isString() || item.isNumber())
            urls.append(item.toString());
    }
    return urls;
}

void CommentModel::addInstitutionReply(const QString &replyText)
{
    auto reply = std::make_shared<AdditionalModel>();
    reply->info = replyText;
    // Stored as the text "3", the form in which a type arrives from JSON, so typeValue() works the
    // same for a local reply.
    reply->type = QString::number(AdditionalModel::kInstitutionReplyType);
    // Works on a copy, so a list someone took from `additional` earlier keeps its length. The
    // entries themselves are shared pointers to the same objects.
    QList<AdditionalModelPtr> entries = additional;
    entries.append(reply);
    additional = entries;
    if_can_reply = false;
}
