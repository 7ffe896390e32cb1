/*
 * Exercises the two file-backed containers of the payment module, one keyed and one ordered, and
 * the typed archive format they share. Changes go through one instance, and a second instance
 * opened with the same cache key then shows what really reached the file. Model objects survive
 * the trip only if their class was registered with ZQPDataModel beforehand, so the tests define
 * one class that is registered and one that is not. Damaged files, refused objects and unusable
 * keys are covered too.
 */
#include "pay/core/PayCoreTestSupport.h"

#include "pay/core/ZQPDataModel.h"
#include "pay/core/ZQPDictionarySaveModel.h"
#include "pay/core/ZQPListSaveModel.h"
#include "sys/AtomicWrite.h"

#include <QDir>
#include <QFile>

namespace {

using paytest::PayCoreTest;

// A purchase record as the module's archives keep them.
class SavedPurchase final : public sys::ModelOf<SavedPurchase, ZQPDataModel> {
public:
    // Ties each archived name to a member and continues with the parent's table. The table is what
    // registerModelClass receives, so a member left out here would not be described to the
    // archive.
    static const sys::FieldTable &fields()
    {
        static const sys::FieldTable table = sys::FieldTable::of<SavedPurchase>("SavedPurchase",
            {
                sys::field("productId", &SavedPurchase::productId),
                sys::field("userRole", &SavedPurchase::userRole),
                sys::field("price", &SavedPurchase::price),
                sys::field("date", &SavedPurchase::date).asDate(),
                sys::field("receipt", &SavedPurchase::receipt),
            },
            {.parent = &ZQPDataModel::fields()});
        return table;
    }
    // Apart from the identifier the values are fixed, so two calls with the same identifier give
    // equal objects; the read-back test compares against a fresh one.
    static std::shared_ptr<SavedPurchase> make(const QString &productId)
    {
        auto purchase = std::make_shared<SavedPurchase>();
        purchase->productId = productId;
        purchase->userRole = 6;
        purchase->price = "6.00";
        // The half second shows whether fractions of a date survive the archive.
        purchase->date = 1'700'000'000.5;
        // The length 9 is needed: two control bytes plus seven letters. Without it the leading
        // zero byte would end the text at once and leave the receipt empty.
        purchase->receipt = sys::Value::bytes(QByteArray("\x00\x01receipt", 9));
        return purchase;
    }

    QString productId;
    qint64 userRole = 0;
    QString price;
    double date = 0;
    sys::Value receipt;
};

// Has a valid table but is not passed to registerModelClass in these tests, so archives must
// refuse it both when reading and when writing.
class UnregisteredModel final : public sys::ModelOf<UnregisteredModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields()
    {
        static const sys::FieldTable table
            = sys::FieldTable::of<UnregisteredModel>("UnregisteredModel", {});
        return table;
    }
};

sys::Value object(const std::shared_ptr<sys::Object> &o)
{
    return sys::Value(o);
}

}  // namespace

TEST_F(PayCoreTest, SaveModelsWriteTheWholeContentAndReadItBack)
{
    // Has to come before the first write, since objects of unregistered classes are refused.
    ZQPDataModel::registerModelClass(SavedPurchase::fields());
    const QString key = "ZQPApplePayApplePayHistory";
    auto history = ZQPDictionarySaveModel::dictionarySaveWithCacheKey(key);
    EXPECT_EQ(history->count(), 0);
    EXPECT_FALSE(QFile::exists(history->fiePathWithFileName(key)));

    // A plain dictionary that uses the archive's own "$zqp" mark. It must come back as this
    // dictionary and not be taken for a SavedPurchase.
    const auto nested = sys::Dictionary::create({{"$zqp", "model"}, {"class", "SavedPurchase"}});
    history->setObject(object(SavedPurchase::make("coin_6")), "coin_6");
    history->setObject(sys::Value(nested), "looks like a mark");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; passing through one would turn it
    // into 9007199254740992.
    history->addEntriesFromDictionary(sys::Dictionary::create({{"when", sys::Value::date(12.5)},
        {"nothing", sys::Value::null()}, {"big", qint64(9007199254740993)}}));
    EXPECT_EQ(
        history->fiePathWithFileName(key), QDir(ZQPDictionarySaveModel::rootPath()).filePath(key));
    EXPECT_TRUE(ZQPDictionarySaveModel::rootPath().endsWith("/Documents/ZQPDictionarySave"));

    auto reread = ZQPDictionarySaveModel::dictionarySaveWithCacheKey(key);
    // The five are the purchase, the marked dictionary, the date, the null and the big number. An
    // explicit null counts as an entry.
    EXPECT_EQ(reread->count(), 5);
    const auto purchase = reread->objectForKey("coin_6").objectAs<SavedPurchase>();
    ASSERT_TRUE(purchase);
    EXPECT_TRUE(purchase->isEqualTo(*SavedPurchase::make("coin_6")));
    EXPECT_EQ(reread->objectForKey("looks like a mark"), sys::Value(nested));
    EXPECT_EQ(reread->objectForKey("when"), sys::Value::date(12.5));
    EXPECT_TRUE(reread->objectForKey("nothing").isNull());
    EXPECT_EQ(reread->objectForKey("big"), sys::Value(qint64(9007199254740993)));

    // Empty changes write nothing; the others write at once.
    const QString path = reread->fiePathWithFileName(key);
    // With the file gone, its reappearance is the sign of a write, so the four empty changes below
    // can be shown to cause none.
    QFile::remove(path);
    reread->addEntriesFromDictionary(sys::Dictionary::create());
    reread->removeObjectsForKeys({});
    reread->setObject("ignored", QString());
    reread->removeObjectForKey(QString());
    EXPECT_FALSE(QFile::exists(path));
    // Storing an empty value removes the entry, unlike the explicit null above. The write puts
    // back the whole content held in memory, so the recreated file has 5 - 1 = 4 entries, not just
    // the change.
    reread->setObject(sys::Value(), "when");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ZQPDictionarySaveModel::dictionarySaveWithCacheKey(key)->count(), 4);
    reread->removeObjectsForKeys({"big", "nothing"});
    reread->removeAllObjects();
    EXPECT_EQ(ZQPDictionarySaveModel::dictionarySaveWithCacheKey(key)->count(), 0);
}

TEST_F(PayCoreTest, ListSaveModelMovesAndRemovesEveryCopy)
{
    const QString key = "ZQPApplePayUnSubmit";
    auto list = ZQPListSaveModel::listSaveWithCacheKey(key);
    list->addObjects(sys::Array::create({"a", "b", "a"}));
    // Takes out both copies of "a" and appends one: a, b, a becomes b, a.
    list->moveObjectToLastWithObject("a");
    EXPECT_EQ(sys::Value(list->list()), sys::Value(sys::Array::create({"b", "a"})));
    // Neither the absent "z" nor the empty value adds anything, which is why "c" lands at index 2,
    // after b and a.
    list->moveObjectToLastWithObject("z");
    list->addObject(sys::Value());
    list->addObject("c");
    EXPECT_EQ(list->objectAtIndex(2), sys::Value("c"));
    // An index past the end or below zero gives an empty value, not a failure.
    EXPECT_TRUE(list->objectAtIndex(3).isNil());
    EXPECT_TRUE(list->objectAtIndex(-1).isNil());
    // The list is now b, a, c, b. Removing "b" takes both copies and removing "c" leaves only "a".
    list->addObject("b");
    list->removeObject("b");
    list->removeObjects(sys::Array::create({"c"}));
    auto reread = ZQPListSaveModel::listSaveWithCacheKey(key);
    EXPECT_EQ(sys::Value(reread->list()), sys::Value(sys::Array::create({"a"})));
    EXPECT_TRUE(ZQPListSaveModel::rootPath().endsWith("/Documents/ZQPListSave"));
}

TEST_F(PayCoreTest, ArchivesMakeNoClassTheFileNamesAndSurviveDamage)
{
    ZQPDataModel::registerModelClass(SavedPurchase::fields());
    const QString key = "damaged";
    auto list = ZQPListSaveModel::listSaveWithCacheKey(key);
    const QString path = list->fiePathWithFileName(key);
    // The folder is made by hand because the file below is written directly, without the model.
    ASSERT_TRUE(QDir().mkpath(ZQPListSaveModel::rootPath()));

    // A file naming a class the module never registered (or giving a field the wrong kind)
    // makes no such object; the rest of the content stays.
    ASSERT_TRUE(sys::writeFileAtomically(path,
        R"(["kept", {"$zqp": "model", "class": "UnregisteredModel", "value": {}},
           {"$zqp": "model", "class": "SavedPurchase", "value": {"userRole": [1], "price": 5}},
           {"$zqp": "unknown mark"}])"));
    // Of the four entries the plain text and the SavedPurchase remain; the unregistered class and
    // the unknown mark are dropped. The list was opened before this file was written, so content
    // is loaded on first use and not on opening.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->objectAtIndex(0), sys::Value("kept"));
    const auto odd = list->objectAtIndex(1).objectAs<SavedPurchase>();
    ASSERT_TRUE(odd);
    // An array cannot fill a number field, so the field keeps its default 0 and the object itself
    // is still made.
    EXPECT_EQ(odd->userRole, 0);

    // A text cut off in the middle, bytes that are not valid UTF-8, and an empty file: each reads
    // as an empty list.
    for (const QByteArray &damage : {QByteArray("[\"cut"), QByteArray("\xff\xfe"), QByteArray()}) {
        ASSERT_TRUE(sys::writeFileAtomically(path, damage));
        EXPECT_EQ(ZQPListSaveModel::listSaveWithCacheKey(key)->count(), 0);
    }

    // Objects the module does not know are refused and the file keeps what it had.
    list = ZQPListSaveModel::listSaveWithCacheKey(key);
    list->addObject("one");
    list->addObject(object(std::make_shared<UnregisteredModel>()));
    // Counted through a new instance, so this is the file's content: "one" is still there and the
    // refused object did not spoil it.
    EXPECT_EQ(ZQPListSaveModel::listSaveWithCacheKey(key)->count(), 1);
    EXPECT_TRUE(payLog().last().contains("UnregisteredModel is not a registered payment model"))
        << payLog().last().toStdString();

    // A cache key never leads out of the module's folder.
    for (const char *bad : {"../escape", "a/b", "..", ""}) {
        // An unusable key still gives a working container, but with an empty path, so its changes
        // have no file to go to.
        auto stray = ZQPDictionarySaveModel::dictionarySaveWithCacheKey(bad);
        EXPECT_TRUE(stray->fiePathWithFileName(bad).isEmpty()) << bad;
        stray->setObject("x", "y");
        EXPECT_EQ(stray->count(), 1);  // kept in memory only
    }
    // This is where the first key would have ended up had it been joined to the folder unchecked.
    EXPECT_FALSE(QFile::exists(ZQPDictionarySaveModel::rootPath() + "/../escape"));
}
