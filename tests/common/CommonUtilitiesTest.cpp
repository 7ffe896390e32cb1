/*
 * Checks small shared helpers: MD5 text, error construction and reasons, integer parsing, alert
 * completion blocks and JSON conversion. The alert tests drive a fake alert. UIAlertViewBlock
 * installs a block on it, the fake's taps and typing go through its delegate, and the block or the
 * button state comes back. The other tests call the helpers directly and look closely at null
 * against empty results, because callers can tell the two apart. Where a zqcf twin is tested next
 * to a plain helper, it must give the same answer.
 */
#include "common/NSErrorcommon.h"
#include "common/NSStringMD5Addition.h"
#include "common/NSStringZQCFError.h"
#include "common/NSStringZQCFMD5.h"
#include "common/UIAlertViewBlock.h"
#include "common/ZQCFJSONUtils.h"
#include "sys/Crypto.h"

#include <gtest/gtest.h>

#include <limits>

using sys::Value;

TEST(CommonMd5, DigestTextOfUtf8UpToFirstZero)
{
    using NSStringMD5Addition::stringFromMD5;
    // The expected text is 32 lowercase hex digits, so a digest in upper case would fail here.
    EXPECT_EQ(
        stringFromMD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(stringFromMD5(QStringLiteral("message digest")),
        QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0"));
    // Empty input gives a null string, not the digest of zero bytes. A literal "" is itself not
    // null in Qt, so both forms of input are tried.
    EXPECT_TRUE(stringFromMD5(QStringLiteral("")).isNull());
    EXPECT_TRUE(stringFromMD5(QString()).isNull());
    // UTF-8 bytes, not UTF-16 units.
    EXPECT_EQ(stringFromMD5(QStringLiteral("中")), sys::Crypto::md5Hex(QByteArray("\xE4\xB8\xAD")));
    // Builds seven characters, "abc", a zero and "def". Only the three before the zero are hashed,
    // so the digest equals that of plain "abc".
    QString withZero = QStringLiteral("abc");
    withZero.append(QChar(0)).append(QStringLiteral("def"));
    EXPECT_EQ(stringFromMD5(withZero), stringFromMD5(QStringLiteral("abc")));
    EXPECT_EQ(NSStringZQCFMD5::zqcf_stringFromMD5(QStringLiteral("abc")),
        stringFromMD5(QStringLiteral("abc")));
    EXPECT_TRUE(NSStringZQCFMD5::zqcf_stringFromMD5(QString()).isNull());
}

TEST(CommonErrors, ConstructorAndReason)
{
    using namespace NSErrorcommon;
    const sys::Error e = zq_commonErrorWithCode(500, QStringLiteral("服务器错误"));
    EXPECT_EQ(e.domain, QStringLiteral("ZQ_COMMON"));
    EXPECT_EQ(e.code, 500);
    EXPECT_EQ(zq_commonErrorReason(e), QStringLiteral("服务器错误"));
    // The constructor turns a null reason into an empty one. The isNull check is needed because Qt
    // compares null and empty strings as equal, so the comparison after it would pass for either.
    const sys::Error noReason = zq_commonErrorWithCode(7, QString());
    EXPECT_FALSE(noReason.failureReason.isNull());
    EXPECT_EQ(zq_commonErrorReason(noReason), QStringLiteral(""));

    // For these three codes in the URL domain the description wins over the failure reason, so the
    // text "reason" must not come back.
    for (qint64 code : {-1005, -1009, -1001}) {
        SCOPED_TRACE(code);
        const sys::Error network(QStringLiteral("NSURLErrorDomain"), code,
            QStringLiteral("似乎已断开与互联网的连接。"), QStringLiteral("reason"));
        EXPECT_EQ(zq_commonErrorReason(network), QStringLiteral("似乎已断开与互联网的连接。"));
    }
    // Same domain, but a code outside the three above: the missing failure reason is returned as
    // null and the description does not stand in for it.
    const sys::Error server(
        QStringLiteral("NSURLErrorDomain"), 500, QStringLiteral("description"), QString());
    EXPECT_TRUE(zq_commonErrorReason(server).isNull());
}

TEST(CommonErrors, ErrorIntegerValue)
{
    using NSStringZQCFError::zqcf_errorIntegerValue;
    // Parsing stops at the first character that is no digit, so "100012abc" gives 100012. Leading
    // blanks and a sign are accepted, and text with no leading number gives 0.
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("100012abc")), 100012);
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("  -42")), -42);
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("+7")), 7);
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("abc")), 0);
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("")), 0);
    // This value is larger than 32 bits can hold, so it would come back changed if any step used a
    // plain int.
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("20030041001")), 20030041001LL);
    // The smallest qint64 has a magnitude one above the largest, so reading the digits as a
    // positive qint64 and negating afterwards would overflow.
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("-9223372036854775808")),
        std::numeric_limits<qint64>::min());
    // Twenty nines do not fit in 64 bits; the result stops at the maximum instead of wrapping or
    // falling back to 0.
    EXPECT_EQ(zqcf_errorIntegerValue(QStringLiteral("99999999999999999999")),
        std::numeric_limits<qint64>::max());
}

namespace {

// An alert that records what the block completion does to it and lets the test tap buttons
// and type, as the UI layer's alert will.
class FakeAlertView : public AlertView {
public:
    explicit FakeAlertView(Style style = Style::Default) : _style(style) { }
    Style alertViewStyle() const override { return _style; }
    QString textFieldTextAtIndex(qint64 index) const override
    {
        // Only field 0 exists in this fake; another index gives a null text.
        return index == 0 ? _text : QString();
    }
    void show() override { ++shown; }

    void tap(qint64 index)
    {
        // The delegate call has to stay the last step, because a block may destroy this alert
        // while it runs, as BlockMayDestroyTheAlert does.
        if (delegate())
            delegate()->alertView(*this, index);
    }
    bool type(const QString &text)
    {
        // The text is stored before the delegate is asked, since the delegate can only see it
        // through textFieldTextAtIndex. With no delegate the button counts as enabled.
        _text = text;
        return delegate() ? delegate()->alertViewShouldEnableFirstOtherButton(*this) : true;
    }

    int shown = 0;

private:
    Style _style;
    QString _text;
};

}  // namespace

TEST(CommonAlertBlock, BlockGetsTappedIndexAndLaterBlockReplacesEarlier)
{
    FakeAlertView alert;
    // A value attached beforehand under another key. Installing a block clears it, which the
    // has_value check below confirms.
    alert.setAttachedValue(QStringLiteral("other"), 1);
    QList<qint64> first;
    QList<qint64> second;
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        alert, [&first](qint64 index) { first << index; });
    EXPECT_EQ(alert.shown, 1);
    // The alert acts as its own delegate once a block is installed, so a tap on the fake finds its
    // way to the block.
    EXPECT_EQ(alert.delegate(), &alert);
    EXPECT_FALSE(alert.attachedValue(QStringLiteral("other")).has_value());
    alert.tap(1);
    // A second tap runs the block again: it stays installed after use, and the list becomes 1, 0.
    alert.tap(0);
    EXPECT_EQ(first, (QList<qint64>{1, 0}));

    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        alert, [&second](qint64 index) { second << index; });
    alert.tap(2);
    // The first list still holds its two earlier taps, so the tap on 2 reached the new block
    // alone.
    EXPECT_EQ(first.size(), 2);
    EXPECT_EQ(second, QList<qint64>{2});

    // Without a block the alert is only shown; the earlier block stays.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(alert, nullptr);
    // Every call shows the alert, with or without a block, which makes three by now.
    EXPECT_EQ(alert.shown, 3);
    alert.tap(1);
    EXPECT_EQ(second, (QList<qint64>{2, 1}));
}

TEST(CommonAlertBlock, NoBlockLeavesDelegateAndTapsHarmless)
{
    FakeAlertView alert;
    UIAlertViewBlock::showAlertViewWithCompleteBlock(alert, nullptr);
    EXPECT_EQ(alert.shown, 1);
    EXPECT_EQ(alert.delegate(), nullptr);
    // Called directly, since tap would stop at the missing delegate. The handler itself must cope
    // with an alert that has no block attached.
    UIAlertViewBlock::alertView(alert, 1);
}

TEST(CommonAlertBlock, BlockMayDestroyTheAlert)
{
    auto alert = std::make_unique<FakeAlertView>();
    qint64 got = -1;
    // The block frees the alert and then still writes through its captured reference. That works
    // only if the handler runs a copy of the block held outside the alert; otherwise the captures
    // would be gone with it.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(*alert, [&alert, &got](qint64 index) {
        alert.reset();
        got = index;
    });
    alert->tap(1);
    EXPECT_EQ(got, 1);
    EXPECT_FALSE(alert);
}

TEST(CommonAlertBlock, FirstOtherButtonNeedsTextOnlyInPlainTextInput)
{
    FakeAlertView plain(AlertView::Style::PlainTextInput);
    UIAlertViewBlock::showAlertViewWithCompleteBlock(plain, [](qint64) {});
    // Null and empty text both disable the button, and a single character enables it again.
    EXPECT_FALSE(plain.type(QString()));
    EXPECT_TRUE(plain.type(QStringLiteral("a")));
    EXPECT_FALSE(plain.type(QStringLiteral("")));

    // The secure and login styles have text fields too, yet an empty field does not disable their
    // button.
    for (auto style : {AlertView::Style::Default, AlertView::Style::SecureTextInput,
             AlertView::Style::LoginAndPasswordInput}) {
        FakeAlertView other(style);
        UIAlertViewBlock::showAlertViewWithCompleteBlock(other, [](qint64) {});
        EXPECT_TRUE(other.type(QString()));
    }
}

TEST(CommonJsonConversions, FrozenContainersAndNilOnFailure)
{
    const Value parsed
        = ZQCFJSONUtils::ZQCF_stringToJson(QStringLiteral(R"({"a":[1,{"b":null}]})"));
    ASSERT_TRUE(parsed.isDictionary());
    // Freezing goes all the way down: the outer dictionary and the array inside it are both
    // immutable.
    EXPECT_FALSE(parsed.dictionary()->isMutable());
    EXPECT_FALSE(parsed["a"].array()->isMutable());
    // A JSON null inside a container is a real value that reads as null, whereas a failed parse is
    // reported as nil.
    EXPECT_TRUE(parsed["a"].at(1)["b"].isNull());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_dataToJson("[]").isArray());
    // A lone string is valid JSON text, but only an object or an array is accepted at the top
    // level.
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_stringToJson(QStringLiteral("\"x\"")).isNil());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_stringToJson(QStringLiteral("{")).isNil());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_stringToJson(QString()).isNil());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_stringToJson(QStringLiteral("")).isNil());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_dataToJson(QByteArray()).isNil());

    const QByteArray data = ZQCFJSONUtils::ZQCF_jsonToData(parsed);
    // The layout is part of the contract: two spaces per level, a space on both sides of the colon
    // and no newline at the end.
    EXPECT_EQ(data, QByteArray("{\n  \"a\" : [\n    1,\n    {\n      \"b\" : null\n    }\n  ]\n}"));
    EXPECT_EQ(ZQCFJSONUtils::ZQCF_jsonToString(parsed), QString::fromUtf8(data));
    EXPECT_EQ(ZQCFJSONUtils::ZQCF_dataToJson(data), parsed);
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_jsonToData(Value(12)).isNull());
    // One element without a JSON form makes the whole conversion fail with null data, rather than
    // being skipped.
    EXPECT_TRUE(
        ZQCFJSONUtils::ZQCF_jsonToData(Value(sys::Array::create({Value::bytes("x")}))).isNull());
    EXPECT_TRUE(ZQCFJSONUtils::ZQCF_jsonToString(Value()).isNull());
}
