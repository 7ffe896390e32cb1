// The action sheet with codes (each end gives up the sheet's hold on itself) and the dial
// confirmation, whose "呼叫" opens only dialling strings.
#include "framework/CallAction.h"
#include "framework/ZQActionSheet.h"

#include "sys/Logger.h"
#include "sys/UrlOpener.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Exercises the action sheet and the dial confirmation the way a user would, by finding buttons
// through their titles and tapping them. Closing is not finished when a tap returns: the settle
// helper first moves the virtual clock on, then delivers Qt's deferred deletions, and the checks
// on released sheets and opened addresses follow it. The fixture supplies the key window and
// resets the shared address opener before and after each test, so one test's addresses don't reach
// the next.
void sheetSettle()
{
    ui::test::advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Searches all views and returns the first match, so a sheet or popup with the same title must be
// settled away before the next one is tapped.
ui::Button *titledButton(const QString &title)
{
    for (ui::View *v : ui::test::allViews())
        if (auto *b = dynamic_cast<ui::Button *>(v); b && b->currentTitle() == title)
            return b;
    return nullptr;
}

// False means either that no button has the title or that the tap failed.
bool titledTap(const QString &title)
{
    ui::Button *b = titledButton(title);
    return b && ui::test::tap(b);
}

// Owns the window and clears away whatever a test leaves open, even if it stopped at a failed
// assertion.
class Sheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        auto *title = new ui::Label(ui::Rect(0, 20, 375, 44), &window);
        title->setText(QStringLiteral("机构相册"));
        title->setFont(ui::Font::bold(17));
        title->setTextAlignment(ui::TextAlignment::Center);
        window.makeKeyAndVisible();
        ui::test::activate();
        sys::UrlOpener::shared().reset();
    }
    void TearDown() override
    {
        // No button has the index −1, so this closes the sheet without naming a choice.
        for (ui::ActionSheet *s : ui::ActionSheet::visibleSheets())
            s->dismissWithClickedButtonIndex(-1, false);
        for (ui::PopupWindow *w : ui::PopupWindow::showing())
            w->close();
        // Runs after both loops so that the deletions they cause are delivered while the window
        // still exists.
        sheetSettle();
        sys::UrlOpener::shared().reset();
    }
    // Declared before the window, so the virtual clock is in place when the window is built and is
    // still there when it is destroyed.
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

// Holds the arguments of one call to a button's code, in the order they were passed.
struct CodeCall {
    std::any p1;
    std::any p2;
    QString title;
};

}  // namespace

// Goes through four ways of closing a sheet. In each the sheet must stay alive without help from
// the test and be destroyed once closed; the button's code may run in the first case only.
TEST_F(Sheets, CodesGetTheContextsAndEveryEndReleasesTheSheet)
{
    // The photo list's sheet: "重新上传" and "删除" (destructive 0) and "取消" (cancel 2).
    enum class End { Code, NoCode, FromCode, SystemCancel };
    for (End end : {End::Code, End::NoCode, End::FromCode, End::SystemCancel}) {
        // The trace shows the case as a number: 0 is Code, 1 NoCode, 2 FromCode and 3
        // SystemCancel.
        SCOPED_TRACE(int(end));
        QList<CodeCall> calls;
        // Observes the sheet without owning it, so its expiry shows that the last owner has let
        // go.
        std::weak_ptr<ZQActionSheet> weak;
        QPointer<ui::ActionSheet> platform;
        {
            // The inner scope ends the test's own ownership. After it, only the sheet's hold on
            // itself can keep the object alive.
            auto sheet = std::make_shared<ZQActionSheet>();
            weak = sheet;
            auto record = [&calls](const std::any &p1, const std::any &p2, const QString &t) {
                calls << CodeCall{p1, p2, t};
            };
            // Adding a button returns its index, counted from 0 in the order of adding. The
            // destructive and cancel indexes set below refer to these numbers.
            EXPECT_EQ(sheet->addButtonWithTitle(
                          QStringLiteral("删除"), record, std::any(QStringLiteral("photo-7"))),
                0);
            EXPECT_EQ(sheet->addButtonWithTitle(QStringLiteral("重新上传"), record), 1);
            EXPECT_EQ(sheet->addButtonWithTitle(QStringLiteral("取消")), 2);
            sheet->setDestructiveButtonIndex(0);
            sheet->setCancelButtonIndex(2);
            // This context belongs to the whole sheet, while "photo-7" belongs to button 0 alone
            // and is read back by index.
            sheet->setP1(std::any(QStringLiteral("screen")));
            EXPECT_EQ(std::any_cast<QString>(sheet->paramAtIndex(0)), QStringLiteral("photo-7"));
            sheet->showInView(window.rootView());
            EXPECT_TRUE(sheet->isHoldingItself());
            platform = sheet->actionSheet();
        }
        ASSERT_FALSE(weak.expired()) << "a shown sheet keeps itself";
        switch (end) {
        case End::Code:
            ASSERT_TRUE(titledTap(QStringLiteral("删除")));
            break;
        case End::NoCode:
            ASSERT_TRUE(titledTap(QStringLiteral("取消")));
            break;
        case End::FromCode:
            // The temporary from lock() owns the sheet until the statement ends, so the sheet
            // survives the call even if it drops its own hold during it.
            weak.lock()->dismissWithClickedButtonIndex(0, true);
            break;
        case End::SystemCancel:
            platform->cancel();
            break;
        }
        sheetSettle();
        EXPECT_TRUE(weak.expired()) << "the hold is given up";
        EXPECT_TRUE(ui::ActionSheet::visibleSheets().isEmpty());
        if (end == End::Code) {
            // One call, not two: the tap and the dismissal that follows it must not both run the
            // code. Dismissing with index 0 from code, in the other branch, must not run it at
            // all.
            ASSERT_EQ(calls.size(), 1);
            EXPECT_EQ(std::any_cast<QString>(calls[0].p1), QStringLiteral("screen"));
            EXPECT_FALSE(calls[0].p2.has_value()) << "p2 never set";
            EXPECT_EQ(calls[0].title, QStringLiteral("删除"));
        } else {
            EXPECT_TRUE(calls.isEmpty());
        }
    }
}

TEST_F(Sheets, ClickBlockModeAndTheOneCallForm)
{
    QList<std::pair<QString, qint64>> clicks;
    // The ordinary button comes first and the cancel button is appended, so with one title in the
    // list the click reports 0 and cancel is 1.
    auto sheet = std::make_shared<ZQActionSheet>(
        QStringLiteral("操作"), QStringLiteral("取消"),
        [&clicks](const std::any &p1, ui::ActionSheet *s, const QString &title, qint64 index) {
            EXPECT_EQ(std::any_cast<int>(p1), 7);
            EXPECT_NE(s, nullptr);
            clicks << std::make_pair(title, index);
        },
        QStringList{QStringLiteral("查看大图")});
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    // The context is set after construction but before showing, and the click block still receives
    // it.
    sheet->setP1(std::any(7));
    sheet->showInView(nullptr);
    ASSERT_TRUE(titledTap(QStringLiteral("查看大图")));
    sheetSettle();
    EXPECT_EQ(clicks, (QList<std::pair<QString, qint64>>{{QStringLiteral("查看大图"), 0}}));

    QStringList ran;
    auto code = [&ran](const std::any &, const std::any &, const QString &t) { ran << t; };
    // Builds a new sheet for each showing. The order is 删除 at 0, 重新上传 at 1 with parameter 2, 设为封面
    // at 2 without one, and 取消 at 3.
    auto makeWhole = [&code] {
        return std::make_shared<ZQActionSheet>(QStringLiteral("照片"), QStringLiteral("取消"), code,
            std::any(), QStringLiteral("删除"), code, std::any(1),
            QList<ZQActionSheet::Button>{{QStringLiteral("重新上传"), code, std::any(2)},
                {QStringLiteral("设为封面"), nullptr, std::any()}});
    };
    auto whole = makeWhole();
    EXPECT_EQ(whole->destructiveButtonIndex(), 0);
    EXPECT_EQ(whole->cancelButtonIndex(), 3);
    EXPECT_EQ(std::any_cast<int>(whole->paramAtIndex(1)), 2);
    EXPECT_FALSE(whole->paramAtIndex(2).has_value());
    whole->showInView(nullptr);
    // This button was given a null code, so tapping it must simply close the sheet.
    ASSERT_TRUE(titledTap(QStringLiteral("设为封面")));
    sheetSettle();
    EXPECT_TRUE(ran.isEmpty());
    // The only shared pointer here is a temporary that dies with the statement, so the sheet must
    // hold itself for the tap below to find a button.
    makeWhole()->showInView(nullptr);
    ASSERT_TRUE(titledTap(QStringLiteral("重新上传")));
    sheetSettle();
    EXPECT_EQ(ran, QStringList{QStringLiteral("重新上传")});
}

TEST_F(Sheets, DialConfirmation)
{
    // The opener's list grows through the whole test, so the expected sizes are running totals: 0
    // after cancelling, 1, then 2, and still 2 after the refused numbers.
    auto &opener = sys::UrlOpener::shared();
    CallAction::call(QString());
    EXPECT_TRUE(ui::PopupWindow::showing().isEmpty()) << "an empty number shows nothing";

    CallAction::call(QStringLiteral("13800000000"));
    EXPECT_NE(ui::test::findByText(QStringLiteral("13800000000")), nullptr);
    ASSERT_TRUE(titledTap(QStringLiteral("取消")));
    sheetSettle();
    EXPECT_TRUE(opener.opened().isEmpty());

    CallAction::call(QStringLiteral("13800000000"));
    ASSERT_TRUE(titledTap(QStringLiteral("呼叫")));
    sheetSettle();
    ASSERT_EQ(opener.opened().size(), 1);
    // Eleven digits are above 4294967295, the largest IPv4 value, so this number can stand as a
    // host without being rewritten as an address.
    EXPECT_EQ(opener.opened().first().url.toString(), QStringLiteral("tel://13800000000"));
    EXPECT_EQ(opener.opened().first().destination, sys::UrlOpener::Destination::ExternalApp);

    // Dialling characters pass; spaces and "#" are percent-encoded. The title shows the number
    // as given.
    CallAction::call(QStringLiteral("010 6123 4567#8"));
    EXPECT_NE(ui::test::findByText(QStringLiteral("010 6123 4567#8")), nullptr);
    ASSERT_TRUE(titledTap(QStringLiteral("呼叫")));
    sheetSettle();
    ASSERT_EQ(opener.opened().size(), 2);
    // Each space becomes %20 and "#" becomes %23; a bare "#" would start a fragment and cut the 8
    // off the number.
    EXPECT_EQ(opener.opened().last().url.toEncoded(), QByteArray("tel:010%206123%204567%238"));
    EXPECT_EQ(CallAction::telUrl(QStringLiteral("+86(10)6123-4567,8;9")).toEncoded(),
        QByteArray("tel:+86(10)6123-4567,8;9"));
    EXPECT_EQ(CallAction::telUrl(QStringLiteral("400-600-8000")).toString(),
        QStringLiteral("tel://400-600-8000"));
    // A ten-digit number fits an IPv4 address as a host; it must still dial the number.
    EXPECT_EQ(
        CallAction::telUrl(QStringLiteral("4008263677")).toEncoded(), QByteArray("tel:4008263677"));

    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    // The four samples bring in letters, a path, a query and another scheme. Each must give an
    // empty address and no popup.
    for (const QString &bad : {QStringLiteral("1380000abc"), QStringLiteral("138/../x"),
             QStringLiteral("13800000000?x=1"), QStringLiteral("http://evil")}) {
        EXPECT_TRUE(CallAction::telUrl(bad).isEmpty()) << qPrintable(bad);
        CallAction::call(bad);
        EXPECT_TRUE(ui::PopupWindow::showing().isEmpty()) << qPrintable(bad);
    }
    // Flushed before the sink is removed, so that lines still pending are counted.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    // Every bad number went through telUrl directly and through call, yet one line per number is
    // expected, not two.
    EXPECT_EQ(sink->lines().filter(QStringLiteral("not a phone number")).size(), 4);
    EXPECT_EQ(opener.opened().size(), 2);
}

TEST_F(Sheets, Pictures)
{
    auto sheet = std::make_shared<ZQActionSheet>();
    sheet->addButtonWithTitle(QStringLiteral("删除"));
    sheet->addButtonWithTitle(QStringLiteral("重新上传"));
    sheet->addButtonWithTitle(QStringLiteral("取消"));
    sheet->setDestructiveButtonIndex(0);
    sheet->setCancelButtonIndex(2);
    sheet->showInView(window.rootView());
    // Gives the opening animation time to finish before the picture is taken.
    ui::test::advance(0.5);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("code_sheet@2x.png")));
    sheet->dismissWithClickedButtonIndex(2, false);
    sheetSettle();

    // The popup is left open here; TearDown closes it.
    CallAction::call(QStringLiteral("400-600-8000"));
    ui::test::advance(0.5);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("dial_confirm@2x.png")));
}
