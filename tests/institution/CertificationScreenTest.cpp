// The certification screen over a local server: which tabs it offers, which one it shows and
// whether that form may be edited for each kind and state on file, changing certified
// documents and cancelling, the card-type picker, the photo sheet and the submission.
#include "institution/BusinessCertificateView.h"
#include "institution/CertificateOrganizationViewController.h"
#include "institution/CertificationInstitutionViewController.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/PersonalCertificateView.h"
#include "institution/SchoolCertificateView.h"
#include "kit/ZQBaseInputTextView.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/Popup.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QPointer>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using CertScreen = CertificateOrganizationViewController;
using testsupport::Reply;

// Both endpoints are constants because the helpers count and search the server's recorded requests
// by these exact paths.
const QString kCertInfoPath = QStringLiteral("/app/orgInfo/getIdInfo.do");
const QString kCertSavePath = QStringLiteral("/app/orgInfo/saveIdInfo.do");

// Each test routes the load answer with answer(), brings the screen up with open(), drives it with
// taps, then reads the views back or looks at what the server recorded. open() fills in `nav` and
// `screen`, and tabs(), tab() and rightButton() read through `screen`, so none of them may be
// called before it. A later route for a path takes the place of the earlier one, which is how a
// test changes the server's mind midway.
class CertificationScreenTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the lines after it use its window and server.
        InstitutionFixture::SetUp();
        InstitutionSetup::install();
        ViewControllerManager::defaultManager()->setMainWindow(window.get());
        photos = vendor::testing::installFakePhotoPicker();
        // Saves are accepted unless a test routes a refusal over this.
        server.routeReply("POST", kCertSavePath, Reply::json(okAnswer("{}")));
    }
    void TearDown() override
    {
        // The list of showing popups is static and not tied to this fixture, so one left open here
        // would still be showing in the next test.
        for (ui::PopupWindow *popup : ui::PopupWindow::showing())
            popup->close();
        vendor::testing::uninstallFakes();
        InstitutionFixture::TearDown();
    }
    // Builds the load answer. `documents` is a fragment of further JSON members without a leading
    // comma: `"rejectReason": "x"` becomes `, "rejectReason": "x"` after the short name, and an
    // empty one adds nothing, so the object stays valid. It is substituted last, so a percent sign
    // in it cannot be taken for a placeholder.
    void answer(quint64 type, quint64 status, const QByteArray &documents = "")
    {
        server.routeReply("POST", kCertInfoPath,
            Reply::json(okAnswer(QStringLiteral(R"({"orgType": %1, "auditStatus": %2,
                "shortName": "晓林艺术"%3})")
                                     .arg(type)
                                     .arg(status)
                                     .arg(documents.isEmpty() ? QString() : ", " + documents)
                                     .toUtf8())));
    }
    // Pushed as the openers push it, with their "type" and "status", once its load is over.
    CertScreen *open(quint64 type, quint64 status)
    {
        nav = new ui::NavigationController(new PlaceholderViewController(QStringLiteral("Root")));
        nav->installAsRootOf(window.get());
        screen
            = qobject_cast<CertScreen *>(ViewControllerManager::makeScreen(CertScreen::kClassName));
        EXPECT_TRUE(screen);
        // Both properties are set before the push, because the push is what starts the load and
        // the opener's values have to be there if that load fails.
        screen->setProperty("type", type);
        screen->setProperty("status", status);
        // The server's count runs on through the whole test, and some tests open the screen many
        // times. Only a request beyond this number belongs to the present push.
        const int before = server.requestCount(kCertInfoPath);
        nav->pushViewController(screen, false);
        // The request arriving is not enough, since the answer comes later. A good answer shows as
        // a non-nil resultDic() and a failed one as a toast, so either of them ends the wait.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return server.requestCount(kCertInfoPath) > before
                && (!screen->resultDic().isNil() || !toastOn(screen->view()).isEmpty());
        }));
        settle();
        return screen;
    }
    // The header holds other views beside the buttons, such as the markers tagged from 200, so
    // only buttons are taken. The titles come in subview order, which the tests compare with the
    // expected tab order.
    QStringList tabs() const
    {
        QStringList titles;
        for (ui::View *child : screen->headerView()->subviews()) {
            if (auto *button = qobject_cast<ui::Button *>(child))
                titles << button->title();
        }
        return titles;
    }
    // Tab buttons are tagged 100 plus their index, so tab(2) is the view tagged 104 minus 2, that
    // is 102. The result is null when there is no such tab.
    ui::Button *tab(int index) const
    {
        return qobject_cast<ui::Button *>(screen->headerView()->viewWithTag(100 + index));
    }
    // An empty text stands for no item, an item whose custom view is no button, and a button
    // without a title alike.
    QString rightButton() const
    {
        ui::BarButtonItem *item = screen->navigationItem()->rightBarButtonItem();
        auto *button = item ? qobject_cast<ui::Button *>(item->customView()) : nullptr;
        return button ? button->title() : QString();
    }
    // The sent form of the last save.
    testsupport::RecordedRequest lastSave() const
    {
        // Searched from the newest request back and by path, because loads and uploads are
        // recorded in the same list and may follow the save.
        for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it) {
            if (it->path == kCertSavePath)
                return *it;
        }
        ADD_FAILURE() << "no save";
        return {};
    }
    // Scrolls the form to its end before tapping, as the button has to be in view to be hit:
    // content 1000 high in a form 600 high gives an offset of 400. It returns once the server has
    // the request, not once the screen has handled the answer, so callers wait for the visible
    // result themselves. A failed assertion ends only this helper, not the test that called it.
    void submit(ZQCertifiCateContentView *form, ui::Button *button)
    {
        form->setContentOffset(ui::Point(0, form->contentSize().height() - form->height()));
        settle();
        // Taken before the tap, so that a save from an earlier submit does not end the wait.
        const int before = server.requestCount(kCertSavePath);
        ASSERT_TRUE(ui::test::tap(button));
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return server.requestCount(kCertSavePath) > before; }));
        settle();
    }

    vendor::testing::FakePhotoPicker *photos = nullptr;
    // These pointers turn null when the object is destroyed, which happens to the screen when it
    // leaves the stack and is released.
    QPointer<ui::NavigationController> nav;
    QPointer<CertScreen> screen;
};

// The rows hold these rules. Status 2 and 4 open the shown form for editing, status 1 locks it and
// offers the modify button, and status 0 locks it without one. The personal tab appears only for
// type 1 with status 1 or 2. Type 2 shows the business form, and type 0, 3 and the unknown 7 show
// the school form.
TEST_F(CertificationScreenTest, TheKindAndStateOnFileDecideTabsShownTabAndEditing)
{
    const QStringList two = {CertScreen::kSchoolTab, CertScreen::kBusinessTab};
    const QStringList three
        = {CertScreen::kPersonalTab, CertScreen::kSchoolTab, CertScreen::kBusinessTab};
    const struct {
        quint64 type;
        quint64 status;
        QStringList tabs;
        // An index into this row's own tabs, so 0 is the personal form where there are three tabs
        // and the school form where there are two.
        int shown;
        bool editable;
        bool modify;
    } cases[] = {
        {0, 0, two, 0, false, false},
        {0, 1, two, 0, false, true},
        {0, 2, two, 0, true, false},
        {0, 4, two, 0, true, false},
        {1, 0, two, 0, false, false},
        {1, 1, three, 0, false, true},
        {1, 2, three, 0, true, false},
        {1, 4, two, 0, true, false},
        {2, 0, two, 1, false, false},
        {2, 1, two, 1, false, true},
        {2, 2, two, 1, true, false},
        {2, 4, two, 1, true, false},
        {3, 0, two, 0, false, false},
        {3, 1, two, 0, false, true},
        {3, 2, two, 0, true, false},
        {3, 4, two, 0, true, false},
        {7, 0, two, 0, false, false},
        {7, 1, two, 0, false, true},
        {7, 2, two, 0, true, false},
        {7, 4, two, 0, true, false},
    };
    int row = 0;
    // Each type has four rows, so the alternation falls on the status: status 0 and 2 are opened
    // with the bar's 0 and 2, status 1 and 4 with their own values. Row {2, 0} is thus opened as
    // 0/2 and must still end as 2/0, which proves that the answer overrides the opener.
    for (const auto &c : cases) {
        // Opened from the failed-audit bar or from the hub: the answer rules either way.
        const bool fromBar = row++ % 2 == 0;
        SCOPED_TRACE(
            testing::Message() << c.type << "/" << c.status << (fromBar ? " bar" : " hub"));
        answer(c.type, c.status);
        open(fromBar ? 0 : c.type, fromBar ? 2 : c.status);
        EXPECT_EQ(screen->type(), c.type);
        EXPECT_EQ(screen->status(), c.status);
        EXPECT_EQ(tabs(), c.tabs);
        EXPECT_EQ(screen->currntIndex(), c.shown);
        EXPECT_TRUE(tab(c.shown)->isSelected());
        // The marker of a tab is tagged 200 plus its index and is visible for the shown tab.
        EXPECT_FALSE(screen->headerView()->viewWithTag(200 + c.shown)->isHidden());
        ZQCertifiCateContentView *form = screen->currentContentView();
        // Forms and tabs share one index, so a tab's position also finds its form in
        // contentViewArray().
        EXPECT_EQ(form, screen->contentViewArray().at(c.shown));
        EXPECT_FALSE(form->isHidden());
        EXPECT_EQ(form->isEdit(), c.editable);
        EXPECT_EQ(rightButton(), c.modify ? CertScreen::kModifyTitle : QString());
        // Every other tab is editable and has no right button.
        const int other = (c.shown + 1) % int(c.tabs.size());
        ASSERT_TRUE(ui::test::tap(tab(other)));
        settle();
        EXPECT_EQ(screen->currntIndex(), other);
        EXPECT_TRUE(screen->currentContentView()->isEdit());
        EXPECT_TRUE(form->isHidden());
        EXPECT_EQ(rightButton(), QString());
        // Takes this row's stack off the window before the next row installs its own.
        window->setRootViewController(nullptr);
        settle();
    }

    // When the load fails, the opener's values shape the screen.
    server.routeReply(
        "POST", kCertInfoPath, Reply::json(R"({"code": 1, "msg": "服务器开小差了"})"));
    // No answer sets the type and status here, so the 0 and 2 passed in remain: two tabs, with the
    // school form editable.
    open(0, 2);
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器开小差了"));
    EXPECT_EQ(tabs(), two);
    EXPECT_TRUE(screen->schoolCertificateView()->isEdit()) << "the failed-audit bar's values";
    window->setRootViewController(nullptr);
    settle();
    // The same failure with 1 and 1 gives the look of a certified personal account, three tabs
    // with a locked form and the modify button.
    open(1, 1);
    EXPECT_EQ(tabs(), three);
    EXPECT_FALSE(screen->personalCertificateView()->isEdit());
    EXPECT_EQ(rightButton(), CertScreen::kModifyTitle);
}

TEST_F(CertificationScreenTest, ChangingCertifiedDocumentsAndCancellingRestoresThem)
{
    // The picture URLs point at the local machine, so showing them never reaches out to a network.
    answer(1, 1,
        R"("name": "杭州晓林艺术培训有限公司", "contacts": "林晓", "idCard": "330106199001011234",
        "idCardType": 1, "idCardManUrl": "https://127.0.0.1:1/files/h.jpg",
        "idCardUrl": "https://127.0.0.1:1/files/f.jpg")");
    open(0, 0);
    PersonalCertificateView *personal = screen->personalCertificateView();
    // The short name fills the organisation name in every form checked here, not just in the one
    // of the kind on file.
    EXPECT_EQ(personal->orgName(), QStringLiteral("晓林艺术"));
    EXPECT_EQ(screen->schoolCertificateView()->orgName(), QStringLiteral("晓林艺术"));
    EXPECT_EQ(personal->cardNumber(), QStringLiteral("330106199001011234"));
    EXPECT_FALSE(personal->isEdit());
    screenshot(QStringLiteral("certification_three_tabs_certified"));

    // Called directly instead of through the right button. Editing starts from an emptied form,
    // and the modify button goes away while it lasts.
    screen->openEdit(nullptr);
    settle();
    EXPECT_TRUE(screen->isEdit());
    EXPECT_TRUE(personal->isEdit());
    EXPECT_TRUE(personal->cardNumber().isEmpty());
    EXPECT_TRUE(personal->handCardView()->imageUrl().isEmpty());
    EXPECT_EQ(rightButton(), QString());
    // A text and a picked photo are put in after the form was emptied, so that cancelling has both
    // kinds of change to undo.
    personal->setCompanyName(QStringLiteral("另一家公司"));
    personal->handCardView()->setImageId(QStringLiteral("picked-meanwhile"));

    personal->setContentOffset(ui::Point(0, personal->contentSize().height() - personal->height()));
    settle();
    ASSERT_TRUE(ui::test::tap(personal->cancelBtn()));
    settle();
    EXPECT_FALSE(screen->isEdit());
    EXPECT_FALSE(personal->isEdit());
    EXPECT_EQ(personal->companyName(), QStringLiteral("杭州晓林艺术培训有限公司"));
    EXPECT_EQ(personal->cardNumber(), QStringLiteral("330106199001011234"));
    EXPECT_EQ(
        personal->handCardView()->imageUrl(), QStringLiteral("https://127.0.0.1:1/files/h.jpg"));
    // The picked id has to go along with the picture. A submit sends it as the storage id, so one
    // left behind would replace the certified photo that the form shows again.
    EXPECT_TRUE(personal->handCardView()->imageId().isEmpty());
    EXPECT_EQ(rightButton(), CertScreen::kModifyTitle);
    EXPECT_EQ(nav->topViewController(), screen.data());

    // Cancel on any other form closes the screen.
    ASSERT_TRUE(ui::test::tap(tab(2)));
    settle();
    BusinessCertificateView *business = screen->businessCertificateView();
    business->setContentOffset(ui::Point(0, business->contentSize().height() - business->height()));
    settle();
    ASSERT_TRUE(ui::test::tap(business->cancelBtn()));
    settle();
    // The screen may already be destroyed, which makes this pointer null. The comparison still
    // holds, as the root controller is on top by then.
    EXPECT_NE(nav->topViewController(), screen.data());
}

// One screen serves all three submits in turn, so the test also shows that a save, a refusal and a
// tab switch each leave the other forms' input alone. The kind sent follows the tab and not the
// type on file: personal sends 1, school 3 and business 2.
TEST_F(CertificationScreenTest, EachTabSubmitsUnderItsKindAndKeepsWhatWasTyped)
{
    answer(1, 2, R"("rejectReason": "手持证件照不清晰，请重新上传")");
    open(0, 2);
    PersonalCertificateView *personal = screen->personalCertificateView();
    SchoolCertificateView *school = screen->schoolCertificateView();
    BusinessCertificateView *business = screen->businessCertificateView();
    // The reason for the rejection is shown at the photo slot of the form.
    EXPECT_EQ(personal->handCardView()->reason(), QStringLiteral("手持证件照不清晰，请重新上传"));
    screenshot(QStringLiteral("certification_failed_personal_editable"));

    personal->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
    personal->setRealName(QStringLiteral("林晓"));
    personal->setCardTypeid(2);
    personal->setCardNumber(QStringLiteral("E12345678"));
    personal->handCardView()->setImageId(QStringLiteral("hand-id"));
    personal->faceCardView()->setImageId(QStringLiteral("face-id"));
    // Switching tabs keeps what was typed.
    ASSERT_TRUE(ui::test::tap(tab(1)));
    settle();
    school->setCompanyName(QStringLiteral("杭州晓林艺术学校"));
    ASSERT_TRUE(ui::test::tap(tab(0)));
    settle();
    EXPECT_EQ(personal->cardNumber(), QStringLiteral("E12345678"));

    submit(personal, personal->sumitBtn());
    // A copy of the personal save, which later saves do not alter. It has to be read again after
    // the business submit.
    testsupport::RecordedRequest sent = lastSave();
    EXPECT_EQ(sent.formField("orgType"), QStringLiteral("1"));
    EXPECT_EQ(sent.formField("idCardType"), QStringLiteral("2"));
    EXPECT_EQ(sent.formField("idCardManStorageId"), QStringLiteral("hand-id"));
    EXPECT_EQ(sent.formField("idCardStorageId"), QStringLiteral("face-id"));
    // submit() returns when the request is in, so the move to the status page still has to be
    // waited for.
    ASSERT_TRUE(testsupport::waitUntil([this] {
        return qobject_cast<CertificationInstitutionViewController *>(nav->topViewController());
    }));
    EXPECT_EQ(
        qobject_cast<CertificationInstitutionViewController *>(nav->topViewController())->type(),
        0);
    // Uncovers the same certification screen below the status page, with its forms as they were
    // left.
    nav->popViewController(false);
    settle();

    ASSERT_TRUE(ui::test::tap(tab(1)));
    settle();
    EXPECT_EQ(school->companyName(), QStringLiteral("杭州晓林艺术学校"));
    school->setRealName(QStringLiteral("林晓"));
    school->setCardTypeid(1);
    school->setCardNumber(QStringLiteral("教民1330106700001号"));
    school->handCardView()->setImageId(QStringLiteral("school-id"));
    // A refusal is shown and changes nothing.
    server.routeReply(
        "POST", kCertSavePath, Reply::json(R"({"code": 1, "msg": "证件号码格式不正确"})"));
    submit(school, school->sumitBtn());
    EXPECT_EQ(lastSave().formField("orgType"), QStringLiteral("3"));
    // The server has the request; its answer reaches the screen a moment later.
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return toastOn(screen->view()) == QStringLiteral("证件号码格式不正确"); }));
    EXPECT_EQ(nav->topViewController(), screen.data());
    EXPECT_EQ(school->cardNumber(), QStringLiteral("教民1330106700001号"));

    // The toast holds touches for its two seconds.
    ui::test::advance(2.5);
    server.routeReply("POST", kCertSavePath, Reply::json(okAnswer("{}")));
    ASSERT_TRUE(ui::test::tap(tab(2)));
    settle();
    business->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
    business->setRealName(QStringLiteral("林晓"));
    business->setCardNumber(QStringLiteral("91330106MA2B"));
    business->handCardView()->setImageId(QStringLiteral("licence-id"));
    submit(business, business->sumitBtn());
    sent = lastSave();
    EXPECT_EQ(sent.formField("orgType"), QStringLiteral("2"));
    // The business form's single photo goes out under a field of its own, unlike the two photos of
    // the personal form.
    EXPECT_EQ(sent.formField("bizLicenseStorageId"), QStringLiteral("licence-id"));
    EXPECT_TRUE(testsupport::waitUntil([this] {
        return qobject_cast<CertificationInstitutionViewController *>(nav->topViewController());
    }));
}

TEST_F(CertificationScreenTest, TheCardTypePickerAndThePhotoSheetFillTheAskingForm)
{
    // Status 4 makes the school form editable, which the picker and the photo slot need.
    answer(0, 4);
    open(0, 4);
    SchoolCertificateView *school = screen->schoolCertificateView();
    ASSERT_TRUE(school->isEdit());
    ASSERT_TRUE(ui::test::tap(school->cardTypeView()));
    settle();
    CustomPickerView *picker = screen->customPickerView();
    ASSERT_TRUE(picker);
    EXPECT_EQ(screen->numberOfRowsInComponent(picker->pickerView(), 0), 2);
    EXPECT_EQ(screen->titleForRow(picker->pickerView(), 0, 0), QStringLiteral("办学许可证"));
    EXPECT_EQ(screen->titleForRow(picker->pickerView(), 1, 0), QStringLiteral("组织机构代码证"));
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 0);
    screenshot(QStringLiteral("certification_card_type_picker"));
    // The row comes first and the component second. Choosing the row alone does not reach the
    // form, the done button carries it over.
    picker->pickerView()->selectRow(1, 0);
    picker->doneBtnPressed();
    settle();
    // Card type ids start at 1 while rows start at 0, so row 1 gives id 2.
    EXPECT_EQ(school->cardTypeid(), 2);
    EXPECT_EQ(school->cardType(), QStringLiteral("组织机构代码证"));

    // The photo sheet: no camera does nothing; the library's picture goes into the slot and up.
    server.routeReply(
        "POST", "/fupload.do", Reply::json(R"({"status": 200, "data": {"storageId": "5f3a"}})"));
    // Leaves the photo slot 50 below the top edge of the form, where a tap can hit it.
    school->setContentOffset(ui::Point(0, school->handCardView()->frame().y() - 50));
    settle();
    // Yields the newest visible sheet or null. An ASSERT cannot be used in a lambda that returns a
    // value, so the caller checks the pointer.
    const auto openSheet = [&]() -> ui::ActionSheet * {
        EXPECT_TRUE(ui::test::tap(school->handCardView()->imageView()));
        settle();
        const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
        return sheets.isEmpty() ? nullptr : sheets.last();
    };
    ui::ActionSheet *sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), CertScreen::kPhotoSourceTitle);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("拍摄"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("本地选择"));
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QStringLiteral("取    消"));
    photos->setCameraAvailable(false);
    ASSERT_TRUE(ui::test::tap(sheet->buttonAtIndex(0)));
    settle();
    EXPECT_TRUE(photos->mediaRequests().isEmpty());

    // The fake needs its picture before the library button is tapped, since that tap makes the
    // request.
    photos->setMedia(vendor::MediaInfo(ui::Image::named(QStringLiteral("img_xuke"))));
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui::test::tap(sheet->buttonAtIndex(1)));
    // The id comes from the upload's answer and not from the picker, so it turns up only after the
    // round trip.
    ASSERT_TRUE(testsupport::waitUntil(
        [school] { return school->handCardView()->imageId() == QStringLiteral("5f3a"); }));
    // Exactly one request over both taps, which confirms again that the camera button asked for
    // nothing.
    ASSERT_EQ(photos->mediaRequests().size(), 1);
    EXPECT_EQ(
        photos->mediaRequests().first().source, vendor::PhotoPicker::SourceType::PhotoLibrary);
    EXPECT_FALSE(school->handCardView()->image().isNull());
}

}  // namespace
