// The lead detail screen against a scripted institution API: its rows by kind before and after
// the answer, the read mark, the two footers, the reappearance, the chat and call-back buttons,
// and both openers.
#include "leads/CoreDataManager.h"
#include "leads/LeadsSetup.h"
#include "leads/LeadsTestSupport.h"
#include "leads/SourceStudentDetailCell.h"
#include "leads/ZQStudentSourceDetailViewController.h"

#include "api/Common.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQUserAccount.h"
#include "framework/ZQBaseTableViewCell.h"
#include "shell/URLActionRouter.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace leadstest;
using Detail = ZQStudentSourceDetailViewController;

namespace {

using Rows = QList<QPair<QString, QString>>;

// Expected rows take the placeholder from the screen's own constant, so a new wording there breaks
// no table below; the row labels are spelled out here instead.
const QString kU = Detail::kUnfilledText;

// The row carries no source page, call time, price or note, so those rows read as not filled in
// until an answer comes. Its own "time" does not stand in for the call time either: the kind 1
// table expects 拨打时间 unfilled before the answer.
sys::DictionaryPtr leadRow(const QString &key, qint64 type, const QString &typeName)
{
    return sys::Dictionary::create({{"key", key}, {"time", 1765180000000.0}, {"name", "王小明"},
        {"mobile", "13800001111"}, {"status", 0}, {"statusName", "待跟进"}, {"history", false},
        {"type", type}, {"typeName", typeName}});
}

// Puts the fields under "detail", the key the screen reads them from; a test that wants that key
// absent has to build its answer itself.
QByteArray detailAnswer(const QJsonObject &detail)
{
    return okAnswer(QJsonDocument(QJsonObject{{"detail", detail}}).toJson(QJsonDocument::Compact));
}

// Each test opens a lead through open() or openLead(), then scripts further answers and compares
// the screen's data with its cells. nav holds the stack of the latest opening only, since every
// open() builds a new one in the same window.
class StudentSourceDetailTest : public LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        // Opening a lead writes a read mark, so the store has to stand before any screen is made.
        // A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        LeadsSetup::install();
        // Failure is the default, so a freshly opened screen keeps the rows built from the lead
        // row until a test scripts a real answer.
        answers.insert("opportunityDetail.do", errorAnswer(500, QStringLiteral("服务器开小差了")));
    }

    void TearDown() override
    {
        // Clearing a QPointer only drops the reference and deletes nothing.
        nav.clear();
        LeadsFixture::TearDown();
    }

    // Opens the screen as an opener does: made by name and pushed on a navigation controller.
    Detail *open(const ViewControllerManager::ScreenArguments &arguments)
    {
        // A plain screen lies under the detail, so popping the detail has something to return to.
        auto *root = new ui::ViewController;
        nav = new ZQNavigationController(root);
        nav->installAsRootOf(window.get());
        auto *screen = qobject_cast<Detail *>(
            ViewControllerManager::makeScreen(Detail::kClassName, arguments));
        // ASSERT_TRUE contains a bare return and would not compile in a function that returns a
        // pointer. The failure is recorded here, null goes back, and the callers assert on it.
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        nav->pushViewController(screen, false);
        // The order matters: the screen is laid out and shown, the first settle lets the
        // appearance send its request, the wait sees it answered, and the last settle lets the
        // answer reach the rows.
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        waitForRequests();
        settle();
        return screen;
    }

    // As the lead list opens it.
    Detail *openLead(const QString &key, qint64 type, const QString &typeName)
    {
        ViewControllerManager::ScreenArguments arguments;
        // The kind travels twice, as the argument and as "type" inside the row, as one value so
        // that the two cannot disagree.
        arguments.type = type;
        arguments.options = leadRow(key, type, typeName);
        return open(arguments);
    }

    static Rows rowsOf(const Detail *screen)
    {
        // Reads the data behind the table, while shownRows() reads the cells. Comparing both with
        // the same table catches data that changed without the cells being redrawn.
        Rows rows;
        for (const sys::Value &row : screen->dataArr()->items())
            rows.append({row["name"].toString(), row["info"].toString()});
        return rows;
    }

    // What the visible cells show, top to bottom.
    static Rows shownRows(Detail *screen)
    {
        Rows rows;
        // The count comes from the data, but a row without a cell adds nothing, because both casts
        // of a null pointer give null. The result is then shorter than the data and the comparison
        // fails.
        for (int i = 0; i < int(screen->dataArr()->count()); ++i) {
            ui::TableViewCell *cell
                = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(i, 0));
            if (auto *plain = qobject_cast<ZQBaseTableViewCell *>(cell))
                rows.append({plain->titleLabel()->text(), plain->subTitleLabel()->text()});
            else if (auto *tall = qobject_cast<SourceStudentDetailCell *>(cell))
                rows.append({tall->titleLabel()->text(), tall->subTitleLabel()->text()});
        }
        return rows;
    }

    // Answers the next detail request and lets the screen ask again, as a reappearance does.
    void answerAndReload(Detail *screen, const QJsonObject &detail)
    {
        // The answer has to be in place before requestServer(), which asks at once. It stays
        // scripted afterwards, so later openings get it too unless a test replaces it.
        answers.insert("opportunityDetail.do", detailAnswer(detail));
        screen->requestServer();
        waitForRequests();
        settle();
    }

    // A QPointer turns null when its controller is destroyed, so it never dangles after a stack is
    // replaced.
    QPointer<ZQNavigationController> nav;
};

// Each kind is opened on a failing answer to see the rows made from the lead row alone, then
// reloaded with one full answer to see them replaced.
TEST_F(StudentSourceDetailTest, RowsOfEachKindBeforeAndAfterTheAnswer)
{
    // The expected times are wall-clock texts, so the zone is pinned. 1765180000000 ms is 07:46:40
    // UTC, which is 15:46 in Shanghai, with the seconds dropped.
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    // One answer serves all three kinds, each picking its own fields. It has no "type", so the
    // kind stays the one the screen was opened with, and it gives one time as a number and the
    // other as text, as both forms must be read.
    const QJsonObject full{{"typeName", "来源"}, {"sourcePage", "课程详情页"},
        {"mobile", "13900002222"}, {"callTime", 1765180000000.0},
        {"recommendTime", "1765003600000"}, {"studentMsg", "周六有课吗？"}, {"name", "李华"},
        {"price", "150元/小时"}, {"lessonWay", "老师上门"}, {"lessonAddress", "望京"},
        {"lessonTime", "每次2小时"}, {"description", "零基础"}, {"statusName", "已联系"}};
    // Before the answer, kind 2 shows its message as an empty text and not as the placeholder.
    // Type name, phone, name and status come from the lead row where the kind has such a row.
    const struct {
        qint64 type;
        Rows before;
        Rows after;
    } cases[] = {
        {1,
            {{"生源来源", "400电话"}, {"来源页面", kU}, {"电话号码", "13800001111"},
                {"拨打时间", kU}},
            {{"生源来源", "来源"}, {"来源页面", "课程详情页"}, {"电话号码", "13900002222"},
                {"拨打时间", "2025.12.08 15:46"}}},
        {2,
            {{"生源来源", "400电话"}, {"来源页面", kU}, {"电话号码", "13800001111"},
                {"留单时间", kU}, {"学生留言", ""}},
            {{"生源来源", "来源"}, {"来源页面", "课程详情页"}, {"电话号码", "13900002222"},
                {"留单时间", "2025.12.06 14:46"}, {"学生留言", "周六有课吗？"}}},
        {3,
            {{"生源来源", "400电话"}, {"学生姓名", "王小明"}, {"电话号码", "13800001111"},
                {"价格", kU}, {"上课方式", kU}, {"地址", kU}, {"上课时长", kU}, {"学生备注", kU},
                {"状态", "待跟进"}},
            {{"生源来源", "来源"}, {"学生姓名", "李华"}, {"电话号码", "13900002222"},
                {"价格", "150元/小时"}, {"上课方式", "老师上门"}, {"地址", "望京"},
                {"上课时长", "每次2小时"}, {"学生备注", "零基础"}, {"状态", "已联系"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The case before left its successful answer scripted; without this reset the next screen
        // would open on filled rows and the "before" table would not match.
        answers.insert("opportunityDetail.do", errorAnswer(500, QStringLiteral("服务器开小差了")));
        Detail *screen = openLead(QStringLiteral("K%1").arg(c.type), c.type, "400电话");
        ASSERT_TRUE(screen);
        // The failed request changed nothing and showed nothing.
        EXPECT_EQ(rowsOf(screen), c.before);
        EXPECT_EQ(shownRows(screen), c.before);
        EXPECT_TRUE(toastOn(screen->view()).isEmpty());
        answerAndReload(screen, full);
        EXPECT_EQ(rowsOf(screen), c.after);
        EXPECT_EQ(shownRows(screen), c.after);
    }
    // Any other kind shows the rows of kind 3.
    Detail *other = openLead(QStringLiteral("K9"), 9, "新渠道");
    ASSERT_TRUE(other);
    // The full answer of the last case is still scripted, so this screen opens on a success. Only
    // the number of rows and the second label are checked, as they are what tells the kinds apart.
    EXPECT_EQ(rowsOf(other).size(), 9);
    EXPECT_EQ(rowsOf(other).at(1).first, QStringLiteral("学生姓名"));
}

// One screen takes all the answers in turn, and each replaces the values of the one before: the
// lead row's phone number is already gone in the first case, whose answer has no "mobile".
TEST_F(StudentSourceDetailTest, TheAnswersKindAndBlankOrMissingValuesDecideTheRows)
{
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    Detail *screen = openLead(QStringLiteral("K1"), 1, "400电话");
    ASSERT_TRUE(screen);
    // The order of the cases counts, because a kind once answered stays until another comes: the
    // fifth case has no "type" and still shows the rows of kind 2 from the fourth. Missing, null
    // or blank values show the placeholder, but an empty typeName or statusName is shown empty. A
    // call time that is missing or 0 removes its row, while a booking time of 0 keeps it.
    const struct {
        const char *name;
        QJsonObject detail;
        Rows rows;
    } cases[] = {
        {"no call time drops its row", {{"typeName", "400电话"}, {"sourcePage", "主页"}},
            {{"生源来源", "400电话"}, {"来源页面", "主页"}, {"电话号码", kU}}},
        {"a call time of 0 is missing too", {{"callTime", 0}, {"mobile", " \n"}},
            {{"生源来源", kU}, {"来源页面", kU}, {"电话号码", kU}}},
        {"a call time as text", {{"callTime", "1765180000000"}, {"typeName", ""}},
            {{"生源来源", ""}, {"来源页面", kU}, {"电话号码", kU},
                {"拨打时间", "2025.12.08 15:46"}}},
        {"the answer's kind switches the rows", {{"type", 2}, {"studentMsg", "  "}},
            {{"生源来源", kU}, {"来源页面", kU}, {"电话号码", kU}, {"留单时间", kU},
                {"学生留言", kU}}},
        {"a booking time of 0 shows as not filled in", {{"recommendTime", 0}},
            {{"生源来源", kU}, {"来源页面", kU}, {"电话号码", kU}, {"留单时间", kU},
                {"学生留言", kU}}},
        {"blank texts of kind 3",
            {{"type", "3"}, {"name", "   "}, {"price", ""}, {"statusName", ""},
                {"description", QJsonValue::Null}},
            {{"生源来源", kU}, {"学生姓名", kU}, {"电话号码", kU}, {"价格", kU}, {"上课方式", kU},
                {"地址", kU}, {"上课时长", kU}, {"学生备注", kU}, {"状态", ""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answerAndReload(screen, c.detail);
        EXPECT_EQ(rowsOf(screen), c.rows);
        EXPECT_EQ(shownRows(screen), c.rows);
    }
    // An answer without "detail" is an empty one: the rows of the kind with nothing filled in.
    answers.insert("opportunityDetail.do", okAnswer(R"({"other": 1})"));
    // Asked directly, because answerAndReload() would add the "detail" key. Nine rows are expected
    // since the last case switched the screen to kind 3.
    screen->requestServer();
    waitForRequests();
    settle();
    EXPECT_EQ(rowsOf(screen).size(), 9);
    EXPECT_EQ(rowsOf(screen).at(0).second, kU);

    answerAndReload(screen, {{"avatar", "https://img.example/a.png"}, {"type", 1}});
    EXPECT_EQ(screen->avatar(), QStringLiteral("https://img.example/a.png"));
    // The avatar goes to the screen's property only, and no row may show its address.
    for (const auto &[name, info] : rowsOf(screen))
        EXPECT_NE(info, screen->avatar()) << qPrintable(name);
}

// The mark is written on opening, even though the detail request fails here, and a second opening
// must not add a second record.
TEST_F(StudentSourceDetailTest, TheLeadIsMarkedReadOnceAndNeverForABlankKey)
{
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(openLead(QStringLiteral("L7"), 2, "预约试听"));
        nav->popViewController(false);
        settle();
    }
    const QList<CustomerPhone> marks = CoreDataManager::findArticle("L7");
    ASSERT_EQ(marks.size(), 1);
    // The record keeps the kind as text, taken from the lead row.
    EXPECT_EQ(marks.front().c_type, QStringLiteral("2"));

    for (const QString &key : {QString(""), QStringLiteral("  ")}) {
        ViewControllerManager::ScreenArguments pushed;
        // Only a key is given, with no kind and no other field, which is how a pushed lead
        // arrives.
        pushed.options = sys::Dictionary::create({{"key", key}});
        Detail *screen = open(pushed);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->key(), key);
        EXPECT_TRUE(CoreDataManager::findArticle(key).isEmpty());
        // A blank key stops the read mark but not the request. The last request is the one to
        // check, since the earlier openings are recorded too.
        EXPECT_EQ(requestsTo("opportunityDetail.do").last().formField("key"), key)
            << "asked with the key it has";
    }
    ViewControllerManager::ScreenArguments pushed;
    pushed.options = sys::Dictionary::create({{"key", "P1"}});
    ASSERT_TRUE(open(pushed));
    ASSERT_EQ(CoreDataManager::findArticle("P1").size(), 1);
    EXPECT_EQ(CoreDataManager::findArticle("P1").front().c_type, QStringLiteral("0"))
        << "a pushed lead has no row to take its kind from";
}

// Takes one screen through three footers in turn, so each answer must also remove what the footer
// before it had.
TEST_F(StudentSourceDetailTest, TheFooterBeforeTheAnswerAndForEachKindOfStudent)
{
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    Detail *screen = openLead(QStringLiteral("K1"), 1, "400电话");
    ASSERT_TRUE(screen);
    const double w = screen->view()->bounds().width();
    EXPECT_EQ(screen->footView()->frame().height(), Detail::kFirstFooterHeight);
    // With a width of 375 the single button is 335 wide here, against 345 once the student is
    // known to be unregistered.
    EXPECT_EQ(screen->callButton()->frame(), ui::Rect(15, 20, w - 40, 44));
    EXPECT_FALSE(screen->messageButton());
    EXPECT_FALSE(screen->noticeLabel());
    screenshot("lead_detail_before_answer");

    answerAndReload(screen,
        {{"regest", true}, {"imNumber", 200001}, {"typeName", "400电话"},
            {"sourcePage", "课程详情页"}, {"mobile", "13900002222"},
            {"callTime", 1765180000000.0}});
    EXPECT_EQ(screen->footView()->frame().height(), Detail::kRegisteredFooterHeight);
    // A rebuilt footer has to be handed to the table again, or the table would go on showing the
    // old one.
    EXPECT_EQ(screen->tableView()->tableFooterView(), screen->footView());
    ASSERT_TRUE(screen->messageButton());
    // The 40 is two margins of 15 and a gap of 10. At a width of 375 each button is 167.5 wide,
    // and the second runs from 192.5 to 360.
    const double half = (w - 40) / 2;
    EXPECT_EQ(screen->messageButton()->frame(), ui::Rect(15, 20, half, 44));
    EXPECT_EQ(screen->callButton()->frame(), ui::Rect(15 + half + 10, 20, half, 44));
    EXPECT_EQ(screen->messageButton()->title(), Detail::kSendMessageTitle);
    EXPECT_EQ(screen->callButton()->title(), Detail::kCallBackTitle);
    EXPECT_FALSE(screen->noticeLabel());
    screenshot("lead_detail_kind1_registered");

    answerAndReload(screen,
        {{"regest", false}, {"typeName", "400电话"}, {"sourcePage", "课程详情页"},
            {"mobile", "13900002222"}});
    EXPECT_EQ(screen->footView()->frame().height(), Detail::kUnregisteredFooterHeight);
    EXPECT_FALSE(screen->messageButton());
    EXPECT_EQ(screen->callButton()->frame(), ui::Rect(15, 20, w - 30, 44));
    ASSERT_TRUE(screen->noticeLabel());
    EXPECT_EQ(screen->noticeLabel()->text(), Detail::kUnregisteredNotice);
    // The button ends at 20 + 44 = 64, and the notice starts 10 below it.
    EXPECT_EQ(screen->noticeLabel()->frame().y(), 74);
    screenshot("lead_detail_kind1_no_call_time_unregistered");
}

TEST_F(StudentSourceDetailTest, ScreenshotsOfKindsTwoAndThree)
{
    testsupport::RegionScope region{QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai")};
    Detail *two = openLead(QStringLiteral("K2"), 2, "预约试听");
    ASSERT_TRUE(two);
    answerAndReload(two,
        {{"typeName", "预约试听"}, {"sourcePage", "优惠活动页"}, {"mobile", "13900002222"},
            {"recommendTime", 1765003600000.0},
            {"studentMsg", "周六上午有课吗？孩子上三年级，想先试听一节。"}, {"regest", true},
            {"imNumber", 200002}});
    screenshot("lead_detail_kind2");

    const QString note = QStringLiteral(
        "孩子今年九岁，学过两年钢琴，最近一年中断了，想重新开始系统学习。希望老师有耐心，最好能在"
        "周六上午上课，每次一个半小时左右。家里有立式钢琴，可以老师上门，也可以去机构上课。之前考"
        "过三级，想今年暑假考四级。");
    Detail *three = openLead(QStringLiteral("K3"), 3, "黄金商机");
    ASSERT_TRUE(three);
    answerAndReload(three,
        {{"typeName", "黄金商机"}, {"name", "林佳琪"}, {"mobile", "13900002222"},
            {"price", "200元/小时"}, {"lessonWay", "老师上门"},
            {"lessonAddress", "海淀区中关村大街27号"}, {"lessonTime", "每次1.5小时"},
            {"description", note}, {"statusName", "待跟进"}});
    // Counted from 0, 学生备注 is the eighth of the nine rows of kind 3.
    const int noteRow = 7;
    const double height
        = three->heightForRowAtIndexPath(three->tableView(), ui::IndexPath::forRow(noteRow, 0));
    // The table's row height has to match the cell's own measurement of the same text, or a long
    // note would be cut off or leave a gap. The next check demands more than 65, so a measurement
    // that ignored the length would not pass.
    EXPECT_EQ(height, SourceStudentDetailCell::heightWithString(note));
    EXPECT_GT(height, 5 * 13) << "the note takes its lines";
    screenshot("lead_detail_kind3_long_note");
}

TEST_F(StudentSourceDetailTest, EachAppearanceAsksAgainAndRefreshesTheShownRows)
{
    Detail *screen = openLead(QStringLiteral("K3"), 3, "黄金商机");
    ASSERT_TRUE(screen);
    answerAndReload(screen, {{"name", "第一次"}, {"price", "100元"}});
    // Counted after the opening and the first reload, so the difference below comes from the
    // reappearance alone.
    const int before = int(requestsTo("opportunityDetail.do").size());

    // Only scripted, not asked for: the pop further down has to make the screen send the request
    // by itself.
    answers.insert("opportunityDetail.do", detailAnswer({{"name", "第二次"}, {"price", "120元"}}));
    auto *chat = new ui::ViewController;
    nav->pushViewController(chat, false);
    settle();
    nav->popViewController(false);
    settle();
    waitForRequests();
    settle();
    EXPECT_EQ(int(requestsTo("opportunityDetail.do").size()), before + 1);
    EXPECT_EQ(requestsTo("opportunityDetail.do").last().formField("key"), "K3");
    const Rows shown = shownRows(screen);
    // Guards the two lookups below, the name at index 1 and the price at index 3.
    ASSERT_GE(shown.size(), 4);
    EXPECT_EQ(shown.at(1).second, QStringLiteral("第二次"));
    EXPECT_EQ(shown.at(3).second, QStringLiteral("120元"));
}

TEST_F(StudentSourceDetailTest, TheChatNeedsTheChatRightAndTheCallBackUsesTheKey)
{
    qint64 openedWith = 0;
    qint64 openedRole = 0;
    ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"),
        [&openedWith, &openedRole](const ViewControllerManager::ScreenArguments &arguments) {
            openedWith = arguments.contactId;
            openedRole = arguments.contactRole;
            return new ui::ViewController();
        });
    // The same tap is made by an employee holding permission 1 and then 23. The button is there
    // both times, but only 23 opens the chat, with the answer's imNumber as the contact and 2 as
    // the role.
    for (const qint64 permission : {1, 23}) {
        SCOPED_TRACE(permission);
        Common::shareInstance()->mainAccount()->loginWithPerson(1002, QStringLiteral("token-1002"),
            ZQUserAccount::kAccountTypeEmployee, sys::Array::create({permission}),
            QStringLiteral("晓林艺术"), 4);
        openedWith = 0;
        Detail *screen = openLead(QStringLiteral("K1"), 1, "400电话");
        ASSERT_TRUE(screen);
        answerAndReload(screen, {{"regest", true}, {"imNumber", 200001}});
        ASSERT_TRUE(screen->messageButton());
        ASSERT_TRUE(ui::test::tap(screen->messageButton()));
        settle();
        EXPECT_EQ(nav->topViewController() != screen, permission == 23);
        EXPECT_EQ(openedWith, permission == 23 ? 200001 : 0);
        EXPECT_EQ(openedRole, permission == 23 ? 2 : 0);
    }
    ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"), nullptr);

    // Unregistered: sending does nothing even when asked directly.
    openedWith = 0;
    Detail *screen = openLead(QStringLiteral("K5"), 1, "400电话");
    ASSERT_TRUE(screen);
    answerAndReload(screen, {{"regest", false}, {"imNumber", 200001}});
    // The account still holds permission 23 from the loop, so only the missing registration can
    // stop the chat. The method is called directly because an unregistered student has no message
    // button to tap.
    screen->sendMessage();
    settle();
    EXPECT_EQ(nav->topViewController(), screen);

    // The call-back takes two requests: the first fetches the numbers to call from, and the second
    // sends one of them with the lead's key.
    answers.insert("getMobileList.do", okAnswer(R"(["13800000001"])"));
    answers.insert("opportunityNewCall.do", okAnswer(R"({"virtualNumber": "17000000001"})"));
    ASSERT_TRUE(ui::test::tap(screen->callButton()));
    waitForRequests();
    settle();
    ASSERT_FALSE(requestsTo("opportunityNewCall.do").isEmpty());
    EXPECT_EQ(requestsTo("opportunityNewCall.do").last().formField("key"), "K5");
    // This is the number from the fetched list, not the lead's own 13800001111.
    EXPECT_EQ(requestsTo("opportunityNewCall.do").last().formField("mobile"), "13800000001");
}

TEST_F(StudentSourceDetailTest, BothOpenersGiveTheRealScreen)
{
    // The lead list's form: the row's JSON with its kind.
    Detail *fromList = openLead(QStringLiteral("L9"), 3, "黄金商机");
    ASSERT_TRUE(fromList);
    // A model exists only when a whole lead row was given; the pushed screen below has none.
    ASSERT_TRUE(fromList->model());
    EXPECT_EQ(fromList->key(), QStringLiteral("L9"));
    EXPECT_EQ(fromList->type(), 3);
    EXPECT_EQ(fromList->title(), Detail::kTitle);

    // A push or link: the router makes it by name with only the key.
    ViewControllerManager *manager = ViewControllerManager::defaultManager();
    // The window is set before showMain(), which builds the tabs the router later pushes onto.
    manager->setMainWindow(window.get());
    manager->showMain();
    settle();
    // The notification is handled as one that comes while the application is not in front.
    ui::Application::shared().setState(ui::Application::State::Inactive);
    URLActionRouter::shareInstance()->handleCorvaInNotificationWith(
        QStringLiteral("a=org_student_source&source_key=k1"),
        URLActionRouter::Source::Notification);
    settle();
    ui::NavigationController *tabNav = manager->currentNavgation();
    ASSERT_TRUE(tabNav);
    auto *pushed = qobject_cast<Detail *>(tabNav->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->key(), QStringLiteral("k1"));
    EXPECT_FALSE(pushed->model());
    // Without a lead row the screen falls back to kind 1.
    EXPECT_EQ(pushed->type(), 1);
    // Lets the pushed screen's request finish before the shared manager is reset for the next
    // test.
    waitForRequests();
    settle();
    manager->resetForTesting();
}

}  // namespace
