// The six-digit password box (dots, completion on the sixth digit or on return, no seventh
// digit) and the text view that reports how many lines its text needs.
#include "kit/ZQMultiTextView.h"
#include "kit/ZQPayPasswordView.h"

#include "framework/UIViewBorders.h"

#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Runs two text inputs in a key window on a virtual clock. The password box is typed into through
// its own text field and read back as dot colours and completion calls. The growing text view is
// given insets that steer its measured height, and its line level is read from the height
// callback. Both need first responder status before keys reach them, and TearDown gives it up
// again while the window still exists.
class PasswordAndGrowingText : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        window.endEditing(true);
        ui::test::advance(1);
    }
    // The dots that show, from the left.
    static QList<bool> dots(ZQPayPasswordView *box)
    {
        // A dot counts as shown by its grey fill, not by a hidden flag, so a change of that colour
        // in the box would read here as no dots at all.
        QList<bool> shown;
        for (ui::View *cell : box->passwordIndicatorArrary())
            shown << (cell->viewWithTag(ZQPayPasswordView::kDotTag)->backgroundColor()
                == ui::Color::rgb(157, 157, 157));
        return shown;
    }
    // Declared before the window, so it is created first and destroyed last, and the window lives
    // wholly in virtual time.
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(PasswordAndGrowingText, BoxIsSixBorderedCellsWithHiddenDots)
{
    auto *box = new ZQPayPasswordView(ui::Rect(87.5, 200, 200, 40), &window);
    EXPECT_EQ(box->borderWidth(), 1);
    EXPECT_EQ(box->borderColor(), ui::Color::rgb(221, 221, 221));
    EXPECT_EQ(box->cornerRadius(), 4);
    EXPECT_EQ(box->textField()->keyboardType(), ui::KeyboardType::NumberPad);
    const auto cells = box->passwordIndicatorArrary();
    ASSERT_EQ(cells.size(), 6);
    for (int i = 0; i < 6; ++i) {
        // The 200 points are split evenly without rounding: cell 3 starts at 3 * 200 / 6 = 100.
        EXPECT_NEAR(cells[i]->frame().x(), i * 200.0 / 6, 1e-9);
        ui::View *dot = cells[i]->viewWithTag(ZQPayPasswordView::kDotTag);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->frame().size(), ui::Size(10, 10));
        EXPECT_EQ(dot->center(), cells[i]->bounds().center());
    }
    EXPECT_EQ(dots(box), QList<bool>(6, false));
    // The separator lines get their frames in a layout pass, so one is forced before they are
    // measured.
    ui::test::layoutAll();
    for (ui::View *cell : cells) {
        auto *line = ui::test::findByClass<BorderLineView>(cell);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->frame().x(), cell->width() - 0.5, 1e-6);
        EXPECT_NEAR(line->frame().width(), 0.5, 1e-6);
        EXPECT_NEAR(line->frame().height(), 40, 1e-6);
        EXPECT_EQ(line->backgroundColor(), ui::Color::rgb(221, 221, 221));
    }
    ASSERT_TRUE(box->becomeFirstResponder());
    EXPECT_TRUE(box->textField()->isFirstResponder());
    for (const QString &d : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        box->textField()->insertText(d);
    EXPECT_EQ(dots(box), (QList<bool>{true, true, true, false, false, false}));
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::savePng(box, testsupport::screenshotPath("pay-password-three@2x.png")));
}

TEST_F(PasswordAndGrowingText, SixthDigitCompletesOnceAndASeventhIsRefused)
{
    auto *box = new ZQPayPasswordView(ui::Rect(87.5, 200, 200, 40), &window);
    QStringList completed;
    box->setCompleteHandle([&completed](const QString &p) { completed << p; });
    ASSERT_TRUE(box->becomeFirstResponder());
    ui::TextField *field = box->textField();
    for (QChar c : QStringLiteral("123456"))
        EXPECT_TRUE(field->insertText(QString(c)));
    EXPECT_EQ(completed, QStringList{QStringLiteral("123456")});
    // The refusal is the false result; the text stays at six digits and the completion does not
    // run again.
    EXPECT_FALSE(field->insertText(QStringLiteral("7")));
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    EXPECT_EQ(completed.size(), 1);

    // Deleting is always possible and clears the dots from the right.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(dots(box), (QList<bool>{true, true, true, true, true, false}));
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(dots(box), (QList<bool>{true, true, true, true, false, false}));

    // Return with four digits hands over those four.
    ui::test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(completed, (QStringList{QStringLiteral("123456"), QStringLiteral("1234")}));
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(PasswordAndGrowingText, GrowingTextViewReportsItsLineLevel)
{
    auto *view = new ZQMultiTextView(ui::Rect(20, 100, 300, 36), &window);
    view->setFont(ui::Font::system(15));
    view->setOriginHeight(36);
    QList<int> levels;
    view->setHeightChangeCallback([&levels](int level) { levels << level; });
    ASSERT_TRUE(view->becomeFirstResponder());
    // The generous bounds keep the single character from wrapping, so this is the height of
    // exactly one line.
    const double line
        = ui::boundingSize(QStringLiteral("字"), view->font(), ui::Size(1000, 1000)).height();

    // Insets chosen so one line of text measures exactly the height of the case.
    const struct {
        const char *name;
        QString text;
        double measured;  // 0: whatever one short line gives
        int level;
    } cases[] = {
        {"short line", QStringLiteral("好"), 0, 1},
        {"60 points", QStringLiteral("好"), 60, 2},
        {"72 points, twice the origin", QStringLiteral("好"), 72, 2},
        {"80 points", QStringLiteral("好"), 80, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Splits what the line leaves over between top and bottom. With a line of 18 points, the
        // 72 case gets (72 - 18) / 2 = 27 on each side. The level is the height over the origin
        // height of 36, rounded up: 60 gives 2, 72 still gives 2, and 80 gives 3.
        const double pad = c.measured > 0 ? (c.measured - std::ceil(line)) / 2 : 0;
        view->setTextContainerInset(ui::EdgeInsets{pad, 0, pad, 0});
        view->setText(QString());
        // Emptied after the text is reset, so a report caused by the reset cannot pass for the
        // answer to the insertion.
        levels.clear();
        view->insertText(c.text);
        if (c.measured > 0) {
            EXPECT_NEAR(ZQMultiTextView::measureHeightOfUITextView(view), c.measured, 1);
        }
        ASSERT_FALSE(levels.isEmpty());
        EXPECT_EQ(levels.last(), c.level);
    }

    // Empty text is one line whatever the insets; a trailing line break counts a line more.
    view->setTextContainerInset(ui::EdgeInsets{200, 0, 200, 0});
    // Insets of 400 points in all would be level 12 by height alone; for empty text the level has
    // to be 1 regardless.
    levels.clear();
    view->selectAll();
    view->deleteBackward();
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_EQ(levels.last(), 1);

    view->setTextContainerInset(ui::EdgeInsets{0, 0, 0, 0});
    view->setText(QStringLiteral("第一行"));
    const double one = ZQMultiTextView::measureHeightOfUITextView(view);
    view->setText(QStringLiteral("第一行\n"));
    const double two = ZQMultiTextView::measureHeightOfUITextView(view);
    EXPECT_NEAR(two - one, line, 2);
    // Room for one line and a little: the break's empty line takes the text to level 2.
    view->setOriginHeight(one + 2);
    view->setText(QStringLiteral("第一行"));
    levels.clear();
    // Two lines need more than the origin height but less than twice it, which rounds up to level
    // 2.
    view->insertText(QStringLiteral("\n"));
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_EQ(levels.last(), 2) << "the empty last line counts";
}
