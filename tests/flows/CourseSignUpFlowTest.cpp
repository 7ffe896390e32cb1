// A class course and a sign-up for it in the running app: the institution's new class course
// shows in 首页 → 课程管理 → 班课, then the owner signs the student of a collected fee up for it
// through 报名收款 → 报名记录 → 待报名 → 立即报名, sees the voucher and the completed record.
#include "flows/FlowFixture.h"
#include "flows/SignUpFlowSupport.h"

#include "kit/ZQSegmentedControl.h"
#include "server/core/Store.h"
#include "signup/AllCourseVC.h"
#include "signup/EditTableViewCell.h"
#include "signup/SelectCourseViewController.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpRecordViewController.h"
#include "signup/SignUpSuccessViewController.h"
#include "signup/SignUpTableViewCell.h"
#include "signup/SignUpViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/testing/Driver.h"

#include <QDateTime>

namespace flows {
namespace {

// Drives the whole sign-up through the app's own screens, with the platform store as both starting
// point and final check. The course is written straight into the store, while the fee being signed
// up for is expected to be there already. From then on, changes go through taps and typed text
// until the store is read again at the end. The constants tie the stages together: the same course
// number, name, student and mobile are entered or looked for on the screens and then compared with
// the stored records. Steps that later ones depend on use ASSERT and end the test, while side
// checks use EXPECT and let it go on.
const QString kFlowCourseName = QStringLiteral("奥数冲刺班");
const QString kFlowCourseNumber = QStringLiteral("C9001");
// The newest collected fee that waits for its sign-up, the first row of 待报名: 杨若曦 paid
// ￥1300.00.
const QString kFlowPaidId = QStringLiteral("SP700014");
// Finds the fee's row in the list and is also typed into the form, so the completed row and the
// stored sign-up can be matched against the same text.
const QString kFlowStudent = QStringLiteral("杨若曦");
const QString kFlowMobile = QStringLiteral("15812340014");

// The record of `kind` whose `key` holds `value`, null when none.
sys::DictionaryPtr courseFlowRecord(
    platformserver::Store &store, const QString &kind, const QString &key, const QString &value)
{
    const std::optional<platformserver::InstitutionRecord> found
        = store.anyRecordWhere(kind, key, sys::Value(value));
    // An empty lookup becomes a null pointer, so callers assert the result before reading fields
    // from it.
    return found ? found->data : nullptr;
}

// Holds no state of its own; it only adds the course record and shorter names for the record-list
// helpers to the shared app fixture.
class CourseSignUpFlow : public FlowApp {
protected:
    // The app lists class courses but has no form for them: the institution files them in the
    // platform's web back office. This is that back office's record: a course of type 2, on
    // sale, with its price and its sign-up number.
    qint64 fileClassCourse()
    {
        // Returns the new record's id, which the test requires to be above zero. The price of 1300
        // equals the fee already collected, so the form's course total and its collected amount
        // both read ￥1300.00.
        return platform.store().addRecord(platformserver::Store::kSeedInstitution,
            QStringLiteral("courses"),
            sys::Dictionary::create({
                {"orgCourseId", 9001},
                {"orgCourseNumber", kFlowCourseNumber},
                {"courseName", kFlowCourseName},
                {"courseNamePinYin", "aoshuchongciban"},
                {"name", kFlowCourseName},
                {"subjectId", 3},
                {"subjectName", "数学"},
                {"courseType", 2},
                {"courseStatus", 1},
                {"lessonWay", 1},
                {"originPrice", 1300},
                {"price", 1300},
                {"lessonCount", 10},
                {"teacherName", "周雅琴"},
                {"beginTime", "2027-03-01"},
                {"purchaseStudent", 0},
                {"maxStudent", 20},
                {"photo", "orbilo-base:/images/course-3.png"},
                {"groupId", 0},
                {"groupName", ""},
            }));
    }
    // The index picks a page as well as a segment: the test uses 3 for the sign-ups still waiting
    // and 1 for the completed ones, and reads the same index from pages().
    static bool tapSegment(SignUpRecordViewController *records, int index)
    {
        return tapRecordsSegment(records, index);
    }
    // A null result means the row is not there yet, which lets callers poll this inside waitFor
    // until the list has loaded.
    static SignUpTableViewCell *rowOf(SignUpListViewController *page, const QString &name)
    {
        return recordRowOf(page, name);
    }
};

TEST_F(CourseSignUpFlow, CreateAClassCourseAndSignAStudentUp)
{
    ASSERT_TRUE(signIn(demoOwner())) << qPrintable(topScreenName());
    ASSERT_TRUE(readPlatformReminder()) << qPrintable(topScreenName());

    // The new class course, listed by the course screens.
    const qint64 courseId = fileClassCourse();
    ASSERT_GT(courseId, 0);
    ASSERT_TRUE(selectTab(QStringLiteral("首页")));
    ASSERT_TRUE(waitForText(QStringLiteral("课程管理")));
    ASSERT_TRUE(tapText(QStringLiteral("课程管理")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CourseTableViewController")))
        << qPrintable(topScreenName());
    ASSERT_TRUE(waitForText(QStringLiteral("班课")));
    ASSERT_TRUE(tapText(QStringLiteral("班课")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ClassCourseViewController")))
        << qPrintable(topScreenName());
    // The search is limited to the top screen's view, so the same text elsewhere in the app cannot
    // satisfy it.
    ASSERT_TRUE(waitForText(kFlowCourseName, topScreen()->view()))
        << "the class course is not in the list";
    EXPECT_TRUE(screenshot(QStringLiteral("course_list")));
    // Two steps back, from the class courses to the course screen and from there to the home tab,
    // where the next tile is tapped.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapBack());

    // 报名收款 → 报名记录 → 待报名: the collected fee of 杨若曦.
    ASSERT_TRUE(waitForText(QStringLiteral("报名收款")));
    ASSERT_TRUE(tapText(QStringLiteral("报名收款")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpAndChargeVC"))) << qPrintable(topScreenName());
    ASSERT_TRUE(tapText(QStringLiteral("报名记录")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpRecordViewController")))
        << qPrintable(topScreenName());
    // This pointer is used again after the voucher closes, so the flow relies on the same records
    // screen staying on the navigation stack underneath the form.
    auto *records = topScreenAs<SignUpRecordViewController>();
    ASSERT_TRUE(tapSegment(records, 3));
    ASSERT_TRUE(
        waitFor([records] { return records->segmentedControl()->selectedSegmentIndex() == 3; }));
    SignUpListViewController *awaiting = records->pages().value(3);
    ASSERT_TRUE(awaiting);
    SignUpTableViewCell *row = nullptr;
    // The lambda assigns the row as it tests it, so once the wait succeeds the pointer is ready
    // for the lines below.
    ASSERT_TRUE(waitFor([&] { return (row = rowOf(awaiting, kFlowStudent)); }))
        << "no collected fee of " << qPrintable(kFlowStudent);
    // The row's one button changes its title with the record's state, so the title is checked
    // before the tap: 立即报名 here, 已完成 after the sign-up.
    ASSERT_EQ(row->payButton()->currentTitle(), QStringLiteral("立即报名"));
    ASSERT_TRUE(ui::test::tap(row->payButton()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpViewController")))
        << qPrintable(topScreenName());
    auto *form = topScreenAs<SignUpViewController>();
    EXPECT_TRUE(waitForText(QStringLiteral("已收费用：￥1300.00"), form->view()));

    // The student's name and mobile are typed, then the new course chosen from 全部课程.
    const auto field = [form](int row) -> ui::TextField * {
        // A row without a cell, or with a cell of another type, yields null through qobject_cast
        // instead of a bad pointer.
        auto *cell = qobject_cast<EditTableViewCell *>(
            form->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        return cell ? cell->rightTextField() : nullptr;
    };
    // Both fields must exist before the lines below dereference them: row 0 takes the name and row
    // 1 the mobile.
    ASSERT_TRUE(field(0) && field(1));
    // The form does not carry over the payer's details, so both fields start empty and the typed
    // text is all they hold.
    EXPECT_EQ(field(0)->text(), QString(""));
    EXPECT_EQ(field(1)->text(), QString(""));
    ASSERT_TRUE(typeInto(field(0), kFlowStudent));
    ASSERT_TRUE(typeInto(field(1), kFlowMobile));
    EXPECT_EQ(form->studentName(), kFlowStudent);
    EXPECT_EQ(form->studentMobile(), kFlowMobile);
    ASSERT_TRUE(tapText(SignUpViewController::kSelectCourseTitle));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectCourseViewController")))
        << qPrintable(topScreenName());
    auto *choice = topScreenAs<SelectCourseViewController>();
    ASSERT_TRUE(ui::test::tap(choice->allCourseButton()));
    AllCourseVC *all = choice->vcAllCourse();
    ASSERT_TRUE(waitForText(kFlowCourseName, all->view())) << "the new course cannot be chosen";
    ASSERT_TRUE(tapText(kFlowCourseName, all->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("course_choice")));
    // 确定 is looked for in the navigation bar only, which keeps the tap away from the same word
    // elsewhere on the screen.
    ASSERT_TRUE(tapText(QStringLiteral("确定"), choice->navigationController()->navigationBar()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpViewController")))
        << qPrintable(topScreenName());
    // The form is the same object as before the picker opened. Exactly one course must have come
    // back, which also makes reading index 0 valid.
    ASSERT_EQ(form->courseArray()->count(), 1);
    EXPECT_EQ(form->courseArray()->at(0)["orgCourseNumber"].toString(), kFlowCourseNumber);
    EXPECT_TRUE(waitForText(QStringLiteral("课程总金额：￥1300.00"), form->view()));
    EXPECT_TRUE(screenshot(QStringLiteral("signup_form")));

    // 完成, confirmed: the voucher.
    ASSERT_TRUE(
        tapText(SignUpViewController::kFinishTitle, form->navigationController()->navigationBar()));
    // Waiting for the question first ensures that the next 确定 tapped belongs to the confirmation.
    ASSERT_TRUE(waitForText(SignUpViewController::kConfirmMessage));
    ASSERT_TRUE(tapText(QStringLiteral("确定")));
    // On failure the HUD text is logged beside the screen name, since a message shown there may
    // tell why the voucher did not open.
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpSuccessViewController")))
        << qPrintable(topScreenName() + QStringLiteral(" ") + hudText());
    auto *voucher = topScreenAs<SignUpSuccessViewController>();
    EXPECT_EQ(voucher->title(), QStringLiteral("报名凭证"));
    ASSERT_TRUE(waitForText(kFlowCourseName, voucher->view()));
    EXPECT_TRUE(waitForText(kFlowStudent, voucher->view()));
    // The fee was taken before the form: the voucher keeps how and when.
    EXPECT_TRUE(waitFor([voucher] {
        return voucher->payTypeLabel()->text() == u"支付方式：当面收款";
    })) << qPrintable(voucher->payTypeLabel()->text());
    // Read without a wait of its own, after the payment type has been polled for. The expected
    // text uses the machine's local time, as the label must: the same instant reads 00:46 in UTC
    // and 08:46 in UTC+8.
    EXPECT_EQ(voucher->payTimeLabel()->text(),
        QStringLiteral("支付时间：")
            + QDateTime::fromMSecsSinceEpoch(1765327600000)
                  .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_TRUE(screenshot(QStringLiteral("signup_voucher")));

    // 完成 leads back to the records, where the sign-up is done.
    ASSERT_TRUE(ui::test::tap(voucher->finishButton()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SignUpRecordViewController")))
        << qPrintable(topScreenName());
    ASSERT_TRUE(tapSegment(records, 1));
    // The completed page is a different list from the waiting one, so its row is looked up afresh
    // instead of reusing the earlier cell.
    SignUpListViewController *done = records->pages().value(1);
    ASSERT_TRUE(done);
    SignUpTableViewCell *doneRow = nullptr;
    ASSERT_TRUE(waitFor([&] { return (doneRow = rowOf(done, kFlowStudent)); }))
        << "the sign-up is not among the completed ones";
    EXPECT_EQ(doneRow->courseNameLabel()->text(), kFlowCourseName);
    EXPECT_EQ(doneRow->payButton()->currentTitle(), QStringLiteral("已完成"));
    EXPECT_TRUE(screenshot(QStringLiteral("signup_records")));

    // What the platform now holds.
    const sys::DictionaryPtr course = courseFlowRecord(platform.store(), QStringLiteral("courses"),
        QStringLiteral("orgCourseNumber"), kFlowCourseNumber);
    ASSERT_TRUE(course);
    EXPECT_EQ(course->value("courseType").toInt(), 2);
    // Looked up by the fee's purchase id, not by student, which proves that the sign-up is
    // attached to the fee that was already paid.
    const sys::DictionaryPtr signUp = courseFlowRecord(platform.store(), QStringLiteral("signups"),
        QStringLiteral("signupPurchaseId"), kFlowPaidId);
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->value("status").toInt(), 1);
    EXPECT_EQ(signUp->value("studentName").toString(), kFlowStudent);
    EXPECT_EQ(signUp->value("studentMobile").toString(), kFlowMobile);
    const sys::ArrayPtr lines = signUp->value("courseInfos").array();
    ASSERT_TRUE(lines);
    // One line and no more: the chosen course was stored once, and index 0 can be read.
    ASSERT_EQ(lines->count(), 1);
    EXPECT_EQ(lines->at(0)["orgCourseNumber"].toString(), kFlowCourseNumber);
    EXPECT_EQ(lines->at(0)["courseName"].toString(), kFlowCourseName);
}

}  // namespace
}  // namespace flows
