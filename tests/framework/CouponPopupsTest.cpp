// The coupon hand-out pop-ups on the key window: the choices they report and when, the refusal
// without the chat permission, which taps close them, and their pictures.
#include "framework/CouponOkView.h"
#include "framework/SendCouponView.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/FileWriteQueue.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What a pop-up reported: each action, and whether it had begun closing by then.
struct PopupReport {
    // Runs in step with closingAtCall: recorder() appends to both in the same call, so entry i of
    // each belongs to the same report.
    std::vector<qint64> actions;
    std::vector<bool> closingAtCall;
};

// Each test shows a pop-up, settles, taps a control through the driver, settles again and then
// reads two things: the PopupReport for what was called, and a QPointer for whether the pop-up
// still exists.
class CouponPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the shared state before the test as well as after it, so a test does not depend
        // on what ran earlier in the process.
        freshState();
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // Settling comes first so that closing animations and pending deletions finish while the
        // singletons they may use are still in place.
        settle();
        sys::Device::current().reset();
        freshState();
    }
    static void freshState()
    {
        // The queue is drained before the directory is removed, since a write still waiting could
        // put a file back into the emptied directory.
        sys::FileWriteQueue::shared().drain();
        sys::Singletons::resetAll();
        sys::UserDefaults::resetForTesting();
        QDir(sys::AppHome::documents()).removeRecursively();
        // removeRecursively() takes the directory itself away too, so it has to be made again.
        QDir().mkpath(sys::AppHome::documents());
    }
    static void settle()
    {
        // Animations end first because their completions can post events or deletions for the next
        // steps to carry out. Qt does not carry out deleteLater() from plain event processing
        // outside a running event loop, so the DeferredDelete events are sent explicitly;
        // otherwise a closed pop-up could still be seen through its QPointer. Layout runs last, on
        // the views that remain.
        ui::test::finishAnimations();
        testsupport::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::test::layoutAll();
    }
    // The master holds every permission; an employee only those listed.
    static void signIn(bool mayHandOut)
    {
        // The employee holds permission 13 in both cases, so the refused case has a list that
        // lacks only kSendPermission and not an empty one.
        const sys::ArrayPtr auth = sys::Array::create();
        auth->append(qint64(13));
        if (mayHandOut)
            auth->append(CouponOkView::kSendPermission);
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeEmployee, auth, QStringLiteral("晓林艺术"), 4);
    }
    // The texts of the toasts shown on any window.
    static QString toast()
    {
        // Several texts are joined with a bar, as in "A|B", so comparing with one expected text
        // also fails when a second toast is showing.
        QStringList texts;
        for (ui::Window *w : ui::Application::shared().windows()) {
            for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(w)) {
                // A hidden hud can still be attached to its window, and its text must not count as
                // shown.
                if (hud->isHidden())
                    continue;
                for (ui::View *v : ui::test::allViews(hud)) {
                    auto *label = qobject_cast<ui::Label *>(v);
                    if (label && !label->text().isEmpty())
                        texts << label->text();
                }
            }
        }
        return texts.join(QLatin1Char('|'));
    }
    // The returned callback keeps references, so the report and the QPointer must be declared
    // outside the call and stay alive as long as the pop-up can report. The pointer is read when
    // the callback runs, which is why isClosing() gives the state at that moment; a pop-up already
    // destroyed is recorded as not closing.
    template <typename Popup>
    static std::function<bool(qint64)> recorder(
        PopupReport &report, QPointer<Popup> &popup, bool answer)
    {
        return [&report, &popup, answer](qint64 action) {
            report.actions.push_back(action);
            report.closingAtCall.push_back(popup && popup->isClosing());
            return answer;
        };
    }
    static void screenshot(const QString &name)
    {
        // Settles first so that the picture shows the finished layout and not a frame of the
        // opening animation.
        settle();
        EXPECT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(name + "@2x.png")));
    }

    // The tests hand no parent to the pop-ups and expect to find them on this window, so SetUp
    // must make it key before one is shown.
    ui::Window window;
};

TEST_F(CouponPopups, TheCreatedPopupSharesBeforeClosingAndSendsAfterClosingBegan)
{
    signIn(true);
    struct Case {
        bool answer;
        bool staysOpen;
    };
    // The callback's answer decides what a share does: false keeps the pop-up, true closes it. In
    // both cases the report must arrive with isClosing() still false, because the answer is needed
    // before closing can begin.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        PopupReport report;
        QPointer<CouponOkView> popup = new CouponOkView();
        popup->showWithCallback(recorder(report, popup, c.answer));
        settle();
        ASSERT_EQ(popup->superview(), &window);
        EXPECT_TRUE(ui::test::tap(popup->shareButton()));
        settle();
        EXPECT_EQ(report.actions, std::vector<qint64>{CouponOkView::kActionShare});
        EXPECT_EQ(report.closingAtCall, std::vector<bool>{false});
        EXPECT_EQ(popup.isNull(), !c.staysOpen) << c.answer;
        // The pop-up that stayed open must not remain on the window under the next case. After a
        // close the pointer is null and the delete does nothing.
        delete popup.data();
    }

    PopupReport report;
    QPointer<CouponOkView> popup = new CouponOkView();
    // The answer is false, the same one that kept the pop-up open after a share, so the close seen
    // below cannot come from the answer.
    popup->showWithCallback(recorder(report, popup, false));
    settle();
    EXPECT_TRUE(popup->canSend());
    EXPECT_TRUE(ui::test::tap(popup->sendButton()));
    settle();
    // The send answer is not used: the pop-up was closing before it was asked.
    EXPECT_EQ(report.actions, std::vector<qint64>{CouponOkView::kActionSend});
    EXPECT_EQ(report.closingAtCall, std::vector<bool>{true});
    EXPECT_TRUE(popup.isNull());
}

TEST_F(CouponPopups, WithoutTheChatPermissionSendOnlySaysSoAndSharingStillWorks)
{
    signIn(false);
    PopupReport report;
    QPointer<CouponOkView> popup = new CouponOkView();
    popup->showWithCallback(recorder(report, popup, true));
    settle();
    EXPECT_FALSE(popup->canSend());
    EXPECT_TRUE(popup->sendButton()->image() == ui::Image::named(CouponOkView::kSendForbidImage));
    screenshot(QStringLiteral("coupon-ok-no-permission"));
    EXPECT_TRUE(ui::test::tap(popup->sendButton()));
    // The toast is read right after the tap, because settle() runs the animations out and could
    // take the toast away with them.
    EXPECT_EQ(toast(), CouponOkView::kNoPermissionText);
    settle();
    EXPECT_TRUE(report.actions.empty());
    ASSERT_FALSE(popup.isNull());
    // A refused send leaves the pop-up fully usable, not halfway through closing, so the share
    // below still reports and closes it.
    EXPECT_FALSE(popup->isClosing());
    EXPECT_TRUE(ui::test::tap(popup->shareButton()));
    settle();
    EXPECT_EQ(report.actions, std::vector<qint64>{CouponOkView::kActionShare});
    EXPECT_TRUE(popup.isNull());
}

TEST_F(CouponPopups, ATapBesideTheButtonsClosesTheCreatedPopupWithoutAReport)
{
    signIn(true);
    for (const bool onBox : {false, true}) {
        PopupReport report;
        QPointer<CouponOkView> popup = new CouponOkView();
        popup->showWithCallback(recorder(report, popup, true));
        settle();
        // One round taps the box at a point away from its buttons, the other the area around it.
        // Both must close the pop-up, and the empty action list is what tells this apart from a
        // share.
        if (onBox)
            EXPECT_TRUE(ui::test::tap(popup->boxView(), ui::Point(140, 190)));
        else
            EXPECT_TRUE(ui::test::tap(popup->backgroundView(), ui::Point(20, 20)));
        settle();
        EXPECT_TRUE(popup.isNull()) << onBox;
        EXPECT_TRUE(report.actions.empty());
    }
}

TEST_F(CouponPopups, TheCreatedPopupWithThePermissionLooksRight)
{
    signIn(true);
    QPointer<CouponOkView> popup = new CouponOkView();
    popup->showWithCallback(nullptr);
    EXPECT_TRUE(popup->sendButton()->image() == ui::Image::named(CouponOkView::kSendImage));
    screenshot(QStringLiteral("coupon-ok"));
    // Without a callback a share closes it.
    EXPECT_TRUE(ui::test::tap(popup->shareButton()));
    settle();
    EXPECT_TRUE(popup.isNull());
}

TEST_F(CouponPopups, TheSendSheetNamesRecipientsAndValueAndOnlyItsButtonsCloseIt)
{
    PopupReport report;
    QPointer<SendCouponView> sheet = new SendCouponView();
    sheet->setStrContacts(QStringLiteral("王小明"));
    sheet->setParValue(100);
    sheet->showWithCallback(recorder(report, sheet, false));
    settle();
    EXPECT_EQ(sheet->titleLbl()->text(), QStringLiteral("发给王小明"));
    EXPECT_EQ(sheet->moneyLbl()->text(), QStringLiteral("￥100"));
    // Here the dimming view is what sits on the window, whereas the created pop-up is itself the
    // window's subview.
    ASSERT_EQ(sheet->backgroundView()->superview(), &window);

    // The dimmed area around it does nothing.
    EXPECT_TRUE(ui::test::tap(sheet->backgroundView(), ui::Point(10, 10)));
    settle();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(report.actions.empty());
    // 发送 answered NO keeps it; 取消 closes it without a report, dimming and all.
    EXPECT_TRUE(ui::test::tap(sheet->sendButton()));
    settle();
    EXPECT_EQ(report.actions, std::vector<qint64>{SendCouponView::kActionSend});
    // Unlike the send button of the created pop-up, this one asks before closing, so the answer
    // false can keep the sheet open.
    EXPECT_EQ(report.closingAtCall, std::vector<bool>{false});
    ASSERT_FALSE(sheet.isNull());
    // The pointer is taken while the sheet still exists, so the check after the cancel can show
    // that the dimming went with it.
    QPointer<ui::View> dimming = sheet->backgroundView();
    EXPECT_TRUE(ui::test::tap(sheet->cancelButton()));
    settle();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(dimming.isNull());
    // Still the one entry from the send: the cancel added nothing.
    EXPECT_EQ(report.actions.size(), 1u);

    PopupReport accepted;
    QPointer<SendCouponView> second = new SendCouponView();
    // Neither recipients nor a value are set, so this sheet also shows the defaults: the bare
    // title format and a value of 0.
    second->showWithCallback(recorder(accepted, second, true));
    settle();
    // Without recipients the format stays with nothing filled in.
    EXPECT_EQ(second->titleLbl()->text(), QStringLiteral("发给"));
    EXPECT_EQ(second->moneyLbl()->text(), QStringLiteral("￥0"));
    EXPECT_TRUE(ui::test::tap(second->sendButton()));
    settle();
    EXPECT_EQ(accepted.actions, std::vector<qint64>{SendCouponView::kActionSend});
    EXPECT_TRUE(second.isNull());
}

TEST_F(CouponPopups, ALongRecipientListIsCutInTheMiddle)
{
    QPointer<SendCouponView> sheet = new SendCouponView();
    sheet->setStrContacts(
        QStringLiteral("王小明、李华、张伟、赵敏、钱多多、孙悟空、周杰、吴用等8人"));
    sheet->setParValue(2000);
    sheet->showWithCallback(nullptr);
    settle();
    // Cutting in the middle keeps the first names and the closing 等8人 in view, so the total stays
    // readable.
    EXPECT_EQ(sheet->titleLbl()->lineBreakMode(), ui::LineBreak::TruncateMiddle);
    screenshot(QStringLiteral("send-coupon-long-recipients"));
    // With no callback to ask, a send closes the sheet.
    EXPECT_TRUE(ui::test::tap(sheet->sendButton()));
    settle();
    EXPECT_TRUE(sheet.isNull());
}

}  // namespace
