/*
 * Pins down the helper functions for arrays, dictionaries and strings, mostly by tables of inputs
 * and expected answers. The helpers are free functions that take the container or text as first
 * argument, and each test pulls in the namespace it needs. Containers are wrapped in Value to
 * compare their content, while comparing the bare pointers asks whether it is the same object. The
 * tests share no state and can run in any order.
 */
#include "common/NSArrayZQCF.h"
#include "common/NSDictionaryZQCF.h"
#include "common/NSDictionaryZQCFDataValue.h"
#include "common/NSMutableArrayZQCF.h"
#include "common/NSStringZQCF.h"
#include "common/NSStringZQCFEncoding.h"
#include "common/NSStringZQCFVersion.h"

#include <gtest/gtest.h>

#include <limits>

using sys::Array;
using sys::ArrayPtr;
using sys::Dictionary;
using sys::DictionaryPtr;
using sys::Value;

namespace {

// The false argument makes the array immutable, so the mutating helpers must leave it unchanged.
ArrayPtr frozenArray(std::initializer_list<Value> items)
{
    return Array::create(items, false);
}

}  // namespace

TEST(FoundationArrays, SafeReadsAndCopies)
{
    using namespace NSArrayZQCF;
    // Five items with 1 stored twice and an explicit null, so valid indexes run from 0 to 4. Null
    // is a real element that counts; nil is what the reads below give when there is no element.
    const ArrayPtr a = frozenArray({Value("a"), Value(1), Value::null(), Value("b"), Value(1)});
    EXPECT_EQ(ZQCF_objectAtIndex(a, 1), Value(1));
    EXPECT_TRUE(ZQCF_objectAtIndex(a, 5).isNil());
    EXPECT_TRUE(ZQCF_objectAtIndex(a, -1).isNil());
    EXPECT_TRUE(ZQCF_objectAtIndex(nullptr, 0).isNil());
    EXPECT_TRUE(ZQCF_containsIndex(a, 4));
    EXPECT_FALSE(ZQCF_containsIndex(a, 5));
    EXPECT_FALSE(ZQCF_containsIndex(a, -1));

    // Removal goes by equality and takes every match, so both 1s disappear. The result is a new
    // immutable array and the source keeps its five items.
    const ArrayPtr without = ZQCF_arrayByRemoveObject(a, Value(1));
    EXPECT_FALSE(without->isMutable());
    EXPECT_EQ(Value(without), Value(frozenArray({Value("a"), Value::null(), Value("b")})));
    EXPECT_EQ(a->count(), 5);
    // Null can be removed like any other element: taking "a" and null out leaves 1, "b", 1.
    const ArrayPtr fewer
        = ZQCF_arrayByRemoveObjectsInArray(a, frozenArray({Value("a"), Value::null()}));
    EXPECT_EQ(Value(fewer), Value(frozenArray({Value(1), Value("b"), Value(1)})));
    // A null removal list removes nothing.
    EXPECT_EQ(ZQCF_arrayByRemoveObjectsInArray(a, nullptr)->count(), 5);
}

TEST(FoundationArrays, SeparateStringJoinsOnlyStringsAndNumbers)
{
    using NSArrayZQCF::ZQCF_separateStringWithStr;
    const QString comma = QStringLiteral(",");
    // A skipped element takes its separator with it, so the null between 1 and "b" leaves no
    // double comma, and the trailing null in the next case leaves no comma at the end.
    EXPECT_EQ(ZQCF_separateStringWithStr(
                  frozenArray({Value("a"), Value(1), Value::null(), Value("b")}), comma),
        QStringLiteral("a,1,b"));
    EXPECT_EQ(
        ZQCF_separateStringWithStr(frozenArray({Value("a"), Value(2.5), Value::null()}), comma),
        QStringLiteral("a,2.5"));
    // The dictionary is skipped, the truth value counts as a number and is written as 1, and the
    // null separator joins the parts directly.
    EXPECT_EQ(ZQCF_separateStringWithStr(
                  frozenArray({Value(Dictionary::create()), Value(true), Value("x")}), QString()),
        QStringLiteral("1x"));
    EXPECT_EQ(ZQCF_separateStringWithStr(frozenArray({}), comma), QString());
}

TEST(FoundationArrays, MutableEditsIgnoreNilAndBadIndexes)
{
    using namespace NSMutableArrayZQCF;
    // Starting from [1], nil is ignored, 2 is added and 3 lands at index 2, the current count.
    // Index 4 is then beyond the count of 3 and is ignored, as are -1 and the nil insert. The last
    // insert gives [0, 1, 2, 3].
    const ArrayPtr a = Array::create({Value(1)});
    ZQCF_addObjectNonNil(a, Value());
    ZQCF_addObjectNonNil(a, Value(2));
    ZQCF_insertObjectNonNil(a, Value(3), 2);  // the count appends
    ZQCF_insertObjectNonNil(a, Value(9), 4);
    ZQCF_insertObjectNonNil(a, Value(9), -1);
    ZQCF_insertObjectNonNil(a, Value(), 0);
    ZQCF_insertObjectNonNil(a, Value(0), 0);
    EXPECT_EQ(Value(a), Value(frozenArray({Value(0), Value(1), Value(2), Value(3)})));
    // Index 4 equals the count and is ignored; only the removal at 0 takes effect, leaving [1, 2,
    // 3] for the replacements.
    ZQCF_removeObjectAtIndex(a, 4);
    ZQCF_removeObjectAtIndex(a, -1);
    ZQCF_removeObjectAtIndex(a, 0);
    EXPECT_TRUE(ZQCF_replaceObjectAtIndex(a, 2, Value("c")));
    EXPECT_FALSE(ZQCF_replaceObjectAtIndex(a, 3, Value("d")));
    EXPECT_FALSE(ZQCF_replaceObjectAtIndex(a, 0, Value()));
    EXPECT_EQ(Value(a), Value(frozenArray({Value(1), Value(2), Value("c")})));

    // On an immutable array the add is silently ignored, while the replacement reports false.
    const ArrayPtr frozen = frozenArray({Value(1)});
    ZQCF_addObjectNonNil(frozen, Value(2));
    EXPECT_FALSE(ZQCF_replaceObjectAtIndex(frozen, 0, Value(5)));
    EXPECT_EQ(Value(frozen), Value(frozenArray({Value(1)})));
}

TEST(FoundationDictionaries, MergeAndKindCheck)
{
    using namespace NSDictionaryZQCF;
    const DictionaryPtr a = Dictionary::create({{"x", Value(1)}, {"y", Value(2)}}, false);
    const DictionaryPtr b = Dictionary::create({{"y", Value(3)}, {"z", Value(4)}});
    // For a key in both dictionaries the second one wins, so "y" becomes 3. The result is
    // immutable although b is not, and a keeps its two entries.
    const DictionaryPtr merged = ZQCF_addEntriesFromDictionary(a, b);
    EXPECT_FALSE(merged->isMutable());
    EXPECT_EQ(Value(merged),
        Value(Dictionary::create({{"x", Value(1)}, {"y", Value(3)}, {"z", Value(4)}})));
    EXPECT_EQ(a->count(), 2);
    // With nothing to add, the very same object comes back instead of a copy, so callers must not
    // assume a fresh dictionary.
    EXPECT_EQ(ZQCF_addEntriesFromDictionary(a, Dictionary::create()), a);
    EXPECT_EQ(ZQCF_addEntriesFromDictionary(a, nullptr), a);

    // An empty text and a truth value both qualify, while null and containers do not. The
    // dictionary argument may be null.
    EXPECT_TRUE(ZQCF_isNumberOrString(a, Value("")));
    EXPECT_TRUE(ZQCF_isNumberOrString(a, Value(false)));
    EXPECT_TRUE(ZQCF_isNumberOrString(nullptr, Value(1.5)));
    EXPECT_FALSE(ZQCF_isNumberOrString(a, Value::null()));
    EXPECT_FALSE(ZQCF_isNumberOrString(a, Value(Array::create())));
}

TEST(FoundationDictionaries, TypedReadersTable)
{
    using namespace NSDictionaryZQCFDataValue;
    // One stored value with the answer expected from each typed reader. The defaults differ from
    // zero, false and empty, so a default can be told apart from a converted value.
    struct Case {
        const char *what;
        Value stored;
        QString string;  // ZQCF_stringForKey with default "D"
        qint64 integer;  // with default 5
        bool boolean;  // with default true
        double dbl;  // with default 7.5
    };
    const QString d = QStringLiteral("D");
    // Texts are read by their leading number, so "12abc" gives 12, and fractions are cut toward
    // zero, so -2.5 gives -2. An empty text is special: the text reader falls back to its default,
    // while the number readers give 0 and the boolean reader false. Null, absent and container
    // values use the default in every reader.
    const Case cases[] = {
        {"number 12", Value(12), "12", 12, true, 12},
        {"fraction", Value(-2.5), "-2.5", -2, true, -2.5},
        {"false", Value(false), "0", 0, false, 0},
        {"text 12abc", Value("12abc"), "12abc", 12, true, 12},
        {"text no", Value("no"), "no", 0, false, 0},
        {"empty text", Value(""), d, 0, false, 0},
        {"null", Value::null(), d, 5, true, 7.5},
        {"absent", Value(), d, 5, true, 7.5},
        {"array", Value(Array::create()), d, 5, true, 7.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto dict = Dictionary::create();
        dict->set("a", c.stored);
        EXPECT_EQ(ZQCF_stringForKey(dict, "a", d), c.string);
        EXPECT_EQ(ZQCF_integerForKey(dict, "a", 5), c.integer);
        EXPECT_EQ(ZQCF_longForKey(dict, "a", 5), c.integer);
        EXPECT_EQ(ZQCF_longLongForKey(dict, "a", 5), c.integer);
        EXPECT_EQ(ZQCF_intForKey(dict, "a", 5), int(c.integer));
        EXPECT_EQ(ZQCF_boolForKey(dict, "a", true), c.boolean);
        EXPECT_DOUBLE_EQ(ZQCF_doubleForKey(dict, "a", 7.5), c.dbl);
        EXPECT_FLOAT_EQ(ZQCF_floatForKey(dict, "a", 7.5f), float(c.dbl));
    }
    const DictionaryPtr none = Dictionary::create();
    EXPECT_EQ(ZQCF_stringForKey(none, "a"), QStringLiteral(""));
    // Without a given default the text is empty but not null; the equality above cannot tell the
    // two apart.
    EXPECT_FALSE(ZQCF_stringForKey(none, "a").isNull());
    EXPECT_EQ(ZQCF_intForKey(none, "a"), 0);
    EXPECT_FALSE(ZQCF_boolForKey(nullptr, "a"));
}

TEST(FoundationDictionaries, ContainersDatesAndUrls)
{
    using namespace NSDictionaryZQCFDataValue;
    const ArrayPtr list = Array::create({Value(1)});
    const DictionaryPtr inner = Dictionary::create({{"k", Value(1)}});
    const DictionaryPtr d = Dictionary::create({{"list", Value(list)}, {"inner", Value(inner)},
        {"when", Value::date(1700000000.5)}, {"url", Value("https://example.org/a?b=1")},
        {"bad", Value("http://exa mple.org/")}, {"empty", Value("")}});

    const ArrayPtr listCopy = ZQCF_arrayForKey(d, "list");
    ASSERT_TRUE(listCopy);
    EXPECT_FALSE(listCopy->isMutable());
    // The pointers differ while the content matches: the reader hands out an immutable copy, so
    // later edits to the stored list cannot show through it.
    EXPECT_NE(listCopy, list);
    EXPECT_EQ(Value(listCopy), Value(list));
    const DictionaryPtr innerCopy = ZQCF_dictionaryForKey(d, "inner");
    ASSERT_TRUE(innerCopy);
    EXPECT_FALSE(innerCopy->isMutable());
    // A container of the other kind is not converted; the result is a null pointer.
    EXPECT_FALSE(ZQCF_arrayForKey(d, "inner"));
    EXPECT_FALSE(ZQCF_dictionaryForKey(d, "list"));

    EXPECT_EQ(ZQCF_dateForKey(d, "when"), std::optional<double>(1700000000.5));
    // A text is not read as a date. Without a default the answer is empty, otherwise it is the
    // default, as in the next check.
    EXPECT_EQ(ZQCF_dateForKey(d, "url"), std::nullopt);
    EXPECT_EQ(ZQCF_dateForKey(d, "url", 3.0), std::optional<double>(3.0));

    const QUrl fallback(QStringLiteral("https://fallback.example/"));
    // This reader does not parse a stored text as a URL, so it gives the fallback; the
    // FromUrlOrString variant below does parse it.
    EXPECT_EQ(ZQCF_urlForKey(d, "url", fallback), fallback);
    EXPECT_EQ(
        ZQCF_urlForKeyFromUrlOrString(d, "url"), QUrl(QStringLiteral("https://example.org/a?b=1")));
    // The space in the host makes this text an invalid URL, so the fallback is used.
    EXPECT_EQ(ZQCF_urlForKeyFromUrlOrString(d, "bad", fallback), fallback);
    EXPECT_TRUE(ZQCF_urlForKeyFromUrlOrString(d, "empty").isEmpty());
    EXPECT_TRUE(ZQCF_urlForKeyFromUrlOrString(d, "list").isEmpty());
}

TEST(FoundationStrings, RegexChecks)
{
    using namespace NSStringZQCF;
    struct Case {
        QString text;
        bool onlyNumber;
        bool ownerId;
        bool repeat3;
    };
    // An empty text passes as only digits, but full-width digits do not. The owner id rows accept
    // 15 digits, or 17 digits followed by X, and refuse 14 or 19 digits or an X in the wrong
    // place. Three equal digits in a row count even after others, as in "1222", yet "12a222" fails
    // because of the letter.
    const Case cases[] = {
        {"", true, false, false},
        {"1222", true, false, true},
        {"1223", true, false, false},
        {"12a222", false, false, false},
        {"2222", true, false, true},
        {"12345678901234", true, false, false},
        {"123456789012345", true, true, false},
        {"11010519491231002X", false, true, false},
        {"1101051949123100X2", false, false, false},
        {"1234567890123456789", true, false, false},
        {"１２３", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(zqcf_isOnlyNumber(c.text), c.onlyNumber);
        EXPECT_EQ(zqcf_isLegalOwnerId(c.text), c.ownerId);
        EXPECT_EQ(zqcf_isRepeatNum(c.text, 3), c.repeat3);
    }
    EXPECT_TRUE(zqcf_isRepeatNum(QStringLiteral("1223"), 2));
    // Run lengths of 1 and 0 are answered with false, even though the text is one long run.
    EXPECT_FALSE(zqcf_isRepeatNum(QStringLiteral("1111"), 1));
    EXPECT_FALSE(zqcf_isRepeatNum(QStringLiteral("1111"), 0));
    // The whole text has to match, not a part of it.
    EXPECT_FALSE(zqcf_evaluateWithRegex(QStringLiteral("abc1"), QStringLiteral("[a-z]+")));
    EXPECT_TRUE(zqcf_evaluateWithRegex(QStringLiteral("abc"), QStringLiteral("[a-z]+")));
    // The pattern lacks its closing bracket; an invalid pattern gives false.
    EXPECT_FALSE(zqcf_evaluateWithRegex(QStringLiteral("abc"), QStringLiteral("[a-z")));
    // The full-width digit at the end is dropped along with the plus, the spaces and the hyphen.
    EXPECT_EQ(zqcf_removeNonNumberStr(QStringLiteral("+86 138-0013 8000１")),
        QStringLiteral("8613800138000"));
}

TEST(FoundationStrings, UrlEncoding)
{
    using namespace NSStringZQCFEncoding;
    // Letters, digits and - . _ ~ stay as they are. A space becomes %20 and not a plus sign.
    EXPECT_EQ(ZQCF_urlEncodedString(QStringLiteral("a b&c=d/e?f#g+h'i%j~k-l_m.n")),
        QStringLiteral("a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%27i%25j~k-l_m.n"));
    // The curly quote at the end is encoded byte by byte from its UTF-8 form, giving three
    // escapes.
    EXPECT_EQ(ZQCF_urlEncodedString(QStringLiteral(":!*();@$,[]\"’")),
        QStringLiteral("%3A%21%2A%28%29%3B%40%24%2C%5B%5D%22%E2%80%99"));
    EXPECT_EQ(ZQCF_urlEncodedString(QStringLiteral("中")), QStringLiteral("%E4%B8%AD"));

    // A plus sign stays a plus when decoding, and lower-case hex digits are accepted.
    EXPECT_EQ(
        ZQCF_urlDecodedString(QStringLiteral("a%20b+c%E4%B8%ADd%2f")), QStringLiteral("a b+c中d/"));
    EXPECT_EQ(ZQCF_urlDecodedString(ZQCF_urlEncodedString(QStringLiteral("x=1&y=中 文"))),
        QStringLiteral("x=1&y=中 文"));
    // Two bytes of a three-byte UTF-8 character are not a valid text, so the whole decode fails
    // with null instead of giving a partial result.
    EXPECT_TRUE(ZQCF_urlDecodedString(QStringLiteral("%E4%B8")).isNull());
    EXPECT_TRUE(ZQCF_urlDecodedString(QStringLiteral("%zz")).isNull());
    EXPECT_TRUE(ZQCF_urlDecodedString(QStringLiteral("abc%2")).isNull());
    // A sign is not a hex digit, though a general number parser might accept "+1".
    EXPECT_TRUE(ZQCF_urlDecodedString(QStringLiteral("%+1")).isNull());
    EXPECT_EQ(ZQCF_urlDecodedString(QStringLiteral("")), QStringLiteral(""));
    // An empty input decodes to an empty, non-null text, which keeps null free as the mark of
    // failure.
    EXPECT_FALSE(ZQCF_urlDecodedString(QStringLiteral("")).isNull());
}

TEST(FoundationStrings, VersionComparison)
{
    using namespace NSStringZQCFVersion;
    struct Case {
        const char *a;
        const char *b;
        int result;
    };
    // Parts are compared as numbers, so 2 is below 10 although the text "2" sorts after "10".
    // Missing or empty parts count as 0, which makes "1..2" equal to "1.0.2", and "2beta" is read
    // as 2.
    const Case cases[] = {
        {"2.0", "10.0", -1},
        {"1.10", "1.9", 1},
        {"1.0", "1.0.0", 0},
        {"1.0.1", "1.0", 1},
        {"1.2", "1.2", 0},
        {"1.2beta", "1.2.0", 0},
        {"", "0", 0},
        {"3", "2.99.99", 1},
        {"1..2", "1.0.2", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(ZQCF_compareToVersion(a, b), c.result);
        // Each row is also checked with its sides swapped, so the table needs no mirrored rows.
        EXPECT_EQ(ZQCF_compareToVersion(b, a), -c.result);
        // The predicates must agree with the comparison. For "2.0" against "10.0" the result is
        // -1, so older and equal-or-older hold and the other three do not.
        EXPECT_EQ(ZQCF_isOlderThanVersion(a, b), c.result == -1);
        EXPECT_EQ(ZQCF_isNewerThanVersion(a, b), c.result == 1);
        EXPECT_EQ(ZQCF_isEqualToVersion(a, b), c.result == 0);
        EXPECT_EQ(ZQCF_isEqualOrOlderThanVersion(a, b), c.result != 1);
        EXPECT_EQ(ZQCF_isEqualOrNewerThanVersion(a, b), c.result != -1);
    }
}
