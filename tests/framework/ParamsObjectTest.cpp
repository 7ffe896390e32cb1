// The parameter object through the keyed archive (the saved form state's format) and through
// the unkeyed coded form; an "object" of a class this build does not know reads as nil.
#include "framework/ZQParamsObject.h"

#include "sys/KeyedArchive.h"

#include <gtest/gtest.h>

namespace {

// A class that exists only while a test registers it.
class ParamsObjectStranger final : public sys::Object {
public:
    QString className() const override { return QStringLiteral("ParamsObjectStranger"); }
};

// Sets all nine properties to values that differ from one another, so a property lost or swapped
// by either coded form shows up in isEqualTo. The unkeyed test also reads several of these values
// back by position, so changing one here means changing it there.
std::shared_ptr<ZQParamsObject> paramsObjectFull()
{
    auto params = std::make_shared<ZQParamsObject>();
    params->setID(QStringLiteral("c-17"));
    params->setName(QStringLiteral("￥120.00"));
    params->setUrl(QStringLiteral("https://example.invalid/c/17"));
    params->setDate(1.7e9);
    // A dictionary is a kind of value the setter keeps. An object of a class would be dropped, as
    // the last test shows, and the round trip would then compare nil with nil.
    params->setObject(sys::Value(sys::Dictionary::create({{"way", 2}})));
    params->setString(QStringLiteral("一对一"));
    params->setNumber(sys::Value(120.5));
    params->setArray(sys::Array::create({1, "两"}));
    params->setDictionary(sys::Dictionary::create({{"course_id", 17}, {"name", "钢琴"}}));
    return params;
}

// The check on the error text does not stop the helper: a failed read is reported and the function
// still returns. Callers therefore test the pointer for null before they use it.
std::shared_ptr<ZQParamsObject> paramsObjectRead(const QByteArray &bytes)
{
    QString error;
    const sys::Value back = sys::KeyedArchive::unarchive(bytes, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return back.objectAs<ZQParamsObject>();
}

}  // namespace

TEST(ParamsObject, KeyedArchiveRoundTrips)
{
    // The archive writes and reads a class through its registration, so this comes before the
    // first archive call. Each test that archives a params object registers again and so does not
    // depend on which test ran earlier.
    ZQParamsObject::registerArchiving();
    const auto full = paramsObjectFull();
    const auto back = paramsObjectRead(sys::KeyedArchive::archive(sys::Value(full)));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqualTo(*full)) << back->description().toStdString();

    // Only a name and an identifier: the other seven stay empty.
    auto picked = std::make_shared<ZQParamsObject>();
    picked->setID(QStringLiteral("t-3"));
    picked->setName(QStringLiteral("王老师"));
    const auto pickedBack = paramsObjectRead(sys::KeyedArchive::archive(sys::Value(picked)));
    ASSERT_NE(pickedBack, nullptr);
    EXPECT_EQ(pickedBack->ID(), QStringLiteral("t-3"));
    EXPECT_EQ(pickedBack->name(), QStringLiteral("王老师"));
    // Asks for null, not just empty: a property that was never set must not come back as an empty
    // string that looks as if someone had set it.
    EXPECT_TRUE(pickedBack->url().isNull());
    EXPECT_FALSE(pickedBack->date().has_value());
    EXPECT_TRUE(pickedBack->object().isNil());
    EXPECT_TRUE(pickedBack->string().isNull());
    EXPECT_TRUE(pickedBack->number().isNil());
    EXPECT_EQ(pickedBack->array(), nullptr);
    EXPECT_EQ(pickedBack->dictionary(), nullptr);

    // The keyed form is stored data: its keys are the property names.
    const sys::Value coded = picked->encodeWithCoder(true);
    ASSERT_TRUE(coded.isDictionary());
    // Unset properties leave no key at all, so two set properties give two keys. The lists are
    // compared in character order, where capitals come first, which is why "ID" stands before
    // "array" below.
    EXPECT_EQ(coded.dictionary()->keys(), (QStringList{"ID", "name"}));
    EXPECT_EQ(full->encodeWithCoder(true).dictionary()->keys(),
        (QStringList{
            "ID", "array", "date", "dictionary", "name", "number", "object", "string", "url"}));
}

// Without keys the position is the only thing that says which property a value belongs to: 0 is
// the ID, 1 the name, 3 the date, 5 the string, 6 the number, 8 the dictionary. Moving a slot
// would make data written earlier read into the wrong properties.
TEST(ParamsObject, UnkeyedFormKeepsTheOrder)
{
    const auto full = paramsObjectFull();
    const sys::Value coded = full->encodeWithCoder(false);
    ASSERT_TRUE(coded.isArray());
    ASSERT_EQ(coded.array()->count(), 9);
    EXPECT_EQ(coded.at(0).toString(), QStringLiteral("c-17"));
    EXPECT_EQ(coded.at(1).toString(), QStringLiteral("￥120.00"));
    EXPECT_TRUE(coded.at(3).isDate());
    EXPECT_EQ(coded.at(5).toString(), QStringLiteral("一对一"));
    EXPECT_EQ(coded.at(6).toDouble(), 120.5);
    EXPECT_TRUE(coded.at(8).isDictionary());
    const auto back = ZQParamsObject::initWithCoder(coded);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isEqualTo(*full));

    auto sparse = std::make_shared<ZQParamsObject>();
    sparse->setString(QStringLiteral("仅文字"));
    const sys::Value sparseCoded = sparse->encodeWithCoder(false);
    // Only slot 5 is filled here. If empty slots were left out, the string would move to slot 0
    // and read back as the ID, which the null check on ID below would catch.
    ASSERT_EQ(sparseCoded.array()->count(), 9) << "empty slots keep their places";
    const auto sparseBack = ZQParamsObject::initWithCoder(sparseCoded);
    EXPECT_EQ(sparseBack->string(), QStringLiteral("仅文字"));
    EXPECT_TRUE(sparseBack->ID().isNull());
    // Through the archive too.
    QString error;
    const sys::Value archived
        = sys::KeyedArchive::unarchive(sys::KeyedArchive::archive(sparseCoded), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(ZQParamsObject::initWithCoder(archived)->isEqualTo(*sparse));
}

TEST(ParamsObject, ObjectOfAnUnknownClassReadsAsNil)
{
    ZQParamsObject::registerArchiving();
    // A saved form written by a build that knew a class this one does not.
    const QString stranger = QStringLiteral("ParamsObjectStranger");
    // Gives the stranger an empty dictionary as its coded content. The registration is needed only
    // while the bytes are being written and is taken back before they are read.
    sys::KeyedArchive::registerClass(
        stranger, [](const sys::Object &) { return sys::Value(sys::Dictionary::create()); },
        [](const sys::Value &) { return std::make_shared<ParamsObjectStranger>(); });
    // This build's writer, with the stranger under "object" as that build would have put it.
    sys::KeyedArchive::registerClass(
        ZQParamsObject::kClassName,
        [](const sys::Object &object) {
            // Encodes the object normally and then puts the stranger straight into the coded
            // dictionary. Going through setObject would not work, because the setter drops it
            // before anything is written.
            sys::Value coded = dynamic_cast<const ZQParamsObject &>(object).encodeWithCoder(true);
            coded.dictionary()->set(
                QStringLiteral("object"), sys::Value(std::make_shared<ParamsObjectStranger>()));
            return coded;
        },
        [](const sys::Value &coded) { return ZQParamsObject::initWithCoder(coded); });
    auto saved = std::make_shared<ZQParamsObject>();
    saved->setID(QStringLiteral("7"));
    saved->setName(QStringLiteral("素描"));
    const QByteArray bytes = sys::KeyedArchive::archive(sys::Value(saved));
    ASSERT_FALSE(bytes.isEmpty());
    // Both registrations go before the read: the stranger's, so that its class is unknown when the
    // bytes are opened, and the altered writer's, so that registerArchiving can put the normal one
    // back for this read and for later tests.
    sys::KeyedArchive::unregisterClass(stranger);
    sys::KeyedArchive::unregisterClass(ZQParamsObject::kClassName);
    ZQParamsObject::registerArchiving();

    const auto params = paramsObjectRead(bytes);
    ASSERT_NE(params, nullptr);
    // Only the unknown object is lost. The other properties survive, and since paramsObjectRead
    // also expects an empty error text, an unknown class inside the form does not count as a
    // failed read.
    EXPECT_TRUE(params->object().isNil());
    EXPECT_EQ(params->ID(), QStringLiteral("7"));
    EXPECT_EQ(params->name(), QStringLiteral("素描"));

    // Nor does the setter keep an object of any class.
    ZQParamsObject direct;
    direct.setObject(sys::Value(std::make_shared<ParamsObjectStranger>()));
    EXPECT_TRUE(direct.object().isNil());
}
