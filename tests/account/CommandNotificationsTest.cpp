// IM command messages become app notifications: every command of a batch in order, the lead
// notification once per flag and after the batch, and whatever is no command skipped.
#include "account/AccountTestSupport.h"
#include "account/QMIMCmdMessageDelegate.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "support/TestSupport.h"
#include "sys/NotificationCenter.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// Feeds hand-built batches to the shared command delegate and compares what it posts on the
// default notification center. The fixture observes five names and appends each one it receives to
// a single list, so a test reads both order and count from there. A batch element is a message
// whose command body holds the command text under "action" in its payload. Ordinary notifications
// arrive before didReceiveCommand returns, while the lead one needs the event loop to run first.
sys::Value command(const sys::Value &action)
{
    auto message = std::make_shared<IMMessage>();
    auto body = std::make_shared<IMCmdMessageBody>();
    body->payload = sys::Dictionary::create({{"action", action}});
    message->messageBody = body;
    return sys::Value(sys::ObjectPtr(message));
}

class CommandNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accounttest::resetAppState();
        for (const char *name : {QMIMCmdMessageDelegate::kShowStudentRecommendingNotification,
                 QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti,
                 QMIMCmdMessageDelegate::kStudentSourceChangedNoti,
                 QMIMCmdMessageDelegate::kStudentCommentChangedNoti,
                 QMIMCmdMessageDelegate::kCertificateChangedNoti}) {
            sys::NotificationCenter::defaultCenter().addObserver(&_context, QLatin1String(name),
                nullptr, [this](const sys::Notification &n) { _posted << n.name; });
        }
    }
    void TearDown() override { accounttest::resetAppState(); }

    void receive(std::initializer_list<sys::Value> batch)
    {
        QMIMCmdMessageDelegate::shareInstance()->didReceiveCommand(sys::Array::create(batch));
    }

    QObject _context;
    QStringList _posted;
};

TEST_F(CommandNotificationsTest, EveryCommandOfABatchPostsInOrder)
{
    // Only the four actions post: "org_certificate" is no command of theirs.
    receive({command("new_order_action"), command("new_comment"), command("unknown"),
        command("new_opportunity_action"), command("org_certificate")});
    // No event loop runs before this check, so the three posts must happen inside the call. An
    // observed name posted for "unknown" or "org_certificate" would show as an extra entry.
    EXPECT_EQ(_posted,
        (QStringList{"ShowHomeOrderBadgeNoti", "ZQStudentCommentChangedNoti",
            "ZQStudentSourceChangedNoti"}));
}

TEST_F(CommandNotificationsTest, WhatIsNoCommandPostsNothing)
{
    auto noPayload = std::make_shared<IMMessage>();
    noPayload->messageBody = std::make_shared<IMCmdMessageBody>();
    auto textBody = std::make_shared<IMMessage>();
    textBody->messageBody = std::make_shared<IMTxtMessageBody>();
    // Each element breaks one condition: an action that is a number, a bare string instead of a
    // message, a command body without payload, a text body, and an empty value.
    receive({command(sys::Value(3)), sys::Value("new_comment"),
        sys::Value(sys::ObjectPtr(noPayload)), sys::Value(sys::ObjectPtr(textBody)), sys::Value()});
    QMIMCmdMessageDelegate::shareInstance()->didReceiveCommand(nullptr);
    // Gives a deferred post its chance to arrive, so the empty list covers late notifications too.
    testsupport::processEvents();
    EXPECT_TRUE(_posted.isEmpty());
}

TEST_F(CommandNotificationsTest, TheLeadNotificationComesAfterTheBatchOncePerFlag)
{
    QMIMCmdMessageDelegate *handler = QMIMCmdMessageDelegate::shareInstance();
    // The flag lives on the shared instance and must start false: left true by an earlier test, it
    // would suppress the first announcement.
    EXPECT_FALSE(handler->shouldShowStudentRecommending());
    receive({command("new_lead_dispatch"), command("new_order_action")});
    // The lead command came first in the batch, yet only the order badge is posted by now; the
    // flag is already set.
    EXPECT_EQ(_posted, QStringList{"ShowHomeOrderBadgeNoti"});
    EXPECT_TRUE(handler->shouldShowStudentRecommending());
    testsupport::processEvents();
    EXPECT_EQ(_posted.count("QMShowStudentRecommendingNotification"), 1);

    // The flag is still true, so this command announces nothing and the count stays at 1.
    receive({command("new_lead_dispatch")});
    testsupport::processEvents();
    EXPECT_EQ(_posted.count("QMShowStudentRecommendingNotification"), 1);

    // The recommended-students screen opened: the next one is announced again.
    handler->setShouldShowStudentRecommending(false);
    receive({command("new_lead_dispatch")});
    testsupport::processEvents();
    EXPECT_EQ(_posted.count("QMShowStudentRecommendingNotification"), 2);
}

}  // namespace
