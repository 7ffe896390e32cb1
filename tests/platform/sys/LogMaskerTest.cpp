#include "sys/LogMasker.h"

#include <gtest/gtest.h>

namespace {

class LogMaskerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        sys::LogMasker::removeAllSecrets();
        sys::LogMasker::setKeys(sys::LogMasker::defaultKeys());
    }

    static std::string mask(const char *text)
    {
        return sys::LogMasker::mask(QString::fromUtf8(text)).toStdString();
    }
};

}  // namespace

TEST_F(LogMaskerTest, KeyValuePairsOfTheDefaultKeys)
{
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"login?user=7&password=hunter2&x=1", "login?user=7&password=******&x=1"},
        {"pwd=abc def", "pwd=****** def"},
        {"passwd: s3cr3t, next", "passwd: ******, next"},
        {"{\"token\":\"eyJhbGci.x.y\",\"id\":5}", "{\"token\":\"******\",\"id\":5}"},
        {"{\"auth_token\" : \"a b\"}", "{\"auth_token\" : \"******\"}"},
        {"{\"authToken\":12345}", "{\"authToken\":******}"},
        {"{\"AUTHTOKEN\":\"x\"}", "{\"AUTHTOKEN\":\"******\"}"},
        {"{secret = 42; name = li;}", "{secret = ******; name = li;}"},
        {"'key':'v\\'al'", "'key':'******'"},
        {"body={\\\"token\\\":\\\"abc\\\",\\\"n\\\":1}",
            "body={\\\"token\\\":\\\"******\\\",\\\"n\\\":1}"},
        {"oauth_token=zzz", "oauth_token=******"},
        {"\"password\":\"with \\\"quote\\\" inside\"", "\"password\":\"******\""},
        // Not keys: inside a word, a longer name after the key, or no value.
        {"monkey=banana", "monkey=banana"},
        {"token_type=bearer", "token_type=bearer"},
        {"token= &a=1", "token= &a=1"},
        {"the token expired", "the token expired"},
        {"密码 password=密钥值 ok", "密码 password=****** ok"},
        // A key at the end of a longer name, quoted or escaped too.
        {"{\"im_token\":\"x\"}", "{\"im_token\":\"******\"}"},
        {"{\"oauth_token\":\"x\"}", "{\"oauth_token\":\"******\"}"},
        {"{'im-token' : 'x'}", "{'im-token' : '******'}"},
        {"p={\\\"x.im_token\\\":\\\"v\\\"}", "p={\\\"x.im_token\\\":\\\"******\\\"}"},
        {"imToken=x tokenish=y", "imToken=x tokenish=y"},
        // Verification codes: "verifyCode" in any form, "code" as a query or form value only.
        {"{\"verifyCode\":\"123456\"}", "{\"verifyCode\":\"******\"}"},
        {"verifyCode: 123456", "verifyCode: ******"},
        {"valCode.do?mobile=1&code=123456&x=1", "valCode.do?mobile=1&code=******&x=1"},
        {"sms_code=123456", "sms_code=******"},
        {"{\"code\":0,\"msg\":\"ok\"} code: 7", "{\"code\":0,\"msg\":\"ok\"} code: 7"},
        {"barcode=1 countryCode=86", "barcode=1 countryCode=86"},
        // Identity and licence numbers; the type, address and storage id beside them stay.
        {"{\"idCard\":\"330106199001011234\",\"idCardType\":1}",
            "{\"idCard\":\"******\",\"idCardType\":1}"},
        {"idCard=330106199001011234&idCardStorageId=5f3a", "idCard=******&idCardStorageId=5f3a"},
        {"schLicense = 教民1330106700001号; schLicenseUrl = u",
            "schLicense = ******; schLicenseUrl = u"},
        {"{\"bizLicense\":\"91330106MA2B\"}", "{\"bizLicense\":\"******\"}"},
        // The payments' card holder ID, card number and security code, in forms and replies.
        {"owner_id=330106199001011234&owner_name=x", "owner_id=******&owner_name=x"},
        {"{\"user_info\":{\"name\":\"张三\",\"owner_id\":\"330106199001011234\"}}",
            "{\"user_info\":{\"name\":\"张三\",\"owner_id\":\"******\"}}"},
        {"card_num=6222021234567890&card_type=D", "card_num=******&card_type=D"},
        {"{\"card_num\":6222021234567890}", "{\"card_num\":******}"},
        {"cvv=123&exp=1230", "cvv=******&exp=1230"},
        {"{\"cvv\" : \"123\"}", "{\"cvv\" : \"******\"}"},
        // Their neighbours stay readable.
        {"owner_idType=1 card_number_masked=6222", "owner_idType=1 card_number_masked=6222"},
        // Keys in any case; pairs of no key at all.
        {"PASSWORD=x&Code=12&CVV=1", "PASSWORD=******&Code=******&CVV=******"},
        {"channel=appstore&version=1.0.0", "channel=appstore&version=1.0.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mask(c.text), c.expected) << c.text;

    // A long text is searched whole, its key however far in.
    const std::string padding(5000, 'a');
    EXPECT_EQ(mask((padding + " Token=abc").c_str()), padding + " Token=******");
}

TEST_F(LogMaskerTest, SecretsAnywhereAlsoPercentEncoded)
{
    sys::LogMasker::addSecret(QStringLiteral("tok/en+1"));
    sys::LogMasker::addSecret(QStringLiteral("tok"));
    EXPECT_EQ(mask("a tok/en+1 b"), "a ****** b");  // the longer secret leaves no tail
    EXPECT_EQ(mask("u?t=tok%2Fen%2B1"), "u?t=******");
    EXPECT_EQ(mask("tokx"), "******x");
    sys::LogMasker::addSecret(QString());
    EXPECT_EQ(mask("nothing here"), "nothing here");
}

TEST_F(LogMaskerTest, SecretsAreCountedAndRemovable)
{
    const QString secret = QStringLiteral("S3CRET");
    sys::LogMasker::addSecret(secret);
    sys::LogMasker::addSecret(secret);
    sys::LogMasker::removeSecret(secret);
    EXPECT_EQ(mask("x S3CRET"), "x ******");
    sys::LogMasker::removeSecret(secret);
    EXPECT_EQ(mask("x S3CRET"), "x S3CRET");
}

TEST_F(LogMaskerTest, ConfigurableKeys)
{
    sys::LogMasker::setKeys({QStringLiteral("card_no"), QStringLiteral("pin=")});
    EXPECT_EQ(mask("card_no=6222 password=p pin=1 pin: 2"),
        "card_no=****** password=p pin=****** pin: 2");
    sys::LogMasker::setKeys({});
    EXPECT_EQ(mask("password=p"), "password=p");
}
