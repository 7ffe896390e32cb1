// The app's navigation-bar search field: its type button and drop-down, the delegate it tells
// everything to, the "取消" button and the history layout.
#include "framework/SearchBar.h"
#include "framework/HomeLocateView.h"
#include "framework/ShowDataListStyleView.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The default second outlasts the animations used here. Tests that need less pass 0.3, just over
// the bar's animation time of 0.25, or 0.5 while the type list opens.
void searchBarSettle(double seconds = 1)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes the names in row order, so a comparison checks the sequence as well as the content.
QStringList searchBarRowNames(const sys::ArrayPtr &rows)
{
    QStringList names;
    for (const sys::Value &row : rows->items())
        names << row[QStringLiteral("name")].toString();
    return names;
}

// Overrides every operation, answers as configured and records what it heard.
class RecordingSearchBarDelegate final : public SearchBarDelegate {
public:
    bool searchBarShouldBeginEditing(SearchBar *) override
    {
        events << QStringLiteral("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar *) override
    {
        events << QStringLiteral("didBegin");
    }
    bool searchBarShouldEndEditing(SearchBar *) override
    {
        events << QStringLiteral("shouldEnd");
        return allowEnd;
    }
    void searchBarTextDidEndEditing(SearchBar *) override { events << QStringLiteral("didEnd"); }
    bool shouldChangeTextInRange(
        SearchBar *, const ui::TextRange &, const QString &replacementText) override
    {
        // The replacement text is part of the event, which makes a refused character visible:
        // "shouldChange:b" is recorded without a "changed:b" after it.
        events << QStringLiteral("shouldChange:") + replacementText;
        return allowChange;
    }
    void textDidChange(SearchBar *, const QString &searchText) override
    {
        events << QStringLiteral("changed:") + searchText;
    }
    bool searchBarSearchButtonClicked(SearchBar *) override
    {
        events << QStringLiteral("search");
        return searchAnswer;
    }
    void searchBarCancelButtonClicked(SearchBar *) override { events << QStringLiteral("cancel"); }
    void selectedScopeDidChange(SearchBar *, unsigned int searchStyle) override
    {
        events << QStringLiteral("scope:%1").arg(searchStyle);
    }

    // The answers start as yes, so a test changes just the one it is about, before the step that
    // asks for it.
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowChange = true;
    bool searchAnswer = true;
    // Kept in the order heard. Tests clear it right before the step they check, so the comparison
    // covers that step alone.
    QStringList events;
};

// Has none of the optional operations.
class SilentSearchBarDelegate final : public SearchBarDelegate { };

// A screen that carries the bar on its navigation bar, as the bar's owners do.
class SearchBarHostScreen final : public ui::ViewController {
public:
    explicit SearchBarHostScreen(bool history) : _history(history) { }
    SearchBar *bar = nullptr;

protected:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::rgb(247, 247, 250));
        // The bar is measured from the navigation bar, so this screen must already be in a
        // navigation controller when its view loads. The frame begins below the status bar inset.
        ui::NavigationBar *navBar = navigationController()->navigationBar();
        bar = new SearchBar(
            ui::Rect(0, navBar->statusBarInset(), navBar->width(), ui::NavigationBar::kBarHeight),
            ui::EdgeInsets{0, 30, 0, 0});
        bar->setBackgroundColor(ui::Color::clear());
        bar->setPlaceholder(QStringLiteral("课程名称/订单号/学生姓名/手机号"));
        // A new bar clips to its bounds; here what reaches past its edges is drawn too.
        bar->setClipsToBounds(false);
        bar->setIsHistory(_history);
    }
    // The bar goes onto the navigation bar, not into this screen's view. It is made in
    // viewDidLoad, which runs before this.
    void viewWillAppear(bool) override { navigationController()->navigationBar()->addSubview(bar); }

private:
    bool _history;
};

class SearchBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // Editing is ended while the recorder can still hear it: the recorder is declared after
        // the window and so is destroyed before it, together with no bar, as the bars belong to
        // the window.
        window.endEditing(true);
        searchBarSettle();
    }
    // The bar belongs to the window. The insets cut its ordinary frame down from the 375 by 44 it
    // is made with, while originRect keeps the full one.
    SearchBar *makeBar(const ui::EdgeInsets &insets = {})
    {
        auto *bar = new SearchBar(ui::Rect(0, 20, 375, 44), insets, &window);
        bar->setDelegate(&recorder);
        return bar;
    }
    // The bar is made when the view loads, so the returned screen has one only after the
    // controller is installed and has settled.
    SearchBarHostScreen *host(bool history)
    {
        auto *screen = new SearchBarHostScreen(history);
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        searchBarSettle();
        return screen;
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    // Each new host replaces the window's root; the window keeps the old ones until it goes.
    QPointer<ui::NavigationController> nav;
    RecordingSearchBarDelegate recorder;
};

}  // namespace

TEST_F(SearchBarTest, StartsWithItsDefaultsAndBuildsTheFieldFromTheFrame)
{
    SearchBar *bar = makeBar();
    EXPECT_EQ(bar->originRect(), ui::Rect(0, 20, 375, 44));
    EXPECT_EQ(bar->frame(), bar->originRect()) << "no insets: the frame it was made with";
    EXPECT_DOUBLE_EQ(bar->animationTime(), 0.25);
    EXPECT_DOUBLE_EQ(bar->clearBtnWidth(), 44);
    EXPECT_EQ(bar->searchStyle(), 0u);
    EXPECT_FALSE(bar->frameAnimated());
    EXPECT_TRUE(bar->clipsToBounds());
    // The content keeps 10 points free at the sides and 7 above and below: 375 - 20 = 355 and 44 -
    // 14 = 30.
    EXPECT_EQ(bar->contentView()->frame(), ui::Rect(10, 7, 355, 30));
    EXPECT_EQ(bar->locateView()->title(), QStringLiteral("全部"));
    // Read from the button instead of written as a number, because the button is as wide as its
    // title in the font at hand. The dividing line and the field both begin where it ends.
    const double typeRight = bar->locateView()->frame().right();
    EXPECT_GT(typeRight, 0);
    EXPECT_EQ(bar->verticalLine()->frame(), ui::Rect(typeRight, 0, 0.5, 30));
    EXPECT_EQ(bar->textField()->frame(), ui::Rect(typeRight, 0, 355 - typeRight, 30));
    EXPECT_EQ(bar->textField()->placeholder(), QStringLiteral("搜索"));
    EXPECT_EQ(bar->textField()->returnKeyType(), ui::ReturnKeyType::Search);
    EXPECT_EQ(bar->textField()->leftView(), bar->searchIconView());
    EXPECT_FALSE(bar->searchIconView()->image().isNull()) << "the icon is in the assets";
    EXPECT_EQ(bar->clearButton()->superview(), bar) << "on the bar, not on the field";
    // The cancel button starts where the content ends, 10 + 355 = 365, and with its 44 points
    // reaches past the bar's 375. It is transparent until editing or the history layout calls for
    // it.
    EXPECT_EQ(bar->clearButton()->frame(), ui::Rect(365, 7, 44, 30));
    EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 0);
    EXPECT_EQ(bar->clearButton()->title(), QStringLiteral("取消"));
}

TEST_F(SearchBarTest, TheTypeButtonSizesToItsTitleAndIgnoresAnUnchangedCategory)
{
    // Made with no width: the button finds its own and keeps the height it was given.
    HomeLocateView button(ui::Rect(0, 0, 0, 30));
    // The widths checked below include the triangle, so a missing picture would make them
    // meaningless.
    ASSERT_FALSE(button.currentImage().isNull());
    // As made ("全部"), before any category is set: the triangle is placed too, inside the button.
    button.layoutIfNeeded();
    EXPECT_NEAR(button.imageRect().left() - button.titleRect().right(), 6, 1e-9);
    EXPECT_LE(button.imageRect().right(), button.width());
    struct Case {
        unsigned int category;
        const char *title;
    };
    // 7 is not a known category and falls back to 全部. It follows 0 so that the category changes
    // while the title stays the same.
    for (const Case &c : {Case{12, "班课"}, Case{11, "1对1"}, Case{0, "全部"}, Case{7, "全部"}}) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(HomeLocateView::getCategoryName(c.category), QString::fromUtf8(c.title));
        button.setSearchCategory(c.category);
        EXPECT_EQ(button.title(), QString::fromUtf8(c.title));
        // Measured without a limit, this is the natural width, which the setter must already have
        // applied.
        const double expected = button.sizeThatFits(ui::Size()).width();
        EXPECT_DOUBLE_EQ(button.width(), expected);
        EXPECT_DOUBLE_EQ(button.height(), 30);
        // The title and its 4 + 10 + 6 points of room beside the triangle.
        EXPECT_GT(expected, button.currentImage().size().width() + 20);
        // The triangle stands 6 points after the title, the two centred in the button.
        button.layoutIfNeeded();
        EXPECT_NEAR(button.imageRect().left() - button.titleRect().right(), 6, 1e-9);
        // Equal space on the left of the title and on the right of the triangle means that the
        // pair is centred. The small tolerance allows for rounding in the sums.
        EXPECT_NEAR(button.titleRect().left(), button.width() - button.imageRect().right(), 1e-9);
    }
    const double width = button.width();
    const ui::EdgeInsets titleInsets = button.titleEdgeInsets();
    // A title the setter would not produce. Had setting category 7 again done its work, the title
    // would be back to 全部.
    button.setTitle(QStringLiteral("changed"));
    button.setSearchCategory(7);
    EXPECT_EQ(button.title(), QStringLiteral("changed")) << "the same category touches nothing";
    EXPECT_EQ(button.width(), width);
    EXPECT_EQ(button.titleEdgeInsets(), titleInsets);
}

TEST_F(SearchBarTest, TheDropDownListsTheRowsOfTheSearchTypeAndAChoiceSetsTheStyle)
{
    struct Case {
        unsigned int searchType;
        QStringList names;
    };
    // Search types 0 and 2 list the same rows, so they share the expected names.
    const QStringList orders
        = {QStringLiteral("所有订单"), QStringLiteral("班课订单"), QStringLiteral("1对1订单")};
    const QList<Case> cases = {
        {1, {QStringLiteral("所有课型"), QStringLiteral("班课课型"), QStringLiteral("1对1课型")}},
        {0, orders}, {2, orders}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searchType);
        // The left inset moves the bar and its button away from the window's edge, so the place of
        // the list is only right if it is converted to window coordinates.
        SearchBar *bar = makeBar(ui::EdgeInsets{0, 30, 0, 0});
        bar->setSearchType(c.searchType);
        // Each choice: the row, the key it sets, the title the button then shows.
        struct Choice {
            int row;
            unsigned int style;
            const char *title;
        };
        // Row 2 is chosen twice: picking the type already set still closes the list and tells the
        // delegate. The last choice goes back to 0, away from the starting value and back again.
        for (const Choice &choice : {Choice{1, 12, "班课"}, Choice{2, 11, "1对1"},
                 Choice{2, 11, "1对1"}, Choice{0, 0, "全部"}}) {
            recorder.events.clear();
            ASSERT_TRUE(ui::test::tap(bar->locateView()));
            // The list deletes itself after a choice, and this pointer turns null when it does.
            QPointer<ShowDataListStyleView> list = bar->listView();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->superview(), &window) << "opened in the key window";
            EXPECT_EQ(searchBarRowNames(list->dataArray()), c.names);
            EXPECT_EQ(searchBarRowNames(bar->categroyArray()), c.names);
            // The key is text in the row, "12", while the style the bar takes from it is the
            // number 12.
            EXPECT_EQ(bar->categroyArray()->at(1)[QStringLiteral("key")].toString(), "12");
            // Hung from the type button's bottom-left corner, two points up, in the window.
            const ui::Point corner = bar->locateView()->convertPointTo(
                ui::Point(0, bar->locateView()->height() - 2), &window);
            EXPECT_EQ(list->blackViewFrame(), ui::Rect(corner, ui::Size(120, 144)));
            EXPECT_DOUBLE_EQ(list->percentage(), 0.25);
            // Lets the list finish opening before a row in it is tapped.
            searchBarSettle(0.5);

            ASSERT_TRUE(ui::test::tap(
                list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, choice.row})));
            searchBarSettle();
            EXPECT_FALSE(list) << "the list closes itself";
            EXPECT_EQ(bar->searchStyle(), choice.style);
            EXPECT_EQ(bar->locateView()->searchCategory(), choice.style);
            EXPECT_EQ(bar->locateView()->title(), QString::fromUtf8(choice.title));
            EXPECT_EQ(recorder.events, QStringList{QStringLiteral("scope:%1").arg(choice.style)});
            // The titles differ in width, so a field that kept its old frame would overlap the
            // button or leave a gap.
            EXPECT_EQ(bar->textField()->frame().left(), bar->locateView()->frame().right())
                << "the field follows the button's new width";
        }
        // The next bar is made at the same place in the same window; left there, this one would
        // lie beneath it.
        delete bar;
    }
}

TEST_F(SearchBarTest, TextFieldEventsPassToTheDelegateWithItsAnswersOrTheDefaults)
{
    // Without the operations: editing begins and ends, typing changes, Search does nothing.
    SilentSearchBarDelegate silent;
    SearchBar *bar = makeBar();
    bar->setDelegate(&silent);
    ASSERT_TRUE(bar->becomeFirstResponder());
    ui::test::typeText(QStringLiteral("张"));
    EXPECT_EQ(bar->text(), QStringLiteral("张"));
    // Asked directly, so that the answer itself is seen and not just its effect. Without an
    // override it is false.
    EXPECT_FALSE(bar->textFieldShouldReturn(bar->textField())) << "no answer: the key does nothing";
    ASSERT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(bar->textField()->isEditing());
    // With no delegate at all the answers are the same as from one that overrides nothing.
    bar->setDelegate(nullptr);
    EXPECT_FALSE(bar->textFieldShouldReturn(bar->textField()));
    EXPECT_TRUE(bar->textFieldShouldBeginEditing(bar->textField()));

    // With them: each event is heard, and the answers decide.
    bar->setDelegate(&recorder);
    // Empties the field for the typing below. Text set from code is not reported: the next check
    // finds "shouldBegin" alone.
    bar->setText(QString());
    recorder.allowBegin = false;
    // A refusal stops at the question, so "didBegin" does not follow it.
    EXPECT_FALSE(bar->becomeFirstResponder());
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("shouldBegin")});
    recorder.allowBegin = true;
    recorder.events.clear();
    ASSERT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(recorder.events, (QStringList{"shouldBegin", "didBegin"}));
    recorder.events.clear();
    ui::test::typeText(QStringLiteral("a"));
    recorder.allowChange = false;
    ui::test::typeText(QStringLiteral("b"));
    // The refused "b" was asked about but neither entered nor reported as a change.
    EXPECT_EQ(bar->text(), QStringLiteral("a"));
    EXPECT_EQ(recorder.events, (QStringList{"shouldChange:a", "changed:a", "shouldChange:b"}));
    recorder.events.clear();
    // The bar hands the delegate's answer back to the field unchanged, yes or no.
    for (bool answer : {true, false}) {
        recorder.searchAnswer = answer;
        EXPECT_EQ(bar->textFieldShouldReturn(bar->textField()), answer);
    }
    // The real key takes the same path as the direct calls and makes the third "search". The
    // answer is no at this point, and the event is heard all the same.
    ui::test::pressKey(Qt::Key_Return);
    EXPECT_EQ(recorder.events, (QStringList{"search", "search", "search"}));
    recorder.events.clear();
    recorder.allowEnd = false;
    EXPECT_FALSE(bar->resignFirstResponder());
    EXPECT_TRUE(bar->textField()->isEditing());
    recorder.allowEnd = true;
    EXPECT_TRUE(bar->resignFirstResponder());
    // The first "shouldEnd" was refused and left the field editing; the second was allowed and is
    // followed by "didEnd".
    EXPECT_EQ(recorder.events, (QStringList{"shouldEnd", "shouldEnd", "didEnd"}));

    // The bar holds its delegate weakly: one that is gone is not called.
    class ObjectDelegate final : public QObject, public SearchBarDelegate {
    public:
        // A QObject as well as a delegate, unlike the recorder, so its deletion can be noticed by
        // whoever points at it.
        bool searchBarSearchButtonClicked(SearchBar *) override { return true; }
    };
    auto *d = new ObjectDelegate;
    bar->setDelegate(d);
    EXPECT_TRUE(bar->textFieldShouldReturn(bar->textField()));
    delete d;
    // The bar's pointer has turned null by itself; nobody called setDelegate. The key is then back
    // to the answer for no delegate.
    EXPECT_EQ(bar->delegate(), nullptr);
    EXPECT_FALSE(bar->textFieldShouldReturn(bar->textField()));
}

TEST_F(SearchBarTest, CancelOnlyTellsTheDelegateAndEditingShowsIt)
{
    SearchBar *bar = makeBar();
    ASSERT_TRUE(bar->becomeFirstResponder());
    searchBarSettle(0.3);
    EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 1);
    ui::test::typeText(QStringLiteral("王"));
    // A type other than the default 0, so that a reset by the cancel button would show.
    bar->setSearchStyle(12);
    recorder.events.clear();
    // Tapped near its left edge on purpose: the button runs from 365 to 409 while bar and window
    // end at 375, so its middle cannot be reached.
    ASSERT_TRUE(ui::test::tap(bar->clearButton(), ui::Point(5, 15)));
    EXPECT_EQ(recorder.events, QStringList{QStringLiteral("cancel")});
    EXPECT_EQ(bar->text(), QStringLiteral("王")) << "the bar clears nothing itself";
    EXPECT_EQ(bar->searchStyle(), 12u);
    EXPECT_TRUE(bar->textField()->isEditing());
    // The button does not hide itself either; ending the search is left to the delegate.
    EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 1);

    // Both ways must end at the same values; the wait covers the animated one.
    for (bool animated : {false, true}) {
        bar->setShowsCancelButton(false, animated);
        searchBarSettle(0.3);
        EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 0);
        bar->setShowsCancelButton(true, animated);
        searchBarSettle(0.3);
        EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 1);
    }
}

TEST_F(SearchBarTest, EndingEditingClosesAnOpenTypeList)
{
    SearchBar *bar = makeBar();
    ASSERT_TRUE(bar->becomeFirstResponder());
    // Opened by the call instead of a tap, with the field still editing, so that it is the end of
    // editing that closes the list.
    bar->selectSearchCategory();
    QPointer<ShowDataListStyleView> list = bar->listView();
    ASSERT_TRUE(list);
    searchBarSettle(0.5);
    recorder.events.clear();
    ASSERT_TRUE(bar->resignFirstResponder());
    searchBarSettle();
    EXPECT_FALSE(list);
    EXPECT_EQ(bar->searchStyle(), 0u);
    EXPECT_EQ(recorder.events, (QStringList{"shouldEnd", "didEnd"})) << "no type was chosen";
}

TEST_F(SearchBarTest, TheHistoryLayoutSpreadsOverTheMadeFrame)
{
    struct Case {
        ui::EdgeInsets insets;
        ui::Rect ordinary;
        bool animated;
    };
    // The ordinary frame is the made frame less the insets. For 2, 30, 4 and 8 it starts at 30 and
    // 20 + 2 = 22, with a width of 375 - 30 - 8 = 337 and a height of 44 - 2 - 4 = 38.
    const QList<Case> cases = {
        {ui::EdgeInsets{0, 30, 0, 0}, ui::Rect(30, 20, 345, 44), false},
        {ui::EdgeInsets{2, 30, 4, 8}, ui::Rect(30, 22, 337, 38), true},
        {ui::EdgeInsets{}, ui::Rect(0, 20, 375, 44), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ordinary.width());
        SearchBar *bar = makeBar(c.insets);
        EXPECT_EQ(bar->frame(), c.ordinary);
        EXPECT_EQ(bar->contentView()->frame().width(), c.ordinary.width() - 20);
        // Set before the switch to history, as it decides whether that switch moves the frame at
        // once or over time.
        bar->setFrameAnimated(c.animated);
        bar->setIsHistory(true);
        // Without animation the frame must be right at once, so no time passes before the checks
        // in that case.
        if (c.animated)
            searchBarSettle(0.3);
        // The insets no longer count in the history layout: the bar is back to the frame it was
        // made with.
        EXPECT_EQ(bar->frame(), ui::Rect(0, 20, 375, 44));
        // The content gives up room for the cancel button: 375 - 6 - 44 - 10 = 315.
        EXPECT_EQ(bar->contentView()->frame(), ui::Rect(10, 7, 375 - 6 - 44 - 10, 30));
        const double typeRight = bar->locateView()->frame().right();
        EXPECT_EQ(bar->textField()->frame(), ui::Rect(typeRight, 0, 315 - typeRight, 30));
        // Right after the content, 10 + 315 = 325, and ending at 369, so the whole button now lies
        // inside the bar with 6 points to spare.
        EXPECT_EQ(bar->clearButton()->frame(), ui::Rect(325, 7, 44, 30));
        // The button fades in even where the frame does not animate, so its alpha is read after a
        // wait in both cases.
        searchBarSettle(0.3);
        EXPECT_DOUBLE_EQ(bar->clearButton()->alpha(), 1);
        // The colour is part of the placeholder's attributed text, so it is read from the first
        // run.
        EXPECT_EQ(bar->textField()->attributedPlaceholder()->runs().front().attributes.color,
            SearchBar::placeholderColor());
        delete bar;
    }
}

TEST_F(SearchBarTest, Pictures)
{
    struct Shot {
        const char *file;
        bool history;
        unsigned int searchType;
        bool open;
    };
    for (const Shot &shot : {Shot{"search_bar_ordinary@2x.png", false, 0, false},
             Shot{"search_bar_history@2x.png", true, 0, false},
             Shot{"search_bar_orders_list@2x.png", false, 0, true},
             Shot{"search_bar_course_types_list@2x.png", true, 1, true}}) {
        SCOPED_TRACE(shot.file);
        SearchBarHostScreen *screen = host(shot.history);
        ASSERT_TRUE(screen->bar);
        // Set before the list is opened, because the type decides which rows it shows.
        screen->bar->setSearchType(shot.searchType);
        if (shot.history)
            screen->bar->setSearchStyle(12);
        if (shot.open) {
            screen->bar->selectSearchCategory();
            searchBarSettle();
        }
        // The whole window is taken, as the open list lies in the window and not in the bar or the
        // screen.
        ASSERT_TRUE(ui::test::grab(&window).savePng(
            testsupport::screenshotPath(QString::fromLatin1(shot.file))));
        if (shot.open) {
            // Closing the screen would not close the list, which hangs in the window; left open,
            // it would appear in the next picture.
            screen->bar->listView()->dissmiss();
            searchBarSettle();
        }
    }
}
