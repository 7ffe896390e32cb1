// The IM module's small helpers: its errors, the JSON text conversions and the values it keeps
// in the standard user defaults.
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NSStringJson.h"
#include "im/core/NSUserDefaultsDevice.h"
#include "im/core/NSUserDefaultsIMSDK.h"

#include "im/core/IMCoreTestSupport.h"

#include "sys/UserDefaults.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using imtest::json;
using imtest::LoggedLines;

TEST(NSErrorZQIM, CarriesTheReasonAndCodeInTheIMDomain)
{
    // The reason and code passed in come back unchanged, and the domain is fixed by the helper
    // rather than by the caller.
    const sys::Error refused = NSErrorZQIM::zqim_errorWithReason(QStringLiteral("群已解散"), 1);
    EXPECT_EQ(refused.domain, QStringLiteral("API_ZQIM_Error"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(refused), QStringLiteral("群已解散"));

    // In Qt a null QString compares equal to an empty one, so the comparison with "" alone would
    // not notice a null reason; the isNull() check tells them apart. The code is kept even when
    // the reason is absent.
    const sys::Error absent = NSErrorZQIM::zqim_errorWithReason(QString(), 7);
    EXPECT_FALSE(NSErrorZQIM::zqim_Reason(absent).isNull());
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(absent), QStringLiteral(""));
    EXPECT_EQ(absent.code, 7);

    // Leaving out the code gives -3, which differs from the login error's -1, so callers can tell
    // the two apart by code.
    EXPECT_EQ(NSErrorZQIM::zqim_errorWithReason(QStringLiteral("x")).code, -3);
    const sys::Error login = NSErrorZQIM::zqim_loginError();
    EXPECT_TRUE(login.is(QStringLiteral("API_ZQIM_Error"), -1));
    EXPECT_EQ(NSErrorZQIM::zqim_Reason(login), QStringLiteral("未登录"));
}

TEST(NSStringJson, ReadsEditableJsonAndLogsOnlyTheParserError)
{
    // An object inside an array inside an object, so mutability is checked at each depth and not
    // just at the root.
    const sys::Value value = NSStringJson::jsonValue(QStringLiteral(R"({"a":[1,{"b":"中"}]})"));
    ASSERT_TRUE(value.dictionary());
    EXPECT_TRUE(value.dictionary()->isMutable());
    EXPECT_TRUE(value["a"].array()->isMutable());
    EXPECT_TRUE(value["a"].at(1).dictionary()->isMutable());
    EXPECT_EQ(value["a"].at(1)["b"].toString(), QStringLiteral("中"));

    LoggedLines logged;
    EXPECT_TRUE(NSStringJson::jsonValue(QStringLiteral("abc")).isNil());
    const QStringList lines = logged.lines().filter(QStringLiteral("json解析失败"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("json解析失败：")));
    // The input that failed to parse must stay out of the log.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("abc")));
}

TEST(NSDictionaryJson, WritesPrettyJsonOrNothing)
{
    const QString text = NSDictionaryJson::jsonString(json(R"({"k":"v","n":2})").dictionary());
    EXPECT_TRUE(text.contains(QLatin1Char('\n')));
    // Both sides are compared as parsed values, so key order and indentation do not matter.
    EXPECT_EQ(NSStringJson::jsonValue(text), json(R"({"k":"v","n":2})"));

    // Raw bytes have no JSON form, so the whole text is null rather than partly written.
    auto unwritable = sys::Dictionary::create({{QStringLiteral("b"), sys::Value::bytes("x")}});
    EXPECT_TRUE(NSDictionaryJson::jsonString(unwritable).isNull());
    EXPECT_TRUE(NSDictionaryJson::jsonString(nullptr).isNull());
}

TEST(NSUserDefaultsDevice, KeepsOneUpperCaseUuidAcrossRestarts)
{
    // The defaults keep values between uses, so the key is removed first to force a new id.
    sys::UserDefaults::standard().removeObjectForKey(NSUserDefaultsDevice::kDeviceKey);
    const QString first = NSUserDefaultsDevice::deviceString();
    // The \A and \z anchors cover the whole text; a closing $ would also let a trailing line break
    // through.
    static const QRegularExpression shape(
        QStringLiteral("\\A[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\z"));
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(NSUserDefaultsDevice::deviceString(), first);

    // Stands for a restart: the id read next has to come from what was saved.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(NSUserDefaultsDevice::deviceString(), first);

    // A stored empty text counts as none.
    sys::UserDefaults::standard().setValue(NSUserDefaultsDevice::kDeviceKey, QStringLiteral(""));
    const QString replaced = NSUserDefaultsDevice::deviceString();
    EXPECT_TRUE(shape.match(replaced).hasMatch());
    EXPECT_NE(replaced, first);
    // The replacement must have been saved too, not just returned once.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(NSUserDefaultsDevice::deviceString(), replaced);
}

TEST(NSUserDefaultsIMSDK, SavesTheModuleVersion)
{
    sys::UserDefaults::standard().removeObjectForKey(NSUserDefaultsIMSDK::kVersionKey);
    EXPECT_TRUE(NSUserDefaultsIMSDK::getSavedIMSDKVersion().isNull());
    NSUserDefaultsIMSDK::saveIMSDKVersion(QStringLiteral("4.3.0"));
    // After this reset, the version can only be found if saving it reached the store.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(NSUserDefaultsIMSDK::getSavedIMSDKVersion(), QStringLiteral("4.3.0"));
}
