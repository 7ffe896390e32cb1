// The search list screen through a small feature of its own: what each tab, type and keyword
// asks, the history screen and the kind of history it keeps, pages replaced and appended, a
// late answer dropped, a failure that keeps the rows, and the empty result.
#include "framework/NonResultView.h"
#include "framework/SearchBar.h"
#include "framework/SearchHistoryManager.h"
#include "framework/SearchListViewController.h"
#include "framework/ZQSeachHistoryViewController.h"

#include "api/NSErrorAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// One call of the feature's request, answered when the test says.
struct SearchCall {
    qint64 page;
    qint64 status;
    qint64 pageSize;
    qint64 type;
    QString keyword;
    APISuccessBlock success;
    APIFailureBlock failure;
};

const QString kFakeRow = QStringLiteral("SearchListFakeRow");
const QString kFakeEmpty = QStringLiteral("没有找到学员");

// The feature: students by name, under two tabs; rows are the answer's "names". Its bar offers
// course types (1) while its words go to the order history (0), so a mix-up shows.
class SearchListFakeScreen final : public SearchListViewController {
public:
    static constexpr unsigned int kBarType = 1;
    static constexpr unsigned int kHistoryType = 0;

    explicit SearchListFakeScreen(QList<SearchCall> *calls)
        : SearchListViewController(
            Setup{.tabs = {{QStringLiteral("在读"), 7}, {QStringLiteral("结课"), 9}},
                .request =
                    [calls](qint64 page, qint64 status, qint64 pageSize, qint64 type,
                        const QString &keyword, APISuccessBlock success, APIFailureBlock failure,
                        QObject *) {
                        calls->append({page, status, pageSize, type, keyword, std::move(success),
                            std::move(failure)});
                    },
                .placeholder = QStringLiteral("学员姓名"),
                .emptyText = kFakeEmpty,
                .tabBarColor = ui::Color::rgb(0, 128, 255),
                .searchType = kBarType,
                .historyType = kHistoryType})
    { }

    QStringList names;

    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        ui::TableViewCell *cell = table->dequeueReusableCell(kFakeRow, ip);
        cell->textLabel()->setText(names.value(ip.row));
        return cell;
    }
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return 50; }

protected:
    void registerRows(ui::TableView *table) override
    {
        table->registerCell(kFakeRow,
            [] { return new ui::TableViewCell(ui::TableViewCell::Style::Default, kFakeRow); });
    }
    void takeRows(const sys::Value &result, bool replace) override
    {
        if (replace)
            names.clear();
        const sys::ArrayPtr items = result["names"].array();
        for (qsizetype i = 0; items && i < items->count(); ++i)
            names << items->at(i).toString();
    }
    int rowCount() const override { return int(names.size()); }
};

// A page of `count` names from `first` on.
sys::Value namesPage(int first, int count, bool hasMore, qint64 nextPage)
{
    const sys::ArrayPtr names = sys::Array::create();
    for (int i = 0; i < count; ++i)
        names->append(sys::Value(QStringLiteral("学员%1").arg(first + i)));
    return sys::Value(sys::Dictionary::create(
        {{"pager", sys::Dictionary::create({{"has_more", hasMore}, {"next_page", nextPage}})},
            {"names", names}}));
}

void searchListSettle()
{
    ui::test::advance(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SearchListScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test under a name of its own.
        static int run = 0;
        NSUserDefaultsnuvo::setLoginUserName(
            QStringLiteral("1377777%1").arg(++run, 4, 10, QLatin1Char('0')));
        // An account an earlier test left signed in keeps its words: none are wanted here.
        for (const unsigned int kind :
            {SearchListFakeScreen::kBarType, SearchListFakeScreen::kHistoryType})
            SearchHistoryManager::shareInstance()->clearWithStyle(kind);
        screen = new SearchListFakeScreen(&calls);
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        window.makeKeyAndVisible();
        ui::test::activate();
        searchListSettle();
    }
    void TearDown() override
    {
        window.endEditing(true);
        if (screen && screen->presentedViewController())
            screen->dismissViewController(false);
        searchListSettle();
        delete nav.data();
        searchListSettle();
    }
    void answer(int call, const sys::Value &page)
    {
        ASSERT_LT(call, calls.size());
        calls[call].success(nullptr, page);
        searchListSettle();
    }
    bool emptyTextShown() const
    {
        return ui::test::findByText(kFakeEmpty, screen->tableView()) != nullptr;
    }

    testsupport::VirtualClockScope clock;
    ui::Window window;
    QList<SearchCall> calls;
    QPointer<SearchListFakeScreen> screen;
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(SearchListScreen, TabsAndTypesAskTheFirstPageOfWhatIsChosen)
{
    ASSERT_EQ(calls.size(), 1) << "the first page is asked as the screen loads";
    EXPECT_EQ(calls[0].page, 1);
    EXPECT_EQ(calls[0].status, 7);
    EXPECT_EQ(calls[0].pageSize, SearchListViewController::kPageSize);
    EXPECT_EQ(calls[0].type, 0);
    EXPECT_TRUE(calls[0].keyword.isNull()) << "an empty bar sends no keyword";
    EXPECT_EQ(screen->searchBar()->superview(), nav->navigationBar());
    EXPECT_EQ(screen->searchBar()->searchType(), SearchListFakeScreen::kBarType);
    answer(0, namesPage(1, 20, true, 2));
    screen->requestServer(false);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].page, 2);

    // A tab, then a type from the bar's drop-down: each starts again from the first page.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[1]));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].page, 1);
    EXPECT_EQ(calls[2].status, 9);
    EXPECT_TRUE(screen->tabButtons()[1]->isSelected());
    EXPECT_FALSE(screen->tabButtons()[0]->isSelected());
    screen->selectedScopeDidChange(screen->searchBar(), 12);
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[3].page, 1);
    EXPECT_EQ(calls[3].status, 9);
    EXPECT_EQ(calls[3].type, 12);

    // The tab already chosen asks nothing (tapped once the loading overlay is gone).
    answer(3, namesPage(1, 3, false, 1));
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[1]));
    EXPECT_EQ(calls.size(), 4);
}

TEST_F(SearchListScreen, TheHistoryHandsTheWordBackAndKeepsItUnderTheFeaturesKind)
{
    answer(0, namesPage(1, 3, false, 1));
    screen->selectedScopeDidChange(screen->searchBar(), 11);
    answer(1, namesPage(1, 3, false, 1));

    EXPECT_FALSE(screen->searchBarShouldBeginEditing(screen->searchBar()))
        << "words are typed on the history screen, not in this bar";
    searchListSettle();
    auto *stack = qobject_cast<ui::NavigationController *>(screen->presentedViewController());
    ASSERT_TRUE(stack);
    auto *history = qobject_cast<ZQSeachHistoryViewController *>(stack->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->searchType(), SearchListFakeScreen::kHistoryType);
    EXPECT_EQ(history->searchStyle(), 11u);
    ASSERT_TRUE(history->searchBar()->textField()->isEditing());
    ui::test::typeText(QStringLiteral("王小明"));
    ui::test::pressKey(Qt::Key_Return);
    searchListSettle();

    EXPECT_FALSE(screen->presentedViewController()) << "the history closes itself";
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].keyword, QStringLiteral("王小明"));
    EXPECT_EQ(calls[2].type, 11);
    EXPECT_EQ(calls[2].page, 1);
    EXPECT_EQ(screen->keyword(), QStringLiteral("王小明"));
    QStringList kept;
    for (const SearchHistoryModelPtr &model :
        SearchHistoryManager::shareInstance()->getSearchHistoryWithStyle(
            SearchListFakeScreen::kHistoryType))
        kept << model->name();
    EXPECT_EQ(kept, QStringList{QStringLiteral("王小明")});
    EXPECT_TRUE(SearchHistoryManager::shareInstance()
                    ->getSearchHistoryWithStyle(SearchListFakeScreen::kBarType)
                    .isEmpty());
}

TEST_F(SearchListScreen, PagesAppendReplaceAndOnlyTheLatestAnswerCounts)
{
    answer(0, namesPage(1, 20, true, 2));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 20);
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->nextPage(), 2);

    // The next page comes after the first; an answer that says no more hides the footer.
    screen->requestServer(false);
    answer(1, namesPage(21, 5, false, 3));
    EXPECT_EQ(screen->names.size(), 25);
    EXPECT_EQ(screen->names.last(), QStringLiteral("学员25"));
    EXPECT_TRUE(screen->footer()->isHidden());

    // A failed page keeps the rows and the page to ask for again.
    screen->requestServer(false);
    ASSERT_EQ(calls.size(), 3);
    calls[2].failure(nullptr, NSErrorAPIResponse::errorWithCode(500, QStringLiteral("服务繁忙")));
    EXPECT_EQ(ui::test::hudText(screen->view()), QStringLiteral("服务繁忙"));
    searchListSettle();
    EXPECT_EQ(screen->names.size(), 25);
    EXPECT_EQ(screen->nextPage(), 3);

    // A page still on its way when a new search starts is dropped when it comes.
    screen->requestServer(false);
    screen->selectedScopeDidChange(screen->searchBar(), 12);
    ASSERT_EQ(calls.size(), 5);
    answer(4, namesPage(100, 2, false, 1));
    answer(3, namesPage(26, 20, true, 4));
    EXPECT_EQ(screen->names, (QStringList{QStringLiteral("学员100"), QStringLiteral("学员101")}));
    EXPECT_EQ(screen->nextPage(), 1);

    // Pulling down asks the first page and replaces the rows.
    screen->refreshHeader()->beginRefreshing();
    searchListSettle();
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls[5].page, 1);
    answer(5, namesPage(7, 1, false, 1));
    EXPECT_EQ(screen->names, QStringList{QStringLiteral("学员7")});
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
}

TEST_F(SearchListScreen, AnEmptyResultShowsTheFeaturesTextUntilRowsCome)
{
    answer(0, namesPage(1, 0, false, 1));
    EXPECT_TRUE(emptyTextShown());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);

    // Another tab with rows takes the text away; a failure does too, keeping the rows.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[1]));
    answer(1, namesPage(1, 2, false, 1));
    EXPECT_FALSE(emptyTextShown());
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[0]));
    answer(2, namesPage(1, 0, false, 1));
    ASSERT_TRUE(emptyTextShown());
    screen->requestServer(false);
    calls[3].failure(nullptr, NSErrorAPIResponse::errorWithCode(500, QStringLiteral("服务繁忙")));
    searchListSettle();
    EXPECT_FALSE(emptyTextShown());
}
