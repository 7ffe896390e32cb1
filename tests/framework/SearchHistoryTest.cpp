// The stored search words per kind and per account, and the history screen that hands a word
// back to its opener, driven through a small host screen that presents it as the openers do.
#include "framework/HistoryTableViewCell.h"
#include "framework/SearchBar.h"
#include "framework/SearchHistoryManager.h"
#include "framework/SearchHistoryModel.h"
#include "framework/ZQSeachHistoryViewController.h"

#include "api/NSUserDefaultsnuvo.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Time moves first and the deferred deletes run after it, so an object given up with deleteLater
// during the advance is gone when this returns. Qt holds such deletes back until an event loop or
// an explicit DeferredDelete flush handles them; the null receiver covers all objects.
void historySettle(double seconds = 1)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

SearchHistoryManager *historyManager()
{
    return SearchHistoryManager::shareInstance();
}

// Goes through the model's setName, which trims, so a word with outer blanks reaches the store
// without them.
void historyInsert(unsigned int searchType, const QString &word)
{
    auto model = std::make_shared<SearchHistoryModel>();
    model->setName(word);
    historyManager()->insertSearchHistory(model, searchType);
}

// Reads through the manager on each call, so the result follows the signed-in account, newest word
// first.
QStringList historyWords(unsigned int searchType)
{
    QStringList words;
    for (const SearchHistoryModelPtr &model :
        historyManager()->getSearchHistoryWithStyle(searchType))
        words << model->name();
    return words;
}

// Each test signs in under a name of its own, so it starts with empty histories.
void historySignIn(const QString &name)
{
    NSUserDefaultsnuvo::setLoginUserName(name);
}

// One call of the select block. The defaulted equality lets a test compare a whole QList of picks
// at once, which checks the number of calls as well as their arguments.
struct HistoryPick {
    QString word;
    unsigned int style;
    bool flag;
    bool operator==(const HistoryPick &) const = default;
};

// Opens the history screen the way the app's openers do: wrapped in a navigation controller and
// presented without animation, with the select block recording what comes back.
class HistoryHostScreen final : public ui::ViewController {
public:
    // The three setters and the select block are in place before the screen is presented. The
    // block captures this host, so the host must outlive the screen. Treat the returned pointer as
    // stale once the screen has been dismissed and historySettle has run.
    ZQSeachHistoryViewController *open(
        unsigned int searchType, unsigned int searchStyle, const QString &keyword)
    {
        auto *history = new ZQSeachHistoryViewController;
        history->setSearchStyle(searchStyle);
        history->setSearchType(searchType);
        history->setKeyword(keyword);
        history->setSelectBlock([this](const QString &word, unsigned int style, bool flag) {
            picks << HistoryPick{word, style, flag};
        });
        presentViewController(new ui::NavigationController(history), false);
        historySettle();
        return history;
    }
    // Grows over every opening; a test that opens the screen twice clears it in between to see
    // only the second result.
    QList<HistoryPick> picks;
};

class SearchHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counts up for the whole process, giving each test another account: the first run signs
        // in as 13800000001, the second as 13800000002. The accounts named in the tests start with
        // 139 and so cannot collide with these.
        static int run = 0;
        historySignIn(QStringLiteral("1380000%1").arg(++run, 4, 10, QLatin1Char('0')));
        // The manager is one shared instance, so a maximum lowered by an earlier test would
        // otherwise still hold here.
        historyManager()->setMaxHistory(SearchHistoryManager::kDefaultMaxHistory);
        window.setBackgroundColor(ui::Color::whiteColor());
        host = new HistoryHostScreen;
        host->installAsRootOf(&window);
        window.makeKeyAndVisible();
        ui::test::activate();
        historySettle();
    }
    // Editing ends and any presented screen closes while the window and the clock still exist; the
    // settle then lets pending deletions run before the fixture's members are destroyed.
    void TearDown() override
    {
        window.endEditing(true);
        if (host->presentedViewController())
            host->dismissViewController(false);
        historySettle();
    }
    bool isShown() const { return host->presentedViewController() != nullptr; }
    static QString headingText(ZQSeachHistoryViewController *screen)
    {
        ui::View *heading = screen->tableView()->headerViewForSection(0);
        auto *label = heading ? ui::test::findByClass<ui::Label>(heading) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Declared before the window, so it is built first and destroyed last, and the window lives
    // wholly within the clock's scope.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    HistoryHostScreen *host = nullptr;
};

}  // namespace

TEST_F(SearchHistory, WordsAreKeptPerKindNewestFirstTrimmedAndAtMostTwenty)
{
    struct Step {
        unsigned int type;
        QString word;
    };
    // The steps are inserted in order; orders is what types 0 and 2 must then read back, and
    // classes what type 1 must, both newest first.
    struct Case {
        const char *name;
        QList<Step> steps;
        QStringList orders;
        QStringList classes;
    };
    QList<Step> many;
    QStringList lastTwenty;
    // Inserts w1 to w21 but expects only w2 to w21. Prepending puts the expectation in reading
    // order: w21 first, w2 last, twenty words.
    for (int i = 1; i <= 21; ++i) {
        many << Step{0, QStringLiteral("w%1").arg(i)};
        if (i > 1)
            lastTwenty.prepend(QStringLiteral("w%1").arg(i));
    }
    // In the first case the list goes from 张三 to 李四, 张三 and then to 张三, 李四: the repeat moves the
    // word up and adds no second entry.
    const QList<Case> cases = {
        {"a repeated word moves to the newest place", {{0, "张三"}, {0, "李四"}, {0, "张三"}},
            {"张三", "李四"}, {}},
        {"blanks and line breaks are trimmed", {{0, "  王五 \n"}, {0, "王五"}}, {"王五"}, {}},
        {"an empty or blank word stores nothing", {{0, ""}, {0, "  \n"}, {1, ""}}, {}, {}},
        {"type 1 is the class courses' own; 0 and 2 share the orders'",
            {{1, "数学"}, {0, "13800000000"}, {2, "赵六"}}, {"赵六", "13800000000"}, {"数学"}},
        {"the 21st word pushes out the oldest", many, lastTwenty, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing types 0 and 1 is enough to start each case empty, because type 2 reads the same
        // list as type 0.
        historyManager()->clearWithStyle(0);
        historyManager()->clearWithStyle(1);
        for (const Step &step : c.steps)
            historyInsert(step.type, step.word);
        EXPECT_EQ(historyWords(0), c.orders);
        EXPECT_EQ(historyWords(2), c.orders);
        EXPECT_EQ(historyWords(1), c.classes);
        // Called without a type, the manager answers with the orders' list, so its size must match
        // that one even when class words are stored.
        EXPECT_EQ(historyManager()->getSearchHistory().size(), c.orders.size());
    }
    // The last case left twenty words in place, so they must come back unchanged.
    historyManager()->insertSearchHistory(nullptr, 0);
    EXPECT_EQ(historyWords(0), lastTwenty) << "no model stores nothing";

    // Stored oldest first as {"name": word}, in the account's suite and not device-wide.
    sys::UserDefaults *suite = NSUserDefaultsnuvo::zqDefaultUserDefaultsEx();
    const sys::ArrayPtr stored = suite->arrayForKey(SearchHistoryManager::kSearchOrderHistoryKey);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->count(), 20);
    // The stored array runs the other way from the list that is read: w1 was pushed out, so the
    // oldest survivor, w2, sits at index 0.
    EXPECT_EQ(stored->at(0), sys::Value(sys::Dictionary::create({{"name", "w2"}})));
    EXPECT_TRUE(
        sys::UserDefaults::standard().value(SearchHistoryManager::kSearchOrderHistoryKey).isNil());

    historyManager()->clearHistory();
    EXPECT_TRUE(historyWords(0).isEmpty());
    // Clearing removes the key itself; an empty array left behind would fail here.
    EXPECT_TRUE(suite->value(SearchHistoryManager::kSearchOrderHistoryKey).isNil());

    // A lowered maximum holds at the next word.
    for (const char *w : {"a", "b", "c", "d"})
        historyInsert(0, QString::fromUtf8(w));
    // Four words are already stored, so the next insert has to drop three at once. From a, b, c, d
    // and then e only e and d stay; dropping a single word per insert would leave e, d, c, b.
    historyManager()->setMaxHistory(2);
    historyInsert(0, QStringLiteral("e"));
    EXPECT_EQ(historyWords(0), (QStringList{"e", "d"}));
}

// Values are written straight into the account's suite, past the manager, and then read and
// extended through it.
TEST_F(SearchHistory, CorruptStoredValuesReadAsNoneOrAreSkipped)
{
    sys::UserDefaults *suite = NSUserDefaultsnuvo::zqDefaultUserDefaultsEx();
    const QString key = QString::fromLatin1(SearchHistoryManager::kClassSearchHistoryKey);
    struct Case {
        const char *name;
        sys::Value stored;
        QStringList words;
    };
    // In the last case only the sixth entry counts: a bare number, a bare text, a numeric name, a
    // blank name and a dictionary without the name key are each passed over. The first three cases
    // are not arrays at all and read as an empty list.
    const QList<Case> cases = {
        {"a text", sys::Value(QStringLiteral("数学")), {}},
        {"a dictionary", sys::Value(sys::Dictionary::create({{"name", "数学"}})), {}},
        {"a number", sys::Value(7), {}},
        {"entries without a text name",
            sys::Value(sys::Array::create({sys::Value(1), sys::Value(QStringLiteral("英语")),
                sys::Value(sys::Dictionary::create({{"name", 5}})),
                sys::Value(sys::Dictionary::create({{"name", " "}})),
                sys::Value(sys::Dictionary::create({{"nom", "x"}})),
                sys::Value(sys::Dictionary::create({{"name", "数学"}}))})),
            {"数学"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        suite->setValue(key, c.stored);
        EXPECT_EQ(historyWords(1), c.words);
        // An insert on top of a bad value must still work and rewrites the stored array from the
        // readable words only. In the last case six stored entries become two, 物理 and 数学; in the
        // others one remains.
        historyInsert(1, QStringLiteral("物理"));
        QStringList after = c.words;
        after.prepend(QStringLiteral("物理"));
        EXPECT_EQ(historyWords(1), after);
        EXPECT_EQ(suite->arrayForKey(key)->count(), after.size()) << "the junk is not kept";
    }
}

TEST_F(SearchHistory, TheModelTrimsItsNameAndMapsByPropertyName)
{
    SearchHistoryModel model;
    model.setName(QStringLiteral("\t 课程 \n"));
    EXPECT_EQ(model.name(), QStringLiteral("课程"));
    // A null name is ignored and does not clear the model, so the earlier value survives.
    model.setName(QString());
    EXPECT_EQ(model.name(), QStringLiteral("课程")) << "nothing keeps the old name";

    const sys::Value json(sys::Array::create({
        sys::Value(sys::Dictionary::create({{"name", " 数学 "}, {"query", "q"}, {"type", 3}})),
        sys::Value(QStringLiteral("not an object")),
        sys::Value(sys::Dictionary::create({{"name", "英语"}})),
    }));
    // The text in the middle is skipped without leaving a gap, so the third input becomes
    // models[1]. Names are trimmed on this path too.
    const QList<SearchHistoryModelPtr> models = SearchHistoryModel::initWithNSArrayDic(json);
    ASSERT_EQ(models.size(), 2);
    EXPECT_EQ(models[0]->name(), QStringLiteral("数学"));
    EXPECT_EQ(models[0]->query(), QStringLiteral("q"));
    EXPECT_EQ(models[0]->type(), 3);
    EXPECT_EQ(models[1]->name(), QStringLiteral("英语"));
    EXPECT_TRUE(SearchHistoryModel::initWithNSArrayDic(sys::Value(QStringLiteral("[]"))).isEmpty());
}

TEST_F(SearchHistory, EachAccountSeesOnlyItsOwnWords)
{
    historySignIn(QStringLiteral("13911110001"));
    historyInsert(0, QStringLiteral("张三 13800000000"));
    historyInsert(1, QStringLiteral("钢琴"));
    // The same manager instance serves both accounts, so words it read for the first must not show
    // up for the second.
    historySignIn(QStringLiteral("13911110002"));
    EXPECT_TRUE(historyWords(0).isEmpty());
    EXPECT_TRUE(historyWords(1).isEmpty());
    historyInsert(0, QStringLiteral("李四"));

    // The screen of the next account opens with nothing to show.
    historySignIn(QStringLiteral("13911110003"));
    ZQSeachHistoryViewController *screen = host->open(0, 0, QString());
    EXPECT_TRUE(screen->hisKeyArray().isEmpty());
    EXPECT_TRUE(screen->tableView()->isHidden());
    host->dismissViewController(false);
    historySettle();

    // Signing in again brings the first account's words back, which shows that switching hid them
    // and did not erase them.
    historySignIn(QStringLiteral("13911110001"));
    EXPECT_EQ(historyWords(0), QStringList{QStringLiteral("张三 13800000000")});
    EXPECT_EQ(historyWords(1), QStringList{QStringLiteral("钢琴")});
    historySignIn(QStringLiteral("13911110002"));
    EXPECT_EQ(historyWords(0), QStringList{QStringLiteral("李四")});
}

TEST_F(SearchHistory, SearchStoresTheTrimmedWordAndHandsItOverAsTyped)
{
    ZQSeachHistoryViewController *screen = host->open(0, 11, QString());
    SearchBar *bar = screen->searchBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isHistory());
    EXPECT_EQ(bar->searchStyle(), 11u);
    EXPECT_EQ(bar->searchType(), 0u);
    EXPECT_TRUE(bar->window()) << "on the navigation bar while the screen shows";
    EXPECT_TRUE(bar->textField()->isEditing()) << "the keyboard comes up with the screen";
    // Typed text goes to the field being edited, so this step relies on the focus checked just
    // above.
    ui::test::typeText(QStringLiteral(" 张三 "));
    ui::test::pressKey(Qt::Key_Return);
    historySettle();
    // The opener gets the word with its blanks while the store holds it trimmed, so the two must
    // not be fed from one cleaned-up value. The style 11 given at opening comes back with it.
    EXPECT_EQ(host->picks, (QList<HistoryPick>{{QStringLiteral(" 张三 "), 11, true}}));
    EXPECT_EQ(historyWords(0), QStringList{QStringLiteral("张三")});
    EXPECT_FALSE(isShown());

    // An empty field stores nothing, and the opener still hears the empty word.
    host->picks.clear();
    screen = host->open(0, 0, QString());
    ASSERT_TRUE(screen->searchBar()->textField()->isEditing());
    ui::test::pressKey(Qt::Key_Return);
    historySettle();
    // Qt treats a null and an empty QString as equal, so either form of the empty word passes.
    EXPECT_EQ(host->picks, (QList<HistoryPick>{{QString(), 0, true}}));
    EXPECT_EQ(historyWords(0), QStringList{QStringLiteral("张三")});
    EXPECT_FALSE(isShown());
}

TEST_F(SearchHistory, PickingAWordHandsItAndTheChosenTypeOverAndKeepsItsPlace)
{
    for (const char *w : {"钢琴", "美术", "英语"})
        historyInsert(1, QString::fromUtf8(w));
    ZQSeachHistoryViewController *screen = host->open(1, 0, QStringLiteral("旧词"));
    EXPECT_EQ(screen->searchBar()->text(), QStringLiteral("旧词"));
    ui::TableView *table = screen->tableView();
    ASSERT_FALSE(table->isHidden());
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(headingText(screen), QStringLiteral("历史搜索"));
    EXPECT_EQ(table->tableFooterView(), screen->footView());

    // Index path is section, then row. The words were inserted as 钢琴, 美术, 英语 and show newest
    // first, so row 1 holds 美术.
    auto *cell = dynamic_cast<HistoryTableViewCell *>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("美术"));
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCell::SelectionStyle::Gray);
    EXPECT_EQ(cell->iconView()->frame(), ui::Rect(15, 12, 16, 16));
    // The icon ends at 15 + 16 = 31, and the label starts 10 further on at 41. Taking 51 off the
    // cell's width leaves 10 free at the right edge.
    EXPECT_EQ(cell->nameLabel()->frame(), ui::Rect(41, 12, cell->width() - 51, 16));
    // The line is one device pixel high and ends exactly at the row's 40 points: at scale 2 it
    // starts at 39.5 and is 0.5 high.
    EXPECT_EQ(cell->lineView()->frame(),
        ui::Rect(0, 40 - 1 / ui::Screen::scale(), cell->width(), 1 / ui::Screen::scale()));

    // A new type from the bar's list waits for a word.
    screen->searchBar()->selectSearchCategory();
    historySettle();
    // This row belongs to the search bar's own list, not to the history table. Choosing it changes
    // the screen's style from 0 to 12 and must not call the select block.
    ASSERT_TRUE(
        ui::test::tap(screen->searchBar()->listView()->tableView()->cellForRowAtIndexPath({0, 1})));
    historySettle();
    EXPECT_EQ(screen->searchStyle(), 12u);
    EXPECT_TRUE(host->picks.isEmpty());
    EXPECT_TRUE(isShown());

    ASSERT_TRUE(ui::test::tap(table->cellForRowAtIndexPath({0, 1})));
    historySettle();
    EXPECT_EQ(host->picks, (QList<HistoryPick>{{QStringLiteral("美术"), 12, true}}));
    EXPECT_FALSE(isShown());
    // Picking does not count as a new insert; that would have moved 美术 to the front.
    EXPECT_EQ(historyWords(1), (QStringList{"英语", "美术", "钢琴"}));
}

// The opener hears nothing at all, unlike a search with an empty field, and the keyword 李 the
// screen was opened with is not stored either.
TEST_F(SearchHistory, CancelClosesWithoutAWord)
{
    historyInsert(0, QStringLiteral("李四"));
    ZQSeachHistoryViewController *screen = host->open(0, 0, QStringLiteral("李"));
    ASSERT_TRUE(ui::test::tap(screen->searchBar()->clearButton()));
    historySettle();
    EXPECT_FALSE(isShown());
    EXPECT_TRUE(host->picks.isEmpty());
    EXPECT_EQ(historyWords(0), QStringList{QStringLiteral("李四")});
}

TEST_F(SearchHistory, TheListEndsAboveTheKeyboard)
{
    historyInsert(0, QStringLiteral("李四"));
    ZQSeachHistoryViewController *screen = host->open(0, 0, QString());
    ui::View *root = screen->view();
    // The second height shows that the list is measured from the root view each time. Shrinking
    // the current frame again would take off 216 + 282 = 498 instead of 282.
    for (double keyboard : {216.0, 282.0}) {
        SCOPED_TRACE(keyboard);
        ui::KeyboardInfo info;
        info.beginFrame = ui::Rect(0, 667, 375, keyboard);
        info.endFrame = ui::Rect(0, 667 - keyboard, 375, keyboard);
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr, info.userInfo());
        EXPECT_EQ(
            screen->tableView()->frame(), ui::Rect(0, 0, root->width(), root->height() - keyboard));
    }

    // Once the screen has gone it follows the keyboard no more.
    QPointer<ui::TableView> table = screen->tableView();
    const ui::Rect last = table->frame();
    host->dismissViewController(false);
    historySettle();
    if (table) {
        ui::KeyboardInfo info;
        // A height of 100 differs from the 282 handled last, so a screen still listening would
        // visibly change the frame.
        info.endFrame = ui::Rect(0, 567, 375, 100);
        sys::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(ui::Keyboard::kWillShowNotification), nullptr, info.userInfo());
        EXPECT_EQ(table->frame(), last);
    }
}

TEST_F(SearchHistory, ClearingEmptiesTheListAndTheNextOpeningHidesIt)
{
    for (const char *w : {"张三", "李四"})
        historyInsert(0, QString::fromUtf8(w));
    ZQSeachHistoryViewController *screen = host->open(0, 0, QString());
    ui::View *clear = ui::test::findByText(QStringLiteral("清空搜索记录"), screen->footView());
    ASSERT_TRUE(clear);
    ASSERT_TRUE(ui::test::tap(clear));
    historySettle();
    EXPECT_TRUE(historyWords(0).isEmpty());
    EXPECT_TRUE(screen->hisKeyArray().isEmpty());
    EXPECT_FALSE(screen->tableView()->isHidden()) << "stays on screen";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
    EXPECT_EQ(headingText(screen), QString());
    EXPECT_TRUE(isShown());
    host->dismissViewController(false);
    historySettle();

    // With nothing stored, a newly opened screen starts with its table hidden, whereas clearing in
    // place leaves the table visible but without rows.
    screen = host->open(0, 0, QString());
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
}

// Type 2 is the telling case: it shares the stored words of type 0 but shows the placeholder of
// type 1, so words and placeholder cannot hang on the same test of the type.
TEST_F(SearchHistory, ThePlaceholderAsksForOrdersOnlyForTypeZero)
{
    historyInsert(0, QStringLiteral("订单词"));
    historyInsert(1, QStringLiteral("课程词"));
    struct Case {
        unsigned int type;
        const char *placeholder;
        const char *word;
    };
    for (const Case &c : {Case{0, "课程名称/订单号/学生姓名/手机号", "订单词"},
             Case{2, "课程名称/课型名称/课型ID", "订单词"},
             Case{1, "课程名称/课型名称/课型ID", "课程词"}}) {
        SCOPED_TRACE(c.type);
        ZQSeachHistoryViewController *screen = host->open(c.type, 0, QString());
        EXPECT_EQ(screen->searchBar()->textField()->attributedPlaceholder()->text(),
            QString::fromUtf8(c.placeholder));
        // Asserted rather than expected, because front() on an empty list is undefined.
        ASSERT_EQ(screen->hisKeyArray().size(), 1);
        EXPECT_EQ(screen->hisKeyArray().front()->name(), QString::fromUtf8(c.word));
        // The host has to be free again before the next round presents another screen on it.
        host->dismissViewController(false);
        historySettle();
    }
}

// Checks only that each picture can be saved; the pixels are not compared with anything.
TEST_F(SearchHistory, Pictures)
{
    for (const char *w : {"张三", "13800000000", "钢琴课 周六班"})
        historyInsert(0, QString::fromUtf8(w));
    ZQSeachHistoryViewController *screen = host->open(0, 12, QString());
    ASSERT_TRUE(ui::test::grab(&window).savePng(
        testsupport::screenshotPath(QStringLiteral("search_history_words@2x.png"))));
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("清空搜索记录"))));
    historySettle();
    ASSERT_TRUE(ui::test::grab(&window).savePng(
        testsupport::screenshotPath(QStringLiteral("search_history_cleared@2x.png"))));
    Q_UNUSED(screen);
    host->dismissViewController(false);
    historySettle();
    // Only type 0 words were stored for this account, so type 1 opens on an empty history.
    host->open(1, 0, QString());
    ASSERT_TRUE(ui::test::grab(&window).savePng(
        testsupport::screenshotPath(QStringLiteral("search_history_empty@2x.png"))));
}
