// The institution's creation over a local server: the create button's rule, the category
// picker that reopens on the last confirmed row, the map address, the parameters sent, the
// short name stored afterwards and the refusal toast.
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "institution/CreateOrganizationViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "kit/ZQKeyboardScrollView.h"
#include "shell/CreatInstitutionSuccessViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/SelectLocationCoordinateViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/Popup.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>
#include <QUrl>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using CreateScreen = CreateOrganizationViewController;
using testsupport::Reply;

// The subjects path is answered once in SetUp. The save path is routed inside the test that
// creates, because its answer changes from step to step.
const QString kCreateSubjectsPath = QStringLiteral("/api/getSubjectList.do");
const QString kCreatePath = QStringLiteral("/app/orginfo/save.do");

// typeName, chooseCategory and create work on the `screen` and `nav` that open() fills, so a test
// calls open() before them. create() also needs an enabled button and an answer routed for the
// save path.
class CreateOrganizationTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the window and the server used below are the fixture's.
        InstitutionFixture::SetUp();
        InstitutionSetup::install();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        // Ids run one ahead of the rows: row 0 has id 1 and row 2 has id 3. A check on the id
        // therefore can't pass with the row index by mistake.
        server.routeReply("POST", kCreateSubjectsPath,
            Reply::json(okAnswer(R"({"subList": [{"id": 1, "name": "艺术培训"},
                {"id": 2, "name": "语言培训"}, {"id": 3, "name": "中小学辅导"}]})")));
        // The short name starts out empty, so a name found later was stored by the creation. The
        // user number is there to show that storing the name leaves the other entries alone.
        NSUserDefaultsnuvo::setLoginUserInfo(
            sys::Dictionary::create({{"user_number", "1001"}, {"short_name", ""}}));
        // The account belongs to a shared instance and outlives a test, so a name stored by an
        // earlier one is cleared here.
        Common::shareInstance()->mainAccount()->setShortName(QString());
    }
    void TearDown() override
    {
        // A test that stops halfway can leave the picker showing, so popups are closed before the
        // fixture tears down what they stand on.
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        InstitutionFixture::TearDown();
    }
    // Pushed as the registration-success screen pushes it, once the categories are in.
    CreateScreen *open()
    {
        // The placeholder is the bottom of the stack: the screen is pushed on it, and the last
        // test keeps it as root when it takes the screen out.
        nav = new ui::NavigationController(new PlaceholderViewController(QStringLiteral("Root")));
        nav->installAsRootOf(window.get());
        screen = qobject_cast<CreateScreen *>(
            ViewControllerManager::makeScreen(CreateScreen::kClassName));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a pointer can't do.
        EXPECT_TRUE(screen);
        nav->pushViewController(screen, false);
        // The array stays null until the category answer has been taken in. Waiting here lets a
        // test open the picker straight away.
        EXPECT_TRUE(testsupport::waitUntil([this] { return screen->typeArray() != nullptr; }));
        settle();
        return screen;
    }
    // Goes through focus and typed characters instead of a plain setText, so the screen hears of
    // the edit as it does from a user and can judge the button again.
    void typeName(const QString &text)
    {
        ui::test::activate();
        ASSERT_TRUE(screen->nameTextField()->becomeFirstResponder());
        // Emptied first, so the new name replaces the earlier one instead of being added to it.
        screen->nameTextField()->setText(QString());
        ui::test::typeText(text);
        settle();
    }
    // The district is left unset on purpose: the creation test checks that it goes out as an empty
    // field.
    static LocateAddressModelPtr place(const QString &address, double latitude, double longitude)
    {
        auto model = std::make_shared<LocateAddressModel>();
        model->setProvince(QStringLiteral("北京市"));
        model->setCity(QStringLiteral("北京市"));
        model->setAddress(address);
        model->setLocation(vendor::Coordinate{latitude, longitude});
        return model;
    }
    // Confirms the category at `row` through the picker's tool bar.
    void chooseCategory(int row)
    {
        screen->typeSelect();
        settle();
        // Turning the wheel confirms nothing by itself; the choice is taken over by the tap on the
        // done title that follows.
        screen->customPickerView()->pickerView()->selectRow(row, 0);
        ASSERT_TRUE(ui::test::tap(
            ui::test::findByText(CreateScreen::kPickerDoneTitle, screen->toolView())));
        settle();
    }
    // The form of the last creation request, once it is answered.
    testsupport::RecordedRequest create()
    {
        // Counted before the tap, so a request from an earlier create() in the same test isn't
        // taken for this one.
        const int before = server.requestCount(kCreatePath);
        EXPECT_TRUE(ui::test::tap(screen->doneBtn()));
        // The request alone isn't the end of it: the answer must have been handled too. Accepted,
        // another screen is on top; refused, a toast stands on this one. A toast left from an
        // earlier refusal would also end the wait, so a test lets it run out before it calls
        // create() again.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return server.requestCount(kCreatePath) > before
                && (nav->topViewController() != screen || !toastOn(screen->view()).isEmpty());
        }));
        settle();
        // The server's last request of any path, so this is the creation as long as nothing else
        // is sent after it.
        return server.lastRequest();
    }

    // Both pointers turn null when their object is deleted, which the last test does to the screen
    // itself.
    QPointer<ui::NavigationController> nav;
    QPointer<CreateScreen> screen;
};

TEST_F(CreateOrganizationTest, TheButtonNeedsANameACategoryAndAnAddress)
{
    open();
    EXPECT_EQ(screen->title(), CreateScreen::kTitle);
    EXPECT_EQ(screen->nameTextField()->placeholder(), CreateScreen::kNamePlaceholder);
    // The category row ends at 65 + 45 = 110, and the address row starts 10 below it at 120.
    EXPECT_EQ(screen->typeRow()->frame(), ui::Rect(0, 65, 375, 45));
    EXPECT_EQ(screen->addressRow()->frame(), ui::Rect(0, 120, 375, 45));
    // The text runs from 90 to 90 + 255 = 345, which leaves 30 free at the right end of the 375
    // wide row.
    EXPECT_EQ(screen->typeTextField()->frame(), ui::Rect(90, 0, 255, 45));
    // With interaction off the field takes no typing; its text comes from the picker.
    EXPECT_FALSE(screen->typeTextField()->isUserInteractionEnabled());
    // Measured from the hint's bottom edge rather than as a fixed number, so the check holds
    // whatever height the hint's text needs. The content height below follows the button in the
    // same way.
    EXPECT_EQ(screen->doneBtn()->frame().y(), screen->hintLabel()->frame().bottom() + 30);
    EXPECT_EQ(
        screen->scrollView()->contentSize().height(), screen->doneBtn()->frame().bottom() + 50);
    EXPECT_FALSE(screen->doneBtn()->isEnabled());

    // The three conditions are met one after the other, with a look at the button after each, so
    // it is the last one, the address, that turns it on.
    typeName(QStringLiteral("晓林艺术"));
    EXPECT_FALSE(screen->doneBtn()->isEnabled()) << "no category, no address";
    chooseCategory(1);
    EXPECT_FALSE(screen->doneBtn()->isEnabled());
    screen->takeAddress(place(QStringLiteral("海淀区中关村大街1号"), 39.9, 116.4));
    EXPECT_TRUE(screen->doneBtn()->isEnabled());
    // The category and the address stay as they are, so the name alone decides here. For the same
    // reason a proper name is enough to turn the button on again below.
    typeName(QStringLiteral("   "));
    EXPECT_FALSE(screen->doneBtn()->isEnabled()) << "blanks are no name";
    typeName(QStringLiteral("晓林艺术"));
    EXPECT_TRUE(screen->doneBtn()->isEnabled());
    // Editing ends before the picture is taken, so it shows the form at rest.
    window->endEditing(true);
    screenshot(QStringLiteral("create_organization_filled"));
}

TEST_F(CreateOrganizationTest, ThePickerReopensOnTheConfirmedRowAndCancelKeepsTheChoice)
{
    open();
    screen->typeSelect();
    settle();
    ASSERT_TRUE(screen->customPickerView());
    // Nothing has been confirmed yet, so the wheel starts on the first row.
    EXPECT_EQ(screen->customPickerView()->pickerView()->selectedRowInComponent(0), 0);
    // The screen is asked directly and answers from its own categories, so no picker view has to
    // be passed.
    EXPECT_EQ(screen->numberOfRowsInComponent(nullptr, 0), 3);
    EXPECT_EQ(screen->titleForRow(nullptr, 2, 0), QStringLiteral("中小学辅导"));
    screenshot(QStringLiteral("create_organization_picker"));
    screen->customPickerView()->pickerView()->selectRow(2, 0);
    ASSERT_TRUE(
        ui::test::tap(ui::test::findByText(CreateScreen::kPickerDoneTitle, screen->toolView())));
    settle();
    // Row 2 is confirmed, and the dictionary kept for it is the third category, with id 3. The
    // index serves the next opening and the id serves the request.
    EXPECT_EQ(screen->typeSelectIndex(), 2);
    EXPECT_EQ(screen->typeTextField()->text(), QStringLiteral("中小学辅导"));
    EXPECT_EQ(screen->typeSelectDic()->value("id").toInt(), 3);

    // Cancel and a tap beside the picker are two ways out, and both must leave the choice alone.
    // Each round turns the wheel to row 0 first, so a way out that confirmed would show as index
    // 0. The second round also proves that reopening goes by the confirmed row 2 and not by where
    // the wheel was left.
    for (const bool byBackground : {false, true}) {
        screen->typeSelect();
        settle();
        // Asked for again after each opening instead of being kept from the round before.
        CustomPickerView *picker = screen->customPickerView();
        EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 2) << "the confirmed row";
        picker->pickerView()->selectRow(0, 0);
        if (byBackground)
            picker->tapGest();
        else
            ASSERT_TRUE(ui::test::tap(
                ui::test::findByText(CreateScreen::kPickerCancelTitle, screen->toolView())));
        settle();
        EXPECT_EQ(screen->typeSelectIndex(), 2);
        EXPECT_EQ(screen->typeTextField()->text(), QStringLiteral("中小学辅导"));
    }
    // "查看类目明细" opens the categories page over https on the web site's host.
    screen->typeSelect();
    settle();
    ASSERT_TRUE(
        ui::test::tap(ui::test::findByText(CreateScreen::kSeeAllTypesTitle, screen->toolView())));
    settle();
    auto *web = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(web);
    // Compared piece by piece, because the scheme has to be https whatever the main station's own
    // address uses, while host and port are taken over from it.
    const QUrl page(web->urlPath());
    const QUrl site(ZQDeployEnv::sharedInstance()->hostMainStation());
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_EQ(page.host(), site.host());
    EXPECT_EQ(page.port(), site.port());
    EXPECT_EQ(page.path(), CreateScreen::kSubjectListPath);
}

TEST_F(CreateOrganizationTest, SendsTheLastAddressWithSixDecimalsAndStoresTheShortName)
{
    open();
    // Twelve characters, two more than the ten the refusal speaks of. The screen sends them all
    // the same.
    typeName(QStringLiteral("晓林艺术培训中心北京分校"));
    chooseCategory(0);
    // The address row opens the map picker, which holds the screen weakly.
    screen->addressSelect();
    settle();
    auto *map = qobject_cast<SelectLocationCoordinateViewController *>(nav->topViewController());
    ASSERT_TRUE(map);
    // The map is opened and left without a choice. The places below are handed to takeAddress
    // directly, which keeps the test free of the map's own work.
    nav->popViewController(false);
    settle();
    // Two places in a row, differing in address and coordinates, so the fields sent show which one
    // was kept: the later.
    screen->takeAddress(place(QStringLiteral("朝阳区建国路1号"), 40.1, 116.5));
    screen->takeAddress(place(QStringLiteral("海淀区中关村大街1号"), 39.9, 116.4));

    // A code of 1 is a refusal here, and its message is the text the toast shows.
    server.routeReply(
        "POST", kCreatePath, Reply::json(R"({"code": 1, "msg": "机构名称为1-10个字"})"));
    testsupport::RecordedRequest sent = create();
    EXPECT_EQ(sent.formField("shortName"), QStringLiteral("晓林艺术培训中心北京分校"))
        << "sent as typed; the server judges the length";
    EXPECT_EQ(sent.formField("subjectId"), QStringLiteral("1"));
    EXPECT_EQ(sent.formField("address"), QStringLiteral("海淀区中关村大街1号"));
    EXPECT_EQ(sent.formField("province"), QStringLiteral("北京市"));
    EXPECT_EQ(sent.formField("district"), QString(""));
    // Coordinates go out as text with six fixed decimals, so 39.9 becomes 39.900000 and 116.4
    // becomes 116.400000.
    EXPECT_EQ(sent.formField("latitude"), QStringLiteral("39.900000"));
    EXPECT_EQ(sent.formField("longitude"), QStringLiteral("116.400000"));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("机构名称为1-10个字"));
    // A refusal leaves the screen where it is with its entries, so the same form can be sent again
    // below.
    EXPECT_EQ(nav->topViewController(), screen.data());
    EXPECT_EQ(Common::shareInstance()->mainAccount()->shortName(), QString()) << "nothing stored";

    // Accepted without a short name in the answer: the name typed is kept.
    ui::test::advance(2.5);
    // Time was moved on first so that the refusal's toast is gone, since create() would take it
    // for the new answer. The name is the one entry changed; the category and the place still hold
    // from the first try.
    typeName(QStringLiteral("晓林艺术"));
    server.routeReply("POST", kCreatePath, Reply::json(okAnswer("{}")));
    create();
    EXPECT_TRUE(qobject_cast<CreatInstitutionSuccessViewController *>(nav->topViewController()));
    EXPECT_EQ(Common::shareInstance()->mainAccount()->shortName(), QStringLiteral("晓林艺术"));
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserInfo()->value("short_name").toString(),
        QStringLiteral("晓林艺术"));
    // The login data keeps its other entries: the short name is put in beside them and doesn't
    // replace the whole dictionary.
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserInfo()->value("user_number").toString(),
        QStringLiteral("1001"));

    // The server's own spelling wins when it answers one.
    nav->popToViewController(screen, false);
    settle();
    // The field still holds the shorter name typed before, while the answer carries a longer one,
    // so the stored text tells which of the two was taken.
    server.routeReply(
        "POST", kCreatePath, Reply::json(okAnswer(R"({"shortName": "晓林艺术中心"})")));
    create();
    EXPECT_EQ(Common::shareInstance()->mainAccount()->shortName(), QStringLiteral("晓林艺术中心"));

    // A map picker that outlives the screen answers nobody.
    QPointer<SelectLocationCoordinateViewController> late;
    nav->popToViewController(screen, false);
    settle();
    screen->addressSelect();
    settle();
    // A weak pointer, so the assertion after it also fails if the map was never on top.
    late = qobject_cast<SelectLocationCoordinateViewController *>(nav->topViewController());
    ASSERT_TRUE(late);
    // The stack is rebuilt from the root and the map alone. Simply popping would take the map away
    // and leave the screen, the opposite of what this step needs.
    nav->setViewControllers({nav->viewControllers().first(), late.data()}, false);
    delete screen.data();
    settle();
    // There is no value to compare: the step passes when the map saves its address and returns
    // although the screen that opened it has been deleted.
    late->saveAddress();
    settle();
}

}  // namespace
