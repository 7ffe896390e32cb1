// The drop-down list: its box below or above the control, scrolling only past `maxRow`, the
// current row in orange with its check mark, the value it reports (the text when `data` has
// none for the row), and the outside tap that only closes it.
#include "framework/DropDown.h"
#include "framework/UIColorQMConstant.h"

#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The tests mostly pass 0.251, one millisecond beyond the 0.25 s opening and closing animations,
// so the end of the animation has been handled on return.
void dropDownSettle(double seconds)
{
    ui::test::advance(seconds);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Seven texts exceed the default `maxRow` of 5, so the full list scrolls, while mid(0, n) gives
// the shorter ones.
const QStringList kDropDownPeriods{QStringLiteral("今日"), QStringLiteral("昨日"),
    QStringLiteral("近7日"), QStringLiteral("近30日"), QStringLiteral("本月"),
    QStringLiteral("上月"), QStringLiteral("全年")};

struct DropDownReport {
    sys::Value value;
    int index;
};

class DropDownList : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setBackgroundColor(ui::Color::whiteColor());
        screen = new ui::View(window.bounds(), &window);
        below = new ui::Control(screen->bounds(), screen);
        below->addTarget(
            &window, [this](ui::Control *) { ++belowTouches; }, ui::Control::kAllTouchEvents);
        // The holder is offset by 60 so that the control's frame differs from its place on the
        // screen. A box placed without converting coordinates would land 60 points too high.
        holder = new ui::View(ui::Rect(0, 60, 375, 400), screen);
        control = new ui::Control(ui::Rect(20, 40, 200, 40), holder);
        window.makeKeyAndVisible();
        // Created without a parent, and closing takes it out of the screen again, so the fixture
        // has to delete it itself.
        drop = new DropDown();
    }
    void TearDown() override
    {
        // Deleted while the screen and window still exist. The QPointer makes this harmless if the
        // list has already gone.
        delete drop.data();
        dropDownSettle(1);
    }
    // Both callbacks add to the fixture's records, which go on growing across openings, so a test
    // that opens the list repeatedly either clears them or checks the total.
    void open(const QStringList &texts, double rowHeight = 44)
    {
        drop->showDropDown(
            control, screen, rowHeight, texts,
            [this](const sys::Value &value, int index) {
                reports << DropDownReport{value, index};
            },
            [this] { ++dismissals; });
    }
    // Lays everything out before the lookup, so the rows of a list that has just been opened are
    // in place. The result can be null, so callers check it before use.
    ui::TableViewCell *cellAt(int row)
    {
        ui::test::layoutAll();
        return drop->table()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    }
    testsupport::VirtualClockScope clock;
    ui::Window window;
    ui::View *screen = nullptr;
    ui::Control *below = nullptr;
    ui::View *holder = nullptr;
    ui::Control *control = nullptr;
    int belowTouches = 0;
    QPointer<DropDown> drop;
    QList<DropDownReport> reports;
    int dismissals = 0;
};

}  // namespace

TEST_F(DropDownList, DefaultsOfANewList)
{
    EXPECT_FALSE(drop->isopen());
    // 1 opens the list below the control. The geometry cases below show that other values, 0 as
    // well as 7, open it above.
    EXPECT_EQ(drop->dirction(), 1);
    EXPECT_EQ(drop->maxRow(), 5);
    EXPECT_EQ(drop->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(drop->textFont(), ui::Font::system(13));
    // The default is a null string, meaning that no row is the current one.
    EXPECT_TRUE(drop->defaultIndex().isNull());
    EXPECT_FALSE(drop->needArrow());
    EXPECT_EQ(drop->data(), nullptr);
    EXPECT_TRUE(drop->backgroundColor().isClear());
    ui::View *box = drop->contentView();
    EXPECT_EQ(box->backgroundColor(), ui::Color::whiteColor());
    // The shadow is drawn outside the box's bounds, so clipping would cut it off.
    EXPECT_FALSE(box->clipsToBounds());
    EXPECT_DOUBLE_EQ(box->shadowOpacity(), 0.3);
    EXPECT_EQ(drop->table()->separatorColor(), UIColorQMConstant::zq_gray_100());
    // The table is transparent so that the white of the box behind it shows through.
    EXPECT_TRUE(drop->table()->backgroundColor().isClear());
}

TEST_F(DropDownList, BoxGeometryScrollingAndShadowAsOneTable)
{
    struct BoxCase {
        const char *what;
        int texts;
        qint32 dirction;
        ui::Rect controlFrame;  // in the holder, which sits 60 down the screen
        ui::Rect box;  // in the screen
        bool scrolls;
        double shadowY;
    };
    // Downward, y is holder 60 + control 40 + its height 40 = 140. Upward, the box ends at the
    // control's top: 60 + 240 - 3 * 44 = 168. The height is 44 times the shown rows, at most 5, so
    // 7 texts give 220 and scroll, while exactly 5 give 220 and do not. The shadow falls away from
    // the control, hence its sign.
    const QList<BoxCase> cases{
        {"7 texts, 5 shown", 7, 1, {20, 40, 200, 40}, {20, 140, 200, 220}, true, 2},
        {"3 texts", 3, 1, {20, 40, 200, 40}, {20, 140, 200, 132}, false, 2},
        {"exactly maxRow", 5, 1, {20, 40, 200, 40}, {20, 140, 200, 220}, false, 2},
        {"upward above a control at y 300", 3, 0, {0, 240, 375, 40}, {0, 168, 375, 132}, false, -2},
        {"any other direction is upward", 3, 7, {0, 240, 375, 40}, {0, 168, 375, 132}, false, -2},
    };
    // The same list is used for all the cases, so each one also checks that nothing of the
    // previous opening, direction or scrolling remains.
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.what);
        control->setFrame(c.controlFrame);
        drop->setDirction(c.dirction);
        open(kDropDownPeriods.mid(0, c.texts));
        EXPECT_TRUE(drop->isopen());
        EXPECT_EQ(drop->superview(), screen);
        EXPECT_EQ(drop->frame(), screen->bounds());
        EXPECT_EQ(drop->view(), control);
        EXPECT_FLOAT_EQ(drop->height(), 44);
        EXPECT_EQ(drop->contentView()->frame(), c.box);
        EXPECT_EQ(drop->table()->frame(), ui::Rect(ui::Point(0, 0), c.box.size()));
        EXPECT_EQ(drop->table()->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(drop->contentView()->shadowOffset(), ui::Point(0.5, c.shadowY));
        EXPECT_EQ(drop->list(), kDropDownPeriods.mid(0, c.texts));
        // It grows from 0.95 and fades in over 0.25 s.
        EXPECT_DOUBLE_EQ(drop->contentView()->presentationAlpha(), 0);
        dropDownSettle(0.251);
        EXPECT_DOUBLE_EQ(drop->contentView()->presentationAlpha(), 1);
        EXPECT_TRUE(drop->contentView()->transform().isIdentity());
        drop->hideDropDown();
        // Closing is animated too, so the list leaves the screen after the fade and not inside
        // hideDropDown().
        dropDownSettle(0.251);
        EXPECT_EQ(drop->superview(), nullptr);
        // The list is opened again in the next case, and a scale left on the box would distort the
        // frame it is given there.
        EXPECT_TRUE(drop->contentView()->transform().isIdentity()) << "given back on close";
    }
    // Closing from code counts as a dismissal too: one for each case, with no value reported.
    EXPECT_EQ(dismissals, int(cases.size()));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DropDownList, TheCurrentRowIsOrangeWithItsCheckMark)
{
    struct MarkCase {
        QString defaultIndex;
        bool needArrow;
        int orangeRow;  // -1 for none
        bool checkShown;
    };
    // The index travels as text. `needArrow` governs the check mark alone, so the second case
    // still has its orange row. Index 9 is past the three rows and marks none instead of failing.
    const QList<MarkCase> cases{
        {QStringLiteral("2"), true, 2, true},
        {QStringLiteral("2"), false, 2, false},
        {QStringLiteral(""), true, -1, false},
        {QString(), true, -1, false},
        {QStringLiteral("9"), true, -1, false},
    };
    // The control spans the full 375 points, and the box takes its width, which is where the check
    // mark's x of 375 - 26 = 349 comes from.
    control->setFrame(ui::Rect(0, 0, 375, 44));
    for (const MarkCase &c : cases) {
        SCOPED_TRACE(qPrintable(c.defaultIndex.isNull() ? QStringLiteral("none") : c.defaultIndex));
        drop->setDefaultIndex(c.defaultIndex);
        drop->setNeedArrow(c.needArrow);
        open(kDropDownPeriods.mid(0, 3));
        dropDownSettle(0.251);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            ui::TableViewCell *cell = cellAt(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("Cell"));
            EXPECT_EQ(cell->textLabel()->text(), kDropDownPeriods.at(row));
            EXPECT_EQ(cell->textLabel()->font(), ui::Font::system(13));
            EXPECT_EQ(cell->textLabel()->textAlignment(), ui::TextAlignment::Center);
            EXPECT_EQ(cell->separatorInset(), (ui::EdgeInsets{0, 0, 0, 0}));
            EXPECT_EQ(cell->textLabel()->textColor(),
                row == c.orangeRow ? UIColorQMConstant::zq_orange_600()
                                   : UIColorQMConstant::zq_gray_600());
            // Each row holds a check mark view, and rows that are not current just hide it. The
            // test therefore looks at visibility, not at whether the view exists.
            auto *check = qobject_cast<ui::ImageView *>(
                cell->contentView()->viewWithTag(DropDown::kCheckMarkTag));
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->isHidden(), !(c.checkShown && row == c.orangeRow));
            EXPECT_EQ(check->frame(), ui::Rect(375 - 26, 15, 11, 9));
            EXPECT_FALSE(check->image().isNull());
            ASSERT_NE(cell->selectedBackgroundView(), nullptr);
            EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), ui::Color::lightGray());
        }
        drop->hideDropDown();
        dropDownSettle(0.251);
    }
}

TEST_F(DropDownList, AChoiceReportsTheValueAtOnceThenCloses)
{
    struct ValueCase {
        const char *what;
        sys::ArrayPtr data;
        sys::Value expected;
        bool warns;
    };
    // Row 1 is tapped each time. {1, 7, 30} gives 7, while no data at all falls back to the row's
    // text without a word. An array with one element has nothing at index 1, so the text is
    // reported there too, but with a logged warning.
    const QList<ValueCase> cases{
        {"data set", sys::Array::create({sys::Value(1), sys::Value(7), sys::Value(30)}),
            sys::Value(7), false},
        {"no data", nullptr, sys::Value(QStringLiteral("昨日")), false},
        {"data shorter than the texts", sys::Array::create({sys::Value(1)}),
            sys::Value(QStringLiteral("昨日")), true},
    };
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        dismissals = 0;
        drop->setData(c.data);
        open(kDropDownPeriods.mid(0, 3));
        dropDownSettle(0.251);
        // Taken just before the tap, so lines logged while opening the list are not mistaken for
        // the warning.
        const int before = int(sink->lines().size());
        ASSERT_TRUE(ui::test::tap(cellAt(1)));
        // Brings the lines logged by the tap to the sink before they are counted below.
        sys::Logger::shared().flush();
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].value, c.expected);
        EXPECT_EQ(reports[0].index, 1);
        EXPECT_FALSE(drop->isopen());
        // The order matters to callers: the value arrives during the tap, with the list already
        // marked closed but still on the screen, and the dismissal follows once the fade is over.
        EXPECT_EQ(drop->superview(), screen) << "reported while the list still fades";
        EXPECT_EQ(dismissals, 0);
        dropDownSettle(0.251);
        EXPECT_EQ(drop->superview(), nullptr);
        EXPECT_EQ(dismissals, 1);
        EXPECT_EQ(int(sink->lines().size()) > before, c.warns);
    }
    // The logger is shared by the whole process, so the sink must not stay attached for later
    // tests.
    sys::Logger::shared().removeSink(sink);
    EXPECT_EQ(belowTouches, 0);
}

TEST_F(DropDownList, ASecondOpeningOnlyReplacesCallbacksAndFrame)
{
    open(kDropDownPeriods.mid(0, 3));
    dropDownSettle(0.251);
    const ui::Rect box = drop->contentView()->frame();
    // Resizing the host makes the followed frame distinguishable from the one set by the first
    // opening.
    screen->setFrame(ui::Rect(0, 0, 375, 600));
    auto *other = new ui::Control(ui::Rect(0, 300, 100, 30), screen);
    QList<int> second;
    // The control, row height and number of texts all differ from the first call, so a value taken
    // over by mistake would show in the checks below.
    drop->showDropDown(
        other, screen, 30, kDropDownPeriods, [&second](const sys::Value &, int i) { second << i; },
        nullptr);
    EXPECT_EQ(drop->frame(), screen->bounds()) << "the frame follows the host";
    EXPECT_EQ(drop->contentView()->frame(), box) << "the open list stays as it was";
    EXPECT_EQ(drop->list(), kDropDownPeriods.mid(0, 3));
    EXPECT_EQ(drop->view(), control);
    EXPECT_EQ(screen->subviews().last(), drop.data()) << "brought to the front";
    ASSERT_TRUE(ui::test::tap(cellAt(2)));
    dropDownSettle(0.251);
    EXPECT_EQ(second, QList<int>{2});
    EXPECT_TRUE(reports.isEmpty()) << "the first callbacks were replaced";
    // The second call passed no dismissal callback, and that replaces the first one as well, so
    // this close goes uncounted.
    EXPECT_EQ(dismissals, 0);

    // Closed, it opens again afresh.
    open(kDropDownPeriods.mid(0, 2));
    EXPECT_TRUE(drop->isopen());
    // Two rows of the usual 44 make 88, so neither the old three rows nor the ignored height of 30
    // has stuck.
    EXPECT_EQ(drop->contentView()->frame().height(), 88);
}

TEST_F(DropDownList, AnOutsideTapOnlyReportsTheDismissal)
{
    open(kDropDownPeriods.mid(0, 3));
    dropDownSettle(0.251);
    ASSERT_EQ(drop->tapCatcher()->frame(), drop->bounds());
    // The box covers x 20 to 220 and y 140 to 272, so this point hits the tap catcher, which fills
    // the whole list view and keeps the touch from the control below.
    ui::test::tapAt(ui::Point(300, 600));
    dropDownSettle(0.251);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(drop->superview(), nullptr);
    EXPECT_EQ(belowTouches, 0);
}

TEST_F(DropDownList, TheDeallocLineIsDebugOnly)
{
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger &logger = sys::Logger::shared();
    logger.addSink(sink);
    // The level belongs to the shared logger, so it is remembered here and put back once both
    // rounds are done.
    const sys::LogLevel before = logger.level(QStringLiteral("framework"));
    // Two lists are destroyed, one at each level, and a single line is expected: Warning holds the
    // message back and Debug lets it through.
    for (sys::LogLevel level : {sys::LogLevel::Warning, sys::LogLevel::Debug}) {
        logger.setLevel(QStringLiteral("framework"), level);
        delete new DropDown();
    }
    logger.flush();
    logger.setLevel(QStringLiteral("framework"), before);
    logger.removeSink(sink);
    EXPECT_EQ(sink->lines().filter(QStringLiteral("----DropDown dealloc")).size(), 1);
}

TEST_F(DropDownList, PeriodListScreenshot)
{
    auto *title = new ui::Label(ui::Rect(0, 20, 375, 44), screen);
    title->setText(QStringLiteral("访客统计"));
    title->setFont(ui::Font::bold(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(ui::Color::whiteColor());
    auto *period = new ui::Button(ui::Button::Type::Custom, screen);
    period->setFrame(ui::Rect(0, 64, 375, 44));
    period->setTitle(QStringLiteral("近7日 ▾"), ui::Control::kNormal);
    period->setTitleColor(UIColorQMConstant::zq_gray_600(), ui::Control::kNormal);
    period->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    for (int i = 0; i < 5; ++i) {
        auto *row = new ui::Label(ui::Rect(15, 130 + i * 50, 345, 40), screen);
        row->setText(QStringLiteral("%1日  访客 %2").arg(i + 10).arg(30 + i * 7));
        row->setTextColor(UIColorQMConstant::zq_gray_600());
    }
    drop->setData(sys::Array::create({sys::Value(0), sys::Value(1), sys::Value(2)}));
    // Row index 2 is the third text, the same period that the button's title shows, so the picture
    // has the orange row and its check mark agreeing with the button.
    drop->setDefaultIndex(QStringLiteral("2"));
    drop->setNeedArrow(true);
    // No row is chosen here, so the value callback is left null. The button ends at y 64 + 44 =
    // 108, and the list opens from there over the first visitor rows.
    drop->showDropDown(period, screen, 44, kDropDownPeriods.mid(0, 3), nullptr, [] {});
    dropDownSettle(0.251);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("drop_down_list@2x.png"))));
}
