// The common alert interface shown as the UI layer's alert, through the alert-block helper.
#include "framework/SystemAlertView.h"
#include "common/UIAlertViewBlock.h"

#include "ui/Button.h"
#include "ui/Popup.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Advances the virtual clock by nothing, then sends the pending deferred deletes by hand. Qt frees
// deleteLater objects from an event loop, and a test body runs none, so without this call an
// object waiting to be deleted would still count as alive.
void settle()
{
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives null both when no view carries the title and when the view found is not a button, since
// dynamic_cast passes null through.
ui::Button *button(const QString &title)
{
    return dynamic_cast<ui::Button *>(ui::test::findByText(title));
}

// Members are destroyed in reverse order, so the window goes before the clock it runs on. TearDown
// settles while both still exist.
class SystemAlert : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override { settle(); }
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(SystemAlert, BlockGetsTheTappedIndexAndAnUnheldAlertLivesUntilItCloses)
{
    QList<qint64> got;
    // Watches the alert without owning it, so expired() tells whether something else still holds
    // it.
    std::weak_ptr<SystemAlertView> weak;
    {
        auto alert = std::make_shared<SystemAlertView>(QStringLiteral("13800000000"), QString(),
            QStringLiteral("取消"), QStringList{QStringLiteral("呼叫")});
        weak = alert;
        // The alert is passed by reference and the local shared pointer ends with this block. From
        // there on the alert must be kept by its own showing.
        UIAlertViewBlock::showAlertViewWithCompleteBlock(
            *alert, [&got](qint64 index) { got << index; });
        EXPECT_TRUE(alert->isVisible());
    }
    ASSERT_FALSE(weak.expired()) << "a shown alert keeps itself";
    EXPECT_EQ(ui::PopupWindow::showing().size(), 1);
    ASSERT_NE(button(QStringLiteral("呼叫")), nullptr);
    ASSERT_TRUE(ui::test::tap(button(QStringLiteral("呼叫"))));
    // Index 0 is the cancel button and the other buttons count from 1, so 呼叫 answers 1.
    EXPECT_EQ(got, QList<qint64>{1});
    EXPECT_TRUE(ui::PopupWindow::showing().isEmpty());
    settle();
    // Checked only after settle(), because the release may wait for a deferred delete.
    EXPECT_TRUE(weak.expired());

    // Shown again, the same alert answers again.
    auto again = std::make_shared<SystemAlertView>(
        QString(), QStringLiteral("权限已变更"), QStringLiteral("确定"));
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        *again, [&got](qint64 index) { got << index + 10; });
    ASSERT_TRUE(ui::test::tap(button(QStringLiteral("确定"))));
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        *again, [&got](qint64 index) { got << index + 20; });
    ASSERT_TRUE(ui::test::tap(button(QStringLiteral("确定"))));
    // The added tens tell which block answered. 确定 is the lone button at index 0, so the two
    // showings give 0 + 10 and 0 + 20; a first block left in place would give 10 again.
    EXPECT_EQ(got, (QList<qint64>{1, 10, 20}));
}

TEST_F(SystemAlert, PlainTextInputEnablesTheFirstOtherButtonOnlyWithText)
{
    auto alert = std::make_shared<SystemAlertView>(QStringLiteral("备注名"), QString(),
        QStringLiteral("取消"), QStringList{QStringLiteral("保存")});
    // Set before the alert is shown, so the text field is there when the popup opens.
    alert->setAlertViewStyle(::AlertView::Style::PlainTextInput);
    QString saved;
    // The block is kept by the alert, so it holds the alert by plain pointer, not shared.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        *alert, [&saved, shown = alert.get()](qint64 index) {
            // Index 1 is 保存; a cancel would answer 0 and leave saved empty.
            if (index == 1)
                saved = shown->textFieldTextAtIndex(0);
        });
    ui::Button *save = button(QStringLiteral("保存"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    // Goes to whatever has the focus: the test never taps the field, so the alert must have
    // focused it on showing.
    ui::test::typeText(QStringLiteral("张老师"));
    EXPECT_TRUE(save->isEnabled());
    ASSERT_TRUE(ui::test::tap(save));
    EXPECT_EQ(saved, QStringLiteral("张老师"));
    EXPECT_EQ(alert->textFieldTextAtIndex(0), QStringLiteral("张老师"));
    // This style has one field, so index 1 is out of range and reads as an empty string.
    EXPECT_EQ(alert->textFieldTextAtIndex(1), QString());
}

TEST_F(SystemAlert, AlertGoneFirstClosesItsPlatformAlertSilently)
{
    int calls = 0;
    {
        // Lives on the stack with no shared owner, so showing cannot prolong its life. Its
        // destructor has to take the popup down.
        SystemAlertView alert(QStringLiteral("标题"), QString(), QStringLiteral("好"));
        UIAlertViewBlock::showAlertViewWithCompleteBlock(alert, [&calls](qint64) { ++calls; });
        EXPECT_EQ(ui::PopupWindow::showing().size(), 1);
    }
    EXPECT_TRUE(ui::PopupWindow::showing().isEmpty());
    // Lets queued work run before counting, so that a callback arriving late would be noticed too.
    settle();
    EXPECT_EQ(calls, 0);
}

TEST_F(SystemAlert, MakeFitsTheAlertFactory)
{
    // Held through the base pointer, as a caller that knows just the common interface would hold
    // it.
    std::shared_ptr<::AlertView> alert
        = SystemAlertView::make(QString(), QStringLiteral("权限已变更"), QStringLiteral("确定"));
    bool tapped = false;
    // With no other buttons the cancel title is the whole row, so the tap must report 0. Any other
    // index would leave tapped false.
    UIAlertViewBlock::showAlertViewWithCompleteBlock(
        *alert, [&tapped](qint64 index) { tapped = index == 0; });
    EXPECT_NE(ui::test::findByText(QStringLiteral("权限已变更")), nullptr);
    ASSERT_TRUE(ui::test::tap(button(QStringLiteral("确定"))));
    EXPECT_TRUE(tapped);
}
