// What a request's log text shows of its parameters: secrets and personal numbers masked by
// their names, in the URL's query and in the parameters, nested too; other values readable.
#include "api/RequestLogMasking.h"

#include "sys/Json.h"

#include <gtest/gtest.h>

namespace {

// The false rows guard against plain substring matching: "platform" contains "lat" and
// "userNameList" contains "userName", yet both stay readable. "USER_NAME" shows that case and
// underscores do not let a name through.
TEST(RequestLogMasking, ParameterNamesTable)
{
    const struct {
        const char *name;
        bool masked;
    } cases[] = {
        {"password", true},
        {"auth_token", true},
        {"code", true},
        {"verifyCode", true},
        {"countryCode", true},
        {"captcha", true},
        {"card", true},
        {"mobile", true},
        {"smMobile", true},
        {"useMobile", true},
        {"phone", true},
        {"parentPhone", true},
        {"userName", true},
        {"USER_NAME", true},
        {"lat", true},
        {"platform", false},
        {"userNameList", false},
        {"name", false},
        {"page", false},
        {"content", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RequestLogMasking::isSensitiveKey(QString::fromLatin1(c.name)), c.masked)
            << c.name;
}

// In the URL the value alone is replaced; the path, the page parameter and the fragment must come
// out unchanged, so a log line still tells which request it was.
TEST(RequestLogMasking, SignInRequestsShowNoNumberNameOrPassword)
{
    const QString url = RequestLogMasking::maskedUrl(QStringLiteral(
        "https://h/app/recommend/opportunityNewCall.do?useMobile=13912345678&page=2#top"));
    EXPECT_EQ(url,
        QStringLiteral(
            "https://h/app/recommend/opportunityNewCall.do?useMobile=******&page=2#top"));

    const struct {
        const char *json;
        const char *secret;
    } requests[] = {
        {R"({"mobile":"13800000001","password":"orbilo2026","countryCode":"+86"})", "13800000001"},
        {R"({"userName":"100000002#01","password":"orbilo2026"})", "100000002#01"},
        {R"({"lead":{"phone":"13700000003","name":"康梓轩"}})", "13700000003"},
    };
    // Each body must lose its secret and still show the mask, so a text that merely dropped the
    // parameters would fail too. The third body has its phone one level down, which checks nested
    // dictionaries.
    for (const auto &r : requests) {
        const QString text
            = RequestLogMasking::maskedParameters(sys::Json::parse(QByteArray(r.json)));
        EXPECT_FALSE(text.contains(QString::fromUtf8(r.secret))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("orbilo2026"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("******"))) << text.toStdString();
    }
    // The person's name beside the masked phone stays, since "name" is not among the sensitive
    // keys.
    EXPECT_TRUE(RequestLogMasking::maskedParameters(sys::Json::parse(QByteArray(requests[2].json)))
                    .contains(QStringLiteral("康梓轩")));
}

}  // namespace
