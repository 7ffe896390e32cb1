// The UI kit's callback forms of the platform alert and action sheet: callbacks and proxies
// attached to the alert or sheet, the earlier delegate heard after the callback.
#include "kit/UIActionSheetZQCKBlocks.h"
#include "kit/UIAlertViewZQCKBlock.h"
#include "kit/ZQCKActionSheetProxy.h"

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Moves the virtual clock on so that a dismissal can finish, then delivers the pending
// deleteLater() calls. Qt otherwise holds these back until control returns to the event loop,
// which a test body does not do by itself.
void blockSettle()
{
    ui::test::advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Searches every view and returns the first button with exactly this title. Null means that no
// such button exists, which the sheet test also uses to prove that a title was left out.
ui::Button *kitButton(const QString &title)
{
    for (ui::View *v : ui::test::allViews())
        if (auto *b = dynamic_cast<ui::Button *>(v); b && b->currentTitle() == title)
            return b;
    return nullptr;
}

// False when the button is missing as well as when the tap fails, so callers assert on it to stop
// early.
bool kitTap(const QString &title)
{
    ui::Button *b = kitButton(title);
    return b && ui::test::tap(b);
}

class RecordingAlertDelegate : public ui::AlertViewDelegate {
public:
    void clickedButtonAtIndex(ui::AlertView *, int index) override { taps << index; }
    QList<int> taps;
};

// Writes to the test's own log, which the callbacks also write to, so one list shows the order in
// which callback and delegate were called. The log is held by reference and must outlive the
// delegate.
class RecordingSheetDelegate : public ui::ActionSheetDelegate {
public:
    explicit RecordingSheetDelegate(QStringList &log) : _log(log) { }
    void clickedButtonAtIndex(ui::ActionSheet *, int index) override
    {
        _log << QStringLiteral("delegate tap %1").arg(index);
    }
    void didDismissWithButtonIndex(ui::ActionSheet *, int index) override
    {
        _log << QStringLiteral("delegate dismissed %1").arg(index);
    }

private:
    QStringList &_log;
};

class KitBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        auto *title = new ui::Label(ui::Rect(0, 20, 375, 44), &window);
        title->setText(QStringLiteral("收银台"));
        title->setFont(ui::Font::bold(17));
        title->setTextAlignment(ui::TextAlignment::Center);
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // A test may end with its alert still on its way out, as the text input test does. Closing
        // what is left and settling keeps it from showing up in the next test's button search.
        for (ui::PopupWindow *w : ui::PopupWindow::showing())
            w->close();
        blockSettle();
    }
    // Declared before the window, so it is destroyed after it and the virtual clock is still in
    // force while the window goes.
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(KitBlocks, AlertCallbackGetsTheIndexAndReplacesTheCreatorsDelegate)
{
    // On an alert the cancel button has index 0 and the first other button index 1, so each
    // round's number picks both the button to tap and the index expected.
    for (const int tapped : {0, 1}) {
        RecordingAlertDelegate creators;
        QList<qint64> got;
        auto *alert = new ui::AlertView(QStringLiteral("确认支付"), QStringLiteral("¥ 120.00"),
            &creators, QStringLiteral("取消"), {QStringLiteral("支付")});
        alert->setAttachedObject(QStringLiteral("earlier"), 42);
        UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(
            alert, [&got](qint64 index) { got << index; });
        EXPECT_FALSE(alert->attachedObject(QStringLiteral("earlier")).has_value())
            << "arming clears what was attached";
        EXPECT_TRUE(UIAlertViewZQCKBlock::zqck_block(alert));
        ASSERT_TRUE(kitTap(tapped ? QStringLiteral("支付") : QStringLiteral("取消")));
        // Settled within the round, so the alert can finish while `got` and `creators`, which it
        // was given by reference and by address, still exist.
        blockSettle();
        EXPECT_EQ(got, QList<qint64>{tapped});
        EXPECT_TRUE(creators.taps.isEmpty()) << "the creator's delegate is no longer called";
    }

    // Without a callback the delegate stays.
    RecordingAlertDelegate kept;
    auto *plain = new ui::AlertView(QStringLiteral("提示"), QString(), &kept, QStringLiteral("好"));
    // With a null callback the alert is still shown, but its delegate is left in place. The only
    // button is the cancel button, so the delegate records index 0.
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(plain, nullptr);
    ASSERT_TRUE(kitTap(QStringLiteral("好")));
    blockSettle();
    EXPECT_EQ(kept.taps, QList<int>{0});
}

TEST_F(KitBlocks, PlainTextInputKeepsTheFirstOtherButtonOffWhileEmpty)
{
    auto *alert = new ui::AlertView(QStringLiteral("输入支付密码"), QString(), nullptr,
        QStringLiteral("取消"), {QStringLiteral("确定")});
    // The style is set before the alert is shown, so the confirm button is already disabled when
    // it first appears.
    alert->setAlertViewStyle(ui::AlertView::Style::PlainTextInput);
    QList<qint64> got;
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(
        alert, [&got](qint64 index) { got << index; });
    ui::Button *ok = kitButton(QStringLiteral("确定"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    // No field is tapped first: the typed text reaches the alert's own input, and one character is
    // enough to enable the button.
    ui::test::typeText(QStringLiteral("1"));
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(ui::test::tap(ok));
    // Checked without settling, so the callback must have run by the time the tap returns and not
    // only after the dismissal.
    EXPECT_EQ(got, QList<qint64>{1});
}

TEST_F(KitBlocks, SheetShowsTenOtherTitlesAndTapsRunTheCallbackBeforeTheEarlierDelegate)
{
    QStringList titles;
    // Two titles more than the sheet takes, so that the cut after the tenth can be seen.
    for (int i = 1; i <= 12; ++i)
        titles << QStringLiteral("选项%1").arg(i);
    QStringList log;
    ui::ActionSheet *sheet = UIActionSheetZQCKBlocks::zqck_showInView(window.rootView(),
        QStringLiteral("选择"), QStringLiteral("取消"), QString(), titles,
        [&log](ui::ActionSheet *, qint64 index) { log << QStringLiteral("tap %1").arg(index); });
    ASSERT_NE(sheet, nullptr);
    // Ten other titles and the cancel button; the null destructive title adds none.
    EXPECT_EQ(sheet->numberOfButtons(), 11);
    EXPECT_NE(kitButton(QStringLiteral("选项10")), nullptr);
    EXPECT_EQ(kitButton(QStringLiteral("选项11")), nullptr);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("kit_sheet@2x.png")));
    ASSERT_TRUE(kitTap(QStringLiteral("选项3")));
    blockSettle();
    // Unlike on the alert, cancel does not take index 0 here. Without a destructive button the
    // other titles count from 0, so the third one is 2.
    EXPECT_EQ(log, QStringList{QStringLiteral("tap 2")});

    // A delegate set before the tap callback hears the tap after it.
    log.clear();
    RecordingSheetDelegate earlier(log);
    auto *own = new ui::ActionSheet(QString(), &earlier, QStringLiteral("取消"), QString(),
        {QStringLiteral("拍照"), QStringLiteral("从相册选择")});
    // Setting a callback makes the proxy the sheet's delegate and stores the one it replaces, to
    // which the proxy then passes the calls on.
    UIActionSheetZQCKBlocks::setZqck_tapBlock(own,
        [&log](ui::ActionSheet *, qint64 index) { log << QStringLiteral("tap %1").arg(index); });
    EXPECT_EQ(own->delegate(), UIActionSheetZQCKBlocks::zqck_proxy(own));
    EXPECT_EQ(UIActionSheetZQCKBlocks::zqck_previousDelegate(own), &earlier);
    // Arming again keeps the delegate remembered first.
    UIActionSheetZQCKBlocks::setZqck_willDismissBlock(own, nullptr);
    EXPECT_EQ(UIActionSheetZQCKBlocks::zqck_previousDelegate(own), &earlier);
    own->showInView(window.rootView());
    ASSERT_TRUE(kitTap(QStringLiteral("从相册选择")));
    blockSettle();
    EXPECT_EQ(log,
        (QStringList{QStringLiteral("tap 1"), QStringLiteral("delegate tap 1"),
            QStringLiteral("delegate dismissed 1")}));
}

// There is no earlier delegate and no tap callback here, so the proxy has to cope with both
// missing. The destructive button takes index 0, which moves the first other title to 1.
TEST_F(KitBlocks, SheetWithOnlyADidDismissCallback)
{
    QList<qint64> dismissed;
    auto *sheet = new ui::ActionSheet(QString(), nullptr, QStringLiteral("取消"),
        QStringLiteral("删除"), {QStringLiteral("编辑")});
    UIActionSheetZQCKBlocks::setZqck_didDismissBlock(
        sheet, [&dismissed](ui::ActionSheet *, qint64 index) { dismissed << index; });
    sheet->showInView(window.rootView());
    ASSERT_TRUE(kitTap(QStringLiteral("编辑")));
    blockSettle();
    EXPECT_EQ(dismissed, QList<qint64>{1});
}
