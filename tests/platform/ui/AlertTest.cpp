// System-style alerts and action sheets: button indexes, taps through the real event path,
// dismissal from code, text-input styles and the first other button, the key window after.
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Drives alert views and action sheets with taps and typed keys and checks the events they report,
// their layout, the key window and who has the keyboard. The two recorders turn delegate calls
// into strings, so one list comparison covers both the order and the button indexes. The fixture
// shows a plain window on a virtual clock; a test puts popups over it, dismisses them by tap or
// from code and then looks at the window again. A dismissed popup is deleted later, through the
// event loop, so tests call settle() before they check that it is gone.
struct AlertRecorder : AlertViewDelegate {
    QStringList events;
    // The test's answer to whether the first other button is enabled. Left empty, the answer is
    // yes, so tests that do not care need not set it.
    std::function<bool(AlertView *)> enableFirstOther;
    int enableAsked = 0;

    void clickedButtonAtIndex(AlertView *, int index) override
    {
        events << QStringLiteral("click:%1").arg(index);
    }
    void willPresentAlertView(AlertView *) override { events << QStringLiteral("willPresent"); }
    void didPresentAlertView(AlertView *) override { events << QStringLiteral("didPresent"); }
    void willDismissWithButtonIndex(AlertView *, int index) override
    {
        events << QStringLiteral("willDismiss:%1").arg(index);
    }
    void didDismissWithButtonIndex(AlertView *, int index) override
    {
        events << QStringLiteral("didDismiss:%1").arg(index);
    }
    // Counts each question before answering, so a test can tell that the alert asked even when the
    // answer is the default.
    bool alertViewShouldEnableFirstOtherButton(AlertView *alert) override
    {
        ++enableAsked;
        return enableFirstOther ? enableFirstOther(alert) : true;
    }
};

// The counterpart for sheets. It keeps "cancel" apart from "click", because a cancel by the system
// and a tap on the cancel button reach the delegate by different calls. Presentation is not
// recorded, so the expected lists for sheets start with the tap or the dismissal.
struct SheetRecorder : ActionSheetDelegate {
    QStringList events;
    void clickedButtonAtIndex(ActionSheet *, int index) override
    {
        events << QStringLiteral("click:%1").arg(index);
    }
    void actionSheetCancel(ActionSheet *) override { events << QStringLiteral("cancel"); }
    void willDismissWithButtonIndex(ActionSheet *, int index) override
    {
        events << QStringLiteral("willDismiss:%1").arg(index);
    }
    void didDismissWithButtonIndex(ActionSheet *, int index) override
    {
        events << QStringLiteral("didDismiss:%1").arg(index);
    }
};

// Lets the closed popups' deferred deletion run.
void settle()
{
    // Runs what is due now without moving the virtual time on.
    test::advance(0);
    // Objects given to deleteLater() are not deleted by merely processing events outside a running
    // loop; sending the deferred deletions explicitly does it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test starts with one visible key window and no popups. TearDown clears the popups a test
// left open, since they would otherwise still cover the next test's window.
class Alerts : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(Color::whiteColor());
        window.makeKeyAndVisible();
        test::activate();
    }
    void TearDown() override
    {
        // A failed test may leave popups whose delegates are gone with its stack.
        for (AlertView *a : AlertView::visibleAlerts()) {
            // Cleared first, because dismissing calls the delegate, and a recorder on the test's
            // stack is gone by now. The index -1 stands for no button.
            a->setDelegate(nullptr);
            a->dismissWithClickedButtonIndex(-1, false);
        }
        for (ActionSheet *s : ActionSheet::visibleSheets()) {
            // As for the alerts: without a delegate the dismissal has nobody to call.
            s->setDelegate(nullptr);
            s->dismissWithClickedButtonIndex(-1, false);
        }
        settle();
    }
    // Declared before the window, so the virtual time is in force before the window is built and
    // until after it is destroyed.
    testsupport::VirtualClockScope clock;
    Window window;
};

}  // namespace

TEST_F(Alerts, ButtonIndexesPutTheCancelButtonFirstAndATapReportsItsIndexThenDismisses)
{
    // The expected indexes follow from which titles are given. -1 means that there is no cancel
    // button or no other button.
    struct Case {
        QString cancel;
        QStringList others;
        int cancelIndex;
        int firstOther;
    };
    // With a cancel title, cancel is 0 and the others start at 1. Without one the others start at
    // 0 and the cancel index is -1. In the last row the cancel button stands alone, so there is no
    // first other.
    const Case cases[] = {
        {QStringLiteral("取消"), {QStringLiteral("确定")}, 0, 1},
        {QString(), {QStringLiteral("好"), QStringLiteral("不好")}, -1, 0},
        {QStringLiteral("取消"), {QStringLiteral("拍照"), QStringLiteral("相册")}, 0, 1},
        {QStringLiteral("确定"), {}, 0, -1},
    };
    for (const Case &c : cases) {
        // The cancel title counts only when it is not empty: the third row gives 2 + 1 = 3
        // buttons, the second 2 + 0 = 2. The inner loop then shows a new alert for each button and
        // taps it.
        const int count = int(c.others.size()) + (c.cancel.isEmpty() ? 0 : 1);
        for (int tapped = 0; tapped < count; ++tapped) {
            SCOPED_TRACE(QStringLiteral("%1 + %2, tap %3")
                             .arg(c.cancel, c.others.join(','))
                             .arg(tapped)
                             .toStdString());
            // Lives for one round only. The alert that points to it is deleted by settle() before
            // the round ends.
            AlertRecorder rec;
            // A QPointer turns null when the alert is deleted, which is how the end of the round
            // can check it without touching freed memory.
            QPointer<AlertView> alert(new AlertView(
                QStringLiteral("标题"), QStringLiteral("内容"), &rec, c.cancel, c.others));
            EXPECT_EQ(alert->numberOfButtons(), count);
            EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
            EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
            if (c.cancelIndex == 0) {
                EXPECT_EQ(alert->buttonTitleAtIndex(0), c.cancel);
            }
            alert->show();
            EXPECT_TRUE(alert->isVisible());
            EXPECT_EQ(AlertView::visibleAlerts(), QList<AlertView *>{alert.data()});
            // The alert sits in a window of its own, which takes the key status from the app's
            // window while it shows.
            EXPECT_NE(Application::shared().keyWindow(), &window);
            Button *button = alert->buttonAtIndex(tapped);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->currentTitle(), alert->buttonTitleAtIndex(tapped));
            ASSERT_TRUE(test::tap(button));
            // The click is reported before the dismissal starts, so a delegate can act on the
            // index while the alert is still up. Each of the five events occurs once.
            EXPECT_EQ(rec.events,
                (QStringList{QStringLiteral("willPresent"), QStringLiteral("didPresent"),
                    QStringLiteral("click:%1").arg(tapped),
                    QStringLiteral("willDismiss:%1").arg(tapped),
                    QStringLiteral("didDismiss:%1").arg(tapped)}));
            EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
            // Checked before settle(): the key status goes back on dismissal and does not wait for
            // the popup to be deleted.
            EXPECT_EQ(Application::shared().keyWindow(), &window);
            settle();
            // The popup window owned the alert and took it along.
            EXPECT_TRUE(alert.isNull());
        }
    }
}

TEST_F(Alerts, TwoButtonsSitSideBySideWithCancelLeftAndMoreStackWithCancelLast)
{
    auto *two = new AlertView(QStringLiteral("标题"), QString(), nullptr, QStringLiteral("取消"),
        {QStringLiteral("确定")});
    two->show();
    test::layoutAll();
    // Two buttons share one row: same y, with cancel at index 0 on the left.
    EXPECT_LT(two->buttonAtIndex(0)->frame().x(), two->buttonAtIndex(1)->frame().x());
    EXPECT_EQ(two->buttonAtIndex(0)->frame().y(), two->buttonAtIndex(1)->frame().y());
    EXPECT_DOUBLE_EQ(two->frame().width(), AlertView::kWidth);
    // Half a point of tolerance leaves room for the frame to be rounded to whole points.
    EXPECT_NEAR(two->frame().center().x(), Screen::size().width() / 2, 0.5);
    EXPECT_NEAR(two->frame().center().y(), Screen::size().height() / 2, 0.5);
    // Dismissed before the next alert is shown, so the two do not lie over each other.
    two->dismissWithClickedButtonIndex(0, false);

    auto *three = new AlertView(QString(), QStringLiteral("选择"), nullptr, QStringLiteral("取消"),
        {QStringLiteral("拍照"), QStringLiteral("相册")});
    three->show();
    test::layoutAll();
    // The order on the screen differs from the index order: from top to bottom come 1, 2 and then
    // 0, the cancel button.
    const double y1 = three->buttonAtIndex(1)->frame().y();
    const double y2 = three->buttonAtIndex(2)->frame().y();
    const double y0 = three->buttonAtIndex(0)->frame().y();
    EXPECT_LT(y1, y2);
    EXPECT_LT(y2, y0);
    // The last button ends exactly at the alert's lower edge, with no gap below it.
    EXPECT_NEAR(three->buttonAtIndex(0)->frame().bottom(), three->height(), 1e-9);
    three->dismissWithClickedButtonIndex(0, false);
}

TEST_F(Alerts, AddedButtonsAndAMovedCancelIndexKeepTheirIndexes)
{
    AlertRecorder rec;
    // Starts without buttons. Each one added gets the next free index as its answer: 0, 1, 2.
    auto *alert = new AlertView(QStringLiteral("标题"), QString(), &rec, QString(), {});
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("一")), 0);
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("二")), 1);
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("取消")), 2);
    // Marking button 2 as cancel renumbers nothing, so the first button that is not cancel is 0.
    alert->setCancelButtonIndex(2);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);
    // Only indexes 0 to 2 exist. An index outside them clears the cancel button instead of being
    // kept, and the next call sets it again.
    alert->setCancelButtonIndex(7);
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    alert->setCancelButtonIndex(2);
    alert->show();
    // Shown alerts rebuild their buttons when one is added.
    EXPECT_EQ(alert->addButtonWithTitle(QStringLiteral("三")), 3);
    // Fetched after the addition, since the buttons shown before it have been rebuilt.
    ASSERT_NE(alert->buttonAtIndex(3), nullptr);
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(3)));
    EXPECT_TRUE(rec.events.contains(QStringLiteral("click:3")));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(Alerts, DismissalFromCodeIsNoTapAndTheBlockFormAnswersWhileItsContextLives)
{
    AlertRecorder rec;
    auto *alert = new AlertView(
        QStringLiteral("标题"), QString(), &rec, QStringLiteral("取消"), {QStringLiteral("确定")});
    // Not shown yet, so this must neither report events nor use the alert up: it is shown right
    // after.
    alert->dismissWithClickedButtonIndex(1);
    EXPECT_TRUE(rec.events.isEmpty()) << "an alert that is not showing has nothing to dismiss";
    alert->show();
    // The index is passed on to both dismissal calls, but there is no "click", which is kept for
    // real taps.
    alert->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(rec.events,
        (QStringList{QStringLiteral("willPresent"), QStringLiteral("didPresent"),
            QStringLiteral("willDismiss:1"), QStringLiteral("didDismiss:1")}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(Application::shared().keyWindow(), &window);

    QList<int> got;
    // The block form needs no delegate: the handler gets the index and is tied to the context
    // object, here the fixture's window.
    QPointer<AlertView> block
        = AlertView::show(QStringLiteral("删除？"), QString(), QStringLiteral("取消"),
            {QStringLiteral("删除")}, &window, [&got](AlertView *, int index) { got << index; });
    ASSERT_TRUE(block);
    ASSERT_TRUE(test::tap(test::findByText(QStringLiteral("删除"), block)));
    // Cancel takes index 0, so the single other button answers 1.
    EXPECT_EQ(got, QList<int>{1});
    // Either state will do: deletion is deferred, so the alert may still exist here but must no
    // longer show.
    EXPECT_TRUE(!block || !block->isVisible());

    // A context that is gone drops the answer; the alert still closes.
    auto *context = new QObject;
    QPointer<AlertView> orphan = AlertView::show(QStringLiteral("标题"), QString(),
        QStringLiteral("取消"), {}, context, [&got](AlertView *, int index) { got << index; });
    delete context;
    // The context died while the alert was up. `got` keeps its single entry from the alert before,
    // so this tap added nothing.
    ASSERT_TRUE(test::tap(orphan->buttonAtIndex(0)));
    EXPECT_EQ(got, QList<int>{1});
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(Alerts, TextInputStylesMakeTheirFields)
{
    struct Case {
        // One entry per expected field, saying whether it hides its text. The list's length is
        // thus also the expected number of fields.
        AlertView::Style style;
        QList<bool> secure;
    };
    const Case cases[] = {
        {AlertView::Style::Default, {}},
        {AlertView::Style::PlainTextInput, {false}},
        {AlertView::Style::SecureTextInput, {true}},
        {AlertView::Style::LoginAndPasswordInput, {false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        auto *alert = new AlertView(QStringLiteral("输入"), QString(), nullptr,
            QStringLiteral("取消"), {QStringLiteral("确定")});
        // Set before show(); the fields can be fetched as soon as the style is set.
        alert->setAlertViewStyle(c.style);
        EXPECT_EQ(alert->alertViewStyle(), c.style);
        for (int i = 0; i < c.secure.size(); ++i) {
            ASSERT_NE(alert->textFieldAtIndex(i), nullptr);
            EXPECT_EQ(alert->textFieldAtIndex(i)->isSecureTextEntry(), c.secure[i]);
        }
        // One past the last field is null, as is a negative index. For the default style that
        // makes field 0 null, so callers must check before using it.
        EXPECT_EQ(alert->textFieldAtIndex(int(c.secure.size())), nullptr);
        EXPECT_EQ(alert->textFieldAtIndex(-1), nullptr);
        alert->show();
        test::layoutAll();
        if (!c.secure.isEmpty()) {
            // The first field takes the keyboard and sits between the message and buttons.
            EXPECT_TRUE(alert->textFieldAtIndex(0)->isFirstResponder());
            EXPECT_GT(alert->textFieldAtIndex(0)->frame().height(), 0);
            EXPECT_LT(alert->textFieldAtIndex(0)->frame().bottom(),
                alert->buttonAtIndex(0)->frame().top());
        }
        alert->dismissWithClickedButtonIndex(0, false);
        if (!c.secure.isEmpty()) {
            // The alert can still be used here because its deletion waits for settle(). Its field
            // has to let go of the keyboard on dismissal and not only when it is deleted.
            EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());
        }
    }
}

TEST_F(Alerts, FirstOtherButtonFollowsTheDelegateAsTheInputChanges)
{
    AlertRecorder rec;
    // Reads field 0, which exists only in an input style, so the style has to be set before the
    // alert first asks.
    rec.enableFirstOther = [](AlertView *a) { return !a->textFieldAtIndex(0)->text().isEmpty(); };
    auto *alert = new AlertView(QStringLiteral("备注"), QString(), &rec, QStringLiteral("取消"),
        {QStringLiteral("确定"), QStringLiteral("跳过")});
    alert->setAlertViewStyle(AlertView::Style::PlainTextInput);
    alert->show();
    // The question is put on showing, before any input. An empty field answers no, so button 1
    // starts disabled.
    EXPECT_GE(rec.enableAsked, 1);
    EXPECT_FALSE(alert->buttonAtIndex(1)->isEnabled());
    EXPECT_TRUE(alert->buttonAtIndex(0)->isEnabled());
    EXPECT_TRUE(alert->buttonAtIndex(2)->isEnabled()) << "only the first other button follows";

    // A tap on the disabled button does nothing.
    test::tap(alert->buttonAtIndex(1));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(rec.events.contains(QStringLiteral("click:1")));

    // The delegate is asked again after each change. One character enables the button, deleting it
    // disables the button again, and "ok" enables it for the tap.
    test::typeText(QStringLiteral("好"));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), QStringLiteral("好"));
    EXPECT_TRUE(alert->buttonAtIndex(1)->isEnabled());
    test::pressKey(Qt::Key_Backspace);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->text().isEmpty());
    EXPECT_FALSE(alert->buttonAtIndex(1)->isEnabled());
    test::typeText(QStringLiteral("ok"));
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(1)));
    EXPECT_TRUE(rec.events.contains(QStringLiteral("click:1")));
}

TEST_F(Alerts, KeysReturnToTheAppWindowWhenStackedAlertsCloseInAnyOrder)
{
    auto *first = new AlertView(QStringLiteral("一"), QString(), nullptr, QStringLiteral("好"));
    auto *second = new AlertView(QStringLiteral("二"), QString(), nullptr, QStringLiteral("好"));
    first->show();
    second->show();
    // The list follows the order in which the alerts were shown, back to front.
    EXPECT_EQ(AlertView::visibleAlerts(), (QList<AlertView *>{first, second}));
    // The back alert closes first. The front one still shows, so the app's window must not become
    // key yet.
    first->dismissWithClickedButtonIndex(0, false);
    EXPECT_NE(Application::shared().keyWindow(), &window);
    // The last alert gives the key status back to the app's window, not to the alert that was
    // already closed.
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(Application::shared().keyWindow(), &window);
}

// An alert over a text field that is being edited has the keyboard: what is typed meanwhile
// reaches neither the field nor its delegate, and the field edits again once the alert
// closes, whether it was tapped away, an input of its own edited meanwhile, or a second
// alert over it closed first or last.
TEST_F(Alerts, AnOpenAlertTakesTheKeyboardAndGivesItBackWhenItCloses)
{
    // One field serves the whole test; each round empties it and makes it first responder again.
    auto *field = new TextField(Rect(20, 100, 300, 30), &window);
    struct Case {
        const char *name;
        AlertView::Style style;
        bool second;  // another alert shows over the first
        // Has a meaning only together with `second`: which of the two alerts goes away first.
        bool firstClosesFirst;
    };
    const Case cases[] = {
        {"plain alert", AlertView::Style::Default, false, false},
        {"alert with its own input", AlertView::Style::PlainTextInput, false, false},
        {"two alerts, the front one closing first", AlertView::Style::Default, true, false},
        {"two alerts, the back one closing first", AlertView::Style::Default, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(QString());
        ASSERT_TRUE(field->becomeFirstResponder());
        test::typeText(QStringLiteral("照片"));
        ASSERT_EQ(field->text(), QStringLiteral("照片"));
        ASSERT_TRUE(Keyboard::shared().isVisible());

        auto *alert = new AlertView(QStringLiteral("提示"), QStringLiteral("确定删除？"), nullptr,
            QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setAlertViewStyle(c.style);
        alert->show();
        AlertView *second = nullptr;
        if (c.second) {
            second = new AlertView(QStringLiteral("二"), QString(), nullptr, QStringLiteral("好"));
            second->show();
        }
        // In an alert with an input these keys give "abc", then "ab" after the backspace, then
        // "abd". In a plain alert they go nowhere, and the backspace must not delete from the
        // field behind.
        test::typeText(QStringLiteral("abc"));
        test::pressKey(Qt::Key_Backspace);
        // Tab moves nowhere outside the alerts.
        test::pressKey(Qt::Key_Tab);
        test::typeText(QStringLiteral("d"));
        EXPECT_EQ(field->text(), QStringLiteral("照片"));
        if (c.style == AlertView::Style::PlainTextInput) {
            EXPECT_EQ(alert->textFieldAtIndex(0)->text(), QStringLiteral("abd"));
            // The on-screen keyboard stays up only when the alert has an input to type into; a
            // plain alert hides it although the field behind was being edited.
            EXPECT_TRUE(Keyboard::shared().isVisible());
        } else {
            EXPECT_FALSE(Keyboard::shared().isVisible());
        }

        // The back alert goes first. The front one still holds the keyboard, so the "x" must not
        // reach the field until that one is tapped away too.
        if (second && c.firstClosesFirst) {
            alert->dismissWithClickedButtonIndex(0, false);
            test::typeText(QStringLiteral("x"));
            EXPECT_EQ(field->text(), QStringLiteral("照片"));
            ASSERT_TRUE(test::tap(second->buttonAtIndex(0)));
        } else {
            // Here the front alert goes first, if there is one. The alert behind it takes over the
            // keyboard, so the "x" is still kept from the field.
            if (second) {
                ASSERT_TRUE(test::tap(second->buttonAtIndex(0)));
            }
            test::typeText(QStringLiteral("x"));
            EXPECT_EQ(field->text(), QStringLiteral("照片"));
            ASSERT_TRUE(test::tap(alert->buttonAtIndex(0)));
        }
        settle();
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        // Checked without any call to becomeFirstResponder: closing the last alert must hand the
        // editing back by itself.
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(Keyboard::shared().isVisible());
        // Appended to the old text, so the field still had its content and takes input again.
        test::typeText(QStringLiteral("好"));
        EXPECT_EQ(field->text(), QStringLiteral("照片好"));
        // Ends the editing, so that the next round starts afresh and, after the last round, no
        // input is active for the check that follows.
        field->resignFirstResponder();
    }
    // With no input editing before, none takes the keys after.
    auto *alert = new AlertView(QStringLiteral("提示"), QString(), nullptr, QStringLiteral("好"));
    alert->show();
    ASSERT_TRUE(test::tap(alert->buttonAtIndex(0)));
    settle();
    // Nobody was editing when the alert opened, so closing it must not pick the field as first
    // responder; the key is dropped.
    test::typeText(QStringLiteral("z"));
    EXPECT_EQ(field->text(), QStringLiteral("照片好"));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // A window of the app's own at the alert level (its custom alerts) holds the keyboard the
    // same way while it shows; a window below that level leaves it where it is.
    ASSERT_TRUE(field->becomeFirstResponder());
    Window own;
    // The level is what decides. This is an ordinary Window and not an alert, yet it keeps the "y"
    // from the field.
    own.setWindowLevel(Window::kLevelAlert);
    own.setBackgroundColor(Color(0, 0, 0, 0.4));
    own.makeKeyAndVisible();
    test::typeText(QStringLiteral("y"));
    EXPECT_EQ(field->text(), QStringLiteral("照片好"));
    // Hiding is enough to give the keyboard back; the window need not be destroyed. The field
    // takes the "!" without being made first responder again.
    own.setHidden(true);
    test::typeText(QStringLiteral("!"));
    EXPECT_EQ(field->text(), QStringLiteral("照片好!"));
    Window banner;
    // Shown at the status bar level and not made key, this window must leave the editing alone:
    // the "?" arrives while it is on the screen.
    banner.setWindowLevel(Window::kLevelStatusBar);
    banner.setHidden(false);
    test::typeText(QStringLiteral("?"));
    EXPECT_EQ(field->text(), QStringLiteral("照片好!?"));
    banner.setHidden(true);
    field->resignFirstResponder();
    // `own` had made itself key above; the test ends with the fixture's window as key, as it
    // began.
    window.makeKey();
}

// A popup window destroyed while it shows (as at exit) deletes its alert or sheet, which must
// then leave the half-destroyed window alone; an alert or sheet deleted by itself still takes
// its window off the screen.
TEST_F(Alerts, AWindowDestroyedWithItsPopupIsLeftAloneAndAPopupDeletedClosesItsWindow)
{
    auto *alert = new AlertView(QStringLiteral("一"), QString(), nullptr, QStringLiteral("好"));
    alert->show();
    ActionSheet *sheet = ActionSheet::show(QStringLiteral("二"), QStringLiteral("取消"), QString(),
        {QStringLiteral("拍照")}, &window, [](ActionSheet *, int) {});
    // One popup window each for the alert and the sheet.
    ASSERT_EQ(PopupWindow::showing().size(), 2);
    // Taken before the deletions, since the plain pointers could not tell afterwards whether their
    // objects still exist.
    const QPointer<AlertView> alertAlive(alert);
    const QPointer<ActionSheet> sheetAlive(sheet);
    // A copy of its own, because each deletion changes the list that showing() answers and the
    // loop must not walk over that one.
    const QList<PopupWindow *> windows = PopupWindow::showing();
    for (PopupWindow *w : windows)
        delete w;
    EXPECT_FALSE(alertAlive);
    EXPECT_FALSE(sheetAlive);
    EXPECT_TRUE(PopupWindow::showing().isEmpty());

    auto *deleted = new AlertView(QStringLiteral("三"), QString(), nullptr, QStringLiteral("好"));
    deleted->show();
    ASSERT_EQ(PopupWindow::showing().size(), 1);
    // Caught while it is the only popup showing, so first() is certain to be the window of this
    // alert.
    const QPointer<PopupWindow> itsWindow = PopupWindow::showing().first();
    // The other direction: the window leaves the list of shown popups at once, but is itself
    // deleted only when settle() runs the deferred deletions.
    delete deleted;
    EXPECT_TRUE(PopupWindow::showing().isEmpty());
    settle();
    EXPECT_FALSE(itsWindow);
}

TEST_F(Alerts, SheetIndexesRunDestructiveOthersCancelAndATapReportsThenDismisses)
{
    // As for the alerts, -1 marks a button the sheet does not have, and an empty title means no
    // button.
    struct Case {
        QString cancel;
        QString destructive;
        QStringList others;
        int destructiveIndex;
        int cancelIndex;
        int firstOther;
    };
    // Indexes run destructive, others, cancel. The first row gives 0 for the destructive button, 1
    // for the other and 2 for cancel. Without a destructive button the others take 0 and 1 and
    // cancel is again 2. A lone destructive button is 0.
    const Case cases[] = {
        {QStringLiteral("取消"), QStringLiteral("删除"), {QStringLiteral("转发")}, 0, 2, 1},
        {QStringLiteral("取消"), QString(), {QStringLiteral("拍照"), QStringLiteral("相册")}, -1, 2,
            0},
        {QString(), QStringLiteral("退出"), {}, 0, -1, -1},
    };
    for (const Case &c : cases) {
        // Each non-empty title adds one button: 1 + 1 + 1 = 3 in the first row, 2 + 1 + 0 = 3 in
        // the second and 0 + 0 + 1 = 1 in the last.
        const int count = int(c.others.size()) + (c.cancel.isEmpty() ? 0 : 1)
            + (c.destructive.isEmpty() ? 0 : 1);
        for (int tapped = 0; tapped < count; ++tapped) {
            SCOPED_TRACE(QStringLiteral("%1/%2/%3 tap %4")
                             .arg(c.destructive, c.others.join(','), c.cancel)
                             .arg(tapped)
                             .toStdString());
            // Outlives the sheet that points to it: settle() deletes the sheet before this round
            // ends.
            SheetRecorder rec;
            QPointer<ActionSheet> sheet(
                new ActionSheet(QStringLiteral("选择"), &rec, c.cancel, c.destructive, c.others));
            EXPECT_EQ(sheet->numberOfButtons(), count);
            EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
            EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
            EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
            sheet->showInView(&window);
            test::layoutAll();
            // Rises from the bottom with the cancel button last and apart.
            EXPECT_NEAR(sheet->frame().bottom(), Screen::size().height() - 8, 1e-9);
            if (c.cancelIndex >= 0) {
                // The button's frame is measured inside the sheet, so ending at the sheet's height
                // means ending at its lower edge.
                EXPECT_NEAR(
                    sheet->buttonAtIndex(c.cancelIndex)->frame().bottom(), sheet->height(), 1e-9);
            }
            ASSERT_TRUE(test::tap(sheet->buttonAtIndex(tapped)));
            // The click comes first and then the two dismissal calls, each with the tapped index;
            // "cancel" is not reported even when the cancel button was the one tapped.
            EXPECT_EQ(rec.events,
                (QStringList{QStringLiteral("click:%1").arg(tapped),
                    QStringLiteral("willDismiss:%1").arg(tapped),
                    QStringLiteral("didDismiss:%1").arg(tapped)}));
            EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
            EXPECT_EQ(Application::shared().keyWindow(), &window);
            settle();
            EXPECT_TRUE(sheet.isNull());
        }
    }
}

TEST_F(Alerts, SheetBackdropTapAndSystemCancelUseTheCancelButton)
{
    SheetRecorder rec;
    QPointer<ActionSheet> sheet(new ActionSheet(
        QString(), &rec, QStringLiteral("取消"), QString(), {QStringLiteral("保存图片")}));
    sheet->showInView(&window);
    test::layoutAll();
    // The sheet sits at the bottom of the screen, so a point 40 below the top hits the backdrop.
    // It counts as a tap on the cancel button, which is index 1 after the one other button at 0.
    test::tapAt(Point(Screen::size().width() / 2, 40));
    EXPECT_EQ(rec.events,
        (QStringList{QStringLiteral("click:1"), QStringLiteral("willDismiss:1"),
            QStringLiteral("didDismiss:1")}));
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());

    SheetRecorder cancelled;
    auto *other = new ActionSheet(
        QString(), &cancelled, QStringLiteral("取消"), QString(), {QStringLiteral("保存图片")});
    other->showInView(&window);
    // A cancel that is no tap: the delegate hears "cancel" in place of a click, while the
    // dismissal still carries the cancel button's index, 1.
    other->cancel();
    EXPECT_EQ(cancelled.events,
        (QStringList{QStringLiteral("cancel"), QStringLiteral("willDismiss:1"),
            QStringLiteral("didDismiss:1")}));

    // Without a cancel button the backdrop does nothing.
    SheetRecorder none;
    // Its only button is an ordinary one at index 0, so there is no cancel index a tap on the
    // backdrop could stand for.
    auto *bare = new ActionSheet(QString(), &none, QString(), QString(), {QStringLiteral("一")});
    bare->showInView(&window);
    test::layoutAll();
    test::tapAt(Point(Screen::size().width() / 2, 40));
    EXPECT_TRUE(none.events.isEmpty());
    EXPECT_TRUE(bare->isVisible());
    // The sheet has to be closed from code. That reports the dismissal with the given index but no
    // click, as for an alert.
    bare->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(none.events,
        (QStringList{QStringLiteral("willDismiss:0"), QStringLiteral("didDismiss:0")}));
}

TEST_F(Alerts, SheetBlockFormReportsTheTappedIndex)
{
    QList<int> got;
    // The arguments are the title, cancel, destructive and then the others, which is not the index
    // order: the destructive button is 0, the other 1 and cancel 2.
    QPointer<ActionSheet> sheet
        = ActionSheet::show(QString(), QStringLiteral("取消"), QStringLiteral("删除"),
            {QStringLiteral("复制")}, &window, [&got](ActionSheet *, int index) { got << index; });
    ASSERT_TRUE(test::tap(test::findByText(QStringLiteral("复制"), sheet)));
    // One entry only: the handler runs once for the tap and not again for the dismissal that
    // follows.
    EXPECT_EQ(got, QList<int>{1});
    EXPECT_TRUE(ActionSheet::visibleSheets().isEmpty());
}
