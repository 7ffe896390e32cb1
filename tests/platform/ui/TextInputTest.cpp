// Text field and text view editing: delegate rules with input-method composition, the caret
// after filtered input, input views and the pasteboard.
#include "sys/NotificationCenter.h"
#include "sys/Pasteboard.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/EditMenu.h"
#include "ui/Keyboard.h"
#include "ui/PickerView.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "platform/ui/UiTestSupport.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ui;

namespace {

void preedit(QWidget *w, const QString &text)
{
    QInputMethodEvent e(text, {});
    QApplication::sendEvent(w, &e);
}

void key(QWidget *w, int qtKey, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

void commit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// The common rule of the app's forms: at most `limit` characters, but never cut while the
// Chinese keyboard still composes.
struct LimitDelegate : TextFieldDelegate {
    int limit = 6;
    QStringList asked;
    bool shouldChangeCharactersInRange(
        TextField *field, const TextRange &range, const QString &replacement) override
    {
        asked << QStringLiteral("%1,%2:%3").arg(range.location).arg(range.length).arg(replacement);
        if (field->markedTextRange())
            return true;
        return field->text().size() - range.length + replacement.size() <= limit;
    }
};

class TextInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        test::activate();
        TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    }
    void TearDown() override { TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US")); }
    testsupport::VirtualClockScope clock;
    Window window;
};

}  // namespace

TEST_F(TextInput, CompositionIsMarkedUntilCommittedAndTheLimitWaitsForIt)
{
    auto *field = new TextField(Rect(10, 100, 300, 40), &window);
    LimitDelegate delegate;
    field->setDelegate(&delegate);
    int changes = 0;
    field->addTarget(
        &window, [&changes](Control *) { ++changes; }, Control::kEditingChanged);
    ASSERT_TRUE(field->becomeFirstResponder());
    commit(field->editorWidget(), QStringLiteral("你好吗"));
    EXPECT_EQ(field->text(), QStringLiteral("你好吗"));

    // Pinyin letters are marked and pass the limit while composing.
    preedit(field->editorWidget(), QStringLiteral("zhong"));
    EXPECT_EQ(field->text(), QStringLiteral("你好吗zhong"));
    ASSERT_TRUE(field->markedTextRange().has_value());
    EXPECT_EQ(*field->markedTextRange(), (TextRange{3, 5}));
    EXPECT_EQ(field->textInputModePrimaryLanguage(), QStringLiteral("zh-Hans"));

    preedit(field->editorWidget(), QStringLiteral("zhongguo"));
    EXPECT_EQ(*field->markedTextRange(), (TextRange{3, 8}));
    // The commit replaces the marked text and the rule now counts it.
    commit(field->editorWidget(), QStringLiteral("中国"));
    EXPECT_EQ(field->text(), QStringLiteral("你好吗中国"));
    EXPECT_FALSE(field->markedTextRange().has_value());
    EXPECT_EQ(delegate.asked.last(), QStringLiteral("3,8:中国"));

    // A commit that would pass the limit is refused and its marked text goes away.
    preedit(field->editorWidget(), QStringLiteral("ren"));
    commit(field->editorWidget(), QStringLiteral("人民"));
    EXPECT_EQ(field->text(), QStringLiteral("你好吗中国"));
    EXPECT_FALSE(field->markedTextRange().has_value());
    EXPECT_EQ(field->selectedRange(), (TextRange{5, 0}));
    EXPECT_GE(changes, 6);
}

TEST_F(TextInput, CaretFollowsAcceptedEditsAndStaysWhereARefusedOneWas)
{
    auto *field = new TextField(Rect(10, 100, 300, 40), &window);
    LimitDelegate delegate;
    delegate.limit = 5;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    commit(field->editorWidget(), QStringLiteral("abcd"));
    field->setSelectedRange(TextRange{1, 0});
    commit(field->editorWidget(), QStringLiteral("X"));
    EXPECT_EQ(field->text(), QStringLiteral("aXbcd"));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    // Full: refused, the caret does not move.
    commit(field->editorWidget(), QStringLiteral("Y"));
    EXPECT_EQ(field->text(), QStringLiteral("aXbcd"));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    // A selection replaced by a paste lands the caret after the pasted text.
    sys::Pasteboard::setString(QStringLiteral("12"));
    field->setSelectedRange(TextRange{1, 3});
    EXPECT_TRUE(field->paste());
    EXPECT_EQ(field->text(), QStringLiteral("a12d"));
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    key(field->editorWidget(), Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("a1d"));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
}

TEST_F(TextInput, DelegateThatRewritesTheTextTakesOverAndTheCaretGoesToTheEnd)
{
    // Digits only, filtered by rewriting the text (what phone-number fields do).
    struct Digits : TextFieldDelegate {
        bool shouldChangeCharactersInRange(
            TextField *f, const TextRange &r, const QString &s) override
        {
            QString next = f->text();
            next.replace(r.location, r.length, s);
            next.remove(QRegularExpression(QStringLiteral("\\D")));
            f->setText(next);
            return false;
        }
    } digits;
    auto *field = new TextField(Rect(10, 100, 300, 40), &window);
    field->setDelegate(&digits);
    QStringList notes;
    auto id = sys::NotificationCenter::defaultCenter().addObserver(&window,
        QString::fromLatin1(TextField::kTextDidChangeNotification), field,
        [&notes](const sys::Notification &) { notes << "change"; });
    ASSERT_TRUE(field->becomeFirstResponder());
    commit(field->editorWidget(), QStringLiteral("1a2"));
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
    EXPECT_EQ(notes.size(), 1);
    sys::NotificationCenter::defaultCenter().removeObserver(id);
}

// A disabled field only shows its text: the focus the window passes on when a focused field goes
// away (a tab move, which would select the whole text) never lands on it; enabled again, it
// takes the focus as before.
TEST_F(TextInput, ADisabledFieldTakesNoFocusPassedOnAndSelectsNothing)
{
    auto *typing = new TextField(Rect(10, 40, 300, 40), &window);
    auto *shown = new TextField(Rect(10, 100, 300, 40), &window);
    shown->setText(QStringLiteral("学生姓名"));
    QWidget *editor = shown->editorWidget();
    // The focused field goes away: the window passes the focus on.
    const auto passFocusOn = [typing] {
        typing->setHidden(false);
        EXPECT_TRUE(typing->becomeFirstResponder());
        typing->setHidden(true);
        QApplication::processEvents();
    };
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        shown->setEnabled(enabled);
        passFocusOn();
        EXPECT_EQ(editor->hasFocus(), enabled);
        // Passed on as a tab move, the focus selects the whole text of a field it lands on.
        EXPECT_EQ(shown->selectedRange().length, enabled ? 4 : 0);
        editor->clearFocus();
    }
}

TEST_F(TextInput, OneFirstResponderAndTheInputViewTakesTheKeyboardsPlace)
{
    auto *a = new TextField(Rect(10, 100, 300, 40), &window);
    auto *b = new TextField(Rect(10, 160, 300, 40), &window);
    auto *picker = new PickerView();
    b->setInputView(picker);
    QStringList events;
    a->addTarget(
        &window, [&events](Control *) { events << "a begin"; }, Control::kEditingDidBegin);
    a->addTarget(
        &window, [&events](Control *) { events << "a end"; }, Control::kEditingDidEnd);
    ASSERT_TRUE(a->becomeFirstResponder());
    EXPECT_FALSE(InputViewHost::isShowing(picker));
    ASSERT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(events, (QStringList{"a begin", "a end"}));
    EXPECT_TRUE(InputViewHost::isShowing(picker));
    const Rect inWindow = picker->convertRectTo(picker->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(picker->window()->frame().bottom(), Screen::size().height());
    EXPECT_DOUBLE_EQ(inWindow.height(), PickerView::kDefaultHeight);
    EXPECT_EQ(Application::shared().windows().last(), picker->window());
    window.endEditing(true);
    EXPECT_FALSE(b->isFirstResponder());
    EXPECT_FALSE(InputViewHost::isShowing(picker));
    EXPECT_EQ(Application::shared().windows(), QList<Window *>{&window})
        << "once closed, the host is no longer the last window, where toasts go";
    delete b;  // takes its input view along
}

TEST_F(TextInput, TextViewLimitWaitsForCompositionAndGrowsWithItsText)
{
    struct Limit : TextViewDelegate {
        bool shouldChangeTextInRange(TextView *v, const TextRange &r, const QString &s) override
        {
            return v->markedTextRange() || v->text().size() - r.length + s.size() <= 10;
        }
    } limit;
    auto *view = new TextView(Rect(10, 100, 200, 60), &window);
    view->setFont(Font::system(15));
    view->setDelegate(&limit);
    ASSERT_TRUE(view->becomeFirstResponder());
    commit(view->editorWidget(), QStringLiteral("123456789"));
    preedit(view->editorWidget(), QStringLiteral("abc"));
    EXPECT_EQ(view->text(), QStringLiteral("123456789abc"));
    commit(view->editorWidget(), QStringLiteral("好"));
    EXPECT_EQ(view->text(), QStringLiteral("123456789好"));
    const double oneLine = view->contentSize().height();
    view->setDelegate(nullptr);
    for (int i = 0; i < 6; ++i)
        key(view->editorWidget(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(view->text().count(u'\n'), 6);
    EXPECT_GT(view->contentSize().height(), oneLine + 5 * Font::system(15).lineHeight() - 1);
    EXPECT_GT(view->sizeThatFits(Size(200, 0)).height(), 60);
}

TEST_F(TextInput, EditMenuOffersWhatTheStateAllowsAndCopiesThroughThePasteboard)
{
    auto *view = new TextView(Rect(10, 100, 300, 100), &window);
    view->setText(QStringLiteral("复制这段文字"));
    ASSERT_TRUE(view->becomeFirstResponder());
    sys::Pasteboard::clear();
    EXPECT_EQ(view->editMenuItems(), (QStringList{kMenuSelect, kMenuSelectAll}));
    view->setSelectedRange(TextRange{0, 2});
    EXPECT_EQ(view->editMenuItems(), (QStringList{kMenuCut, kMenuCopy}));
    view->showEditMenu();
    ASSERT_NE(EditMenu::visible(), nullptr);
    ASSERT_TRUE(test::tap(EditMenu::visible()->buttonForItem(kMenuCopy)));
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("复制"));
    EXPECT_EQ(EditMenu::visible(), nullptr);
    view->setSelectedRange(TextRange{6, 0});
    EXPECT_TRUE(view->editMenuItems().contains(kMenuPaste));
    view->performMenuItem(kMenuPaste);
    EXPECT_EQ(view->text(), QStringLiteral("复制这段文字复制"));
}

TEST_F(TextInput, PasteboardRulesFollowSecureEntryAndEditability)
{
    auto *secure = new TextField(Rect(10, 100, 300, 40), &window);
    secure->setSecureTextEntry(true);
    secure->setText(QStringLiteral("secret"));
    secure->setSelectedRange(TextRange{0, 3});
    sys::Pasteboard::setString(QStringLiteral("before"));
    secure->copy();
    EXPECT_FALSE(secure->cut());
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("before"));
    EXPECT_EQ(secure->text(), QStringLiteral("secret"));

    // A read-only view copies (paragraphs as newlines) but neither cuts nor pastes.
    auto *reader = new TextView(Rect(10, 160, 300, 100), &window);
    reader->setText(QStringLiteral("ab\ncd"));
    reader->setEditable(false);
    reader->selectAll();
    EXPECT_FALSE(reader->cut());
    reader->copy();
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("ab\ncd"));
    EXPECT_FALSE(reader->paste());
    EXPECT_EQ(reader->text(), QStringLiteral("ab\ncd"));

    // Cut through the key path of an editable view goes through the delegate's rule.
    auto *view = new TextView(Rect(10, 270, 300, 100), &window);
    view->setText(QStringLiteral("1234"));
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange(TextRange{1, 2});
    QKeyEvent cutKey(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QStringLiteral("x"));
    QApplication::sendEvent(view->editorWidget(), &cutKey);
    EXPECT_EQ(view->text(), QStringLiteral("14"));
    EXPECT_EQ(sys::Pasteboard::string(), QStringLiteral("23"));
}

TEST_F(TextInput, FocusTakenFromOutsideEndsEditingWithoutAskingTheDelegate)
{
    struct Sticky : TextFieldDelegate, TextViewDelegate {
        QStringList heard;
        bool textFieldShouldEndEditing(TextField *) override
        {
            return heard << "field should", false;
        }
        void textFieldDidEndEditing(TextField *) override { heard << "field did"; }
        bool textViewShouldEndEditing(TextView *) override { return heard << "view should", false; }
        void textViewDidEndEditing(TextView *) override { heard << "view did"; }
    } sticky;
    auto *field = new TextField(Rect(10, 100, 300, 40), &window);
    auto *view = new TextView(Rect(10, 160, 300, 100), &window);
    auto *other = new QLineEdit(&window);
    other->show();
    field->setDelegate(&sticky);
    view->setDelegate(&sticky);
    QStringList ended;
    for (const char *name :
        {TextField::kTextDidEndEditingNotification, TextView::kTextDidEndEditingNotification}) {
        sys::NotificationCenter::defaultCenter().addObserver(&window, QString::fromLatin1(name),
            nullptr, [&ended, field, view](const sys::Notification &n) {
                ended << (n.sender == field ? "field" : n.sender == view ? "view" : "?");
            });
    }

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->resignFirstResponder());  // the delegate keeps it
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->isFirstResponder());
    ASSERT_TRUE(view->becomeFirstResponder());
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(view->isFirstResponder());

    EXPECT_EQ(sticky.heard, (QStringList{"field should"}));
    EXPECT_EQ(ended, (QStringList{"field", "view"}));
    // The delegate stays in place and is asked again next time.
    EXPECT_EQ(field->delegate(), &sticky);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_EQ(sticky.heard.size(), 2);
    sys::NotificationCenter::defaultCenter().removeObserver(&window);
}

TEST_F(TextInput, EditingBegunBeforeTheInputIsOnScreenTakesTypingOnceItIs)
{
    // Screens often begin editing while they are still being built, before their views are in
    // a window: once on screen, typing must reach the input, and a tap must not be needed.
    auto *field = new TextField(Rect(10, 100, 300, 40));
    auto *view = new TextView(Rect(10, 160, 300, 100));
    ASSERT_TRUE(field->becomeFirstResponder());
    window.addSubview(field);
    test::settle();
    test::typeText(QStringLiteral("fn"));
    EXPECT_EQ(field->text(), QStringLiteral("fn"));

    ASSERT_TRUE(view->becomeFirstResponder());
    window.addSubview(view);
    test::settle();
    test::typeText(QStringLiteral("通知"));
    EXPECT_EQ(view->text(), QStringLiteral("通知"));
}

TEST_F(TextInput, AScreenDeletedWhileItsInputIsFocusedIsWholeWhenTheKeyboardHides)
{
    // The keyboard's observers lay screens out again when it hides; a screen deleted while one
    // of its inputs holds the focus must still be a whole view when they hear of it.
    auto *screen = new View(Rect(0, 0, 375, 667), &window);
    auto *field = new TextView(Rect(10, 100, 300, 100), screen);
    test::settle();
    ASSERT_TRUE(field->becomeFirstResponder());
    test::settle();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    QObject *watched = screen;
    QStringList heard;
    sys::NotificationCenter::defaultCenter().addObserver(&window,
        QString::fromLatin1(Keyboard::kWillHideNotification), nullptr,
        [&heard, &watched](const sys::Notification &) {
            if (!watched)
                heard << QStringLiteral("hidden");
            else if (qobject_cast<View *>(watched))
                heard << QStringLiteral("whole");
            else
                heard << QStringLiteral("half destroyed");
        });
    delete screen;
    EXPECT_EQ(heard, QStringList{QStringLiteral("whole")});
    EXPECT_FALSE(Keyboard::shared().isVisible());

    // An input deleted on its own gives the focus up as well.
    auto *alone = new TextField(Rect(10, 100, 300, 40), &window);
    test::settle();
    ASSERT_TRUE(alone->becomeFirstResponder());
    test::settle();
    heard.clear();
    watched = nullptr;
    delete alone;
    EXPECT_EQ(heard, QStringList{QStringLiteral("hidden")});
    EXPECT_FALSE(Keyboard::shared().isVisible());
    sys::NotificationCenter::defaultCenter().removeObserver(&window);
}
