// The short-name and one-line introduction editors: the rejection reason, the limits, what a
// save sends and keeps, and a refused save.
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "framework/UIPlaceHolderTextView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQBaseUpdateIntroductionViewController.h"
#include "institution/ZQBaseUpdateNameViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

const QString kNamePath = QStringLiteral("/service/updateShortName.do");
// The introduction's form field, checked in the refusal test, is spelled the same way as this
// path.
const QString kSummaryPath = QStringLiteral("/service/updateSummery.do");

// Tells a field sent with empty text from one not sent at all. Comparing the field's text with
// QString("") cannot do that, because Qt treats a null and an empty string as equal.
bool hasField(const testsupport::RecordedRequest &request, const QString &name)
{
    for (const auto &field : request.form) {
        if (field.first == name)
            return true;
    }
    return false;
}

class ProfileEditorsTest : public InstitutionFixture {
protected:
    // Shows the editor above a stand-in of the base information, as it is opened.
    template <typename Editor> Editor *open(const QByteArray &dicJson)
    {
        // The record is set before the push, so the editor has it when its view first shows. The
        // placeholder below makes the stack two deep, which lets a test recognise a finished save
        // by a single controller being left. Each call builds a new navigation controller on the
        // same window, and nav refers to the latest one only.
        auto *editor = new Editor;
        editor->setDic(sys::Json::parse(dicJson).dictionary());
        nav = new ZQNavigationController(
            new PlaceholderViewController(QStringLiteral("ZQBaseInfoViewController")));
        nav->installAsRootOf(window.get());
        nav->pushViewController(editor, false);
        settle();
        return editor;
    }
    ui::NavigationController *nav = nullptr;
};

TEST_F(ProfileEditorsTest, TheReasonShowsOnlyForARejectedChange)
{
    // The first two records differ only in status, so it is the status 2 and not the presence of a
    // reason that shows the label. The third has neither key and must behave like an accepted
    // record.
    const struct {
        const char *dic;
        bool shown;
    } cases[] = {
        {R"({"shortName": "晓林", "content": "十年专注少儿艺术", "status": 2, "reason": "名称含有联系方式", "id": 7})",
            true},
        {R"({"shortName": "晓林", "content": "十年专注少儿艺术", "status": 1, "reason": "名称含有联系方式", "id": 7})",
            false},
        {R"({"shortName": "晓林", "content": "十年专注少儿艺术"})", false},
    };
    for (const auto &c : cases) {
        auto *name = open<ZQBaseUpdateNameViewController>(c.dic);
        EXPECT_EQ(name->title(), QStringLiteral("机构名称"));
        EXPECT_EQ(name->reasonLabel()->isHidden(), !c.shown) << c.dic;
        // The field sits 10 below the label in every case. Together with the next check this means
        // a hidden label must end at 0 and take up no room, while a shown one pushes the field
        // down.
        EXPECT_EQ(name->nameTextF()->frame().top(), name->reasonLabel()->frame().bottom() + 10);
        EXPECT_EQ(name->nameTextF()->frame().top() == 10, !c.shown) << c.dic;
        EXPECT_EQ(name->nameTextF()->text(), QStringLiteral("晓林"));
        EXPECT_EQ(name->nameTextF()->placeholder(), QStringLiteral("请输入1-10字的机构名称"));
        if (c.shown) {
            EXPECT_EQ(
                name->reasonLabel()->text(), QStringLiteral("审核被拒（原因）:名称含有联系方式"));
            screenshot(QStringLiteral("institution_name_editor_rejected"));
        }
        // The same record feeds both editors: the name editor shows "shortName", this one
        // "content".
        auto *intro = open<ZQBaseUpdateIntroductionViewController>(c.dic);
        EXPECT_EQ(intro->title(), QStringLiteral("一句话简介"));
        EXPECT_EQ(intro->reasonLabel()->isHidden(), !c.shown) << c.dic;
        EXPECT_EQ(intro->nameTextView()->frame().top() == 10, !c.shown) << c.dic;
        EXPECT_EQ(intro->nameTextView()->text(), QStringLiteral("十年专注少儿艺术"));
        if (c.shown)
            screenshot(QStringLiteral("institution_introduction_editor_rejected"));
    }
}

TEST_F(ProfileEditorsTest, TheIntroductionKeepsFiftyCharactersAndSkipsAOneCharacterText)
{
    auto *oneChar = open<ZQBaseUpdateIntroductionViewController>(R"({"content": "好"})");
    // A stored text of one character comes up as an empty field, while the two characters below
    // are shown whole, so the limit lies between one and two.
    EXPECT_EQ(oneChar->nameTextView()->text(), QString(""));
    auto *twoChars = open<ZQBaseUpdateIntroductionViewController>(R"({"content": "好课"})");
    EXPECT_EQ(twoChars->nameTextView()->text(), QStringLiteral("好课"));

    auto *intro = open<ZQBaseUpdateIntroductionViewController>(R"({"content": ""})");
    // Typed text goes to the view that has the focus, so the text view must take it first.
    ASSERT_TRUE(intro->nameTextView()->becomeFirstResponder());
    ui::test::typeText(QString(60, QChar(u'课')));
    settle();
    // 60 characters are typed and 50 stay. They are all the same, so this checks the length kept
    // and not which characters were dropped.
    EXPECT_EQ(intro->nameTextView()->text(), QString(50, QChar(u'课')));
}

TEST_F(ProfileEditorsTest, ASavedNameIsKeptForTheAccountAndTheScreenGoesBack)
{
    // Seeds the stored login record with the old name, so the checks at the end can only pass if
    // the save replaced it.
    NSUserDefaultsnuvo::setLoginUserInfo(
        sys::Dictionary::create({{"short_name", "晓林艺术"}, {"user_number", "1001"}}));
    server.routeReply("POST", kNamePath, testsupport::Reply::json(okAnswer("{}")));
    // The save takes the editor off the stack, which may delete it; a QPointer becomes null in
    // that case instead of dangling.
    QPointer<ZQBaseUpdateNameViewController> editor = open<ZQBaseUpdateNameViewController>(
        R"({"shortName": "晓林艺术", "status": 1, "id": 7})");
    editor->nameTextF()->setText(QStringLiteral("晓林美术"));
    ASSERT_TRUE(ui::test::tap(editor->doneButton()));
    // The request is awaited before lastRequest() is read, since the tap only starts the save.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount(kNamePath) == 1; }));
    const testsupport::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.formField(QStringLiteral("shortName")), QStringLiteral("晓林美术"));
    // The record's numeric id 7 travels as the form text "7".
    EXPECT_EQ(request.formField(QStringLiteral("id")), QStringLiteral("7"));
    // The stack starts with the placeholder and the editor, so a size of 1 means the editor has
    // gone back. The stored name is read only after that.
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserInfo()->value("short_name").toString(),
        QStringLiteral("晓林美术"));
    // The account object must give the new name too, not just the stored dictionary.
    EXPECT_EQ(Common::shareInstance()->mainAccount()->shortName(), QStringLiteral("晓林美术"));
}

TEST_F(ProfileEditorsTest, AnEmptyNameIsSentAndARefusalKeepsTheScreen)
{
    server.routeReply(
        "POST", kNamePath, testsupport::Reply::json(R"({"code": 400, "msg": "内容不能为空"})"));
    server.routeReply("POST", kSummaryPath,
        testsupport::Reply::json(R"({"code": 400, "msg": "不能包含电话号码等联系方式"})"));
    auto *name = open<ZQBaseUpdateNameViewController>(R"({"shortName": ""})");
    name->doneButtonAction();
    // The toast carries the server's own message, so waiting for it also makes sure the refusal
    // was handled before the stack is checked.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(name->view()) == QStringLiteral("内容不能为空"); }));
    // The empty name must still be sent as a field, leaving the decision to the server. The record
    // had no "id", and then the field is left out and not sent empty.
    EXPECT_TRUE(hasField(server.lastRequest(), QStringLiteral("shortName")));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("shortName")), QString(""));
    EXPECT_FALSE(hasField(server.lastRequest(), QStringLiteral("id")));
    EXPECT_EQ(nav->topViewController(), name);

    // Opening the second editor replaces nav, so the name editor's checks all come before this
    // line.
    auto *intro = open<ZQBaseUpdateIntroductionViewController>(R"({"content": "", "id": 3})");
    intro->nameTextView()->setText(QStringLiteral("电话13912345678"));
    settle();
    intro->doneButtonAction();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(intro->view()) == QStringLiteral("不能包含电话号码等联系方式"); }));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("summery")),
        QStringLiteral("电话13912345678"));
    // After a refusal the typed text stays in the field, so the user can correct it and save
    // again.
    EXPECT_EQ(intro->nameTextView()->text(), QStringLiteral("电话13912345678"));
    EXPECT_EQ(nav->topViewController(), intro);
}

}  // namespace
