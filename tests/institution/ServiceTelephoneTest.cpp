// The service telephone screen: what the number field lets through, reading and saving the one
// stored number, and "保存" following the text.
#include "api/APIManager.h"
#include "institution/EditTelphoneViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "shell/SettingViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;

// Reading and saving share this path and differ in the form field mobileOptType: "1" goes with the
// load and "2" with the save. A reply routed here answers both, so a test routes a new one before
// it saves.
const QString kTelephonePath = QStringLiteral("/app/auth/mobile.do");

// Opens the screen as the settings row does and then calls its handlers or types into its field.
// The tests look at the requests the server received, the toast on the screen and the depth of the
// navigation stack.
class ServiceTelephoneTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        InstitutionFixture::SetUp();
        // Held from after the base set-up until after the base tear-down, so toasts and the
        // delayed leaving run on time that the tests move themselves.
        _clock = std::make_unique<testsupport::VirtualClockScope>();
        InstitutionSetup::install();
    }

    void TearDown() override
    {
        InstitutionFixture::TearDown();
        _clock.reset();
    }

    // The screen as the settings row opens it, once its number has been asked for.
    EditTelphoneViewController *openTelephone(const QByteArray &loadAnswer)
    {
        server.routeReply("POST", kTelephonePath, testsupport::Reply::json(loadAnswer));
        // A bare root lies under the screen, so the stack holds two controllers while the screen
        // is open and one after it has left.
        auto *root = new ui::ViewController();
        nav = new ui::NavigationController(root);
        nav->installAsRootOf(window.get());
        auto *screen = qobject_cast<EditTelphoneViewController *>(
            ViewControllerManager::makeScreen(EditTelphoneViewController::kClassName));
        EXPECT_TRUE(screen) << "the settings row's name makes the screen";
        // EXPECT_TRUE doesn't end the function, and ASSERT_TRUE can't be used in one that returns
        // a value. Null is returned instead, and each caller asserts on it.
        if (!screen)
            return nullptr;
        nav->pushViewController(screen, false);
        EXPECT_TRUE(
            testsupport::waitUntil([this] { return server.requestCount(kTelephonePath) > 0; }));
        // The request having arrived doesn't mean the answer is shown yet; callers that read the
        // number wait for the field's text.
        ui::test::advance(0.1);
        settle();
        return screen;
    }

    QPointer<ui::NavigationController> nav;
    std::unique_ptr<testsupport::VirtualClockScope> _clock;
};

TEST_F(ServiceTelephoneTest, OnlyAWholeNumberOfDigitsPlusAndMinusUpTo20Passes)
{
    EditTelphoneViewController *screen = openTelephone(okAnswer(R"({"mobile": "0571"})"));
    ASSERT_TRUE(screen);
    ui::TextField *field = screen->telphoneTextField();
    ASSERT_TRUE(
        testsupport::waitUntil([field] { return field->text() == QStringLiteral("0571"); }));
    // A range is a start and a length in the old text, and the verdict is on the text the edit
    // would leave. Twelve characters plus "6666" make 16 and pass, 19 plus one make the allowed
    // 20, and 20 plus one are too many. Deleting the "x" of "0571x" leaves "0571" and passes,
    // while deleting the "y" of "0571xy" leaves "0571x" and fails.
    const struct {
        const char *before;
        ui::TextRange range;
        const char *typed;
        bool accepted;
    } cases[] = {
        {"", {0, 0}, "a", false}, {"0571", {4, 0}, " ", false}, {"", {0, 0}, "+86", true},
        {"0571", {4, 0}, "-", true}, {"+86-571-8888", {12, 0}, "6666", true},
        {"12345678901234567890", {20, 0}, "1", false}, {"1234567890123456789", {19, 0}, "0", true},
        {"0571", {0, 4}, "0571-88 88", false},  // a paste with one stray character
        {"01012345678", {11, 0}, ",", false},  // one number, not a list
        {"0571x", {4, 1}, "", true},  // an edit that makes a loaded number valid
        {"0571xy", {5, 1}, "", false},  // one that leaves it invalid, deletions included
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        // Setting the text directly goes past the check, which is how a case can start from an
        // invalid number such as "0571x".
        field->setText(QString::fromUtf8(c.before));
        EXPECT_EQ(screen->shouldChangeCharactersInRange(field, c.range, QString::fromUtf8(c.typed)),
            c.accepted);
    }
    // Through the field's own input path: the letter and the space do nothing.
    field->setText(QString());
    field->becomeFirstResponder();
    settle();
    // The keys go in one at a time, so "a" and the space are each judged against "+86" and refused
    // without undoing what was typed before them.
    for (const QString &key : {QStringLiteral("+"), QStringLiteral("8"), QStringLiteral("6"),
             QStringLiteral("a"), QStringLiteral(" ")})
        field->insertText(key);
    settle();
    EXPECT_EQ(field->text(), QStringLiteral("+86"));
    ASSERT_TRUE(screen->saveButton());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
}

TEST_F(ServiceTelephoneTest, LoadsTheNumberAndSavesTheEditedOne)
{
    EditTelphoneViewController *screen = openTelephone(okAnswer(R"({"mobile": "0571-88886666"})"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(testsupport::waitUntil(
        [screen] { return !screen->telphoneTextField()->text().isEmpty(); }));
    EXPECT_EQ(screen->title(), QStringLiteral("机构电话"));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("mobileOptType")), QStringLiteral("1"));
    EXPECT_EQ(screen->telphoneTextField()->text(), QStringLiteral("0571-88886666"));
    EXPECT_TRUE(screen->saveButton()->isEnabled()) << "shown enabled on every appearance";
    EXPECT_EQ(screen->introductionLabel()->text(), EditTelphoneViewController::kIntroduction);

    // A failed save keeps the screen and says why.
    server.routeReply(
        "POST", kTelephonePath, testsupport::Reply::json(R"({"code": 500, "msg": "保存失败了"})"));
    // An empty field isn't treated as a bad number: the save goes out, and it's the server's
    // answer that makes it fail.
    screen->telphoneTextField()->setText(QString());
    screen->saveTelphoneNumber(nullptr);
    // For a failed save the toast is the server's own "msg", unlike a failed load, which has a
    // fixed text.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("保存失败了"); }));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("mobileOptType")), QStringLiteral("2"));
    EXPECT_EQ(server.lastRequest().formField(QStringLiteral("mobile")), QString(""))
        << "a cleared field saves an empty number";
    EXPECT_EQ(nav->viewControllers().size(), 2);

    // A success without any data is enough for a save, since the screen takes nothing from the
    // answer's body here.
    server.routeReply("POST", kTelephonePath, testsupport::Reply::json(okAnswer("null")));
    // Lets the failure toast run out first, so the wait below can only be met by the toast of the
    // second save.
    ui::test::advance(3.5);
    screen->telphoneTextField()->setText(QStringLiteral("13800001002"));
    screen->saveTelphoneNumber(nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("保存成功"); }));
    EXPECT_EQ(
        server.lastRequest().formField(QStringLiteral("mobile")), QStringLiteral("13800001002"));
    // The screen doesn't leave when the answer comes but after its toast, so time has to pass
    // before the stack is back to the bare root.
    ui::test::advance(1.5);
    EXPECT_EQ(nav->viewControllers().size(), 1) << "the screen leaves once the toast is gone";
}

TEST_F(ServiceTelephoneTest, AFailedLoadOrAnInvalidLoadedNumberIsSaidAndNotSent)
{
    EditTelphoneViewController *screen = openTelephone(R"({"code": 500, "msg": "错误"})");
    ASSERT_TRUE(screen);
    // The server's message "错误" isn't shown; a failed load has its own wording, and the field
    // stays empty.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == QStringLiteral("获取机构电话失败"); }));
    EXPECT_EQ(screen->telphoneTextField()->text(), QString());
    ui::test::advance(3.5);

    // A second screen on a new navigation controller. Its number contains "转", which typing would
    // refuse, but loading puts it into the field unchanged, so the save has to check the text
    // again.
    screen = openTelephone(okAnswer(R"({"mobile": "0571-88886666转8"})"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(testsupport::waitUntil(
        [screen] { return !screen->telphoneTextField()->text().isEmpty(); }));
    // Taken after the load has finished, so an unchanged count means the save sent nothing.
    const int before = server.requestCount(kTelephonePath);
    screen->saveTelphoneNumber(nullptr);
    settle();
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("请输入正确的手机号码"));
    EXPECT_EQ(server.requestCount(kTelephonePath), before);

    // An edit that leaves the text invalid shows "保存" disabled.
    screen->telphoneTextFieldEditingChanged(screen->telphoneTextField());
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    ui::test::advance(3.5);
    screenshot(QStringLiteral("service_telephone_save_disabled"));
}

TEST_F(ServiceTelephoneTest, TheSettingsTelephoneRowOpensTheScreen)
{
    server.routeReply(
        "POST", kTelephonePath, testsupport::Reply::json(okAnswer(R"({"mobile": "0571"})")));
    auto *settings = new SettingViewController();
    nav = new ui::NavigationController(settings);
    nav->installAsRootOf(window.get());
    settle();
    // Row 0 of section 1. This test taps the row instead of using openTelephone, because the link
    // from the settings row to the screen is what it checks.
    ui::TableViewCell *row
        = settings->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1));
    ASSERT_TRUE(row);
    ASSERT_TRUE(ui::test::tap(row));
    settle();
    auto *screen = qobject_cast<EditTelphoneViewController *>(nav->topViewController());
    ASSERT_TRUE(screen) << "the telephone screen, not the placeholder";
    EXPECT_TRUE(testsupport::waitUntil(
        [screen] { return screen->telphoneTextField()->text() == QStringLiteral("0571"); }));
}

}  // namespace
