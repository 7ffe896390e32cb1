// The category screens against a scripted server: the name check of the create and rename
// screens, the editing list's moves, delete and order, the category picker's one check and its
// add row, the course picker's request, and filing a course from a course row's sheet.
#include "courses/AddCategoryViewController.h"
#include "courses/AddCourseViewController.h"
#include "courses/CategoryCell.h"
#include "courses/CourseCategoryViewController.h"
#include "courses/CourseCell.h"
#include "courses/CoursesByCategoryViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/EditCategoryCell.h"
#include "courses/EditCategoryNameViewController.h"
#include "courses/EditCategoryViewController.h"
#include "courses/SelCategoryViewController.h"

#include "framework/CusAlertView.h"
#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/SimpleSelectCell.h"
#include "framework/ZQObjectButton.h"
#include "kit/CustomActionSheet.h"
#include "shell/ViewControllerManager.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Popup.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace coursetest {
namespace {

// The two list paths serve different screens: list.do gives the categories to the name check and
// the editing list, courses.do gives them with their course counts to
// CourseCategoryViewController. A test must script the one its screen asks.
const QString kGroupList = QStringLiteral("/app/course/group/list.do");
const QString kGroupCourses = QStringLiteral("/app/course/group/courses.do");
const QString kGroupAdd = QStringLiteral("/app/course/group/add.do");
const QString kGroupEdit = QStringLiteral("/app/course/group/edit.do");
const QString kGroupDel = QStringLiteral("/app/course/group/del.do");
const QString kGroupOrder = QStringLiteral("/app/course/group/order.do");
// The usual hint position on a 667-point screen.
constexpr double kUsualHintY = 150;

// Each test scripts the replies by path, pushes a screen and then reads three things: the requests
// sent, the hint on the window and the navigation stack. A later script for the same path replaces
// the earlier one, which is how a test turns a refusal into a success or changes a list under an
// open screen.
class CourseCategories : public CourseFixture {
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        // The ids 3, 5 and 7 in this order are what the editing tests count on when they compare
        // orders such as "7,3,5".
        serveCategories(R"([{"id": 3, "name": "钢琴"}, {"id": 5, "name": "美术"},
            {"id": 7, "name": "舞蹈"}])");
        for (const QString &path : {kGroupAdd, kGroupEdit, kGroupDel, kGroupOrder})
            answer(path, 0);
    }

    // The list of "app/course/group/list.do"; a null text fails it.
    void serveCategories(const QByteArray &listJson)
    {
        // The failure is a code within an ordinary JSON reply, not a broken connection, so it
        // takes the path of a refused request.
        if (listJson.isNull()) {
            server.routeReply("", kGroupList,
                testsupport::Reply::json(R"({"code": 500, "msg": "分类加载失败"})"));
            return;
        }
        server.routeReply("", kGroupList,
            testsupport::Reply::json(
                okAnswer("{\"list\": " + listJson + R"(, "has_more": 0, "next_cursor": 2})")));
    }
    void serveCategoryCounts(const QByteArray &listJson)
    {
        server.routeReply("", kGroupCourses,
            testsupport::Reply::json(
                okAnswer("{\"list\": " + listJson + R"(, "has_more": 0, "next_cursor": 2})")));
    }
    void answer(const QString &path, qint64 code, const QByteArray &data = "{}")
    {
        // Code 0 wraps the data as a success; with another code the data is ignored and the reply
        // carries just the code and the message that the tests look for as a toast.
        server.routeReply("", path,
            testsupport::Reply::json(code == 0
                    ? okAnswer(data)
                    : QStringLiteral(R"({"code": %1, "msg": "服务器开小差了"})")
                          .arg(code)
                          .toUtf8()));
    }

    // The showing hint on the window: its text and its offset from the usual position.
    std::pair<QString, double> hint() const
    {
        // Takes the first hud that is showing and not hidden. The offset is relative to 150: a hud
        // at -90 gives -240, one at 0 gives -150. Without a hint the text is null and the offset
        // 0.
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(window.get())) {
            if (hud->isShowing() && !hud->isHidden())
                return {hud->labelText(), hud->yOffset() - kUsualHintY};
        }
        return {QString(), 0};
    }
    void clearHints()
    {
        // hint() returns the first showing hud, so one left over from an earlier case would hide
        // the next.
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(window.get()))
            hud->hide(false);
        settle();
    }

    // The screen on a stack under a root screen, with its requests answered.
    template <typename Screen> Screen *push(Screen *screen)
    {
        // The root is made once and kept for later pushes, so a stack of one controller means that
        // the pushed screen has closed.
        if (!nav)
            show(new ui::ViewController);
        nav->pushViewController(screen, false);
        ui::test::layoutAll();
        settle();
        // The name screens load the existing categories when they open; after this wait their
        // check has names to compare with.
        waitForQuiet();
        return screen;
    }

    bool loaded(ZQListDataViewController *screen)
    {
        // Both conditions are needed: before the first request no refresh is running either, and
        // the status is then still "none".
        const bool done = testsupport::waitUntil([screen] {
            return !screen->listData()->isOperation(kZQDataOpeRefresh)
                && screen->listData()->status() != ZQListData::kStatusNone;
        });
        waitForQuiet();
        return done;
    }

    static void preedit(ui::TextField *field, const QString &text)
    {
        // Text given to the constructor is the composing text, without anything committed. The
        // event is handled before sendEvent returns, so it can live on the stack.
        QInputMethodEvent e(text, {});
        QApplication::sendEvent(field->editorWidget(), &e);
    }
    static void commit(ui::TextField *field, const QString &text)
    {
        // An event with a commit text and no composing text ends the composition: the committed
        // text takes the place of what was being composed.
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(field->editorWidget(), &e);
    }
};

// The check runs on the trimmed name and respects case: "Art" is taken and "art" is not. 美术 is
// free although a category has it as "name", because that category goes by "Art".
TEST_F(CourseCategories, NameCheckOfTheCreateAndRenameScreens)
{
    serveCategories(R"([{"id": 3, "groupName": "", "name": "钢琴"},
        {"id": 5, "groupName": "Art", "name": "美术"}, {"id": 7, "name": "舞蹈"}])");
    // Offsets differ by screen and outcome: a blank name shows at -240 when creating but at -150
    // when renaming, and so does the success hint, while a taken name shows at -240 on both.
    const struct {
        const char *typed;
        bool rename;  // on the rename screen of "舞蹈" (id 7)
        QString hint;  // null: the name is sent
        QString sent;
        double offset;
    } cases[] = {
        {"   ", false, QStringLiteral("请输入分类名称"), {}, -240},
        {"钢琴 ", false, QStringLiteral("已有该分类"), {}, -240},
        {"Art", false, QStringLiteral("已有该分类"), {}, -240},
        // "groupName" is what counts where it is given.
        {"美术", false, {}, QStringLiteral("美术"), -240},
        {"art", false, {}, QStringLiteral("art"), -240},
        {" 书法\t", false, {}, QStringLiteral("书法"), -240},
        {" ", true, QStringLiteral("请输入分类名称"), {}, -150},
        {"舞蹈", true, QStringLiteral("已有该分类"), {}, -240},
        {"钢琴", true, QStringLiteral("已有该分类"), {}, -240},
        {"舞蹈班 ", true, {}, QStringLiteral("舞蹈班"), -150},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.rename ? " (rename)" : ""));
        server.clearRequests();
        // The two branches have different screen types, so one is cast to the shared base to give
        // the expression a single type.
        CategoryNameViewController *screen = c.rename
            ? static_cast<CategoryNameViewController *>(
                push(EditCategoryNameViewController::initWithCategoryInfo(
                    sys::Value(sys::Dictionary::create({{"id", 7}, {"name", "舞蹈"}})))))
            : push(new AddCategoryViewController);
        ASSERT_TRUE(screen->categoryArray());
        // The rename screen starts with the old name in the field. Saving it unchanged counts as
        // taken, as the "舞蹈" case shows.
        EXPECT_EQ(screen->nameTextField()->text(), c.rename ? QStringLiteral("舞蹈") : QString());
        screen->nameTextField()->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("保存"), nav->view())));
        waitForQuiet();
        const QString path = c.rename ? kGroupEdit : kGroupAdd;
        if (c.hint.isNull()) {
            // Exactly one request with the trimmed name: " 书法\t" goes out as "书法".
            ASSERT_EQ(sent(path, QStringLiteral("name")), QStringList{c.sent});
            if (c.rename) {
                EXPECT_EQ(sent(path, QStringLiteral("groupId")), QStringList{"7"});
            }
            // The hint lives on the window, so it can still be read while the saved screen closes.
            EXPECT_EQ(hint(), std::make_pair(QStringLiteral("保存成功"), c.offset));
            EXPECT_TRUE(testsupport::waitUntil([this] {
                return nav->viewControllers().size() == 1;
            })) << "a saved name closes the screen";
        } else {
            EXPECT_EQ(server.requestCount(path), 0);
            EXPECT_EQ(hint(), std::make_pair(c.hint, c.offset));
            // The std::string makes this a comparison of the text; two char pointers would be
            // compared by address.
            if (c.typed == std::string("舞蹈")) {
                screenshot(QStringLiteral("courses_category_rename_taken"));
            } else if (c.typed == std::string("   ")) {
                screenshot(QStringLiteral("courses_category_add_empty"));
            }
            // A refused name leaves the screen open, so the test closes it itself and the next
            // case starts from the root again.
            nav->popToRootViewController(false);
        }
        clearHints();
    }
}

TEST_F(CourseCategories, NameFieldKeepsTwentyUnitsAndWaitsForTheChineseKeyboard)
{
    auto *screen = push(new AddCategoryViewController);
    ui::TextField *field = screen->nameTextField();
    // typeText() is given no field, so the keys go wherever the focus is; the field must have it
    // first.
    ASSERT_TRUE(testsupport::waitUntil([field] { return field->isFirstResponder(); }));
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    ui::test::typeText(typed);
    settle();
    // 25 letters are typed and the first 20 stay, "a" to "t".
    EXPECT_EQ(field->text(), typed.left(20));
    EXPECT_EQ(ui::test::hudText(nullptr), QStringLiteral("最多输入20个字符"));
    ui::test::advance(2.5);

    // Past the limit while the Chinese keyboard composes: nothing is cut until it commits.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    field->setText(QStringLiteral("一二三四五六七八九十一二三四五六七八九"));
    // 19 characters are in the field and "shi" makes 22. Cutting now would break the composition,
    // so the field may stand above 20 for the moment.
    preedit(field, QStringLiteral("shi"));
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("一二三四五六七八九十一二三四五六七八九shi"));
    commit(field, QStringLiteral("十二"));
    settle();
    // The commit turns 19 + 2 into 21 characters, and the cut to 20 takes the last one: "十" stays
    // and "二" goes.
    EXPECT_EQ(field->text(), QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
    // The input language is set globally and not for this field, so it is put back before the next
    // step and for later tests.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));

    // A pair of surrogates across the limit goes whole.
    field->setText(QString());
    // The emoji takes two UTF-16 units, so 19 + 2 = 21. A plain cut at 20 would keep half of the
    // pair, which is no valid character; the whole pair is dropped and 19 remain.
    ui::test::typeText(QStringLiteral("一二三四五六七八九十一二三四五六七八九😀"));
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("一二三四五六七八九十一二三四五六七八九"));
}

TEST_F(CourseCategories, CreatingHandsTheAnswerToTheSaveBlockAndAFailureStays)
{
    answer(kGroupAdd, 0, R"({"groupId": 9, "groupName": "书法"})");
    auto *screen = push(new AddCategoryViewController);
    sys::Value saved;
    // The block receives the data part of the answer, so the caller learns the id the server gave
    // to the new category.
    screen->setSaveSuccessAction([&saved](const sys::Value &data) { saved = data; });
    screen->nameTextField()->setText(QStringLiteral("书法"));
    screen->saveAction();
    waitForQuiet();
    EXPECT_EQ(saved[QStringLiteral("groupId")].toInt(), 9);
    EXPECT_TRUE(testsupport::waitUntil([this] { return nav->viewControllers().size() == 1; }));
    clearHints();

    // The server refuses a name the screen let through (its list failed to load).
    serveCategories(QByteArray());
    // Without the loaded names the screen cannot know that "钢琴" exists, so the name goes out and
    // the refusal has to come from the server.
    answer(kGroupAdd, 400);
    auto *again = push(new AddCategoryViewController);
    // A failed load is reported in the screen's own view, while the failed save below is reported
    // on the window.
    EXPECT_EQ(toastOn(again->view()), QStringLiteral("分类加载失败"));
    again->nameTextField()->setText(QStringLiteral("钢琴"));
    again->saveAction();
    waitForQuiet();
    // The requests were not cleared in between, so the first save is still in the list ahead of
    // the refused one.
    EXPECT_EQ(sent(kGroupAdd, QStringLiteral("name")), (QStringList{"书法", "钢琴"}));
    EXPECT_EQ(hint(), std::make_pair(QStringLiteral("服务器开小差了"), -240.0));
    EXPECT_EQ(nav->topViewController(), again);
}

TEST_F(CourseCategories, EditingListMovesDeletesAndSendsTheOrderOnlyWithDone)
{
    auto *screen = push(new EditCategoryViewController);
    ASSERT_TRUE(loaded(screen));
    ui::TableView *table = screen->tableView();
    // Looks the cell up at each call, since a row shows another category after a move.
    const auto cell = [table](int row) {
        return qobject_cast<EditCategoryCell *>(
            table->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    };
    ASSERT_TRUE(cell(0) && cell(2));
    EXPECT_EQ(cell(0)->editButton()->title(), QStringLiteral("钢琴"));
    // The ends of the list bound the moves: the first row cannot go up, the last cannot go down.
    EXPECT_FALSE(cell(0)->moveUpButton()->isEnabled());
    EXPECT_TRUE(cell(0)->moveDownButton()->isEnabled());
    EXPECT_TRUE(cell(2)->moveUpButton()->isEnabled());
    EXPECT_FALSE(cell(2)->moveDownButton()->isEnabled());
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("删除分类"), table));
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("上移"), table));
    // Before the first move there is no order to send, and the button for it is not there.
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("完成"), nav->view()));
    screenshot(QStringLiteral("courses_category_edit"));

    // The last moved up twice, and the disabled buttons do nothing.
    ASSERT_TRUE(ui::test::tap(cell(2)->moveUpButton()));
    settle();
    ASSERT_TRUE(ui::test::tap(cell(1)->moveUpButton()));
    settle();
    // Calls the actions directly, past the disabled buttons, so the actions themselves must refuse
    // a move beyond the ends. The order was 3,5,7, then 3,7,5, then 7,3,5, and it must stay so.
    screen->moveUpAction(cell(0)->moveUpButton());
    screen->moveDownAction(cell(2)->moveDownButton());
    EXPECT_EQ(screen->orderedIds(), QStringLiteral("7,3,5"));
    EXPECT_EQ(cell(0)->editButton()->title(), QStringLiteral("舞蹈"));
    EXPECT_FALSE(cell(0)->moveUpButton()->isEnabled());
    ui::View *done = ui::test::findByText(QStringLiteral("完成"), nav->view());
    ASSERT_TRUE(done);
    EXPECT_EQ(server.requestCount(kGroupOrder), 0) << "moves are sent only with 完成";

    // A failed order stays with its toast and can be sent again.
    answer(kGroupOrder, 500);
    // The same button is tapped again after the failure: the screen is still there and must keep
    // both the button and the moved order.
    ASSERT_TRUE(ui::test::tap(done));
    waitForQuiet();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器开小差了"));
    EXPECT_EQ(nav->topViewController(), screen);
    answer(kGroupOrder, 0);
    ASSERT_TRUE(ui::test::tap(done));
    waitForQuiet();
    // Two equal entries: the refused attempt did not lose the moves or turn them back.
    EXPECT_EQ(sent(kGroupOrder, QStringLiteral("groupIds")), (QStringList{"7,3,5", "7,3,5"}));
    EXPECT_EQ(hint(), std::make_pair(QStringLiteral("分类保存成功"), -150.0));
    EXPECT_TRUE(testsupport::waitUntil([this] { return nav->viewControllers().size() == 1; }));
    clearHints();

    // Leaving after a move without 完成 sends nothing.
    server.clearRequests();
    auto *left = push(new EditCategoryViewController);
    ASSERT_TRUE(loaded(left));
    // Moves the first category below the second, enough to make the order differ from the one
    // loaded.
    left->moveDownAction(qobject_cast<EditCategoryCell *>(
        left->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}))
                             ->moveDownButton());
    nav->popViewController(false);
    settle();
    waitForQuiet();
    EXPECT_EQ(server.requestCount(kGroupOrder), 0);

    // Delete asks first; "删除" sends it and the row goes at once.
    auto *deleting = push(new EditCategoryViewController);
    ASSERT_TRUE(loaded(deleting));
    // The scripted list is still 3,5,7 in spite of the order sent earlier, so the middle row is id
    // 5.
    auto *middle = qobject_cast<EditCategoryCell *>(
        deleting->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    ASSERT_TRUE(ui::test::tap(middle->delButton()));
    settle();
    // Exactly one popup, so that the first one searched below is surely the question about this
    // delete.
    ASSERT_EQ(ui::PopupWindow::showing().size(), 1);
    EXPECT_TRUE(ui::test::findByText(
        QStringLiteral("确认要删除该分类？"), ui::PopupWindow::showing().first()));
    ASSERT_TRUE(ui::test::tap(
        ui::test::findByText(QStringLiteral("删除"), ui::PopupWindow::showing().first())));
    waitForQuiet();
    EXPECT_EQ(sent(kGroupDel, QStringLiteral("groupId")), QStringList{"5"});
    // The server's scripted list still contains 5, so a row gone from here was taken out by the
    // screen itself and not by a reload.
    EXPECT_EQ(deleting->orderedIds(), QStringLiteral("3,7"));
    EXPECT_EQ(deleting->tableView()->numberOfRowsInSection(0), 2);
}

// Renaming reloads the list on the way back, which would drop a move not sent with 完成: the
// rename asks "是否放弃编辑？" first, as leaving does; without a move it opens at once.
TEST_F(CourseCategories, RenamingAfterAnUnsentMoveAsksBeforeDroppingIt)
{
    // Reads the newest alert; without an alert the text is null and matches no question.
    const auto question = [] {
        const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
        return alerts.isEmpty() ? QString() : alerts.last()->messageLabel()->text();
    };
    // Taps the button of the newest alert by its title and gives false when there is no alert or
    // no such button. Inside this test the name hides the fixture's answer(), so replies cannot be
    // scripted through it here.
    const auto answer = [](const QString &title) {
        const QList<CusAlertView *> alerts = CusAlertViewStack::sharedInstance().alertViews();
        if (alerts.isEmpty())
            return false;
        for (ui::Button *button : alerts.last()->buttons()) {
            if (button->title() == title)
                return ui::test::tap(button);
        }
        return false;
    };
    auto *screen = push(new EditCategoryViewController);
    ASSERT_TRUE(loaded(screen));
    const auto cell = [screen](int row) {
        return qobject_cast<EditCategoryCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    };
    ASSERT_TRUE(cell(0) && cell(1));
    ASSERT_TRUE(ui::test::tap(cell(0)->moveDownButton()));
    settle();
    // The first category went down one place; the order is kept to compare after the question is
    // turned down.
    const QString moved = screen->orderedIds();
    ASSERT_TRUE(screen->hasUnsentOrder());

    ASSERT_TRUE(ui::test::tap(cell(0)->editButton()));
    settle();
    // The question has to come before the rename screen, so the list is still on top at this
    // point.
    EXPECT_EQ(question(), QStringLiteral("是否放弃编辑？"));
    EXPECT_EQ(nav->topViewController(), screen);
    screenshot(QStringLiteral("courses_category_rename_asks"));
    ASSERT_TRUE(answer(QStringLiteral("取消")));
    // Lets time pass for the alert to leave, since the next tap is meant for the row beneath it.
    ui::test::advance(0.5);
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->orderedIds(), moved) << "the move stays";

    // The unsent move is still there after "取消", so the same tap must ask a second time.
    ASSERT_TRUE(ui::test::tap(cell(0)->editButton()));
    settle();
    ASSERT_TRUE(answer(QStringLiteral("放弃编辑")));
    ui::test::advance(0.5);
    settle();
    EXPECT_TRUE(qobject_cast<EditCategoryNameViewController *>(nav->topViewController()));
    // Giving up the edit opens the rename without sending the dropped order.
    EXPECT_EQ(server.requestCount(kGroupOrder), 0);

    // Back on the list (reloaded) with nothing moved, a rename opens without a question.
    nav->popViewController(false);
    settle();
    waitForQuiet();
    // The reload brought the server's order back, so nothing is left to lose; without this state
    // the missing question below would prove nothing.
    ASSERT_FALSE(screen->hasUnsentOrder());
    ASSERT_TRUE(ui::test::tap(cell(1)->editButton()));
    settle();
    EXPECT_TRUE(CusAlertViewStack::sharedInstance().alertViews().isEmpty());
    EXPECT_TRUE(qobject_cast<EditCategoryNameViewController *>(nav->topViewController()));
}

TEST_F(CourseCategories, CategoryListShowsCountsOpensACategoryAndOffersTheFirstOne)
{
    serveCategoryCounts(R"([{"groupId": 1, "groupName": "少儿", "courseNum": 4},
        {"groupId": 2, "groupName": "成人", "courseNum": 0}])");
    auto *screen = push(new CourseCategoryViewController);
    ASSERT_TRUE(loaded(screen));
    auto *first = qobject_cast<CategoryCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text(), QStringLiteral("少儿"));
    // Built from "courseNum" of the served category, here 4.
    EXPECT_EQ(first->detailTextLabel()->text(), QStringLiteral("共4门课程"));
    EXPECT_FALSE(screen->noDataView());
    screenshot(QStringLiteral("courses_category_list"));
    ASSERT_TRUE(ui::test::tap(first));
    settle();
    auto *courses = qobject_cast<CoursesByCategoryViewController *>(nav->topViewController());
    ASSERT_TRUE(courses);
    // The id is served as a number and handed on as text.
    EXPECT_EQ(courses->categoryId(), QStringLiteral("1"));
    EXPECT_EQ(courses->title(), QStringLiteral("少儿"));
    nav->popViewController(false);
    settle();
    waitForQuiet();

    // No categories: the panel and its button; a category made removes the panel on return.
    serveCategoryCounts("[]");
    // The new answer has no effect until the list asks again, so the refresh is started by hand.
    screen->beginRefresh();
    ASSERT_TRUE(testsupport::waitUntil([screen] { return screen->noDataView() != nullptr; }));
    EXPECT_EQ(
        screen->noDataView()->textLbl()->text(), QStringLiteral("您还没有分类，马上创建分类吧！~"));
    EXPECT_EQ(screen->noDataView()->bottomButton()->title(), QStringLiteral("+新建分类"));
    screenshot(QStringLiteral("courses_category_list_empty"));
    ASSERT_TRUE(ui::test::tap(screen->noDataView()->bottomButton()));
    settle();
    auto *add = qobject_cast<AddCategoryViewController *>(nav->topViewController());
    ASSERT_TRUE(add);
    // Nothing is saved on the add screen; the served list changes while it is open, so the return
    // alone must make the list ask again.
    serveCategoryCounts(R"([{"groupId": 9, "groupName": "书法", "courseNum": 0}])");
    nav->popViewController(false);
    settle();
    // With one category served, the panel has to be removed and not just covered, as the pointer
    // itself is checked.
    ASSERT_TRUE(testsupport::waitUntil([screen] { return screen->noDataView() == nullptr; }));
    EXPECT_EQ(screen->listData()->list()->count(), 1);
    ASSERT_TRUE(ui::test::tap(screen->editCategoryButton()));
    settle();
    EXPECT_TRUE(qobject_cast<EditCategoryViewController *>(nav->topViewController()));
}

}  // namespace
}  // namespace coursetest
