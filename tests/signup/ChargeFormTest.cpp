// The one-to-one charge form against a scripted server: the chooser chain and its messages, the
// preselection, the fee alert, the draft and the request that opens the QR screen.
#include "signup/SignUpTestSupport.h"

#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQFileManager.h"
#include "framework/LevelSelectModel.h"
#include "framework/ZQParamsObject.h"
#include "framework/ZQPickerViewBlock.h"
#include "kit/ZQAlertTextView.h"
#include "signup/BasePickerViewHelper.h"
#include "signup/FacePayResultViewController.h"
#include "signup/FacePayTableViewHelper.h"
#include "signup/FacePayViewController.h"
#include "signup/PurchaseTeacherList.h"
#include "support/LogCapture.h"
#include "sys/KeyedArchive.h"
#include "sys/Logger.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/testing/Driver.h"

#include <QDir>
#include <QFile>

namespace {

using namespace signuptest;
using testsupport::Reply;

// The tests pick teachers by position, so the order counts: row 0 is t1 with two courses, row 1 is
// t2 with one, and row 2 is t3 with none.
const QByteArray kTeachers = R"({"list": [
    {"teacher_user_id": "t1", "teacher_user_name": "周雅琴", "teacher_avatar_url": ""},
    {"teacher_user_id": "t2", "teacher_user_name": "林子航", "teacher_avatar_url": ""},
    {"teacher_user_id": "t3", "teacher_user_name": "陈思远", "teacher_avatar_url": ""}]})";
// The first course has two lesson ways at different prices, so the fee shows which one was chosen.
// At one hour, online gives 80 and discuss gives 100.
const QByteArray kPianoCourses = R"({"list": [
    {"name": "钢琴一对一", "course_id": "c1", "price": {"online": 80, "discuss": 100}},
    {"name": "乐理辅导", "course_id": "c2", "price": {"discuss": 99.9}}]})";
// Without a price object the course offers no lesson way, which ends the chooser chain after the
// course.
const QByteArray kSwimCourses = R"({"list": [{"name": "游泳私教", "course_id": "c3"}]})";

// Scripts the server side of the form: a fixed teacher list, a fee limit of 1000, and a course
// answer that depends on the teacher. Tests either tap through the form or call its handlers
// directly, then compare the row texts, the toasts and the number of requests.
class ChargeFormTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        server.routeReply("POST", kTeachersPath, Reply::json(okAnswer(kTeachers)));
        server.routeReply("POST", kThresholdPath, Reply::json(okAnswer(R"({"money": 1000})")));
        server.route("POST", kCoursesPath, [this](const testsupport::RecordedRequest &r) {
            const QString teacher = paramOf(r, QStringLiteral("teacher_user_id"));
            Reply reply = Reply::json(okAnswer(teacher == u"t1" ? kPianoCourses
                    : teacher == u"t2"                          ? kSwimCourses
                                                                : QByteArray(R"({"list": []})")));
            // Read when the request arrives, not when the route is set up, so a test can name the
            // slow teacher after SetUp has run.
            reply.delayMs = teacher == slowTeacher ? 800 : 0;
            return reply;
        });
    }

    // Returns once the teacher list has left its initial status, so a test can go straight to the
    // teacher row. A test that needs the unanswered state has to open the form itself.
    FacePayViewController *openForm()
    {
        auto *form = new FacePayViewController;
        open(form);
        EXPECT_TRUE(
            until([form] { return form->teacherList()->getStatus() != ZQListData::kStatusNone; }));
        return form;
    }
    static QString rowValue(FacePayViewController *form, int section, int row)
    {
        ui::TableViewCell *cell
            = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
        // A row without a cell yields an empty string, so the comparison fails with a readable
        // difference instead of a crash.
        return cell ? cell->detailTextLabel()->text() : QString();
    }
    // The order is teacher, course, lesson way, hours, and then the fee, which sits alone in
    // section 1.
    static QStringList rowValues(FacePayViewController *form)
    {
        return {rowValue(form, 0, 0), rowValue(form, 0, 1), rowValue(form, 0, 2),
            rowValue(form, 0, 3), rowValue(form, 1, 0)};
    }
    // Taps the row, then picks `row` of the picker with 确定.
    void choose(FacePayViewController *form, int level, int row)
    {
        ui::TableViewCell *cell = form->tableView()->cellForRowAtIndexPath(
            level < 4 ? ui::IndexPath::forRow(level, 0) : ui::IndexPath::forRow(0, 1));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
        ZQPickerViewBlock *panel = form->pickerView();
        ASSERT_TRUE(panel->superview());
        // This just moves the wheel; the choice reaches the form through the tap on the confirm
        // button. The row must exist in the list currently shown.
        panel->pickerView()->selectRow(row, 0);
        ASSERT_TRUE(ui::test::tap(panel->okBtn()));
        settle();
    }

    QString slowTeacher;
};

TEST_F(ChargeFormTest, FirstVisitThenATeacherFillsEveryRow)
{
    FacePayViewController *form = openForm();
    EXPECT_EQ(form->title(), QStringLiteral("一对一收费"));
    EXPECT_EQ(rowValues(form), QStringList({"未填写", "未填写", "未填写", "未填写", "￥0.00"}));
    screenshot(QStringLiteral("charge_form_empty"));

    ui::TableViewCell *teacherRow
        = form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(ui::test::tap(teacherRow));
    settle();
    EXPECT_EQ(form->pickerViewHelper()->title(), QStringLiteral("选择老师"));
    EXPECT_EQ(form->pickerViewHelper()->list()->count(), 3);
    // The panel is 200 points high, sits on the bottom edge of the form's view and spans the
    // 375-point width.
    EXPECT_EQ(
        form->pickerView()->frame(), ui::Rect(0, form->view()->bounds().height() - 200, 375, 200));
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("选择老师"), form->pickerView()));
    // On screen, above the form's table: its widget sits inside the form's view.
    EXPECT_LE(form->pickerView()->geometry().bottom() + 1, int(form->view()->bounds().height()));
    EXPECT_EQ(form->view()->subviews().last(), form->pickerView());
    screenshot(QStringLiteral("charge_form_picker"));
    ASSERT_TRUE(ui::test::tap(form->pickerView()->okBtn()));
    // Picking a teacher fills the deeper levels as well: once the courses arrive, the course,
    // lesson way and hours are preselected. Levels count from 0, so 3 means that all four rows are
    // set.
    ASSERT_TRUE(until([form] { return form->selModel()->currentLevel() == 3; }));
    const QStringList values = rowValues(form);
    EXPECT_EQ(values.mid(0, 2), QStringList({"周雅琴", "钢琴一对一"}));
    // The first lesson way of the price object is preselected, priced by its own hour price.
    ASSERT_TRUE(values.at(2) == u"在线授课" || values.at(2) == u"协商地点")
        << qPrintable(values.at(2));
    EXPECT_EQ(values.at(3), QStringLiteral("1.0小时"));
    EXPECT_EQ(values.at(4),
        values.at(2) == u"在线授课" ? QStringLiteral("￥80.00") : QStringLiteral("￥100.00"));
    EXPECT_TRUE(QFile::exists(FacePayViewController::selCachePath()));
    screenshot(QStringLiteral("charge_form_filled"));

    // Four hours at the same way; the fee follows.
    choose(form, 3, 7);
    // Lengths rise in half-hour steps from 0.5, so row 7 is 8 × 0.5 = 4.0 hours. The fee is the
    // hour price times that: 80 × 4 = 320 or 100 × 4 = 400.
    EXPECT_EQ(rowValue(form, 0, 3), QStringLiteral("4.0小时"));
    EXPECT_EQ(rowValue(form, 1, 0),
        values.at(2) == u"在线授课" ? QStringLiteral("￥320.00") : QStringLiteral("￥400.00"));

    // The same teacher again: no request, the deeper choices stay.
    const int coursesAsked = server.requestCount(kCoursesPath);
    choose(form, 0, 0);
    EXPECT_EQ(server.requestCount(kCoursesPath), coursesAsked);
    EXPECT_EQ(rowValue(form, 0, 3), QStringLiteral("4.0小时"));
}

TEST_F(ChargeFormTest, ChoosersRefuseWithTheirMessages)
{
    struct Case {
        const char *name;
        QByteArray teachers;  // empty: the list is never answered
        std::function<void(FacePayViewController *)> arrange;
        int level;
        QString toast;
    };
    // Puts a teacher straight into the model without going through the picker, so no course
    // request is sent and the form stays in the state "courses not answered".
    const auto chooseTeacher = [](const char *id) {
        return [id](FacePayViewController *form) {
            auto teacher = std::make_shared<ZQParamsObject>();
            teacher->setID(QString::fromLatin1(id));
            form->selModel()->setObject(sys::Value(sys::ObjectPtr(teacher)), 0);
        };
    };
    const Case cases[] = {
        {"teachers not answered", QByteArray(), nullptr, 0,
            FacePayViewController::kTeachersLoading},
        {"no teachers", R"({"list": []})", nullptr, 0, FacePayViewController::kNoTeachers},
        {"course first", kTeachers, nullptr, 1, FacePayViewController::kNoTeacherChosen},
        {"way first", kTeachers, nullptr, 2, FacePayViewController::kNoCourseChosen},
        {"hours first", kTeachers, nullptr, 3, FacePayViewController::kNoLessonWayChosen},
        {"courses not answered", kTeachers, chooseTeacher("t1"), 1,
            FacePayViewController::kCoursesLoading},
        {"teacher without courses", kTeachers,
            // The answer's empty list never reaches the screen: the transport drops it.
            [](FacePayViewController *form) {
                form->handleTableViewSelect(ui::IndexPath::forRow(0, 0));
                // Goes through the real choice so that the request is sent. The wait ends when t3
                // has an entry in the cache, which is how an answered teacher without courses
                // differs from one still loading.
                form->pickerDidChoose(form->pickerViewHelper()->list()->at(2));
                ASSERT_TRUE(until([form] { return form->courseDic()->contains("t3"); }));
            },
            1, FacePayViewController::kNoCourses},
        {"course without ways", kTeachers,
            [chooseTeacher](FacePayViewController *form) {
                chooseTeacher("t2")(form);
                auto course = FacePayViewController::courseParamWithDic(sys::Value(
                    sys::Dictionary::create({{"name", "游泳私教"}, {"course_id", "c3"}})));
                form->selModel()->setObject(sys::Value(sys::ObjectPtr(course)), 1);
            },
            2, FacePayViewController::kNoLessonWays},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the unanswered case the body does not matter, as its delay of 5000 keeps it from
        // arriving before the row is selected. The other cases are answered without delay.
        Reply teachers = Reply::json(okAnswer(c.teachers.isEmpty() ? kTeachers : c.teachers));
        // Long enough to tap the row before it comes; the closed screen cancels it.
        teachers.delayMs = c.teachers.isEmpty() ? 5000 : 0;
        server.routeReply("POST", kTeachersPath, teachers);
        // Built by hand because openForm() waits for the teacher list to change status, which the
        // first case has to avoid.
        auto *form = new FacePayViewController;
        open(form);
        if (!c.teachers.isEmpty()) {
            ASSERT_TRUE(until([form] { return form->teacherList()->getStatus() >= 2; }));
        }
        if (c.arrange)
            c.arrange(form);
        form->handleTableViewSelect(ui::IndexPath::forRow(c.level, 0));
        settle();
        EXPECT_EQ(toastOn(form->view()), c.toast);
        // A refusal is the message alone; the picker panel must not have been added to a view.
        EXPECT_FALSE(form->pickerView()->superview());
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ChargeFormTest, ALateCourseAnswerOnlyFillsTheCache)
{
    // Set before the form opens. The answer for t1 is then held back by 800 while the one for t2
    // comes at once, so the answers arrive in the opposite order to the choices.
    slowTeacher = QStringLiteral("t1");
    FacePayViewController *form = openForm();
    form->handleTableViewSelect(ui::IndexPath::forRow(0, 0));
    form->pickerDidChoose(form->pickerViewHelper()->list()->at(0));
    form->handleTableViewSelect(ui::IndexPath::forRow(0, 0));
    form->pickerDidChoose(form->pickerViewHelper()->list()->at(1));
    // Two entries mean that both answers are in, the late one included. The rows are checked after
    // that point, because earlier they could not yet have been overwritten by it.
    ASSERT_TRUE(until([form] { return form->courseDic()->count() == 2; }));
    EXPECT_EQ(rowValue(form, 0, 0), QStringLiteral("林子航"));
    EXPECT_EQ(rowValue(form, 0, 1), QStringLiteral("游泳私教"));
    // The swimming course offers no lesson way: the chain stops there.
    EXPECT_EQ(form->selModel()->currentLevel(), 1);
    // The late answer is kept under its own teacher, so both courses of t1 are there if that
    // teacher is chosen again.
    EXPECT_EQ(form->courseDic()->value("t1").array()->count(), 2);
}

TEST_F(ChargeFormTest, FeeAlertAcceptsOnlyAFeeUpToTheLimit)
{
    FacePayViewController *form = openForm();
    struct Case {
        const char *text;
        bool closes;
        QString toast;
    };
    // The limit is inclusive: 1000 passes and 1000.01 does not. Text that is not a plain number,
    // such as 1e3 or one with a leading space, is treated like zero. The 12.5 case has to stay
    // last, because the row is compared with it after the loop.
    const Case cases[] = {
        {"0", false, FacePayViewController::kFeeZero},
        {"abc", false, FacePayViewController::kFeeZero},
        {"1e3", false, FacePayViewController::kFeeZero},
        {" 12", false, FacePayViewController::kFeeZero},
        {"", false, FacePayViewController::kFeeZero},
        {"1000.01", false, QStringLiteral("学费最大限额为1000,请重新输入")},
        {"1000", true, QString()},
        {"12.5", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The return value tells whether the alert may close; the second argument is true for
        // confirm and false for cancel.
        EXPECT_EQ(form->feeAlertAnswer(QString::fromUtf8(c.text), true), c.closes);
        settle();
        if (!c.closes) {
            EXPECT_EQ(toastOn(nullptr), c.toast);
        }
        // Lets the toast run out, so the next case cannot match the message of this one.
        ui::test::advance(3);
    }
    EXPECT_EQ(rowValue(form, 1, 0), QStringLiteral("￥12.50"));
    EXPECT_TRUE(form->feeAlertAnswer(QStringLiteral("999"), false)) << "cancel closes";
    EXPECT_EQ(rowValue(form, 1, 0), QStringLiteral("￥12.50"));

    form->handleTableViewSelect(ui::IndexPath::forRow(0, 1));
    settle();
    ZQAlertTextView *alert = ZQAlertTextView::shareInstance();
    // The alert opens with the current fee in the two-decimal form of the row, not with the 12.5
    // that was typed.
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("12.50"));
    EXPECT_EQ(alert->length(), 10);
    screenshot(QStringLiteral("charge_form_fee_alert"));
    // The alert is a shared instance, so it is closed here and not left showing for the next test.
    alert->cancelAction();
    settle();
}

TEST_F(ChargeFormTest, DraftRestoresTheFormWithoutAskingForCourses)
{
    {
        // The block ends this form's use before the second one opens: after the pop the pointer
        // must not be used, and all that carries over is the saved draft.
        FacePayViewController *form = openForm();
        form->handleTableViewSelect(ui::IndexPath::forRow(0, 0));
        form->pickerDidChoose(form->pickerViewHelper()->list()->at(0));
        ASSERT_TRUE(until([form] { return form->selModel()->currentLevel() == 3; }));
        nav->popViewController(false);
        settle();
    }
    const QStringList before = {QStringLiteral("周雅琴"), QStringLiteral("钢琴一对一")};
    const int coursesAsked = server.requestCount(kCoursesPath);
    FacePayViewController *form = openForm();
    const QStringList values = rowValues(form);
    EXPECT_EQ(values.mid(0, 2), before);
    EXPECT_EQ(values.at(3), QStringLiteral("1.0小时"));
    // Either lesson way may come first, so both one-hour prices are accepted.
    EXPECT_TRUE(values.at(4) == u"￥80.00" || values.at(4) == u"￥100.00");
    form->handleTableViewSelect(ui::IndexPath::forRow(1, 0));
    settle();
    EXPECT_EQ(form->pickerViewHelper()->title(), QStringLiteral("选择科目"));
    EXPECT_EQ(form->pickerViewHelper()->list()->count(), 2);
    // The two courses in the picker came back with the draft, as the request count has not moved
    // since the first form was closed.
    EXPECT_EQ(server.requestCount(kCoursesPath), coursesAsked);
}

TEST_F(ChargeFormTest, ADraftOfAnotherClassReadsAsAnEmptyForm)
{
    // A registered class that is not the form's own, inside an otherwise valid model.
    class Stranger final : public sys::Object {
    public:
        QString className() const override { return QStringLiteral("ChargeFormStranger"); }
    };
    // The class can be written and read back, so the archive itself decodes. What makes the draft
    // unusable is the type of the object at level 1.
    sys::KeyedArchive::registerClass(
        QStringLiteral("ChargeFormStranger"), [](const sys::Object &) { return sys::Value(1); },
        [](const sys::Value &) { return std::make_shared<Stranger>(); });
    auto model = std::make_shared<LevelSelectModel>();
    auto teacher = std::make_shared<ZQParamsObject>();
    teacher->setID(QStringLiteral("t1"));
    teacher->setName(QStringLiteral("周雅琴"));
    model->setObject(sys::Value(sys::ObjectPtr(teacher)), 0);
    model->setObject(sys::Value(sys::ObjectPtr(std::make_shared<Stranger>())), 1);
    ASSERT_TRUE(sys::KeyedArchive::archiveToFile(
        FacePayViewController::selCachePath(), sys::Value(sys::ObjectPtr(model))));
    EXPECT_FALSE(FacePayViewController::readDraft(FacePayViewController::selCachePath()));
    FacePayViewController *form = openForm();
    // -1 is the level of an empty model. The valid teacher at level 0 is dropped along with the
    // rest, so a draft is taken whole or not at all.
    EXPECT_EQ(form->selModel()->currentLevel(), -1);
    EXPECT_EQ(rowValue(form, 0, 0), QStringLiteral("未填写"));
    // Undoes the registration made above, so the local class is not left known to the archive
    // after this test.
    sys::KeyedArchive::unregisterClass(QStringLiteral("ChargeFormStranger"));
}

TEST_F(ChargeFormTest, GeneratingTheCode)
{
    server.routeReply("POST", kCreatePath, Reply::json(okAnswer(R"({})")));
    server.routeReply("POST", kStatusPath, Reply::json(okAnswer(R"({"list": []})")));
    FacePayViewController *form = openForm();
    // Three levels and a fee are not enough.
    form->handleTableViewSelect(ui::IndexPath::forRow(0, 0));
    form->pickerDidChoose(form->pickerViewHelper()->list()->at(0));
    ASSERT_TRUE(until([form] { return form->selModel()->currentLevel() == 3; }));
    // Takes the hours away again and leaves teacher, course and lesson way, which is one level
    // short of a complete form.
    form->selModel()->removeObjectForLevel(3);
    form->createQRCodeAction();
    settle();
    EXPECT_EQ(toastOn(form->view()), FacePayViewController::kIncomplete);
    EXPECT_EQ(server.requestCount(kCreatePath), 0);
    ui::test::advance(3);
    // The first length is half an hour, which would cost 40 or 50 at the two hour prices. The
    // typed 49.95 matches neither, so the request shows which fee was used.
    form->selModel()->setObject(FacePayViewController::getLengthParamsList()->at(0), 3);
    ASSERT_TRUE(form->feeAlertAnswer(QStringLiteral("49.95"), true));

    // The draft cannot be written: logged, and the request still goes.
    const QString path = FacePayViewController::selCachePath();
    QFile::remove(path);
    // A directory now stands where the draft file belongs, and the child inside keeps it from
    // being empty, so writing the file fails.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocked")));
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    // An answer without a URL is a failure, not a code of nothing.
    ui::test::tap(form->tableViewHelper()->codeButton());
    ASSERT_TRUE(until([this] { return server.requestCount(kCreatePath) == 1; }));
    ASSERT_TRUE(
        until([form] { return toastOn(form->view()) == FacePayViewController::kCreateFailed; }));
    // Removed before the checks on its lines, so the logger no longer feeds this capture while
    // they are read.
    sys::Logger::shared().removeSink(capture);
    EXPECT_TRUE(capture->lines().contains(QStringLiteral("[文件保存失败],[path:%1]").arg(path)))
        << qPrintable(capture->lines().join('\n'));
    EXPECT_EQ(top(), form);
    const testsupport::RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(paramOf(sent, "teacher_user_id"), QStringLiteral("t1"));
    EXPECT_EQ(paramOf(sent, "course_id"), QStringLiteral("c1"));
    EXPECT_EQ(paramOf(sent, "course_name"), QStringLiteral("钢琴一对一"));
    EXPECT_EQ(paramOf(sent, "hours"), QStringLiteral("0.5"));
    EXPECT_EQ(paramOf(sent, "pay_money"), QStringLiteral("49.95"));

    ui::test::advance(4);
    // Replaces the earlier answer, which had no URL, so the same form can succeed on its second
    // attempt without being filled in again.
    server.routeReply("POST", kCreatePath,
        Reply::json(okAnswer(R"({"url": "https://pay.test/o?no=1&token=ab"})")));
    form->createQRCodeAction();
    ASSERT_TRUE(until([this] { return qobject_cast<FacePayResultViewController *>(top()); }));
    auto *result = qobject_cast<FacePayResultViewController *>(top());
    EXPECT_EQ(result->urlStr(), QStringLiteral("https://pay.test/o?no=1&token=ab"));
    EXPECT_EQ(result->tearcherName(), QStringLiteral("周雅琴"));
    // Compared as a decimal, so 49.95 has to arrive exactly and not as the nearest binary
    // fraction.
    EXPECT_EQ(result->price(), *sys::Decimal::fromString(QStringLiteral("49.95")));
}

}  // namespace
