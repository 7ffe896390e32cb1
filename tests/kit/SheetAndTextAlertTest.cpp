// The bottom sheet in its alert-level window and the one-field text alert: which windows it
// uses and gives key status back to, the one close report, the GB18030 length limit with the
// Chinese keyboard and composition, refused characters, confirmation and the owner's answer.
#include "kit/CustomActionSheet.h"
#include "kit/ZQAlertTextView.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace {

// Sends text that is still being composed, with nothing committed, the way an input method does
// before the user picks a word. The event goes straight to the editor widget and is handled before
// the call returns.
void alertPreedit(ui::TextField *field, const QString &text)
{
    QInputMethodEvent e(text, {});
    QApplication::sendEvent(field->editorWidget(), &e);
}

// Sends finished text. By Qt's rules a commit replaces a composition still in progress, which the
// composition test relies on.
void alertCommit(ui::TextField *field, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(field->editorWidget(), &e);
}

// Provides a key window with a label in it, to be dimmed and to get key status back, and a clock
// moved by hand. Sheets and alerts animate, so tests step the clock by 0.35 s after showing or
// hiding one.
class SheetAndTextAlert : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        auto *label = new ui::Label(ui::Rect(20, 100, 335, 30), &window);
        label->setText(QStringLiteral("收款"));
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // The keyboard language is set through a static call and would otherwise carry over into
        // the next test.
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
        window.endEditing(true);
        // Pending animations and timers get four simulated seconds to finish before the deferred
        // deletes are flushed.
        ui::test::advance(4);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A shown alert with the field ready for typing.
    ZQAlertTextView *showAlert(
        const QString &content, qint32 max, ZQAlertTextView::Callback callback = {})
    {
        // The caller owns the alert. Hiding only takes it off the window, so every test deletes it
        // itself.
        auto *alert = new ZQAlertTextView();
        alert->showWithPlaceHolder(QString(), content, max, std::move(callback));
        ui::test::advance(0.35);
        return alert;
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(SheetAndTextAlert, SheetUsesItsOwnAlertWindowAndReportsOnceOnTheDimmedArea)
{
    // Created without a parent, because the sheet only borrows it. The test deletes it at the end.
    auto *content = new ui::View(ui::Rect(0, 0, 375, 271));
    content->setBackgroundColor(ui::Color::whiteColor());
    auto *caption = new ui::Label(ui::Rect(15, 15, 300, 20), content);
    caption->setText(QStringLiteral("选择课程类型"));
    QList<std::pair<qint64, bool>> reports;
    // The sheet and its window go away on their own after closing, so both are watched through
    // QPointers.
    QPointer<CustomActionSheet> sheet = CustomActionSheet::showAnimationWithActionView(
        content, 271, [&reports](qint64 index, bool flag) {
            reports.append({index, flag});
        });
    QPointer<ui::Window> actionWindow = sheet->actionWindow();
    ASSERT_NE(actionWindow, nullptr);
    EXPECT_EQ(actionWindow->windowLevel(), ui::Window::kLevelAlert);
    // The sheet remembers the window that was key before it, which is where key status returns on
    // closing.
    EXPECT_EQ(sheet->mainWindow(), &window);
    EXPECT_TRUE(actionWindow->isKeyWindow());
    EXPECT_EQ(actionWindow->rootViewController(), sheet.data());
    ui::test::advance(0.35);
    // The content rests on the bottom edge: 667 - 271 puts its top at 396.
    EXPECT_EQ(content->frame(), ui::Rect(0, 667 - 271, 375, 271));
    EXPECT_DOUBLE_EQ(sheet->backgroundView()->alpha(), 0.6);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("action-sheet@2x.png")));

    // A point at y 100 is well above the content's top at 396, so the tap lands on the dimmed
    // area.
    ASSERT_TRUE(ui::test::tap(sheet->backgroundView(), ui::Point(187, 100)));
    sheet->hiddenAnimate(nullptr);  // a second close while closing changes nothing
    ui::test::advance(0.35);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One entry although closing was requested twice: index 0 with the flag set.
    EXPECT_EQ(reports, (QList<std::pair<qint64, bool>>{{0, true}}));
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_TRUE(actionWindow.isNull()) << "the window it made goes with it";
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(content->superview(), nullptr) << "the caller's view is given back";
    delete content;
}

TEST_F(SheetAndTextAlert, SheetShowsInTheAlertWindowThereIs)
{
    // An alert-level window that exists already, even a hidden one, is reused and made key instead
    // of a new one being built.
    ui::Window existing;
    existing.setWindowLevel(ui::Window::kLevelAlert);
    existing.setHidden(true);
    auto *content = new ui::View(ui::Rect(0, 0, 375, 181));
    int reports = 0;
    QPointer<CustomActionSheet> sheet = CustomActionSheet::showAnimationWithActionView(
        content, 181, [&reports](qint64, bool) { ++reports; });
    EXPECT_EQ(sheet->actionWindow(), &existing);
    EXPECT_TRUE(existing.isKeyWindow());
    EXPECT_EQ(CustomActionSheet::windowWithLevel(ui::Window::kLevelAlert), &existing);
    // A level that no window has gives null rather than the nearest match.
    EXPECT_EQ(CustomActionSheet::windowWithLevel(ui::Window::kLevelStatusBar), nullptr);
    ui::test::advance(0.35);
    sheet->hiddenAnimate(nullptr);
    ui::test::advance(0.35);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(window.isKeyWindow());
    // The borrowed window survives the sheet, so the sheet must take itself out as root
    // controller.
    EXPECT_EQ(existing.rootViewController(), nullptr);
    delete content;
}

TEST_F(SheetAndTextAlert, AlertIsStyledAndShownOverTheDimmedKeyWindow)
{
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    ZQAlertTextView *alert = showAlert(QString(), 20);
    EXPECT_EQ(alert->superview(), &window);
    EXPECT_EQ(alert->backView()->superview(), &window);
    // The dimming is in the colour and the view's own alpha stays 1, unlike the sheet, whose
    // background view has alpha 0.6.
    EXPECT_EQ(alert->backView()->alpha(), 1);
    EXPECT_EQ(alert->backView()->backgroundColor(), ui::Color::black().withAlpha(0.6));
    // The alert sits 100 points above the middle of the 375 by 667 window.
    EXPECT_EQ(alert->center(), ui::Point(187.5, 333.5 - 100));
    EXPECT_EQ(alert->backgroundColor(), ui::Color::rgb(246, 246, 249));
    EXPECT_EQ(alert->cornerRadius(), 3);
    EXPECT_EQ(alert->textField()->borderColor(), ui::Color::rgb(221, 221, 221));
    EXPECT_EQ(alert->textField()->borderWidth(), 0.5);
    EXPECT_FALSE(alert->confirmBtn()->backgroundImage().isNull());
    EXPECT_TRUE(alert->textField()->isFirstResponder());
    // Four Chinese characters take 8 bytes, well under the limit of 20, so nothing is cut.
    alertCommit(alert->textField(), QStringLiteral("学费三千"));
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("学费三千"));
    ui::test::layoutAll();
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("text-alert-chinese@2x.png")));
    alert->hiddenWithAnimation();
    ui::test::advance(0.35);
    // Hiding has to remove two views, since the dimming view is a sibling in the window and not a
    // child of the alert.
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(alert->backView()->superview(), nullptr);
    delete alert;
}

TEST_F(SheetAndTextAlert, LengthCountsGB18030BytesWithTheChineseKeyboard)
{
    // The limit is 10 bytes. A Chinese character takes two, so five of the seven are kept, while a
    // digit takes one, so ten of the twelve are kept. Typed singly, both keyboards give the same
    // result.
    const struct {
        const char *language;
        QString typed;  // committed one character at a time
        QString kept;
    } cases[] = {
        {"zh-Hans", QStringLiteral("一二三四五六七"), QStringLiteral("一二三四五")},
        {"en-US", QStringLiteral("一二三四五六七"), QStringLiteral("一二三四五")},
        {"zh-Hans", QStringLiteral("123456789012"), QStringLiteral("1234567890")},
        {"en-US", QStringLiteral("123456789012"), QStringLiteral("1234567890")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ui::TextInputMode::setCurrentPrimaryLanguage(QString::fromLatin1(c.language));
        ZQAlertTextView *alert = showAlert(QString(), 10);
        for (QChar ch : c.typed)
            alertCommit(alert->textField(), QString(ch));
        EXPECT_EQ(alert->textField()->text(), c.kept);
        // The last accepted text is static and shared by all alerts. It must follow the cut text,
        // because it is what a refused character falls back to.
        EXPECT_EQ(ZQAlertTextView::lastAcceptedText(), c.kept);
        alert->textField()->resignFirstResponder();
        delete alert;
    }

    // Several characters at once: the room left is halved while the keyboard is Chinese.
    const struct {
        const char *language;
        QString kept;
    } batches[] = {
        {"zh-Hans", QStringLiteral("12345678中")},
        {"en-US", QStringLiteral("12345678中文")},
    };
    for (const auto &b : batches) {
        SCOPED_TRACE(b.language);
        ui::TextInputMode::setCurrentPrimaryLanguage(QString::fromLatin1(b.language));
        ZQAlertTextView *alert = showAlert(QString(), 10);
        // These eight bytes leave room for two. With the Chinese keyboard 2 / 2 lets one character
        // of the next commit in, and with the English one two characters get in.
        alertCommit(alert->textField(), QStringLiteral("12345678"));
        alertCommit(alert->textField(), QStringLiteral("中文字"));
        EXPECT_EQ(alert->textField()->text(), b.kept);
        alert->textField()->resignFirstResponder();
        delete alert;
    }
}

TEST_F(SheetAndTextAlert, CompositionIsLeftAloneUntilCommitted)
{
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    ZQAlertTextView *alert = showAlert(QString(), 10);
    alertCommit(alert->textField(), QStringLiteral("一二三四"));
    // The composition contains a refused character and would bring the text to 14 bytes, yet it
    // has to stay. Cutting it or resetting the field now would break off the input method's work.
    alertPreedit(alert->textField(), QStringLiteral("wu!liu"));
    EXPECT_TRUE(alert->textField()->markedTextRange().has_value());
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("一二三四wu!liu"));
    // The composed part does not count as accepted yet.
    EXPECT_EQ(ZQAlertTextView::lastAcceptedText(), QStringLiteral("一二三四"));
    // The commit takes the place of the composed letters. With 8 of 10 bytes used there is room
    // for one more Chinese character, so 五 stays and 六 is dropped.
    alertCommit(alert->textField(), QStringLiteral("五六"));
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("一二三四五"));
    delete alert;
}

TEST_F(SheetAndTextAlert, RefusedCharacterRestoresTheLastTextOfThisAlertOnly)
{
    ZQAlertTextView *first = showAlert(QStringLiteral("3000"), 10);
    EXPECT_EQ(first->textField()->text(), QStringLiteral("3000"));
    EXPECT_EQ(first->textField()->textColor(), ui::Color::darkGray());
    alertCommit(first->textField(), QStringLiteral("5"));
    // A refused character puts back the whole last accepted text, which by now includes the 5
    // typed after the initial content.
    alertCommit(first->textField(), QStringLiteral("!"));
    EXPECT_EQ(first->textField()->text(), QStringLiteral("30005"));
    delete first;

    // Shown with no content, the alert forgets the earlier amount: a refused first character
    // leaves it empty.
    ZQAlertTextView *second = showAlert(QString(), 10);
    alertCommit(second->textField(), QStringLiteral("!"));
    EXPECT_EQ(second->textField()->text(), QString());
    alertCommit(second->textField(), QStringLiteral("ab"));
    alertCommit(second->textField(), QStringLiteral("#"));
    EXPECT_EQ(second->textField()->text(), QStringLiteral("ab"));
    // The delete button's action empties the field in one go rather than removing a single
    // character.
    second->deleteAction(second->deleteBtn());
    EXPECT_EQ(second->textField()->text(), QString());
    delete second;
}

TEST_F(SheetAndTextAlert, ConfirmChecksTheLengthAndTheOwnerMayKeepTheAlert)
{
    // Collects what the owner was asked. The flag tells confirm from cancel, and the returned
    // value decides whether the alert may close.
    QList<std::pair<QString, bool>> asked;
    bool allow = false;
    // Eleven characters against a limit of 10. Content passed in when showing is not cut, so
    // confirming is the step that catches it.
    ZQAlertTextView *alert = showAlert(QStringLiteral("一二三四五六七八九十壹"), 10,
        [&asked, &allow](ZQAlertTextView *, const QString &text, bool confirmed) {
            asked.append({text, confirmed});
            return allow;
        });
    ASSERT_TRUE(ui::test::tap(alert->confirmBtn()));
    EXPECT_NE(ui::test::findByText(QStringLiteral("最多输入10个字")), nullptr) << "the toast";
    // The length check comes before the owner is asked, so a text that is too long never reaches
    // the callback.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(alert->superview(), &window);

    alert->textField()->setText(QStringLiteral("一二三"));
    ASSERT_TRUE(ui::test::tap(alert->confirmBtn()));
    // Cancel asks the owner too, with the same text and a false flag. A refusal keeps the alert
    // open on both paths.
    ASSERT_TRUE(ui::test::tap(alert->cancelBtn()));
    ui::test::advance(0.35);
    EXPECT_EQ(asked,
        (QList<std::pair<QString, bool>>{
            {QStringLiteral("一二三"), true}, {QStringLiteral("一二三"), false}}));
    EXPECT_EQ(alert->superview(), &window) << "the owner said no twice";

    // The callback reads this variable by reference, so the same alert now gets a yes.
    allow = true;
    ASSERT_TRUE(ui::test::tap(alert->confirmBtn()));
    ui::test::advance(0.35);
    EXPECT_EQ(alert->superview(), nullptr);
    delete alert;

    ZQAlertTextView *free = showAlert(QStringLiteral("abc"), 0);
    // Called directly without a sending button, which the action has to accept.
    free->cancelAction(nullptr);
    ui::test::advance(0.35);
    EXPECT_EQ(free->superview(), nullptr) << "no callback: cancel closes";
    delete free;
}

TEST(AlertTextRules, AllowedCharactersAndGB18030Length)
{
    // One character outside the basic plane, stored as two UTF-16 units, so left(1) and right(1)
    // each cut out half of a pair.
    const QString emoji = QStringLiteral("😀");
    // Every unit of the text has to pass, so one bad unit at the end refuses the whole string, and
    // an empty text passes. The Chinese range runs from U+4E00 to U+9FA6 with both ends included.
    // Letters and digits are plain ASCII ones, so accented and full-width forms are refused.
    const struct {
        QString text;
        bool allowed;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("abcXYZ"), true},
        {QStringLiteral("A_1.z"), true},
        {QStringLiteral("学费"), true},
        {QString(QChar(0x4E00)) + QChar(0x9FA6), true},
        {QString(QChar(0x9FA7)), false},
        {QString(QChar(0x4DFF)), false},
        {QStringLiteral("!"), false},
        {QStringLiteral(" "), false},
        {QStringLiteral("-"), false},
        {QStringLiteral("é"), false},
        {QStringLiteral("１２"), false},  // full-width digits
        {QStringLiteral("Ａ"), false},
        {emoji, false},
        {emoji.left(1), false},  // a lone high surrogate
        {emoji.right(1), false},  // a lone low surrogate
        {QStringLiteral("中文") + emoji.left(1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(
            ZQAlertTextView::isChineseCharacterOrLettersOrNumbersOrUnderscore(c.text), c.allowed);
    }
    EXPECT_EQ(ZQAlertTextView::getGBStringLen(QString()), 0);
    EXPECT_EQ(ZQAlertTextView::getGBStringLen(QStringLiteral("abc")), 3);
    EXPECT_EQ(ZQAlertTextView::getGBStringLen(QStringLiteral("中文")), 4);
    // The lengths add up per character: 1 + 2 + 1 for a mixed text.
    EXPECT_EQ(ZQAlertTextView::getGBStringLen(QStringLiteral("a中1")), 4);
    // GB18030 writes this character in four bytes, so the pair of UTF-16 units has to be measured
    // as one character.
    EXPECT_EQ(ZQAlertTextView::getGBStringLen(emoji), 4);
}
