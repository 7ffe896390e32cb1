/*
 * Turns value trees into JSON bytes and back, including models, dates and bytes that JSON has no
 * form for. Such values become small dictionaries carrying a mark, which the reader uses to choose
 * how to rebuild them. Writer and reader share a mutex-guarded registry of model tables, so a
 * class has to be registered before its models can pass in either direction. Writing is all or
 * nothing, while reading gives nil for just the part it cannot rebuild.
 */
#include "pay/core/ZQPDataModel.h"

#include "sys/Format.h"
#include "sys/Json.h"

#include <QHash>
#include <QMutex>

#include <cmath>

namespace {

// Marks a dictionary that stands for something JSON cannot hold; a plain dictionary that has
// the key itself is wrapped as "dictionary", so no stored data is ever read as a mark.
const QString kZQPMarkKey = QStringLiteral("$zqp");
const QString kZQPValueKey = QStringLiteral("value");
const QString kZQPClassKey = QStringLiteral("class");
const QString kZQPModelMark = QStringLiteral("model");
const QString kZQPDateMark = QStringLiteral("date");
const QString kZQPBytesMark = QStringLiteral("bytes");
const QString kZQPDictionaryMark = QStringLiteral("dictionary");
// The root is depth 0 and each container or model adds one, so depth 256 is accepted and 257
// refused. The reader counts the same way, so changing only one side would break the round trip.
constexpr int kZQPMaxArchiveDepth = 256;

struct ZQPModelRegistry {
    QMutex mutex;
    QHash<QString, const sys::FieldTable *> tables;
};

ZQPModelRegistry &zqpModelRegistry()
{
    // Built on the first call, so registration works even from another file's static
    // initialisation.
    static ZQPModelRegistry registry;
    return registry;
}

const sys::FieldTable *zqpRegisteredTable(const QString &className)
{
    ZQPModelRegistry &registry = zqpModelRegistry();
    QMutexLocker lock(&registry.mutex);
    // The lock covers the lookup only; the pointer is used after it is released, which relies on
    // registered tables staying alive. An unknown name gives null.
    return registry.tables.value(className);
}

sys::Value zqpMarked(const QString &mark, const QString &key, const sys::Value &value)
{
    return sys::Value(sys::Dictionary::create({{kZQPMarkKey, mark}, {key, value}}));
}

// Walks the tree recursively, with nil as the failure signal: each enclosing container stops as
// soon as a child comes back nil.
class ZQPArchiveWriter {
public:
    QString error;

    // Nil (with `error` set) when the value cannot be archived.
    sys::Value encode(const sys::Value &v, int depth)
    {
        if (depth > kZQPMaxArchiveDepth)
            return fail(QStringLiteral("nested beyond %1 levels").arg(kZQPMaxArchiveDepth));
        switch (v.type()) {
        case sys::Value::Type::Nil:
            return fail(QStringLiteral("nil cannot be archived"));
        case sys::Value::Type::Double:
            if (!std::isfinite(v.toDouble()))
                return fail(QStringLiteral("a number that is not finite"));
            return v;
        case sys::Value::Type::Int:
            if (v.isLargeUnsigned())
                return fail(QStringLiteral("an integer beyond 64 signed bits"));
            return v;
        case sys::Value::Type::Date:
            // A date is stored as a bare number, which is why the reader demands a number under
            // this mark.
            return zqpMarked(kZQPDateMark, kZQPValueKey, sys::Value(v.toDate()));
        case sys::Value::Type::Bytes:
            return zqpMarked(
                kZQPBytesMark, kZQPValueKey, QString::fromLatin1(v.toBytes().toBase64()));
        case sys::Value::Type::Object:
            return encodeModel(v, depth);
        case sys::Value::Type::Dictionary:
            return encodeDictionary(*v.dictionary(), depth);
        case sys::Value::Type::Array: {
            std::vector<sys::Value> items;
            for (const sys::Value &item : v.array()->items()) {
                items.push_back(encode(item, depth + 1));
                if (items.back().isNil())
                    return {};
            }
            return sys::Value(sys::Array::createFrom(std::move(items)));
        }
        default:
            return v;
        }
    }

private:
    sys::Value fail(const QString &text)
    {
        // The first reason is kept, so a later failure cannot hide the cause.
        if (error.isEmpty())
            error = text;
        return {};
    }

    sys::Value encodeDictionary(const sys::Dictionary &dictionary, int depth)
    {
        auto out = sys::Dictionary::create();
        for (const auto &[key, item] : dictionary.items()) {
            const sys::Value encoded = encode(item, depth + 1);
            if (encoded.isNil())
                return {};
            out->set(key, encoded);
        }
        // For example {"$zqp": "x", "a": 1} is written as {"$zqp": "dictionary", "value": {"$zqp":
        // "x", "a": 1}}. Without the wrapper the reader would take "x" for a mark and return nil.
        if (dictionary.contains(kZQPMarkKey))
            return zqpMarked(kZQPDictionaryMark, kZQPValueKey, sys::Value(out));
        return sys::Value(out);
    }

    sys::Value encodeModel(const sys::Value &v, int depth)
    {
        const auto model = v.objectAs<sys::Model>();
        // Taken from the object rather than the model, so the refusal can also name an object that
        // is no model at all.
        const QString name = v.object()->className();
        // Compares table addresses: the table registered under this name must be the very one the
        // model uses, not just one with an equal name.
        if (!model || zqpRegisteredTable(name) != &model->fieldTable())
            return fail(sys::format("%@ is not a registered payment model", name));
        auto fields = sys::Dictionary::create();
        for (const sys::Field &field : model->fieldTable().fields()) {
            const sys::Value value = field.get(*model);
            // An unset field is skipped, though nil anywhere else fails the archive.
            if (value.isNil())
                continue;
            const sys::Value encoded = encode(value, depth + 1);
            if (encoded.isNil())
                return {};
            fields->set(field.name, encoded);
        }
        auto marked = sys::Dictionary::create({{kZQPMarkKey, kZQPModelMark}, {kZQPClassKey, name},
            {kZQPValueKey, sys::Value(fields)}});
        return sys::Value(marked);
    }
};

// Nil for what cannot be read back; the containers it makes are editable.
sys::Value zqpDecode(const sys::Value &v, int depth);

sys::Value zqpDecodeEntries(const sys::DictionaryPtr &dictionary, int depth)
{
    auto out = sys::Dictionary::create();
    // A "dictionary" mark whose value is no dictionary reads as an empty one.
    if (!dictionary)
        return sys::Value(out);
    for (const auto &[key, item] : dictionary->items())
        out->set(key, zqpDecode(item, depth + 1));
    return sys::Value(out);
}

sys::Value zqpDecodeModel(const sys::Dictionary &marked, int depth)
{
    const sys::FieldTable *table = zqpRegisteredTable(marked.value(kZQPClassKey).toString());
    if (!table)
        return {};
    const sys::ModelPtr model = table->create();
    const sys::DictionaryPtr fields = marked.value(kZQPValueKey).dictionary();
    if (!model || !fields)
        return {};
    // The table drives the loop, so stored entries it does not name are ignored, and a field
    // absent from the archive keeps the value create() gave it.
    for (const sys::Field &field : table->fields()) {
        const sys::Value stored = fields->value(field.name);
        if (!stored.isNil())
            model->setValueForKey(field.name, zqpDecode(stored, depth + 1));
    }
    return sys::Value(sys::ObjectPtr(model));
}

sys::Value zqpDecode(const sys::Value &v, int depth)
{
    if (depth > kZQPMaxArchiveDepth)
        return {};
    if (const sys::ArrayPtr array = v.array()) {
        std::vector<sys::Value> items;
        for (const sys::Value &item : array->items())
            items.push_back(zqpDecode(item, depth + 1));
        return sys::Value(sys::Array::createFrom(std::move(items)));
    }
    const sys::DictionaryPtr dictionary = v.dictionary();
    if (!dictionary)
        return v;
    if (!dictionary->contains(kZQPMarkKey))
        return zqpDecodeEntries(dictionary, depth);
    const QString mark = dictionary->value(kZQPMarkKey).toString();
    const sys::Value value = dictionary->value(kZQPValueKey);
    if (mark == kZQPModelMark)
        return zqpDecodeModel(*dictionary, depth);
    // Goes straight to the entries instead of back through zqpDecode, which would read the inner
    // "$zqp" key as a mark again.
    if (mark == kZQPDictionaryMark)
        return zqpDecodeEntries(value.dictionary(), depth);
    if (mark == kZQPDateMark && value.isNumber())
        return sys::Value::date(value.toDouble());
    if (mark == kZQPBytesMark && value.isString())
        return sys::Value::bytes(QByteArray::fromBase64(value.toString().toLatin1()));
    // An unknown mark, or a date or bytes mark with the wrong kind of value, gives nil rather than
    // the raw dictionary.
    return {};
}

}  // namespace

const sys::FieldTable &ZQPDataModel::fields()
{
    static const sys::FieldTable table
        = sys::FieldTable::of<ZQPDataModel>(QStringLiteral("ZQPDataModel"), {});
    return table;
}

void ZQPDataModel::registerModelClass(const sys::FieldTable &table)
{
    ZQPModelRegistry &registry = zqpModelRegistry();
    QMutexLocker lock(&registry.mutex);
    // Only the address is stored, so the table must outlive the registry's use, as the static ones
    // returned by fields() do. Registering a name again replaces its table.
    registry.tables.insert(table.className(), &table);
}

bool ZQPDataModel::isModelClassRegistered(const QString &className)
{
    return zqpRegisteredTable(className) != nullptr;
}

QByteArray ZQPDataModel::archivedDataWithRootObject(const sys::Value &root, QString *error)
{
    ZQPArchiveWriter writer;
    const sys::Value plain = writer.encode(root, 0);
    // Nil is a clear failure sign here, because the writer refuses a nil root as well.
    if (plain.isNil()) {
        if (error)
            *error = writer.error;
        return QByteArray();
    }
    return sys::Json::serialize(plain, {}, error);
}

sys::Value ZQPDataModel::unarchiveObjectWithData(const QByteArray &data, QString *error)
{
    // Fragments are allowed because the root may be a bare number or string, which the writer
    // passes through unwrapped.
    const sys::Value plain = sys::Json::parse(data, {.allowFragments = true}, error);
    if (plain.isNil())
        return {};
    return zqpDecode(plain, 0);
}
