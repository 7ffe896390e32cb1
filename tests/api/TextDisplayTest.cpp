/*
 * Checks how values are turned into text or groups for display: starred and spaced numbers, file
 * names from URLs, pinyin index letters, contact groups, structured dictionary entries and
 * readable log text. The index letter links two of the areas, since a contact's header comes from
 * the pinyin helper and then decides the group it is filed in. The structured values are written
 * by one set of functions and read back by another, so both must agree on the stored form. The log
 * tests cover first the layout and then the masking laid over it, and changing either alters the
 * exact strings expected here.
 */
#include "api/NSArrayHanZiLog.h"
#include "api/NSArrayHeadDic.h"
#include "api/NSDictionaryDictionaryExtending.h"
#include "api/NSDictionaryHanZiLog.h"
#include "api/NSDictionarydemo.h"
#include "api/NSMutableDictionaryDictionaryExtending.h"
#include "api/NSStringExchange.h"
#include "api/NSStringPinyin.h"
#include "api/NSStringUrlToFileName.h"
#include "api/ReplyLogMasking.h"
#include "api/ZQContactInfoProtocol.h"
#include "common/NSStringMD5Addition.h"

#include <gtest/gtest.h>

using sys::Array;
using sys::Dictionary;
using sys::Value;

namespace {

// A contact model as the IM layer will make them: a value object that answers its header.
class Contact : public sys::Object, public ZQContactInfoProtocol {
public:
    explicit Contact(QString name) : _name(std::move(name)) { }
    QString className() const override { return QStringLiteral("Contact"); }
    // Worked out from the name at each call. A name that starts with a digit, or is empty, gives
    // an empty header, which the grouping files under "#".
    QString getContactHeader() const override { return NSStringPinyin::indexLetter(_name); }

private:
    QString _name;
};

// An object without the contact protocol, used to show that such elements are filed under "#" and
// not dropped.
class Plain : public sys::Object {
public:
    QString className() const override { return QStringLiteral("Plain"); }
};

// Takes UTF-8 text. The returned Value shares ownership of the new object, so the caller has
// nothing to free.
Value contact(const char *name)
{
    return Value(sys::ObjectPtr(std::make_shared<Contact>(QString::fromUtf8(name))));
}

}  // namespace

TEST(NumberDisplay, StarAndSpaceTable)
{
    // Up to four characters stay as they are. Beyond that the last four are shown after four
    // stars, and whatever precedes the last eight is kept: 11 digits keep 11 - 8 = 3 in front,
    // "138****8000". With 5 digits nothing precedes them, so the single hidden digit still becomes
    // four stars. Spacing counts in fours from the left and leaves no blank at the end.
    const struct {
        const char *text;
        const char *star;
        const char *spaced;
    } cases[] = {
        {"", "", ""},
        {"1234", "1234", "1234"},
        {"12345", "****2345", "1234 5"},
        {"12345678", "****5678", "1234 5678"},
        {"123456789", "1****6789", "1234 5678 9"},
        {"13800138000", "138****8000", "1380 0138 000"},
        {"6222021234567890", "62220212****7890", "6222 0212 3456 7890"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NSStringExchange::exchangeStarShow(c.text), QString::fromUtf8(c.star)) << c.text;
        EXPECT_EQ(NSStringExchange::exchangeSpaceShow(c.text, 3), QString::fromUtf8(c.spaced))
            << c.text;
    }
}

TEST(FileNames, FromUrls)
{
    const QString url = QStringLiteral("http://img.example.com/a/b.jpg");
    // The name is the MD5 of the whole URL, a dot, and the extension.
    EXPECT_EQ(NSStringUrlToFileName::fileNameFormUrl(url),
        NSStringMD5Addition::stringFromMD5(url) + ".jpg");
    // Without an extension the dot remains and nothing follows it; the dots in the host name are
    // not mistaken for one.
    const QString bare = QStringLiteral("http://img.example.com/a/b");
    EXPECT_EQ(NSStringUrlToFileName::fileNameFormUrl(bare),
        NSStringMD5Addition::stringFromMD5(bare) + ".");
    // The query is not cut off, so it becomes part of the extension.
    const QString query = QStringLiteral("http://h/x.png?v=1");
    EXPECT_TRUE(NSStringUrlToFileName::fileNameFormUrl(query).endsWith(".png?v=1"));
}

TEST(Pinyin, IndexLettersTable)
{
    // The letter is the upper-cased first letter of the Latin form, with accents dropped, as in
    // "É" to "E". Where the first character gives no letter, such as a digit or an emoji, the
    // answer is empty, and later letters are not searched.
    const struct {
        const char *name;
        const char *letter;
    } cases[] = {
        {"张三", "Z"},
        {"李四", "L"},
        {"王", "W"},
        {"欧阳", "O"},
        {"li", "L"},
        {"Zoe", "Z"},
        {"3号", ""},
        {"", ""},
        {"😀", ""},
        {"Émile", "E"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            NSStringPinyin::indexLetter(QString::fromUtf8(c.name)), QString::fromUtf8(c.letter))
            << c.name;
    // Syllables come in lower case, without tone marks, separated by a blank.
    EXPECT_EQ(NSStringPinyin::latinText(QStringLiteral("张三")), "zhang san");
}

TEST(IndexGroups, ContactsFiledByHeader)
{
    // Seven elements for three groups: "li" and "Lucy" share L, 张三 goes to Z, and the other four
    // (a digit name, an empty name, an object without a header, a plain text) fall into "#".
    auto contacts = Array::create({contact("li"), contact("张三"), contact("3"), contact(""),
        contact("Lucy"), Value(sys::ObjectPtr(std::make_shared<Plain>())), Value("text")});
    const auto groups = NSArrayHeadDic::contactsHeadDic(contacts);
    EXPECT_EQ(groups->keys(), QStringList({"#", "L", "Z"}));
    const auto l = groups->value("L").array();
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->at(0), contacts->at(0));  // order of the receiver kept
    EXPECT_EQ(l->at(1), contacts->at(4));
    EXPECT_EQ(groups->value("#").array()->count(), 4);
    // Both the groups and the lists in them can be changed by the caller after the call.
    EXPECT_TRUE(groups->isMutable());
    EXPECT_TRUE(l->isMutable());
}

TEST(IndexGroups, DictionariesFiledByKey)
{
    // The first two texts consist of letters and become groups of their own. "ab1" holds a digit,
    // the fourth entry lacks the key and the fifth holds a number, which makes three under "#".
    auto courses = Array::create({Dictionary::create({{"courseNamePinYin", "shuxue"}}),
        Dictionary::create({{"courseNamePinYin", "YingYu"}}),
        Dictionary::create({{"courseNamePinYin", "ab1"}}), Dictionary::create({{"other", "x"}}),
        Dictionary::create({{"courseNamePinYin", 12}})});
    // A null or empty key gives a null pointer, not an empty dictionary, so callers must test the
    // result before using it.
    EXPECT_FALSE(NSArrayHeadDic::getHeadDicByHeaderHey(courses, QString()));
    EXPECT_FALSE(NSArrayHeadDic::getHeadDicByHeaderHey(courses, ""));
    const auto groups = NSArrayHeadDic::getHeadDicByHeaderHey(courses, "courseNamePinYin");
    // The whole upper-cased text is the index, whatever its length.
    EXPECT_EQ(groups->keys(), QStringList({"#", "SHUXUE", "YINGYU"}));
    EXPECT_EQ(groups->value("#").array()->count(), 3);
}

TEST(StructuredValues, WriteAndReadBack)
{
    using namespace NSMutableDictionaryDictionaryExtending;
    using namespace NSDictionaryDictionaryExtending;
    auto d = Dictionary::create();
    // Shares the dictionary instead of copying it: the entries written below through d are read
    // back through v.
    const Value v(d);
    setRect(d, QRectF(1, 2, 3.5, 4), "r");
    setPoint(d, QPointF(-1, 2.5), "p");
    setSize(d, QSizeF(7, 8), "s");
    // Larger than a signed 32-bit integer can hold (2147483647), so it shows that the value stays
    // unsigned on the way in and out.
    setUIntValue(d, 4000000000u, "u");
    setCString(d, "héllo", "c");
    setSelector(d, registerSelector("viewDidLoad"), "sel");
    setRect(d, QRectF(1, 1, 1, 1), QString());  // null key: nothing
    // A rectangle is kept as a plain dictionary of four numbers. These key names are the stored
    // form, so the reader depends on them.
    EXPECT_EQ(d->value("r"),
        Value(Dictionary::create({{"X", 1.0}, {"Y", 2.0}, {"Width", 3.5}, {"Height", 4.0}})));
    EXPECT_EQ(rectValueForKey(v, "r"), QRectF(1, 2, 3.5, 4));
    EXPECT_EQ(pointValueForKey(v, "p"), QPointF(-1, 2.5));
    EXPECT_EQ(sizeValueForKey(v, "s"), QSizeF(7, 8));
    EXPECT_EQ(uintValueForKey(v, "u"), 4000000000u);
    EXPECT_EQ(cStringForKey(v, "c"), QByteArray("héllo"));
    EXPECT_EQ(selectorForKey(v, "sel"), registerSelector("viewDidLoad"));
    // r, p, s, u, c and sel; the write with the null key added nothing.
    EXPECT_EQ(d->count(), 6);
    // Wrong forms read as zero.
    EXPECT_EQ(rectValueForKey(v, "p"), QRectF());
    // The zeros are spelled out because a default QSizeF is -1 by -1, unlike the default QRectF
    // and QPointF, which are zero.
    EXPECT_EQ(sizeValueForKey(v, "c"), QSizeF(0, 0));
    EXPECT_EQ(pointValueForKey(v, QString()), QPointF());
    EXPECT_TRUE(cStringForKey(v, "u").isNull());
    EXPECT_EQ(selectorForKey(v, "u"), nullptr);
    // A null C string takes the entry away, while a null selector leaves its key present.
    setCString(d, nullptr, "c");
    EXPECT_FALSE(hasValueForKey(v, "c"));
    setSelector(d, nullptr, "sel");
    EXPECT_TRUE(hasValueForKey(v, "sel"));
}

TEST(StructuredValues, NumberReadersTable)
{
    using namespace NSDictionaryDictionaryExtending;
    // Texts are read leniently: leading blanks are skipped and reading stops at the first
    // character that is no digit, so " 42abc" gives 42. The number 7.9 is cut to 7, not rounded,
    // and -1 read as unsigned wraps to 0xFFFFFFFF.
    const Value d(Dictionary::create({{"s", " 42abc"}, {"f", "2.5"}, {"b", "YES"}, {"n", 7.9},
        {"neg", -1}, {"arr", Array::create()}, {"null", Value::null()}}));
    EXPECT_EQ(intValueForKey(d, "s"), 42);
    EXPECT_EQ(longLongValueForKey(d, "s"), 42);
    EXPECT_FLOAT_EQ(floatValueForKey(d, "f"), 2.5f);
    EXPECT_TRUE(boolValueForKey(d, "b"));
    EXPECT_EQ(intValueForKey(d, "n"), 7);
    EXPECT_EQ(uintValueForKey(d, "neg"), 0xFFFFFFFFu);
    EXPECT_EQ(longValueForKey(d, "arr"), 0);
    EXPECT_EQ(intValueForKey(d, "null"), 0);
    // A stored null counts as present although it reads as 0, so hasValueForKey is what tells it
    // from a missing key.
    EXPECT_TRUE(hasValueForKey(d, "null"));
    EXPECT_FALSE(hasValueForKey(d, "missing"));
    // A receiver that is no dictionary reads as 0 too.
    EXPECT_EQ(intValueForKey(Value("x"), "s"), 0);
    EXPECT_TRUE(NSDictionarydemo::demoListCore(d, 320, Value(), true).isNil());
}

TEST(ReadableLogText, Layout)
{
    EXPECT_EQ(NSDictionaryHanZiLog::hanZiLogStr(Dictionary::create()), "{\n}");
    EXPECT_EQ(NSArrayHanZiLog::hanZiLogStr(Array::create()), "[0个\n]");
    // Given out of order on purpose: the output lists the keys sorted. Texts are quoted as
    // dictionary values but bare as list elements, and each level of nesting adds one tab.
    auto d = Dictionary::create({{"msg", "成功"}, {"n", 5}, {"f", 1.5}, {"nul", Value::null()},
        {"list", Array::create({"a", 1, Dictionary::create({{"k", "v"}})})}});
    EXPECT_EQ(NSDictionaryHanZiLog::hanZiLogStr(d),
        "{\n"
        "\t\"f\":1.5,\n"
        "\t\"list\":[3个\n"
        "\t\ta,\n"
        "\t\t1,\n"
        "\t\t{\n"
        "\t\t\t\"k\":\"v\"\n"
        "\t\t}\n"
        "\t],\n"
        "\t\"msg\":\"成功\",\n"
        "\t\"n\":5,\n"
        "\t\"nul\":<null>\n"
        "}");
    // A repeated last element still gets its comma where it stands earlier.
    EXPECT_EQ(
        NSArrayHanZiLog::hanZiLogStr(Array::create({"x", "y", "x"})), "[3个\n\tx,\n\ty,\n\tx\n]");
}

TEST(ReadableLogText, MaskingTable)
{
    // Two rules meet here. Some keys hide the value by name: passwords, tokens and verification
    // codes vanish whole, and card or identity numbers keep their last four characters. Otherwise
    // the digits decide, as in "note" and "amount". Length alone is not enough: order_no has 16
    // digits as well, but its Luhn sum is 56, while that of 4111111111111111 is 30, a multiple of
    // ten. Plain "code" and "err_code" stay readable.
    const struct {
        const char *key;
        Value value;
        const char *shown;
    } cases[] = {
        {"auth_token", "abc123secret", "\"******\""},
        {"im_token", "t", "\"******\""},
        {"password", "hunter2", "\"******\""},
        {"pay_pwd", 123456, "\"******\""},
        {"verify_code", "4321", "\"******\""},
        {"smsCode", 4321, "\"******\""},
        {"captcha", "x7y8", "\"******\""},
        {"appKey", "k", "\"******\""},
        {"sign", "md5", "\"******\""},
        {"card_no", "6222021234567890123", "\"******0123\""},
        {"bankCardNum", "6222021234567890", "\"******7890\""},
        {"id_card", "11010119900307123X", "\"******123X\""},
        {"note", "card 4111111111111111 ok", "\"card ******1111 ok\""},
        {"order_no", "2016112312345678", "\"2016112312345678\""},
        {"amount", 4111111111111111LL, "******1111"},
        {"code", 0, "0"},
        {"err_code", 11, "11"},
        {"msg", "登录成功", "\"登录成功\""},
        {"mobile", "13800138000", "\"13800138000\""},
        {"token", Value::null(), "<null>"},
    };
    for (const auto &c : cases) {
        auto d = Dictionary::create({{QString::fromUtf8(c.key), c.value}});
        // A number hidden by its key, such as pay_pwd, comes out as quoted stars, whereas the
        // number under "amount" stays unquoted.
        const QString expected
            = QStringLiteral("{\n\t\"") + c.key + "\":" + QString::fromUtf8(c.shown) + "\n}";
        EXPECT_EQ(NSDictionaryHanZiLog::hanZiLogStr(d), expected) << c.key;
    }
    // Secrets nested in containers and lists are masked too.
    auto nested = Dictionary::create({{"data",
        Dictionary::create({{"token", "abc"}, {"cards", Array::create({"4111111111111111"})}})}});
    const QString text = NSDictionaryHanZiLog::hanZiLogStr(nested);
    // The token lies one dictionary deeper, so the key rule has to be applied at each level and
    // not just at the top.
    EXPECT_FALSE(text.contains("abc"));
    EXPECT_FALSE(text.contains("4111111111111111"));
    EXPECT_TRUE(text.contains("******1111"));
}
