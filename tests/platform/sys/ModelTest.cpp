/*
 * Tests how model classes are read from and written to JSON, and how value converters behave. Each
 * model hands out a static field table that ties C++ members to property names and, where given,
 * to JSON key paths. The shared `adapter()` works from that table: `modelOfClass` turns a `Value`
 * into a new model, or into a null pointer plus an `Error`, and `jsonFromModel` goes the other
 * way. A field's converter can come from the adapter, from the class's own table or from a
 * registry of names, which is shared by the tests and looked up when a conversion runs.
 */
#include "sys/Model.h"
#include "sys/JsonAdapter.h"
#include "sys/ValueTransformer.h"

#include <gtest/gtest.h>

using namespace sys;

namespace {

// Nested model used in two ways: `Person::home` is read into an Address by default, while
// `Ticket::where` has no converter and stays null for the same kind of input.
class Address : public ModelOf<Address> {
public:
    static const FieldTable &fields()
    {
        // A function-local static is built on the first call and reused afterwards, so the
        // returned reference stays valid for the rest of the run. `VipTicket` relies on this when
        // it takes the address of Ticket's table.
        static const FieldTable table = FieldTable::of<Address>(QStringLiteral("Address"),
            {
                field(QStringLiteral("city"), &Address::city).json(QStringLiteral("city")),
                field(QStringLiteral("zip"), &Address::zip).json(QStringLiteral("zip")),
            });
        return table;
    }
    QString city;
    qint64 zip = 0;
};

// Element type of `Person::pets`, and also read directly from a JSON array through
// `modelsFromJsonArray`.
class Pet : public ModelOf<Pet> {
public:
    static const FieldTable &fields()
    {
        static const FieldTable table = FieldTable::of<Pet>(QStringLiteral("Pet"),
            {
                field(QStringLiteral("name"), &Pet::name).json(QStringLiteral("name")),
                field(QStringLiteral("legs"), &Pet::legs).json(QStringLiteral("legs")),
            });
        return table;
    }
    QString name;
    int legs = 0;
};

// Upper-cases on the way in, lower-cases on the way out; refuses anything but text.
ValueTransformerPtr shoutTransformer()
{
    // The first function serves reading, the second writing. The pair loses the original case:
    // "Ab" is read as "AB" and written back as "ab".
    return ValueTransformer::createReversible(
        [](const Value &v) -> TransformResult {
            // Nil has to be let through before the text check, because it is not text and would be
            // refused there.
            if (v.isNil())
                return Value();
            if (!v.isString())
                return TransformResult::invalidInput(v, QStringLiteral("not text"));
            return Value(v.toString().toUpper());
        },
        [](const Value &v) -> TransformResult { return Value(v.toString().toLower()); });
}

class Person : public ModelOf<Person> {
public:
    static const FieldTable &fields()
    {
        // The first argument is the property name used by `valueForKey`, the `.json` path is where
        // the value sits in JSON, and the two may differ (`personId` against `id`). `name` and
        // `nick` share the nested `profile` object through dotted paths. `born` and `local` have
        // no `.json` call and so take no part in JSON.
        static const FieldTable table = FieldTable::of<Person>(QStringLiteral("Person"),
            {
                field(QStringLiteral("personId"), &Person::personId).json(QStringLiteral("id")),
                field(QStringLiteral("name"), &Person::name).json(QStringLiteral("profile.name")),
                field(QStringLiteral("nick"), &Person::nick).json(QStringLiteral("profile.nick")),
                field(QStringLiteral("age"), &Person::age).json(QStringLiteral("age")),
                field(QStringLiteral("level"), &Person::level).json(QStringLiteral("level")),
                field(QStringLiteral("score"), &Person::score).json(QStringLiteral("score")),
                field(QStringLiteral("active"), &Person::active).json(QStringLiteral("active")),
                field(QStringLiteral("home"), &Person::home).json(QStringLiteral("home")),
                field(QStringLiteral("pets"), &Person::pets).json(QStringLiteral("pets")),
                field(QStringLiteral("tags"), &Person::tags).json(QStringLiteral("tags")),
                field(QStringLiteral("extra"), &Person::extra).json(QStringLiteral("extra")),
                field(QStringLiteral("born"), &Person::born).asDate(),
                field(QStringLiteral("local"), &Person::local),
            });
        return table;
    }
    qint64 personId = 0;
    QString name;
    QString nick;
    int age = 0;
    // The default is not zero so that a field which kept its default can be told apart from one
    // that was zeroed.
    qint64 level = 7;
    double score = 0;
    bool active = false;
    // A null pointer means there is no value; the plain adapter then leaves the key out when
    // writing.
    std::shared_ptr<Address> home;
    std::vector<std::shared_ptr<Pet>> pets;
    // Holds untyped values, unlike `pets`, so one list can mix text and numbers.
    ArrayPtr tags;
    DictionaryPtr extra;
    // Stored as a plain double, but marked `asDate` in the table, so `valueForKey` hands it out as
    // a date value.
    double born = 0;
    qint64 local = 0;
};

// A class that picks its converters itself: only `code` is converted, the rest as is.
class Ticket : public ModelOf<Ticket> {
public:
    static const FieldTable &fields()
    {
        // With `declaresTransformers` set, fields without `.transform` get no default converter,
        // so `paid` accepts "yes" here while `Person::active` refuses it. `position` gathers two
        // key paths into one field, and its converter is given by name, so the table can be built
        // before that name is registered.
        static const FieldTable table = FieldTable::of<Ticket>(QStringLiteral("Ticket"),
            {
                field(QStringLiteral("code"), &Ticket::code)
                    .json(QStringLiteral("code"))
                    .transform(shoutTransformer()),
                field(QStringLiteral("paid"), &Ticket::paid).json(QStringLiteral("paid")),
                field(QStringLiteral("seat"), &Ticket::seat).json(QStringLiteral("seat")),
                field(QStringLiteral("where"), &Ticket::where).json(QStringLiteral("where")),
                field(QStringLiteral("position"), &Ticket::position)
                    .json(QStringList{QStringLiteral("pos.x"), QStringLiteral("y")})
                    .transform(QStringLiteral("TestPointTransformer")),
            },
            {.declaresTransformers = true});
        return table;
    }
    QString code;
    bool paid = false;
    QString seat;
    std::shared_ptr<Address> where;
    // Holds both coordinates as "x,y", for example "3,4".
    QString position;
};

// Inherits Ticket's fields and its choice of converters, and replaces `seat`'s JSON key.
class VipTicket : public ModelOf<VipTicket, Ticket> {
public:
    static const FieldTable &fields()
    {
        // `&VipTicket::seat` names the member inherited from Ticket, so the second entry adds no
        // storage; it replaces the parent's entry and only changes the JSON key from "seat" to
        // "box". Evaluating `.parent` builds Ticket's table first if it does not exist yet.
        static const FieldTable table = FieldTable::of<VipTicket>(QStringLiteral("VipTicket"),
            {
                field(QStringLiteral("lounge"), &VipTicket::lounge).json(QStringLiteral("lounge")),
                field(QStringLiteral("seat"), &VipTicket::seat).json(QStringLiteral("box")),
            },
            {.parent = &Ticket::fields()});
        return table;
    }
    QString lounge;
};

// Wraps a dictionary in a `Value`, so calls can be nested to write JSON objects in place.
// `parseLike({})` gives an empty object.
Value parseLike(std::initializer_list<std::pair<const QString, Value>> items)
{
    return Value(Dictionary::create(items));
}

// One plain adapter shared by the tests. A test that needs other conversion rules creates its own
// subclass instance instead of changing this one.
JsonAdapter &adapter()
{
    static JsonAdapter a;
    return a;
}

}  // namespace

TEST(Model, RoundTripWithNestedModelsKeyPathsAndArrays)
{
    // The id is 2^53 + 1, which a double cannot hold: passing through one would give
    // 9007199254740992 and fail the check below.
    const Value json = parseLike({
        {"id", 9007199254740993LL},
        {"profile", parseLike({{"name", "张三"}, {"nick", "z"}})},
        {"age", 41},
        {"level", 2},
        {"score", 3.25},
        {"active", true},
        {"home", parseLike({{"city", "Hangzhou"}, {"zip", 310000}})},
        {"pets",
            Value(Array::create({parseLike({{"name", "Cat"}, {"legs", 4}}),
                parseLike({{"name", "Bird"}, {"legs", 2}})}))},
        {"tags", Value(Array::create({"a", 1}))},
        {"extra", parseLike({{"k", "v"}})},
    });

    Error error;
    auto p = adapter().modelOfClass<Person>(json, &error);
    // An assertion rather than an expectation, because the lines below dereference the pointer.
    ASSERT_TRUE(p) << error.description().toStdString();
    EXPECT_EQ(p->personId, 9007199254740993LL);
    EXPECT_EQ(p->name, QStringLiteral("张三"));
    EXPECT_EQ(p->age, 41);
    EXPECT_DOUBLE_EQ(p->score, 3.25);
    EXPECT_TRUE(p->active);
    ASSERT_TRUE(p->home);
    EXPECT_EQ(p->home->city, QStringLiteral("Hangzhou"));
    EXPECT_EQ(p->home->zip, 310000);
    ASSERT_EQ(p->pets.size(), 2u);
    EXPECT_EQ(p->pets[1]->name, QStringLiteral("Bird"));
    EXPECT_EQ(p->pets[1]->legs, 2);
    ASSERT_TRUE(p->tags);
    EXPECT_EQ(p->tags->count(), 2);
    ASSERT_TRUE(p->extra);

    DictionaryPtr back = adapter().jsonFromModel(*p, &error);
    ASSERT_TRUE(back);
    // Comparing the whole object also catches extra keys: `born` and `local` hold 0 but must not
    // show up, since they have no JSON key.
    EXPECT_EQ(Value(back), json) << Value(back).description().toStdString();

    // Fields without a value are left out; an empty text is still written.
    Person empty;
    empty.nick = QStringLiteral("");
    DictionaryPtr sparse = adapter().jsonFromModel(empty);
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->contains(QStringLiteral("home")));
    EXPECT_FALSE(sparse->contains(QStringLiteral("extra")));
    // `name` was never assigned, so it is a null QString and is left out, although `profile`
    // itself exists because of `nick`.
    EXPECT_FALSE(Value(sparse)["profile"].dictionary()->contains(QStringLiteral("name")));
    EXPECT_EQ(Value(sparse)["profile"]["nick"], Value(""));
    // A vector has no missing state, so an empty one is written as an empty array, unlike the null
    // pointers above.
    EXPECT_EQ(Value(sparse)["pets"], Value(Array::create()));
}

TEST(Model, CoercionNullAndAbsentValues)
{
    // One conversion: `input` is placed under the top-level JSON key `key`, and the property
    // `field` of the resulting model must equal `expected`.
    struct Case {
        const char *what;
        QString key;
        Value input;
        // A property name, not a JSON key: input under "id" is checked through `personId`, and
        // input under "profile" through `name` or `nick`.
        QString field;
        Value expected;
    };
    const QString untouched = QStringLiteral("untouched");
    // A null leaves a number at the class default (7 for `level`) but gives nil for texts and
    // nested models. Text yields its leading number, so " 17abc" becomes 17 and "abc" becomes 0,
    // without an error.
    const std::vector<Case> cases = {
        {"numeric text to int64", "id", "42", "personId", Value(42)},
        {"leading number of text", "id", " 17abc", "personId", Value(17)},
        {"text without number", "id", "abc", "personId", Value(0)},
        {"double to int32 truncates", "age", 7.9, "age", Value(7)},
        {"text to double", "score", "2.5e1", "score", Value(25.0)},
        {"int to text", "profile", parseLike({{"name", 12}}), "name", Value("12")},
        {"double to text", "profile", parseLike({{"name", 1.5}}), "name", Value("1.5")},
        {"object to text empties", "profile", parseLike({{"name", parseLike({})}}), "name",
            Value()},
        {"null scalar keeps its default", "level", Value::null(), "level", Value(7)},
        {"null scalar is not zeroed", "age", Value::null(), "age", Value(0)},
        {"null text empties", "profile", parseLike({{"nick", Value::null()}}), "nick", Value()},
        {"null object midway", "profile", Value::null(), "name", Value()},
        {"numeric text to int32", "age", "-12", "age", Value(-12)},
        {"absent key keeps the default", "nothing", 1, "level", Value(7)},
        {"number to bool", "active", 2, "active", Value(true)},
        {"null model empties", "home", Value::null(), "home", Value()},
        {"text in dictionary field empties", "extra", "x", "extra", Value()},
    };
    for (const Case &c : cases) {
        // The seed never becomes the result. Its values reach the new model only through the JSON
        // merged below.
        Person seed;
        seed.level = 99;
        seed.name = untouched;
        seed.nick = untouched;
        seed.home = std::make_shared<Address>();
        seed.extra = Dictionary::create();
        // Start from a model whose fields hold values, so "empties" and "keeps" show.
        auto json = Dictionary::create();
        json->set(c.key, c.input);
        DictionaryPtr seedJson = adapter().jsonFromModel(seed);
        // Fills in the seed's keys around the one under test. The case's own key wins, so a null
        // `home` is not replaced by the seeded object, and a case for `profile` replaces that
        // object whole. `level` and `age` are skipped so that class defaults show: with `level`
        // copied, the absent-key case would read 99 instead of 7.
        for (const auto &[k, v] : seedJson->items())
            if (!json->contains(k) && k != QStringLiteral("level") && k != QStringLiteral("age"))
                json->set(k, v);
        Error error;
        auto p = adapter().modelOfClass<Person>(Value(json), &error);
        ASSERT_TRUE(p) << c.what << ": " << error.description().toStdString();
        // Reading through `valueForKey` lets one comparison serve numbers, texts, booleans and
        // objects; a null text or pointer comes back as nil.
        EXPECT_EQ(p->valueForKey(c.field), c.expected)
            << c.what << ": got " << p->valueForKey(c.field).description().toStdString();
    }
}

TEST(Model, FailuresGiveAnErrorAndNoModel)
{
    // Input that must be refused, with the domain and code of the expected error. The domain tells
    // whether the adapter or a converter refused it.
    struct Case {
        const char *what;
        Value json;
        QString domain;
        qint64 code;
    };
    // Structural problems, such as text where `profile` must be an object or an array in a number
    // field, carry the adapter's domain. Wrong input to the boolean or nested model converter
    // carries the transformer's domain. An inner mapping error keeps its code on the way out, as
    // the `pets` and `home.zip` cases show.
    const std::vector<Case> cases = {
        {"not a dictionary", Value(Array::create()), kJsonAdapterErrorDomain,
            kJsonAdapterErrorInvalidJsonDictionary},
        {"nil input", Value(), kJsonAdapterErrorDomain, kJsonAdapterErrorInvalidJsonDictionary},
        {"text midway in key path", parseLike({{"profile", "flat"}}), kJsonAdapterErrorDomain,
            kJsonAdapterErrorInvalidJsonMapping},
        {"object in a number field", parseLike({{"age", parseLike({})}}), kJsonAdapterErrorDomain,
            kJsonAdapterErrorInvalidJsonMapping},
        {"text in a boolean field", parseLike({{"active", "yes"}}), kValueTransformerErrorDomain,
            kValueTransformerErrorInvalidInput},
        {"text in a nested model", parseLike({{"home", "Hangzhou"}}), kValueTransformerErrorDomain,
            kValueTransformerErrorInvalidInput},
        {"one bad element fails the list",
            parseLike({{"pets",
                Value(Array::create({parseLike({{"legs", 4}}), parseLike({{"legs", "x"}}),
                    parseLike({{"legs", Array::create()}})}))}}),
            kJsonAdapterErrorDomain, kJsonAdapterErrorInvalidJsonMapping},
        {"nested model field fails", parseLike({{"home", parseLike({{"zip", Array::create()}})}}),
            kJsonAdapterErrorDomain, kJsonAdapterErrorInvalidJsonMapping},
    };
    for (const Case &c : cases) {
        // A fresh error for each case, so that a leftover from the one before cannot satisfy the
        // checks.
        Error error;
        EXPECT_FALSE(adapter().modelOfClass<Person>(c.json, &error)) << c.what;
        EXPECT_EQ(error.domain, c.domain) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        EXPECT_FALSE(error.message.isEmpty()) << c.what;
    }

    // A failing converter of the class's own: its error comes back as it was given.
    Error error;
    EXPECT_FALSE(adapter().modelOfClass<Ticket>(parseLike({{"code", 5}}), &error));
    EXPECT_EQ(error.code, kValueTransformerErrorInvalidInput);
    EXPECT_EQ(error.message, QStringLiteral("not text"));
    // The refused input travels with the error, so a caller can report the value that failed.
    EXPECT_EQ(sys::mappingErrorInput(error), Value(5));

    // A list of models fails as a whole.
    auto list = adapter().modelsFromJsonArray(
        Pet::fields(), Value(Array::create({parseLike({{"legs", 1}}), Value("x")})), &error);
    // The first element is a valid Pet, but the text "x" after it is not an object, so no partial
    // list is returned.
    EXPECT_FALSE(list.has_value());
    auto good = adapter().modelsFromJsonArray(
        Pet::fields(), Value(Array::create({parseLike({{"legs", 1}}), parseLike({})})));
    // An empty object is a valid Pet because absent keys are not errors. This call also shows that
    // the error argument may be omitted.
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->size(), 2u);
}

TEST(Model, ClassChosenConvertersAndSeveralKeyPaths)
{
    // Registered after the class's table was first built: looked up by name at use.
    ValueTransformer::setValueTransformerForName(QStringLiteral("TestPointTransformer"),
        ValueTransformer::createReversible(
            [](const Value &v) -> TransformResult {
                // With several key paths the converter receives a dictionary keyed by the full
                // path text, so "pos.x" is one key here and not a nested lookup. The values 3 and
                // "4" give "3,4".
                return Value(QStringLiteral("%1,%2").arg(v["pos.x"].toString(QStringLiteral("?")),
                    v["y"].toString(QStringLiteral("?"))));
            },
            [](const Value &v) -> TransformResult {
                // Writing must find exactly two parts. "no comma" yields a single part and is
                // refused, which makes the whole write fail further down.
                const QStringList xy = v.toString().split(u',');
                if (xy.size() != 2)
                    return TransformResult::invalidInput(v, QStringLiteral("bad point"));
                // The keys must match the field's key paths, as the adapter uses them to place the
                // parts: "pos.x" ends up as `x` inside `pos`. Only x becomes a number, so "3,4" is
                // written as 3 and "4".
                return Value(Dictionary::create({{"pos.x", xy[0].toLongLong()}, {"y", xy[1]}}));
            }));
    ASSERT_TRUE(Ticket::fields().declaresTransformers());

    const Value json = parseLike({
        {"code", "ab"},
        {"paid", "yes"},  // no converter: read like a boolean text, not refused
        {"seat", 12},
        {"where", parseLike({{"city", "x"}})},  // no converter: an object is not a model
        {"pos", parseLike({{"x", 3}})},
        {"y", "4"},
    });
    Error error;
    auto t = adapter().modelOfClass<Ticket>(json, &error);
    ASSERT_TRUE(t) << error.description().toStdString();
    EXPECT_EQ(t->code, QStringLiteral("AB"));
    EXPECT_TRUE(t->paid);
    EXPECT_EQ(t->seat, QStringLiteral("12"));
    // The object is dropped without an error, unlike `Person::home`, which would turn it into an
    // Address.
    EXPECT_FALSE(t->where);
    EXPECT_EQ(t->position, QStringLiteral("3,4"));

    DictionaryPtr back = adapter().jsonFromModel(*t, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(Value(back)["code"], Value("ab"));
    EXPECT_EQ(Value(back)["pos"]["x"], Value(3));
    EXPECT_EQ(Value(back)["y"], Value("4"));
    // The member is a bool, so true is written and not the original "yes".
    EXPECT_EQ(Value(back)["paid"], Value(true));

    t->position = QStringLiteral("no comma");
    // A failing reverse converter gives a null dictionary and its own message, not an object that
    // lacks the field.
    EXPECT_FALSE(adapter().jsonFromModel(*t, &error));
    EXPECT_EQ(error.message, QStringLiteral("bad point"));

    // The subclass inherits the fields and the converter choice; its `seat` reads "box".
    auto vip = adapter().modelOfClass<VipTicket>(
        parseLike({{"code", "q"}, {"seat", "1"}, {"box", "B7"}, {"lounge", "East"}}), &error);
    ASSERT_TRUE(vip) << error.description().toStdString();
    EXPECT_EQ(vip->code, QStringLiteral("Q"));
    // The input also holds "seat" with "1"; it is ignored because the subclass entry replaced that
    // key.
    EXPECT_EQ(vip->seat, QStringLiteral("B7"));
    EXPECT_EQ(vip->lounge, QStringLiteral("East"));
    // Two entries are declared but the table grows by one, from five to six, because `seat`
    // replaces the inherited entry.
    EXPECT_EQ(VipTicket::fields().fields().size(), Ticket::fields().fields().size() + 1);
    EXPECT_TRUE(VipTicket::fields().isKindOf(Ticket::fields()));
    EXPECT_FALSE(Ticket::fields().isKindOf(VipTicket::fields()));
}

TEST(Model, EqualityDescriptionAndCopy)
{
    auto a = std::make_shared<Person>();
    a->personId = 3;
    a->name = QStringLiteral("Ann");
    a->home = std::make_shared<Address>();
    a->home->city = QStringLiteral("X");
    a->pets.push_back(std::make_shared<Pet>());
    a->tags = Array::create({1, 2});
    a->born = 1700000000.5;

    // `copy()` returns the base pointer type, while `copyAs` below gives a typed one. The class
    // name still comes out as Person through the base.
    ModelPtr copy = a->copy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), QStringLiteral("Person"));
    EXPECT_TRUE(copy->isEqualTo(*a));
    // The two values hold different objects, so this passes only if `Value` compares models by
    // content and not by pointer.
    EXPECT_EQ(Value(ObjectPtr(copy)), Value(ObjectPtr(a)));

    auto b = a->copyAs<Person>();
    ASSERT_TRUE(b);
    b->tags->append(3);  // the copy's list is its own
    EXPECT_EQ(a->tags->count(), 2);
    EXPECT_FALSE(b->isEqualTo(*a));

    auto c = a->copyAs<Person>();
    c->home = std::make_shared<Address>();  // nested models compare by value
    c->home->city = QStringLiteral("X");
    EXPECT_TRUE(c->isEqualTo(*a));
    // Changes only the Address created for `c` above; the one in `a` keeps zip 0, so the two now
    // differ.
    c->home->zip = 1;
    EXPECT_FALSE(c->isEqualTo(*a));

    // Different classes with equal fields are not equal.
    Ticket t;
    VipTicket v;
    // Inheritance is not enough for equality, even though `isKindOf` accepts VipTicket's table as
    // a kind of Ticket's.
    EXPECT_FALSE(t.isEqualTo(v));

    const QString d = a->description();
    // The description uses property names in table order, hence `personId` and not the JSON key
    // `id`. Nested models are printed the same way inside it.
    EXPECT_TRUE(d.startsWith(QStringLiteral("<Person> {personId = 3; name = \"Ann\";")))
        << d.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("home = <Address> {city = \"X\"; zip = 0;}")))
        << d.toStdString();

    EXPECT_EQ(a->valueForKey(QStringLiteral("born")), Value::date(1700000000.5));
    EXPECT_TRUE(a->setValueForKey(QStringLiteral("born"), Value::date(5)));
    EXPECT_DOUBLE_EQ(a->born, 5);
    // An unknown property name is reported through the return value.
    EXPECT_FALSE(a->setValueForKey(QStringLiteral("missing"), 1));
    auto dict = a->dictionaryValue();
    EXPECT_EQ(dict->value(QStringLiteral("name")), Value("Ann"));
    // `dictionaryValue` is keyed by property name, and a null text such as `nick` has no entry.
    EXPECT_FALSE(dict->contains(QStringLiteral("nick")));
}

TEST(Model, AdapterSubclassesChangeConvertersAndNilWriting)
{
    // An adapter that reads every number field through a strict converter and writes a
    // missing object as JSON null.
    class StrictAdapter : public JsonAdapter {
    protected:
        ValueTransformerPtr transformerForField(const Field &f) const override
        {
            // Only the Int64 kind is caught; other kinds fall through to the base class, which
            // still supplies the converters for nested models, lists and booleans.
            if (f.kind == FieldKind::Int64)
                return ValueTransformer::create([](const Value &v) -> TransformResult {
                    // Nil passes so that a missing value is not treated as a wrong type; text such
                    // as "5" is refused even though the plain adapter would parse it.
                    if (v.isNil() || v.isInt())
                        return v;
                    return TransformResult::invalidInput(v, QStringLiteral("strict"));
                });
            return JsonAdapter::transformerForField(f);
        }
        Value nilValueForWriting(const Field &f) const override
        {
            // Nil leaves the key out, while null writes an explicit JSON null, so missing texts
            // vanish and other missing values stay visible.
            return f.kind == FieldKind::String ? Value() : Value::null();
        }
    };
    StrictAdapter strict;
    Error error;
    EXPECT_FALSE(strict.modelOfClass<Person>(parseLike({{"id", "5"}}), &error));
    EXPECT_EQ(error.message, QStringLiteral("strict"));
    // Nested models are read by the same adapter.
    EXPECT_FALSE(
        strict.modelOfClass<Person>(parseLike({{"home", parseLike({{"zip", "5"}})}}), &error));
    // The same input succeeds with the plain adapter, so the failure above comes from the strict
    // converter reaching `zip` inside `home`.
    EXPECT_TRUE(adapter().modelOfClass<Person>(parseLike({{"home", parseLike({{"zip", "5"}})}})));

    Person p;
    DictionaryPtr out = strict.jsonFromModel(p);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->value(QStringLiteral("home")).isNull());
    // Both `name` and `nick` are missing texts, so nothing is written under `profile` and the
    // object itself is not created.
    EXPECT_FALSE(out->contains(QStringLiteral("profile")));
}

TEST(ValueTransformer, RegistryAndBooleanConverter)
{
    auto boolean = ValueTransformer::valueTransformerForName(kBooleanTransformerName);
    ASSERT_TRUE(boolean);
    EXPECT_EQ(boolean->transformedValue(0).value, Value(false));
    // Any nonzero number counts as true, and a fraction is not cut off or compared with 1.
    EXPECT_EQ(boolean->transformedValue(2.5).value, Value(true));
    EXPECT_TRUE(boolean->transformedValue(Value()).value.isNil());
    // Text is refused even when it looks like a number; reading text as a boolean happens only for
    // fields without this converter, such as `Ticket::paid`.
    EXPECT_FALSE(boolean->transformedValue("1").ok);
    EXPECT_TRUE(boolean->allowsReverseTransformation());
    // The reverse way converts alike; each way's failure names its own direction.
    EXPECT_EQ(boolean->reverseTransformedValue(3).value, Value(true));
    const Error forward = boolean->transformedValue("1").error;
    const Error reverse = boolean->reverseTransformedValue("1").error;
    EXPECT_TRUE(forward.message.startsWith(QStringLiteral("Could not convert number to")));
    EXPECT_TRUE(reverse.message.startsWith(QStringLiteral("Could not convert boolean-backed")));
    EXPECT_EQ(sys::mappingErrorInput(reverse), Value("1"));

    EXPECT_FALSE(ValueTransformer::valueTransformerForName(QStringLiteral("Unknown")));
    auto once = ValueTransformer::create(
        [](const Value &v) -> TransformResult { return Value(v.toInt() + 1); });
    ValueTransformer::setValueTransformerForName(QStringLiteral("Inc"), once);
    // The registry hands back the same instance that was stored, not a copy.
    EXPECT_EQ(ValueTransformer::valueTransformerForName(QStringLiteral("Inc")), once);
    EXPECT_FALSE(once->allowsReverseTransformation());
    // A one-way converter returns its input unchanged in reverse: 7 stays 7, although the forward
    // function would make it 8.
    EXPECT_EQ(once->reverseTransformedValue(7).value, Value(7));
    // Registering a null pointer removes the name, so the entry does not linger in the shared
    // registry.
    ValueTransformer::setValueTransformerForName(QStringLiteral("Inc"), nullptr);
    EXPECT_FALSE(ValueTransformer::valueTransformerForName(QStringLiteral("Inc")));
}
