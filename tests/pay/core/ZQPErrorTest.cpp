/*
 * Checks that errors from the platform, the payment server and the module itself end up as one
 * error type with a domain, a code and a reason. The first test builds each error through one of
 * the three factories and compares five fields, including the code and reason the error had before
 * conversion. The second exercises the code conversion alone, up to the limits of the integer
 * type.
 */
#include "pay/core/ZQPError.h"

#include "sys/UrlError.h"
#include "vendor/Location.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ZQPError, PlatformServerAndModuleErrorsInOneTable)
{
    // A null QString compares equal to an empty one, so these rows check that no text came
    // through, not which of the two it was.
    const QString noReason;
    const struct {
        const char *name;
        ZQPError error;
        QString domain;
        qint64 code;
        QString reason;
        qint64 originalCode;
        QString originalReason;
    } cases[] = {
        {"URL time-out without a reason",
            ZQPError::errorWithError(sys::UrlError::make(sys::UrlError::kTimedOut, "timed out")),
            sys::UrlError::kDomain, 1003011001, "您的网络不流畅哦", -1001, "timed out"},
        {"URL error with a reason of its own",
            ZQPError::errorWithError(sys::Error(
                sys::UrlError::kDomain, sys::UrlError::kCannotConnectToHost, "no", "服务器忙")),
            sys::UrlError::kDomain, 1003011004, "服务器忙", -1004, "服务器忙"},
        {"five digits keep the last four",
            ZQPError::errorWithError(sys::Error("SomeDomain", 12345, "")), "SomeDomain", 1003012345,
            "未知错误", 12345, ""},
        {"one digit is padded", ZQPError::errorWithError(sys::Error("SomeDomain", 7, "seven")),
            "SomeDomain", 1003010007, "未知错误", 7, "seven"},
        {"denied location",
            ZQPError::errorWithError(sys::Error(vendor::LocationService::kErrorDomain,
                vendor::LocationService::Denied, "denied", "访问被拒绝")),
            vendor::LocationService::kErrorDomain, 1003010001, "访问被拒绝", 1, "访问被拒绝"},
        {"server code passes through", ZQPError::errorWithCode(2003000009, "请重新绑卡"),
            "ZQPaySDK", 2003000009, "请重新绑卡", 0, noReason},
        {"module code", ZQPError::errorWithCode(ZQPError::kCodeParameter, "订单不能为空"),
            "ZQPaySDK", 1003013002, "订单不能为空", 0, noReason},
        {"no reason at all", ZQPError::errorWithCode(ZQPError::kCodeDefault, QString()), "ZQPaySDK",
            1003013000, noReason, 0, noReason},
        {"own domain", ZQPError::errorWithDomain("Other", 5, "r"), "Other", 5, "r", 0, noReason},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.domain(), c.domain) << c.name;
        EXPECT_EQ(c.error.code(), c.code) << c.name;
        EXPECT_EQ(c.error.reason(), c.reason) << c.name;
        EXPECT_EQ(c.error.originalCode(), c.originalCode) << c.name;
        EXPECT_EQ(c.error.originalReason(), c.originalReason) << c.name;
    }
    EXPECT_EQ(ZQPError().domain(), "ZQPaySDK");
}

TEST(ZQPError, ForeignCodesBecomeModuleCodes)
{
    // The expected value is 1003010000 plus the last four digits of the code's magnitude: 123456
    // leaves 3456 and gives 1003013456, and -7 gives 1003010007. The smallest qint64 has a
    // magnitude that does not fit in qint64, so plainly negating it would overflow; its last
    // digits 5808 must still come out.
    const std::pair<qint64, qint64> cases[] = {
        {-1001, 1003011001},
        {3, 1003010003},
        {0, 1003010000},
        {123456, 1003013456},
        {-7, 1003010007},
        {std::numeric_limits<qint64>::min(), 1003015808},
        {std::numeric_limits<qint64>::max(), 1003015807},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(ZQPError::errorCodeWithCode(code), expected) << code;
}
