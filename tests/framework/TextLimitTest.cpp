// Length limits of the app's text inputs: the cut with its tip on text fields and object text
// views, the counted placeholder text view, composition with the Chinese keyboard, pastes, and
// emoji that no longer fit.
#include "framework/ProgressHUDSimple.h"
#include "framework/TextLengthLimit.h"
#include "framework/UIPlaceHolderTextView.h"
#include "framework/UITextFieldCategory.h"
#include "framework/ZQObjectTextView.h"

#include "sys/Format.h"
#include "sys/NotificationCenter.h"
#include "sys/Pasteboard.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace {

const QString kEmoji = QStringLiteral("😀");

void textLimitPreedit(QWidget *w, const QString &text)
{
    QInputMethodEvent e(text, {});
    QApplication::sendEvent(w, &e);
}

void textLimitCommit(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

// The text of the toast on the last window, empty when none shows.
QString shownToast()
{
    ui::Window *w = ProgressHUDSimple::getWindow();
    ui::ProgressHud *hud = w ? ui::ProgressHud::hudForView(w) : nullptr;
    if (!hud || !hud->isShowing() || hud->isHidden())
        return QString();
    return hud->detailsLabelText();
}

// One input limited by limitMaxNum:showLimitTip: from its text-changed handler, as the screens
// call it: a text field or an object text view.
struct LimitedInput {
    QString name;
    std::function<QWidget *()> editor;
    std::function<QString()> text;
    std::function<bool()> paste;
    int cuts = 0;  // changes after which the handler shortened the text
};

class TextLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    }
    void TearDown() override
    {
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
        window.endEditing(true);
        ui::test::advance(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A field and an object text view, each limited to `max` from its change handler.
    std::vector<std::shared_ptr<LimitedInput>> makeInputs(qint64 max, bool showTip)
    {
        auto field = std::make_shared<LimitedInput>();
        auto *f = new ui::TextField(ui::Rect(20, 100, 335, 40), &window);
        field->name = QStringLiteral("text field");
        field->editor = [f] { return f->editorWidget(); };
        field->text = [f] { return f->text(); };
        field->paste = [f] { return f->paste(); };
        f->addTarget(
            &window,
            [f, max, showTip, in = field.get()](ui::Control *) {
                const qsizetype before = f->text().size();
                UITextFieldCategory::limitMaxNum(f, max, showTip);
                in->cuts += f->text().size() < before;
            },
            ui::Control::kEditingChanged);

        auto view = std::make_shared<LimitedInput>();
        auto *v = new ZQObjectTextView(ui::Rect(20, 160, 335, 100), &window);
        view->name = QStringLiteral("object text view");
        view->editor = [v] { return v->editorWidget(); };
        view->text = [v] { return v->text(); };
        view->paste = [v] { return v->paste(); };
        sys::NotificationCenter::defaultCenter().addObserver(&window,
            QString::fromLatin1(ui::TextView::kTextDidChangeNotification), v,
            [v, max, showTip, in = view.get()](const sys::Notification &) {
                const qsizetype before = v->text().size();
                v->limitMaxNum(max, showTip);
                in->cuts += v->text().size() < before;
            });
        _begin = {
            [f] { return f->becomeFirstResponder(); }, [v] { return v->becomeFirstResponder(); }};
        return {field, view};
    }
    bool begin(int index) { return _begin[index](); }

    testsupport::VirtualClockScope clock;
    ui::Window window;

private:
    std::vector<std::function<bool()>> _begin;
};

}  // namespace

TEST(TextLengthLimitRule, CutKeepsWholeCharacters)
{
    using TextLengthLimit::prefixWithinLimit;
    const QString nineteen(19, QLatin1Char('a'));
    EXPECT_EQ(prefixWithinLimit(nineteen + kEmoji, 20), nineteen) << "no half emoji";
    EXPECT_EQ(prefixWithinLimit(nineteen + kEmoji, 21), nineteen + kEmoji);
    EXPECT_EQ(prefixWithinLimit(kEmoji + kEmoji, 3), kEmoji);
    EXPECT_EQ(prefixWithinLimit(kEmoji, 1), QString());
    EXPECT_EQ(prefixWithinLimit(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(prefixWithinLimit(QStringLiteral("abc"), -1), QStringLiteral("abc"));
}

TEST_F(TextLimit, TypingPastingAndEmojiAreCutWithOneTipEach)
{
    const QString tip = QStringLiteral("最多输入20个字符");
    auto inputs = makeInputs(20, true);
    const QString twenty(20, QLatin1Char('1'));
    for (int i = 0; i < 2; ++i) {
        LimitedInput &in = *inputs[i];
        SCOPED_TRACE(in.name.toStdString());
        ASSERT_TRUE(begin(i));
        // The 21st character typed.
        textLimitCommit(in.editor(), twenty);
        EXPECT_EQ(shownToast(), QString());
        textLimitCommit(in.editor(), QStringLiteral("2"));
        EXPECT_EQ(in.text(), twenty);
        EXPECT_EQ(shownToast(), tip);
        EXPECT_EQ(in.cuts, 1);
        ui::test::advance(2.5);
        EXPECT_EQ(shownToast(), QString()) << "the tip goes after 2 seconds";

        // Thirty pasted over the whole text: the first twenty stay, one cut, one tip.
        QString thirty;
        for (int n = 0; n < 30; ++n)
            thirty += QChar(u'a' + n % 26);
        sys::Pasteboard::setString(thirty);
        ui::TextRange all{0, int(in.text().size())};
        if (i == 0)
            static_cast<ui::TextField *>(window.subviews().at(0))->setSelectedRange(all);
        else
            static_cast<ui::TextView *>(window.subviews().at(1))->setSelectedRange(all);
        ASSERT_TRUE(in.paste());
        EXPECT_EQ(in.text(), thirty.left(20));
        EXPECT_EQ(in.cuts, 2);
        EXPECT_EQ(shownToast(), tip);
        ui::test::advance(2.5);
    }

    // An emoji typed with one unit left is dropped whole, not halved.
    auto emoji = makeInputs(20, false);
    const QString nineteen(19, QLatin1Char('x'));
    for (int i = 0; i < 2; ++i) {
        LimitedInput &in = *emoji[i];
        SCOPED_TRACE(in.name.toStdString());
        ASSERT_TRUE(begin(i));
        textLimitCommit(in.editor(), nineteen);
        textLimitCommit(in.editor(), kEmoji);
        EXPECT_EQ(in.text(), nineteen);
        EXPECT_EQ(shownToast(), QString()) << "showTip false";
    }
}

TEST_F(TextLimit, ChineseCompositionWaitsForTheCommitOtherKeyboardsCutAtOnce)
{
    auto inputs = makeInputs(5, true);
    for (int i = 0; i < 2; ++i) {
        LimitedInput &in = *inputs[i];
        SCOPED_TRACE(in.name.toStdString());
        ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
        ASSERT_TRUE(begin(i));
        textLimitCommit(in.editor(), QStringLiteral("你好吗"));
        textLimitPreedit(in.editor(), QStringLiteral("zhongguo"));
        EXPECT_EQ(in.text(), QStringLiteral("你好吗zhongguo")) << "no cut while composing";
        EXPECT_EQ(shownToast(), QString());
        textLimitCommit(in.editor(), QStringLiteral("中国人"));
        EXPECT_EQ(in.text(), QStringLiteral("你好吗中国"));
        EXPECT_EQ(shownToast(), QStringLiteral("最多输入5个字符"));
        ui::test::advance(2.5);
    }
    // A keyboard of another language: the marked letters count and are cut at once.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
    auto latin = makeInputs(5, true);
    for (int i = 0; i < 2; ++i) {
        LimitedInput &in = *latin[i];
        SCOPED_TRACE(in.name.toStdString());
        ASSERT_TRUE(begin(i));
        textLimitCommit(in.editor(), QStringLiteral("abc"));
        textLimitPreedit(in.editor(), QStringLiteral("defg"));
        EXPECT_EQ(in.text(), QStringLiteral("abcde"));
        EXPECT_EQ(in.cuts, 1);
    }
}

namespace {

class PlaceHolderTextLimit : public TextLimit {
protected:
    UIPlaceHolderTextView *make(quint64 limit, bool counter)
    {
        auto *w = new UIPlaceHolderTextView(ui::Rect(0, 80, 375, 150), &window);
        w->setLimitNumber(limit);
        w->setShowCharacterLimit(counter);
        w->layoutIfNeeded();
        return w;
    }
};

}  // namespace

TEST_F(PlaceHolderTextLimit, CountsAndCutsOnlyWithTheCounterOrACallback)
{
    struct Row {
        const char *name;
        bool counter;
        bool callback;
        QString expectText;
        QList<qint64> expectCalls;
    };
    // "abc", then twelve more past the limit of 10.
    const QString typed = QStringLiteral("abc") + QString(12, QLatin1Char('z'));
    const QList<Row> rows = {
        {"counter shown", true, false, typed.left(10), {}},
        {"counter and callback", true, true, typed.left(10), {7, 0}},
        {"counter hidden, no callback", false, false, typed, {}},
        {"counter hidden, callback", false, true, typed.left(10), {7, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        UIPlaceHolderTextView *w = make(10, row.counter);
        QList<qint64> calls;
        if (row.callback)
            w->setLimitNumberBlock(&window, [&calls](qint64 left) { calls << left; });
        ASSERT_TRUE(w->becomeFirstResponder());
        textLimitCommit(w->textView()->editorWidget(), typed.left(3));
        if (row.counter) {
            EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("7字"));
        }
        textLimitCommit(w->textView()->editorWidget(), typed.mid(3));
        EXPECT_EQ(w->text(), row.expectText);
        EXPECT_EQ(calls, row.expectCalls);
        EXPECT_EQ(w->lastWordLable()->isHidden(), !row.counter);
        if (row.counter) {
            EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("0字"));
        }
        delete w;
    }
}

TEST_F(PlaceHolderTextLimit, PasteCompositionAndEmojiAgainstTheCounter)
{
    // Feedback: limit 255 with the counter; 300 pasted leave 255 and "0字".
    UIPlaceHolderTextView *feedback = make(255, true);
    QList<qint64> calls;
    feedback->setLimitNumberBlock(&window, [&calls](qint64 left) { calls << left; });
    ASSERT_TRUE(feedback->becomeFirstResponder());
    sys::Pasteboard::setString(QString(300, QLatin1Char('p')));
    ASSERT_TRUE(feedback->textView()->paste());
    EXPECT_EQ(feedback->text().size(), 255);
    EXPECT_EQ(feedback->textView()->selectedRange(), (ui::TextRange{255, 0}));
    EXPECT_EQ(feedback->lastWordLable()->text(), QStringLiteral("0字"));
    EXPECT_EQ(calls, QList<qint64>{0});
    feedback->resignFirstResponder();

    // Pinyin with "zh-Hans" (exact) waits for the commit; another keyboard cuts marked text.
    UIPlaceHolderTextView *w = make(5, true);
    ASSERT_TRUE(w->becomeFirstResponder());
    QWidget *editor = w->textView()->editorWidget();
    textLimitCommit(editor, QStringLiteral("你好吗"));
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("2字"));
    textLimitPreedit(editor, QStringLiteral("zhongguo"));
    EXPECT_EQ(w->text(), QStringLiteral("你好吗zhongguo"));
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("2字")) << "not counted while composing";
    textLimitCommit(editor, QStringLiteral("中国人"));
    EXPECT_EQ(w->text(), QStringLiteral("你好吗中国"));
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("0字"));
    // A language that only contains "zh-Hans" is not the Chinese keyboard here.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans-HK"));
    w->textView()->setText(QString());
    textLimitCommit(editor, QStringLiteral("ab"));
    textLimitPreedit(editor, QStringLiteral("cdefg"));
    EXPECT_EQ(w->text(), QStringLiteral("abcde"));
    w->resignFirstResponder();

    // An emoji with one unit left is dropped whole; one unit is reported left.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
    UIPlaceHolderTextView *e = make(20, true);
    QList<qint64> left;
    e->setLimitNumberBlock(&window, [&left](qint64 n) { left << n; });
    ASSERT_TRUE(e->becomeFirstResponder());
    textLimitCommit(e->textView()->editorWidget(), QString(19, QLatin1Char('e')));
    textLimitCommit(e->textView()->editorWidget(), kEmoji);
    EXPECT_EQ(e->text(), QString(19, QLatin1Char('e')));
    EXPECT_EQ(left, (QList<qint64>{1, 1}));
    EXPECT_EQ(e->lastWordLable()->text(), QStringLiteral("1字"));
}

TEST_F(PlaceHolderTextLimit, CounterTextsAndItsPlace)
{
    // The default format after a layout pass.
    UIPlaceHolderTextView *w = make(100, true);
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("100字"));
    EXPECT_DOUBLE_EQ(w->lastWordLable()->frame().right(), w->textView()->frame().right())
        << "the right-aligned counter ends at the text area's right edge";
    EXPECT_DOUBLE_EQ(w->lastWordLable()->frame().y(), w->textView()->frame().bottom());

    // The auto-reply form: limit 150, a fixed counter width of 200 and its own counter text.
    UIPlaceHolderTextView *reply = make(150, true);
    reply->setLimitlastWordLength(200);
    reply->setLastWordLableInsert(ui::EdgeInsets{0, 0, 0, 0});
    QPointer<UIPlaceHolderTextView> guard(reply);
    reply->setLimitNumberBlock(&window, [guard](qint64 left) {
        if (guard)
            guard->limitWordShowStyleWith(sys::format("%ld/150", 150 - left));
    });
    reply->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(reply->lastWordLable()->frame().width(), 200);
    EXPECT_DOUBLE_EQ(reply->lastWordLable()->frame().right(), reply->textView()->frame().right());
    ASSERT_TRUE(reply->becomeFirstResponder());
    textLimitCommit(reply->textView()->editorWidget(), QStringLiteral("谢谢关注"));
    EXPECT_EQ(reply->lastWordLable()->text(), QStringLiteral("4/150"));
}

TEST_F(PlaceHolderTextLimit, TheCounterKeepsCountingThroughLayoutPasses)
{
    // The feedback form: each counted change asks for a layout pass (the counter's new text
    // does), which must show the count, not the limit again.
    UIPlaceHolderTextView *w = make(255, true);
    ASSERT_TRUE(w->becomeFirstResponder());
    textLimitCommit(w->textView()->editorWidget(), QStringLiteral("hello"));
    ui::test::layoutAll();
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("250字"));
    textLimitCommit(w->textView()->editorWidget(), QStringLiteral(" world"));
    w->setNeedsLayout();
    w->layoutIfNeeded();
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("244字"));
    // A text set by the screen is counted at the pass that puts it in.
    w->setText(QStringLiteral("abc"));
    w->layoutIfNeeded();
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("252字"));
    // A counter text of the screen's own stays until the next counted change.
    w->limitWordShowStyleWith(QStringLiteral("3/255"));
    w->setNeedsLayout();
    w->layoutIfNeeded();
    EXPECT_EQ(w->lastWordLable()->text(), QStringLiteral("3/255"));
}

TEST_F(PlaceHolderTextLimit, PlaceholderShowsOnlyForEmptyTextAndWrapsWhenWide)
{
    UIPlaceHolderTextView *w = make(100, false);
    EXPECT_EQ(w->placeHolderLabel()->alpha(), 0) << "an empty placeholder never shows";
    ASSERT_TRUE(w->becomeFirstResponder());
    textLimitCommit(w->textView()->editorWidget(), QStringLiteral("a"));
    w->textView()->deleteBackward();
    EXPECT_EQ(w->placeHolderLabel()->alpha(), 0);

    w->setPlaceholder(QStringLiteral("请输入您的意见"));
    w->layoutIfNeeded();
    EXPECT_EQ(w->placeHolderLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(w->placeHolderLabel()->frame().height(), 14) << "one line: the point size";
    EXPECT_EQ(w->placeHolderLabel()->superview(), w->textView());
    textLimitCommit(w->textView()->editorWidget(), QStringLiteral("好"));
    EXPECT_EQ(w->placeHolderLabel()->alpha(), 0);

    // Wider than the wrapper less 26: several lines high.
    const QString wide
        = QStringLiteral("请详细描述您遇到的问题或者建议，我们会尽快处理并给您回复，谢谢支持");
    ASSERT_GT(UIPlaceHolderTextView::stringLength(wide, ui::Font::system(14)), 375 - 26);
    w->setPlaceholder(wide);
    w->layoutIfNeeded();
    EXPECT_GT(w->placeHolderLabel()->frame().height(), 2 * 14);

    // A text set from code goes in at the next layout and hides the placeholder; a later
    // layout keeps what the user typed since.
    w->setText(QStringLiteral("已有内容"));
    w->layoutIfNeeded();
    EXPECT_EQ(w->text(), QStringLiteral("已有内容"));
    EXPECT_EQ(w->placeHolderLabel()->alpha(), 0);
    textLimitCommit(w->textView()->editorWidget(), QStringLiteral("再写"));
    w->setFrame(ui::Rect(0, 80, 375, 200));
    w->layoutIfNeeded();
    EXPECT_EQ(w->text(), QStringLiteral("已有内容再写"));
}
