// The money centre and the points screen against the local platform: movements listed with the
// income total and narrowed by the filter bar (a teacher before any period, a custom period on
// the button), "0" without a total; the points counting up to the total with the small unit,
// 0 at once without one, the rules page, and the banner on a short and a tall screen.
// ZQTextFieldView.h keeps a QPointer to a button it only declares, so the button comes first.
#include "api/Amount.h"
#include "ui/Button.h"

#include "framework/CXCountDownLabel.h"
#include "framework/TextFieldCell.h"
#include "framework/ZQTextFieldView.h"
#include "pay/adapter/ZQPayTool.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "support/TestSupport.h"
#include "sys/Device.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Screen.h"
#include "ui/testing/Driver.h"
#include "wallet/CashQueryViewController.h"
#include "wallet/CustomDateViewController.h"
#include "wallet/IntegralCell.h"
#include "wallet/IntegralViewController.h"
#include "wallet/MoneyInfoSimpleData.h"
#include "wallet/MoneyListInfoView.h"
#include "wallet/MoneyOpeListData.h"
#include "wallet/SelectContactViewController.h"
#include "wallet/SelectDateViewController.h"
#include "wallet/WalletScreenTesting.h"

namespace wallettest {
namespace {

// Drives the money centre and the points screen through taps and waits, and reads the result from
// their labels, cells and list data. Screens are made by class name, opened on the navigation
// stack and waited for with listed, because their rows arrive asynchronously. The filter test goes
// from the centre into its two pickers and back, and checks the list after each confirmation.
// Where an answer of a special shape is needed, a test replaces the list's additional values and
// calls finishLoading itself, which redraws the screen without a request.
class MoneyScreens : public WalletScreenTest {
protected:
    // The wallet screen registers the payment module before its records are reached; in the app
    // every sign-in does it before the money centre and the points can be opened.
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        ZQPayTool::configEnvironment();
    }
    // Makes the screen from its registered name and opens it only if it has the type asked for. A
    // wrong name or type gives null after a recorded failure. ASSERT macros return void and cannot
    // be used in a function with a result, so the caller has to assert the pointer before using
    // it.
    template <typename T> T *openByName(const QString &className)
    {
        auto *screen = qobject_cast<T *>(ViewControllerManager::makeScreen(className));
        EXPECT_TRUE(screen);
        if (screen)
            open(screen);
        return screen;
    }
    // Waits until a first answer has set the status, no refresh is running and the header has come
    // to rest. On a later load the status is already set, so the two refresh conditions alone hold
    // the wait until the new rows are in.
    static bool listed(ZQListDataViewController *screen)
    {
        return until([screen] {
            return screen->listData()->status() != ZQListData::kStatusNone
                && !screen->listData()->isOperation(kZQDataOpeRefresh)
                && !screen->refreshHeader()->isRefreshing();
        });
    }
    // Settles first so that the table has laid out its cells. A row without a cell gives false
    // instead of a tap on null, so callers can assert the result.
    static bool tapRow(ui::TableView *table, int section, int row)
    {
        settle();
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath{section, row});
        return cell && ui::test::tap(cell);
    }
};

TEST_F(MoneyScreens, TheMoneyCentreListsMovementsByTheConfirmedFilter)
{
    auto *centre = openByName<CashQueryViewController>(CashQueryViewController::kClassName);
    ASSERT_TRUE(centre);
    ASSERT_TRUE(listed(centre));
    EXPECT_EQ(centre->title(), CashQueryViewController::kTitle);
    MoneyOpeListData *list = centre->moneyList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getCacheKey(), QStringLiteral("MoneyOpeListData"));
    EXPECT_EQ(list->list()->count(), 10);
    // Checked on its own, because the comparison below would also pass if the label and the total
    // were both empty.
    EXPECT_FALSE(centre->imcomeLabel()->text().isEmpty());
    EXPECT_EQ(centre->imcomeLabel()->text(),
        list->mAdditional()[CashQueryViewController::kTotalKey].toString());
    auto *row = qobject_cast<MoneyListInfoView *>(
        centre->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->moneyLabel()->text(), QStringLiteral("450.00"));

    // A teacher before any period: the period picker's initial all time, no days.
    ASSERT_TRUE(ui::test::tap(centre->teacherButton()));
    SelectContactViewController *teachers = centre->vcTeacher();
    // The teachers are loaded after the picker opens, so the row can be tapped only once all three
    // names are there.
    ASSERT_TRUE(until([teachers] { return teachers->nameArray().size() == 3; }));
    ASSERT_TRUE(tapRow(teachers->tableView(), 1, 0));
    ASSERT_TRUE(ui::test::tap(teachers->okButton()));
    ASSERT_TRUE(listed(centre));
    EXPECT_EQ(list->teacherId(), QStringLiteral("3001"));
    EXPECT_EQ(list->startTime(), QString(""));
    EXPECT_EQ(list->endTime(), QString(""));
    // The filter must reach the rows as well as the stored teacher id: this movement may not be
    // listed under teacher 3001.
    for (qint64 i = 0; i < list->list()->count(); ++i)
        EXPECT_NE(list->list()->at(i)["opInfo"].toString(), QStringLiteral("美术小班课 · 刘子涵"));

    // A custom period: "自选日期" and its two days on the button.
    ASSERT_TRUE(ui::test::tap(centre->dateButton()));
    SelectDateViewController *periods = centre->vcDate();
    ASSERT_TRUE(tapRow(periods->tableView(), 0, SelectDateViewController::kCustom));
    ASSERT_TRUE(until([this] { return qobject_cast<CustomDateViewController *>(top()); }));
    auto *custom = qobject_cast<CustomDateViewController *>(top());
    // The wheel is moved in code, so the change handler is called by hand with the wheel it reads.
    // Three months back puts the start well before the untouched end, which the range check
    // accepts.
    ui::DatePicker *wheel = custom->dateCell(0)->textField()->datePicker();
    wheel->setDate(wheel->date().addMonths(-3));
    custom->beginDateChange(wheel);
    // The days depend on the current date, so the expected texts are taken from the screen itself
    // before it closes.
    const QString begin = custom->beginDateString();
    const QString end = custom->endDateString();
    // Confirming the range only leads back to the centre. The period picker's own OK, tapped once
    // the centre is on top again, is what applies the period to the list.
    ASSERT_TRUE(ui::test::tap(custom->okBtn()));
    ASSERT_TRUE(until([this, centre] { return top() == centre; }));
    ASSERT_TRUE(ui::test::tap(periods->okButton()));
    ASSERT_TRUE(listed(centre));
    EXPECT_EQ(list->startTime(), begin);
    EXPECT_EQ(list->endTime(), end);
    EXPECT_EQ(list->teacherId(), QStringLiteral("3001")) << "the confirmed teacher stays";
    // The button's own title is empty for a custom period, as the two days stand on two lines in
    // the label at its right.
    EXPECT_TRUE(centre->dateButton()->title().isEmpty());
    EXPECT_EQ(centre->filter()->customRightLabel()->text(), begin + "\n" + end);
    screenshot(QStringLiteral("money_centre_custom_period"));

    // An answer without a total shows "0".
    list->setMAdditional(sys::Value(sys::Dictionary::create()));
    centre->finishLoading();
    EXPECT_EQ(centre->imcomeLabel()->text(), QStringLiteral("0"));
}

TEST_F(MoneyScreens, TheAccountInfoHoldsTheExactBalanceAndTheWithdrawalsLeft)
{
    MoneyInfoSimpleData info;
    EXPECT_EQ(info.getCacheKey(), QStringLiteral("MoneyInfoSimpleData"));
    EXPECT_FALSE(info.balance()) << "nothing before the first answer, and no 0 made up";
    bool answered = false;
    // Starts at -1 so that the 0 checked below can only come from the callback.
    qint64 error = -1;
    info.refresh(
        &info, [&answered, &error](ZQSimpleData *, qint64 code, qint64, const sys::Value &) {
            answered = true;
            error = code;
        });
    ASSERT_TRUE(until([&answered] { return answered; }));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Amount::display(info.balance()), QStringLiteral("3000.00"));
    EXPECT_EQ(info.drawLeft(), 3);
}

TEST_F(MoneyScreens, PointsCountUpToTheTotalWithTheSmallUnit)
{
    auto *points = openByName<IntegralViewController>(IntegralViewController::kClassName);
    ASSERT_TRUE(points);
    ASSERT_TRUE(listed(points));
    EXPECT_EQ(points->title(), IntegralViewController::kTitle);
    EXPECT_EQ(points->listData()->list()->count(), 10);
    EXPECT_TRUE(points->integralRuleUrl().endsWith(QStringLiteral("/org/integralRule")));

    // These values replace the whole dictionary of the answer. The total is there but the rules
    // address is not, which is why integralRuleUrl is empty further down.
    points->listData()->setMAdditional(
        sys::Value(sys::Dictionary::create({{"orgIntegral", "1250"}})));
    points->finishLoading();
    CXCountDownLabel *label = points->integralLabel();
    // Read directly after the redraw, before the count has moved: it starts from 0 and reaches
    // 1250 over time, so the final text has to be waited for.
    EXPECT_EQ(label->currentNumber(), 0);
    ASSERT_TRUE(until([label] {
        return label->attributedText() && label->attributedText()->text() == u"1250分";
    }));
    const ui::AttributedString shown = *label->attributedText();
    // In "1250分" the digits take positions 0 to 3 and the unit position 4, so 0 and 3 check both
    // ends of the large run and 4 the small one.
    EXPECT_EQ(shown.attributesAt(0).font->pointSize(), 80);
    EXPECT_EQ(shown.attributesAt(3).font->pointSize(), 80);
    EXPECT_EQ(shown.attributesAt(4).font->pointSize(), 20);
    EXPECT_EQ(shown.attributesAt(4).color, ui::Color::whiteColor());
    EXPECT_EQ(points->integralRuleUrl(), QString("")) << "no address without one";

    // Without a total: 0 with the unit at once.
    points->listData()->setMAdditional(sys::Value());
    points->finishLoading();
    ASSERT_TRUE(label->attributedText());
    EXPECT_EQ(label->attributedText()->text(), QStringLiteral("0分"));
    // With nothing to count up to, no timer may be left running, or it would overwrite the "0分"
    // just set.
    EXPECT_EQ(label->countDownTimer(), nullptr);

    // Rows of a list with items carry their line; the rules page opens under its title.
    auto *row = qobject_cast<IntegralCell *>(
        points->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->bottomLineShown());
    // The address points to the local server, so the page behind the rule button needs no outside
    // network.
    points->listData()->setMAdditional(sys::Value(sys::Dictionary::create(
        {{"integralURL", _server->baseUrl() + QStringLiteral("/org/integralRule")}})));
    points->finishLoading();
    ASSERT_TRUE(ui::test::tap(points->ruleButton()));
    ASSERT_TRUE(until([this] { return qobject_cast<WebPageViewController *>(top()); }));
    EXPECT_EQ(top()->title(), IntegralViewController::kRuleTitle);
}

TEST_F(MoneyScreens, ThePointsBannerFollowsTheScreenHeight)
{
    struct Case {
        const char *name;
        QSizeF screen;
        // The picture is as high as 0.4 of the screen, rounded down. For 480 that is 192 and the
        // width 0.65 * 192 + 20 = 144.8; for 667 it is 266.8, cut to 266, and the width 172.9.
        double labelWidth;  // 0.65 of the square picture's width, 20 more on a short screen
    };
    const std::vector<Case> cases{
        {"points_480", {320, 480}, 0.65 * 192 + 20},
        {"points_667", {375, 667}, 0.65 * 266},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of a known profile, so that everything but the name and the screen size stays
        // that of a real device.
        sys::Device::Profile profile = *sys::Device::profileNamed(QStringLiteral("iPhone 6s"));
        profile.name = QString::fromLatin1(c.name);
        profile.screenSize = c.screen;
        // The profile is set before the window takes its frame from the screen bounds, and both
        // before the screen is made, so the banner is laid out for the size under test.
        sys::Device::current().setProfile(profile);
        window->setFrame(ui::Screen::bounds());
        auto *points = openByName<IntegralViewController>(IntegralViewController::kClassName);
        ASSERT_TRUE(points);
        ASSERT_TRUE(listed(points));
        const double e = std::floor(c.screen.height() * 0.4);
        EXPECT_EQ(points->topViewHeight(), e);
        EXPECT_EQ(points->integralBGImageViewHeight(), e);
        EXPECT_NEAR(points->integralLabel()->frame().width(), c.labelWidth, 1e-6);
        // A quarter of the screen's width and 5 more: 85 at 320 and 98.75 at 375.
        EXPECT_NEAR(points->integralLabel()->frame().x(), c.screen.width() * 0.25 + 5, 1e-6);
        // Waits for the count to end, with the unit shown and the timer gone, so that the picture
        // does not catch a number in between.
        ASSERT_TRUE(until([points] {
            const auto text = points->integralLabel()->attributedText();
            return text && text->text().endsWith(u'分')
                && !points->integralLabel()->countDownTimer();
        }));
        screenshot(QString::fromLatin1(c.name));
        // Takes the screen off the stack so that the next case opens a new one, laid out for its
        // own size.
        nav->popViewController(false);
        settle();
    }
}

}  // namespace
}  // namespace wallettest
