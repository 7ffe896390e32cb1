// The 吐槽 screen on a local server: the reason sent for each choice, the free text of "其他"
// (trimmed, never blank), the chosen row's second tap, failures and the keyboard on small
// screens.
#include "leads/ComplainCell.h"
#include "leads/ComplainViewController.h"
#include "leads/GrabTestSupport.h"

#include "sys/Clock.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

using leadstest::errorAnswer;
using leadstest::okAnswer;
using C = ComplainViewController;

namespace {

// Fixture that pushes the complaint screen onto a bare root controller, so a closed screen is
// recognised by the root being on top again. A test puts its reply in answers, calls open(), picks
// a row with choose(), taps the button and then reads the recorded requests, the toast and
// popped(). open() has to come first, because the helpers use screen and nav without checking
// them.
class Complain : public grabtest::GrabFixture {
protected:
    // Can run several times in one test: each call builds a new root, navigation controller and
    // screen and installs them in the current window. P1 and T1 are the ids the sent form is
    // compared with.
    void open()
    {
        root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        nav->installAsRootOf(window.get());
        nav->loadViewIfNeeded();
        screen = new C(QStringLiteral("P1"), QStringLiteral("T1"));
        nav->pushViewController(screen, false);
        ui::test::layoutAll();
        ui::test::activate();
        settle();
    }
    // A phone of the given screen height, with a window of its size.
    void useScreen(double height)
    {
        // The old window goes before the profile changes and the new one is made after it, so no
        // window spans two screen sizes. Call this before open(), which installs its controllers
        // in whatever window is current.
        window.reset();
        // The width follows from the height: 480 gives a 320 x 480 phone, 667 gives 375 x 667.
        sys::Device::current().setProfile(
            {QStringLiteral("test phone"), QStringLiteral("iPhone4,1"), QStringLiteral("iPhone"),
                sys::Device::Idiom::Phone, QSizeF(height < 500 ? 320 : 375, height), 2});
        window = std::make_unique<ui::Window>();
        window->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    // Returns false when the row has no cell or the tap does not land, so callers assert on it
    // before checking what the choice changed.
    bool choose(int row)
    {
        ComplainCell *cell = this->cell(row);
        if (!cell || !ui::test::tap(cell))
            return false;
        settle();
        return true;
    }
    // Null when the table gives no cell for the row or the cell is of another class; the reasons
    // are all looked up in section 0.
    ComplainCell *cell(int row) const
    {
        return qobject_cast<ComplainCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    // One flag per reason in row order, true where the selected image is visible. A row without a
    // cell reads as false, the same as a row that is not chosen.
    QList<bool> chosenLooks() const
    {
        QList<bool> looks;
        for (int row = 0; row < C::kReasons.size(); ++row)
            looks << (cell(row) && !cell(row)->selectedImageView()->isHidden());
        return looks;
    }
    bool popped() const { return nav->topViewController() == root; }
    // The window alone, whatever size the phone has.
    void windowShot(const QString &name) const
    {
        settle();
        EXPECT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath(name + ".png")));
    }
    // Moves the clock on by 4 so that a message runs out. Read toastOn() before calling this;
    // check popped() after it.
    void finishToasts()
    {
        sys::Clock::advance(4);
        settle();
    }

    // The window and the navigation stack can delete these objects during a test; a QPointer then
    // turns null instead of dangling.
    QPointer<ui::ViewController> root;
    QPointer<ui::NavigationController> nav;
    QPointer<C> screen;
};

}  // namespace

// Each case opens a new screen, taps its rows in order, confirms, and compares either the single
// request sent or the toast shown in its place.
TEST_F(Complain, TheReasonAndTextSentForEachChoice)
{
    struct Case {
        const char *name;
        QList<int> rows;  // tapped in order
        QString typed;  // into the free text once it shows
        QByteArray reason;
        QString text;  // empty: nothing is sent
        QString toast;
    };
    // The reason sent is the row number plus one: row 3 sends "4", row 4 sends "5", and with no
    // tap at all "1" goes out, so row 0 is chosen from the start. Text typed under row 4 must not
    // be sent once row 3 is chosen, and trimming keeps the line break inside the text.
    const QList<Case> cases = {
        {"confirmed at once", {}, QString(), "1", QStringLiteral("学生无意找老师"), QString()},
        {"a reason after text under 其他", {4, 3}, QStringLiteral("不想教"), "4",
            QStringLiteral("时间冲突没法教"), QString()},
        {"其他 with blanks only", {4}, QStringLiteral("  \t "), "", QString(), C::kEmptyTextTip},
        {"其他 trimmed of outer blanks", {4}, QStringLiteral(" \t学生联系不上\n吧  "), "5",
            QStringLiteral("学生联系不上\n吧"), QString()},
    };
    answers.insert("feedback.do", okAnswer());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server outlives each case; without this the count of one request below would include
        // those of earlier cases.
        server.clearRequests();
        open();
        for (int row : c.rows) {
            ASSERT_TRUE(choose(row));
            // Row 4 is the one with free text. Choosing it must focus the field by itself, before
            // anything is typed.
            if (row == 4) {
                EXPECT_TRUE(screen->inputTextView()->isFirstResponder());
                screen->inputTextView()->setText(c.typed);
            }
        }
        ASSERT_TRUE(ui::test::tap(screen->okButton()));
        ASSERT_TRUE(waitForRequests());
        settle();
        const auto sent = requestsTo("feedback.do");
        // An empty expected text means the screen refuses to send: no request, a tip on the
        // screen, and the screen still open once the tip has gone.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(toastOn(screen->view()), c.toast);
            finishToasts();
            EXPECT_FALSE(popped());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().formField("purchaseId"), "P1");
        EXPECT_EQ(sent.front().formField("teacherId"), "T1");
        EXPECT_EQ(sent.front().formField("reason"), QString::fromLatin1(c.reason));
        EXPECT_EQ(sent.front().formField("text"), c.text);
        finishToasts();
        EXPECT_TRUE(popped()) << "accepted: the screen closes without a message";
    }
}

// Choosing row 4 slides the text holder down to top 0 and moves the button lower; choosing another
// row puts the holder back at minus its own height and the button at its first place.
TEST_F(Complain, TheChosenRowsSecondTapChangesNothing)
{
    open();
    ASSERT_TRUE(choose(4));
    EXPECT_EQ(chosenLooks(), QList<bool>({false, false, false, false, true}));
    ASSERT_TRUE(screen->inputTextView()->isFirstResponder());
    EXPECT_DOUBLE_EQ(screen->inputTextViewContainerView()->frame().top(), 0);
    EXPECT_DOUBLE_EQ(screen->okButton()->frame().top(), C::kButtonTopWithText);

    // A second tap must not act as a toggle: the row stays chosen, and neither the focus nor the
    // layout moves.
    ASSERT_TRUE(choose(4));
    EXPECT_EQ(screen->selectedIndexPath().row, 4);
    EXPECT_TRUE(screen->inputTextView()->isFirstResponder()) << "the focus stays";
    EXPECT_DOUBLE_EQ(screen->okButton()->frame().top(), C::kButtonTopWithText);

    ASSERT_TRUE(choose(1));
    EXPECT_EQ(chosenLooks(), QList<bool>({false, true, false, false, false}));
    EXPECT_FALSE(screen->inputTextView()->isFirstResponder());
    EXPECT_DOUBLE_EQ(screen->inputTextViewContainerView()->frame().top(), -C::kTextHolderHeight);
    EXPECT_DOUBLE_EQ(screen->okButton()->frame().top(), C::kButtonTop);
}

// The server's own message is shown, and the screen stays usable, so the same complaint can be
// sent again without retyping.
TEST_F(Complain, AFailureKeepsTheChoiceAndTheText)
{
    answers.insert("feedback.do", errorAnswer(5, QStringLiteral("已经吐槽过了")));
    open();
    ASSERT_TRUE(choose(4));
    screen->inputTextView()->setText(QStringLiteral("学生不回消息"));
    ASSERT_TRUE(ui::test::tap(screen->okButton()));
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("已经吐槽过了"));
    finishToasts();
    EXPECT_FALSE(popped());
    EXPECT_TRUE(toastOn(screen->view()).isEmpty()) << "the spinner is gone";
    EXPECT_EQ(screen->selectedIndexPath().row, 4);
    EXPECT_EQ(screen->inputTextView()->text(), QStringLiteral("学生不回消息"));

    // Only the answer changes; the second tap goes to the same screen with the row and text it
    // kept.
    answers.insert("feedback.do", okAnswer());
    ASSERT_TRUE(ui::test::tap(screen->okButton()));
    ASSERT_TRUE(waitForRequests());
    finishToasts();
    // The requests were not cleared in between, so the two are the refused one and the accepted
    // one.
    EXPECT_EQ(requestsTo("feedback.do").size(), 2u);
    EXPECT_TRUE(popped());
}

// Runs the same steps on a tall and a short phone; kKeyboardScreenHeight decides which behaviour
// is expected of each.
TEST_F(Complain, OnlySmallScreensMoveForTheKeyboard)
{
    for (double height : {667.0, 480.0}) {
        SCOPED_TRACE(height);
        useScreen(height);
        open();
        windowShot(QStringLiteral("complain_start_%1").arg(int(height)));
        ASSERT_TRUE(choose(4));
        screen->inputTextView()->setText(QStringLiteral("学生说不需要了"));
        settle();
        // Without a visible keyboard the checks for the tall phone would pass without proving
        // anything.
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        ui::TableView *table = screen->tableView();
        if (height < C::kKeyboardScreenHeight) {
            EXPECT_GT(table->contentInset().bottom, 0);
            // The button's bounds are converted out of its own coordinates so that they can be
            // compared with the keyboard's frame.
            const ui::Rect button
                = screen->okButton()->convertRectTo(screen->okButton()->bounds(), nullptr);
            EXPECT_LE(button.bottom(), ui::Keyboard::shared().frame().top())
                << "the button stays above the keyboard";
        } else {
            EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
            EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
        }
        windowShot(QStringLiteral("complain_other_%1").arg(int(height)));
        // Ending the edit must undo any shift on both phones: offset and insets return to zero.
        screen->view()->endEditing(true);
        settle();
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
        EXPECT_EQ(table->contentInset(), ui::EdgeInsets());
    }
}
