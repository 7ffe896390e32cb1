// The app's alert on the virtual clock: button layouts and reports, the outside tap, message
// placement, the stack of open alerts over one shared window, the keyboard lift and pictures.
#include "framework/CusAlertView.h"

#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

void alertSettle()
{
    // Advancing by zero runs what is due at the present moment without moving the clock. The
    // deferred deletions are then sent explicitly, which the tests that expect a QPointer to
    // become null rely on.
    ui::test::advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets every fade end and the reports arrive. A millisecond past the moment: a fade of exactly
// that length must have ended whatever the rounding of the virtual clock's start.
void alertAfter(double seconds)
{
    ui::test::advance(seconds + 0.001);
    // The advance can end a fade that queues a report or a deletion, so the settling has to follow
    // it.
    alertSettle();
}

// The index starts at -2 because -1 is a real report, given by an alert without buttons; an
// untouched Report therefore cannot pass for one. The call count shows both a missing report and a
// repeated one.
struct Report {
    int calls = 0;
    bool cancelled = false;
    qint64 index = -2;
};

// The completion writes through a reference, so the Report must still exist when the alert
// reports, which for an animated close is only after the fade. The tests advance the clock past
// that point before they read it.
CusAlertView::Completion recordInto(Report &report)
{
    return [&report](bool cancelled, qint64 index) {
        ++report.calls;
        report.cancelled = cancelled;
        report.index = index;
    };
}

// Windows at the alert level that carry the alert tag.
int taggedAlertWindows()
{
    // Each match adds 1 to the sum. The level has to be tested as well as the tag, because the
    // fixture's own main window carries the same tag and would otherwise be counted.
    int n = 0;
    for (ui::Window *w : ui::Application::shared().windows())
        n += w->windowLevel() == ui::Window::kLevelAlert && w->tag() == CusAlertView::kWindowTag;
    return n;
}

// The title colour expected of the second button, both where two share a row and where three are
// stacked.
const ui::Color kOrange = ui::Color::rgba(1.0, 0.5, 0, 1);

// Tests that need taps, reports or the shared window open alerts through the static show functions
// and move time with alertAfter(). Those that only measure a layout build a CusAlertView as a
// local object and never show it.
class CusAlert : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An alert finds its main window by this tag. It must be set before the first alert opens;
        // the test that sets it to 0 gets a null mainWindow() instead.
        window.setTag(CusAlertView::kWindowTag);
        window.setBackgroundColor(ui::Color::whiteColor());
        auto *title = new ui::Label(ui::Rect(0, 20, 375, 44), &window);
        title->setText(QStringLiteral("我的机构"));
        title->setFont(ui::Font::bold(17));
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setBackgroundColor(ui::Color::rgb(248, 248, 248));
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // The stack of open alerts is shared by the whole process, so an alert left open by a test
        // would still be there, along with its window, when the next one starts.
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        alertAfter(1);
        // A second pass carries out what the first one may have queued while it ran.
        alertAfter(0);
    }
    // Declared before the window, so it is made first and destroyed last, and the window lives
    // entirely on virtual time.
    testsupport::VirtualClockScope clock;
    ui::Window window;
};

}  // namespace

TEST_F(CusAlert, ButtonLayoutsFontsColoursAndReportsByTitleSet)
{
    struct Row {
        const char *name;
        QString cancel;
        QStringList others;
        QList<ui::Rect> frames;  // relative to buttonsY
        QList<bool> bold;
        QList<ui::Color> colours;
        qint64 tapped;
        bool cancelled;
    };
    const ui::Color grey = ui::Color::darkGray();
    // The box is 268 wide. Two buttons share one row at 268 / 2 = 134 each; one button, or three,
    // take the full width, with rows of 44 starting at 0, 44 and 88. The last button is the bold
    // one. The two rows without a cancel title show that cancelled goes with index 0, not with a
    // cancel title: tapping A reports true, tapping B false.
    const QList<Row> rows = {
        {"only cancel", QStringLiteral("取消"), {}, {ui::Rect(0, 0, 268, 44)}, {true}, {grey}, 0,
            true},
        {"no cancel, A and B", QString(), {QStringLiteral("A"), QStringLiteral("B")},
            {ui::Rect(0, 0, 134, 44), ui::Rect(134, 0, 134, 44)}, {false, true}, {grey, kOrange}, 1,
            false},
        {"no cancel, A tapped", QString(), {QStringLiteral("A"), QStringLiteral("B")},
            {ui::Rect(0, 0, 134, 44), ui::Rect(134, 0, 134, 44)}, {false, true}, {grey, kOrange}, 0,
            true},
        {"cancel and two others", QStringLiteral("取消"),
            {QStringLiteral("确定"), QStringLiteral("稍后")},
            {ui::Rect(0, 0, 268, 44), ui::Rect(0, 44, 268, 44), ui::Rect(0, 88, 268, 44)},
            {false, false, true}, {grey, kOrange, grey}, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Report report;
        CusAlertView *alert = CusAlertView::showAlertWithTitle(QStringLiteral("标题"),
            QStringLiteral("内容"), row.cancel, row.others, recordInto(report));
        alertAfter(0.3);
        ASSERT_EQ(alert->buttons().size(), row.frames.size());
        for (qsizetype i = 0; i < row.frames.size(); ++i) {
            ui::Button *b = alert->buttons().at(i);
            // The expected frames start at 0, so they are moved down by the alert's own
            // buttonsY(); the third button of the last row is expected at buttonsY() + 88.
            EXPECT_EQ(b->frame(), row.frames.at(i).translated(0, alert->buttonsY())) << i;
            EXPECT_EQ(b->titleLabel()->font().weight() == ui::Font::Weight::Bold, row.bold.at(i))
                << i;
            EXPECT_EQ(b->titleColor(), row.colours.at(i)) << i;
        }
        // The first button counts as the cancel button even when no cancel title was given.
        EXPECT_EQ(alert->cancelButton(), alert->buttons().first());
        // Only two buttons stand side by side, so only they have a line between them.
        EXPECT_EQ(alert->verticalLine() != nullptr, row.frames.size() == 2);
        // A tap through the screen closes the alert and reports once the fade is over.
        ASSERT_TRUE(ui::test::tap(alert->buttons().at(row.tapped)));
        // The alert stops being visible at the tap itself, while the completion waits for the
        // fade.
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(report.calls, 0) << "reported after the fade";
        // After this wait the alert has closed and may have deleted itself, so the checks below
        // read only the report and the stack, not the alert.
        alertAfter(0.25);
        EXPECT_EQ(report.calls, 1);
        EXPECT_EQ(report.index, row.tapped);
        EXPECT_EQ(report.cancelled, row.cancelled);
        EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
    }
}

TEST_F(CusAlert, BoxHeightGrowsByOneRowForOneOrTwoButtonsAndByEachRowFromThree)
{
    auto heightWith = [](const QString &cancel, const QStringList &others) {
        // Built without being shown: the box already has its final height when the constructor
        // returns.
        CusAlertView alert(
            QStringLiteral("标题"), QStringLiteral("内容"), cancel, others, nullptr, nullptr);
        return alert.alertView()->height();
    };
    // The height without buttons is the base, so each difference is the button area alone: 44 for
    // one button, 44 for two in a shared row, and 3 × 44 = 132 for three stacked rows.
    const double bare = heightWith(QString(), {});
    EXPECT_DOUBLE_EQ(heightWith(QStringLiteral("取消"), {}) - bare, 44);
    EXPECT_DOUBLE_EQ(heightWith(QStringLiteral("取消"), {QStringLiteral("好")}) - bare, 44);
    EXPECT_DOUBLE_EQ(
        heightWith(QStringLiteral("取消"), {QStringLiteral("好"), QStringLiteral("不")}) - bare,
        132);
}

TEST_F(CusAlert, OutsideTapReportsNotFoundOrMinusOneAndNothingOnceRemoved)
{
    Report withButtons;
    QPointer<CusAlertView> alert = CusAlertView::showSimpleAlertWithTitle(
        QStringLiteral("退出登录"), QStringLiteral("确定要退出吗？"), QStringLiteral("取消"),
        {QStringLiteral("退出")}, recordInto(withButtons));
    alertAfter(0.3);
    // A 268-point box centred in a 375-point window leaves (375 - 268) / 2 = 53.5 on each side, so
    // x = 20 falls beside it.
    ui::test::tapAt(ui::Point(20, 600));
    alertAfter(0.25);
    EXPECT_EQ(withButtons.calls, 1);
    EXPECT_TRUE(withButtons.cancelled);
    // kNotFound lets a caller tell a tap outside from a tap on the cancel button, which reports
    // index 0. Both count as cancelled.
    EXPECT_EQ(withButtons.index, CusAlertView::kNotFound);
    EXPECT_FALSE(alert) << "gone once it reported";

    Report without;
    CusAlertView::showAlertWithTitle(
        QStringLiteral("只有标题"), QString(), QString(), {}, recordInto(without));
    alertAfter(0.3);
    ui::test::tapAt(ui::Point(20, 600));
    alertAfter(0.25);
    EXPECT_EQ(without.calls, 1);
    // With no buttons at all the outside tap reports -1 instead of kNotFound, so code that looks
    // for a dismissal by index has to expect both values.
    EXPECT_EQ(without.index, -1);

    // This kind of alert ignores taps outside it, so it must still be open and silent after a wait
    // longer than the fades.
    Report kept;
    QPointer<CusAlertView> guarded
        = CusAlertView::showSimpleAlertNoDismissWithTitle(QStringLiteral("请输入支付密码"),
            QString(), QStringLiteral("取消"), {QStringLiteral("确定")}, nullptr, recordInto(kept));
    alertAfter(0.3);
    ui::test::tapAt(ui::Point(20, 600));
    alertAfter(0.5);
    EXPECT_EQ(kept.calls, 0);
    ASSERT_TRUE(guarded);
    EXPECT_TRUE(guarded->isVisible());
    // Indexes outside the buttons close nothing.
    guarded->dismissWithClickedButtonIndex(2, false);
    // The alert has two buttons, so 0 and 1 are valid; 2 and -1 are the nearest values past either
    // end.
    guarded->dismissWithClickedButtonIndex(-1, false);
    alertAfter(0.5);
    EXPECT_TRUE(guarded->isVisible());
    EXPECT_EQ(kept.calls, 0);
    Report replaced;
    // A completion passed here takes the place of the one given when the alert was shown. As the
    // close is not animated, there is no fade to wait for, and alertAfter(0) is enough for both
    // the report and the deletion.
    guarded->dismissWithClickedButtonIndex(1, false, recordInto(replaced));
    alertAfter(0);
    EXPECT_EQ(replaced.calls, 1);
    EXPECT_EQ(replaced.index, 1);
    EXPECT_FALSE(replaced.cancelled);
    EXPECT_EQ(kept.calls, 0) << "the completion was replaced";
    EXPECT_FALSE(guarded) << "a closed alert deletes itself";
}

TEST_F(CusAlert, MessagePlacementAndAlignment)
{
    auto *content = new ui::View(ui::Rect(0, 0, 200, 40));
    CusAlertView nilMessage(
        QStringLiteral("请输入支付密码"), QString(), QStringLiteral("取消"), {}, content, nullptr);
    const double titleBottom = nilMessage.titleLabel()->frame().bottom();
    EXPECT_DOUBLE_EQ(nilMessage.messageLabel()->height(), 0);
    // The content starts 20 below the title and is centred in the box, at 268 / 2 = 134. The
    // buttons follow 10.5 below the content.
    EXPECT_DOUBLE_EQ(content->y(), titleBottom + 20);
    EXPECT_DOUBLE_EQ(content->center().x(), 134);
    EXPECT_DOUBLE_EQ(nilMessage.buttonsY(), content->frame().bottom() + 10.5);

    CusAlertView emptyMessage(
        QStringLiteral("提示"), QStringLiteral(""), QStringLiteral("好"), {}, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(emptyMessage.buttonsY(), emptyMessage.titleLabel()->frame().bottom() + 20.5);

    CusAlertView oneLine(
        QStringLiteral("提示"), QStringLiteral("确认删除？"), QString(), {}, nullptr, nullptr);
    // A label height of 18 separates a single line from several, and the alignment follows it: one
    // line is centred, a longer message is aligned left. The check for more than 0 below keeps a
    // label that was never measured from passing as one line.
    EXPECT_LE(oneLine.messageLabel()->height(), 18);
    EXPECT_GT(oneLine.messageLabel()->height(), 0);
    EXPECT_EQ(oneLine.messageLabel()->textAlignment(), ui::TextAlignment::Center);

    CusAlertView twoLines(QStringLiteral("提示"),
        QStringLiteral(
            "400电话是Orbilo平台向合作机构提供的一项服务，用于平台生源直接发起电话咨询。"),
        QString(), {}, nullptr, nullptr);
    EXPECT_GT(twoLines.messageLabel()->height(), 18);
    EXPECT_EQ(twoLines.messageLabel()->textAlignment(), ui::TextAlignment::Left);
}

// A notice given as a content view only (as the recommended-student notice is): it starts at
// the top of the box, where the title would be, instead of under two empty lines and their gaps;
// the buttons follow it as usual.
TEST_F(CusAlert, AnAlertOfOnlyAContentViewStartsWithIt)
{
    auto *content = new ui::View(ui::Rect(0, 0, 230, 80));
    content->setBackgroundColor(ui::Color::whiteColor());
    auto *heading = new ui::Label(ui::Rect(0, 20, 230, 17), content);
    heading->setText(QStringLiteral("温馨提示"));
    heading->setTextAlignment(ui::TextAlignment::Center);
    CusAlertView *alert = CusAlertView::showSimpleAlertWithTitle(QString(), QString(),
        QStringLiteral("放弃接单"), {QStringLiteral("确认接单")}, content, nullptr);
    alert->setBackgroundColor(ui::Color::whiteColor());
    alertAfter(0.5);
    // The content is 80 high and starts at 0, so the buttons begin at 80 + 10.5 = 90.5 and the box
    // ends at about 90.5 + 44 = 134.5.
    EXPECT_DOUBLE_EQ(content->y(), 0);
    EXPECT_DOUBLE_EQ(alert->buttonsY(), content->frame().bottom() + 10.5);
    // The box ends with its buttons.
    EXPECT_NEAR(alert->alertView()->height(), alert->buttonsY() + 44, 0.5);
    ASSERT_TRUE(ui::test::savePng(
        nullptr, testsupport::screenshotPath(QStringLiteral("cus_alert_content_only@2x.png"))));
    alert->dismissWithAnimation(false);
    alertAfter(0.3);

    // With a title the content keeps its place under it.
    auto *titled = new ui::View(ui::Rect(0, 0, 200, 40));
    CusAlertView withTitle(
        QStringLiteral("标题"), QString(), QStringLiteral("好"), {}, titled, nullptr);
    EXPECT_DOUBLE_EQ(titled->y(), withTitle.titleLabel()->frame().bottom() + 20);
}

TEST_F(CusAlert, NewerAlertCoversTheOlderAndClosingItShowsTheOlderInTheSameWindow)
{
    Report first;
    Report second;
    QPointer<CusAlertView> a = CusAlertView::showSimpleAlertWithTitle(QStringLiteral("第一个"),
        QString(), QStringLiteral("取消"), {QStringLiteral("确定")}, recordInto(first));
    alertAfter(0.3);
    // Kept to compare with later: every alert opened while another is open must reuse this window,
    // and the older alert must return to it.
    ui::Window *shared = a->alertWindow();
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isKeyWindow());
    EXPECT_EQ(a->mainWindow(), &window);
    EXPECT_EQ(window.effectiveTintAdjustmentMode(), ui::View::TintAdjustmentMode::Dimmed);
    EXPECT_NE(window.tintColor(), ui::Color::rgb(0, 122, 255)) << "the interface beneath greys";

    QPointer<CusAlertView> b = CusAlertView::showSimpleAlertWithTitle(
        QStringLiteral("第二个"), QString(), QStringLiteral("知道了"), {}, recordInto(second));
    alertAfter(0.3);
    EXPECT_EQ(b->alertWindow(), shared) << "one window for all open alerts";
    // Only the view is taken out of the window. The alert keeps its place in the stack, which is
    // how it can be shown again.
    EXPECT_EQ(a->view()->superview(), nullptr) << "the covered alert left the window";
    EXPECT_EQ(b->view()->superview(), shared);
    // The stack runs from the oldest alert to the newest, so the last entry is the one on screen.
    EXPECT_EQ(CusAlertViewStack::sharedInstance().alertViews(),
        (QList<CusAlertView *>{a.data(), b.data()}));
    EXPECT_TRUE(a->isVisible()) << "covered, still open";

    ASSERT_TRUE(ui::test::tap(b->buttons().first()));
    // The wait has to fall between two moments: the newer alert must have faded and reported, but
    // the showAlert animation of the older one must still be attached for the check below to find
    // it.
    alertAfter(0.2);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->view()->superview(), shared) << "shown again";
    EXPECT_NE(a->alertView()->animationForKey(QStringLiteral("showAlert")), nullptr);
    EXPECT_EQ(taggedAlertWindows(), 1) << "the window stays";
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);
    // The main window stays dimmed while an alert remains open; closing the newer one must not
    // restore it early.
    EXPECT_EQ(window.effectiveTintAdjustmentMode(), ui::View::TintAdjustmentMode::Dimmed);

    ASSERT_TRUE(ui::test::tap(a->buttons().at(1)));
    alertAfter(0.25);
    // One more pass for work that the first one queued, before the release of the window and both
    // deletions are checked.
    alertSettle();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(taggedAlertWindows(), 0) << "the last close releases the window";
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_EQ(window.effectiveTintAdjustmentMode(), ui::View::TintAdjustmentMode::Normal);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(CusAlert, WithoutATaggedMainWindowKeyStatusFallsBackToTheTopNormalWindow)
{
    // The tag is removed before the alert opens, so no main window is found. Nothing is dimmed
    // then, and the key status must still return to this window at the end.
    window.setTag(0);
    QPointer<CusAlertView> alert = CusAlertView::showAlertOnlyTitle(QStringLiteral("已保存"), 1.5);
    alertAfter(0.3);
    EXPECT_EQ(alert->mainWindow(), nullptr);
    EXPECT_TRUE(alert->alertWindow()->isKeyWindow());
    EXPECT_EQ(window.effectiveTintAdjustmentMode(), ui::View::TintAdjustmentMode::Normal);
    // By now 0.301 + 1.301 = 1.602 seconds have passed, yet the alert still exists, so the 1.5
    // given above is not the moment at which it is gone. It is after 0.501 more, at 2.103 seconds.
    alertAfter(1.3);
    EXPECT_TRUE(alert) << "the timer has not fired yet";
    alertAfter(0.5);
    EXPECT_FALSE(alert);
    EXPECT_EQ(taggedAlertWindows(), 0);
    EXPECT_TRUE(window.isKeyWindow());
}

TEST_F(CusAlert, KeyboardLiftsTheBoxOnceAndTheObservationEndsWithTheAlert)
{
    auto *field = new ui::TextField(ui::Rect(0, 0, 200, 40));
    QPointer<CusAlertView> alert
        = CusAlertView::showSimpleAlertWithTitle(QStringLiteral("请输入支付密码"), QString(),
            QStringLiteral("取消"), {QStringLiteral("确定")}, field, nullptr);
    alertAfter(0.3);
    const ui::Rect first = alert->alertView()->frame();
    auto &center = sys::NotificationCenter::defaultCenter();
    const QString willShow = QString::fromLatin1(ui::Keyboard::kWillShowNotification);
    // Posted twice on purpose: the box must rise by 80 once, where a lift for each notification
    // would move it by 160. oriRect() keeps the frame from before the lift.
    center.post(willShow);
    center.post(willShow);
    EXPECT_EQ(alert->alertView()->frame(), first.translated(0, -80));
    EXPECT_EQ(alert->oriRect(), first);
    center.post(QString::fromLatin1(ui::Keyboard::kWillHideNotification));
    EXPECT_EQ(alert->alertView()->frame(), first.translated(0, -80)) << "stays lifted";

    alert->dismissWithAnimation(true);
    // Read before the clock moves, while the alert is still fading out and therefore still exists.
    EXPECT_EQ(alert->keyboardObservations(), 1) << "a silent close keeps observing";
    alertAfter(0.3);
    EXPECT_FALSE(alert) << "and ends it with the alert";
    // Posted once the alert is gone. There is nothing left to compare; the call only has to return
    // without reaching the deleted alert.
    center.post(willShow);
}

TEST_F(CusAlert, Pictures)
{
    struct Shot {
        const char *file;
        // Chooses between the two show functions, which are called with the same arguments below,
        // so a picture differs by this flag only in the look of the alert.
        bool appLook;
        QString cancel;
        QStringList others;
        bool password;
    };
    const QList<Shot> shots = {
        {"cus_alert_plain_one_button@2x.png", false, QStringLiteral("知道了"), {}, false},
        {"cus_alert_app_two_buttons@2x.png", true, QStringLiteral("取消"), {QStringLiteral("退出")},
            false},
        {"cus_alert_app_three_buttons@2x.png", true, QStringLiteral("取消"),
            {QStringLiteral("马上升级"), QStringLiteral("忽略此版本")}, false},
        {"cus_alert_app_password@2x.png", true, QStringLiteral("取消"), {QStringLiteral("确定")},
            true},
    };
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.file);
        ui::View *content = nullptr;
        // The password case puts a text field where the message would be, so its message is left
        // null further down.
        if (shot.password) {
            auto *field = new ui::TextField(ui::Rect(0, 0, 200, 40));
            field->setSecureTextEntry(true);
            field->setBorderWidth(0.5);
            field->setBorderColor(ui::Color::lightGray());
            field->setText(QStringLiteral("123"));
            content = field;
        }
        const QString title = shot.password ? QStringLiteral("请输入支付密码")
                                            : QStringLiteral("有可用的新版本2.1.0");
        const QString message
            = shot.password ? QString() : QStringLiteral("修复了已知问题，提升了稳定性。");
        CusAlertView *alert = shot.appLook ? CusAlertView::showSimpleAlertWithTitle(
                                  title, message, shot.cancel, shot.others, content, nullptr)
                                           : CusAlertView::showAlertWithTitle(title, message,
                                               shot.cancel, shot.others, content, nullptr);
        // Long enough for the opening animation to end, so that the picture shows the alert at
        // rest.
        alertAfter(0.5);
        ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath(shot.file)));
        // Each alert is closed before the next opens; otherwise the next would cover it and the
        // stack would grow with every picture.
        alert->dismissWithAnimation(false);
        alertAfter(0.3);
    }
}
