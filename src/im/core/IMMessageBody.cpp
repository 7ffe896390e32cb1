/*
 * Turns the JSON text of a message's content into a typed body and back. bodyWithType picks a
 * field table by message type, lets the table create the object and has fillWithJSONObject copy in
 * the matching keys; description goes the other way. Both directions work from the field tables at
 * the end, so a body class needs no parsing code of its own. A new kind needs its table there and
 * its case in bodyClassForType.
 */
#include "im/core/IMMessageBody.h"

#include "common/IMJSONAdapter.h"
#include "common/ValueReading.h"
#include "sys/Json.h"
#include "sys/TableMapping.h"

namespace {

// Body kinds are stored in tables named after their classes, with their own fields.
template <class C> const sys::FieldTable &mapped(const sys::FieldTable &t)
{
    // The static exists once per class C, so each body class is declared on the first call of its
    // fields() and not again.
    static const bool declared = sys::TableMapping::declare(t);
    Q_UNUSED(declared);
    return t;
}

}  // namespace

const sys::FieldTable &IMMessageBody::fields()
{
    // The base is built without mapped(), so it declares no table of its own; the kinds inherit
    // its rowid.
    static const sys::FieldTable t = sys::FieldTable::of<IMMessageBody>(
        "IMMessageBody", {sys::field("rowid", &IMMessageBody::rowid)});
    return t;
}

const sys::FieldTable *IMMessageBody::bodyClassForType(qint64 msgType)
{
    switch (msgType) {
    case 0:
        return &IMTxtMessageBody::fields();
    case 1:
        return &IMImgMessageBody::fields();
    case 2:
        return &IMAudioMessageBody::fields();
    case 3:
        return &IMLocationMessageBody::fields();
    case 4:
        return &IMNotificationMessageBody::fields();
    case 5:
        return &IMCardMessageBody::fields();
    case 6:
        return &IMEmojiMessageBody::fields();
    case 7:
        return &IMCmdMessageBody::fields();
    default:
        return nullptr;
    }
}

std::shared_ptr<IMMessageBody> IMMessageBody::bodyWithType(qint64 msgType, const QString &jsonText)
{
    const sys::FieldTable *cls = bodyClassForType(msgType);
    if (!cls)
        return nullptr;
    // The tables returned by bodyClassForType all belong to classes derived from IMMessageBody,
    // which is what makes the static cast valid.
    auto body = std::static_pointer_cast<IMMessageBody>(cls->create());
    body->fillWithJSONObject(sys::Json::parse(jsonText.toUtf8(), {.mutableContainers = true}));
    return body;
}

void IMMessageBody::fillWithJSONObject(const sys::Value &object)
{
    const sys::DictionaryPtr dict = object.dictionary();
    if (!dict)
        return;
    // fieldTable() gives the table of the actual class, so this one loop in the base serves all
    // the kinds. Fields declared without a JSON key, such as rowid, are passed over, and a key
    // absent from the object leaves its field untouched.
    for (const sys::Field &f : fieldTable().fields()) {
        if (!f.isJsonMapped() || !dict->contains(f.jsonKeyPaths.first()))
            continue;
        const sys::Value v = dict->value(f.jsonKeyPaths.first());
        // For a width, "640" is stored as 640, while null, an object or an array is skipped and
        // the old number stays.
        if (sys::isScalarKind(f.kind)) {
            if (ValueReading::isNumberOrString(v))
                f.set(*this, v);
            continue;
        }
        // Unlike numbers, these fields are emptied by a value that does not fit: for a content, 12
        // becomes "12", but null or an object clears it. A payload that is not an object is
        // cleared likewise.
        if (f.kind == sys::FieldKind::String)
            f.set(
                *this, ValueReading::isNumberOrString(v) ? sys::Value(v.toString()) : sys::Value());
        else if (f.kind == sys::FieldKind::Dictionary)
            f.set(*this, v.isDictionary() ? v : sys::Value());
        else
            f.set(*this, v);
    }
}

QString IMMessageBody::description() const
{
    const sys::DictionaryPtr json = IMJSONAdapter::JSONDictionaryFromModel(*this);
    if (!json)
        return QString();
    return QString::fromUtf8(sys::Json::serialize(sys::Value(json), {.pretty = true}));
}

// The field list is expanded inside the function, where M names the class, so the entries below
// can write &M::content for whichever class they describe. The class name becomes the table's
// name, and the base table is passed as parent.
#define IM_BODY_TABLE(Class, ...)                                                                  \
    const sys::FieldTable &Class::fields()                                                         \
    {                                                                                              \
        using M = Class;                                                                           \
        static const sys::FieldTable t                                                             \
            = sys::FieldTable::of<M>(#Class, {__VA_ARGS__}, {&IMMessageBody::fields()});           \
        return mapped<M>(t);                                                                       \
    }

// The key in json() is the one looked up when filling and written by description, so changing it
// changes what is exchanged with the server. The "type" inside a body is separate from msg_t,
// which has already chosen the class.
IM_BODY_TABLE(IMTxtMessageBody, sys::field("type", &M::type).json("type"),
    sys::field("content", &M::content).json("content"))
IM_BODY_TABLE(IMImgMessageBody, sys::field("file", &M::file).json("file"),
    sys::field("url", &M::url).json("url"), sys::field("width", &M::width).json("width"),
    sys::field("height", &M::height).json("height"))
IM_BODY_TABLE(IMAudioMessageBody, sys::field("file", &M::file).json("file"),
    sys::field("url", &M::url).json("url"), sys::field("length", &M::length).json("length"))
IM_BODY_TABLE(IMLocationMessageBody, sys::field("lat", &M::lat).json("lat"),
    sys::field("lng", &M::lng).json("lng"), sys::field("address", &M::address).json("address"))
IM_BODY_TABLE(IMNotificationMessageBody, sys::field("type", &M::type).json("type"),
    sys::field("content", &M::content).json("content"),
    sys::field("action", &M::action).json("action"))
IM_BODY_TABLE(IMCardMessageBody, sys::field("title", &M::title).json("title"),
    sys::field("content", &M::content).json("content"), sys::field("url", &M::url).json("url"),
    sys::field("thumb", &M::thumb).json("thumb"), sys::field("number", &M::number).json("number"),
    sys::field("type", &M::type).json("type"))
IM_BODY_TABLE(IMEmojiMessageBody, sys::field("type", &M::type).json("type"),
    sys::field("content", &M::content).json("content"), sys::field("name", &M::name).json("name"))
IM_BODY_TABLE(IMCmdMessageBody, sys::field("type", &M::type).json("type"),
    sys::field("payload", &M::payload).json("payload"))
