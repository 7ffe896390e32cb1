// The base-information screen: the rows' texts for each audit state, the rejected logo's
// overlay, the logo's one encoding and what each upload answer leads to, the category picker,
// and the screens it opens by name.
#include "framework/UIColorQMConstant.h"
#include "framework/ZQBaseTableViewCell.h"
#include "institution/InstitutionSetup.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/SpeechToStudentViewController.h"
#include "institution/ZQBaseInfoViewController.h"
#include "institution/ZQBaseUpdateIntroductionViewController.h"
#include "institution/ZQBaseUpdateNameViewController.h"
#include "institution/ZQbaseInfoTableViewCell.h"
#include "shell/PlaceholderViewController.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QUrl>

namespace {

using institutiontest::InstitutionFixture;
using institutiontest::okAnswer;
using testsupport::RecordedRequest;
using testsupport::Reply;

const QString kBaseInfoPath = QStringLiteral("/service/getBaseInfo.do");
// Changing the logo takes two steps: the file goes to /fupload.do, which answers with a storage
// id, and that id is then posted here.
const QString kSaveLogoPath = QStringLiteral("/service/uploadLogo.do");

// The picker works by row and the save by id, so the two are kept different: row 0 is id 11 and
// row 2 is id 13.
const QByteArray kSubjects = R"({"subList": [{"id": 11, "name": "艺术培训"},
    {"id": 12, "name": "语言培训"}, {"id": 13, "name": "学科辅导"}]})";

// Every audit state at once ("LOGO" stands for the logo's address): a rejected logo, a name in
// review, a rejected introduction.
const QByteArray kAudited = R"({
    "logo": {"id": 7, "url": "LOGO", "status": 2, "reason": "图片模糊"},
    "name": {"id": 3, "shortName": "晓林艺术", "status": 0},
    "subject": {"subjectName": "艺术培训"},
    "address": {"address": "文三路 188 号"},
    "summery": {"id": 4, "content": "小班授课", "status": 2, "reason": "含联系方式"},
    "album": {"num": 6},
    "audio": {}})";

// Everything passed, and a greeting.
const QByteArray kPassed = R"({
    "logo": {"id": 7, "url": "LOGO@1e_80w.png", "status": 1},
    "name": {"shortName": "晓林艺术", "status": 1},
    "subject": {"subjectName": "语言培训"},
    "address": {"address": "文三路 188 号"},
    "summery": {"content": "小班授课", "status": 1},
    "album": {"num": 0},
    "audio": {"isHave": 0}})";

// Opens the screen in a navigation controller of its own against prepared answers, with a fake
// photo picker in place of the device's. Tests read the rows' texts from the screen's data, and
// its effects from the requests the server recorded.
class BaseInfoTest : public InstitutionFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The answers are then routed before any screen exists,
        // because opening one asks for them at once; a test that needs another answer routes it
        // again over these.
        InstitutionFixture::SetUp();
        picker = vendor::testing::installFakePhotoPicker();
        server.routeReply("POST", "/api/getSubjectList.do", Reply::json(okAnswer(kSubjects)));
        answerBaseInfo(kAudited);
    }
    void TearDown() override
    {
        // The encoder is set through a static function, so without this reset it would stay in
        // place for the next test.
        ZQBaseInfoViewController::setJpegEncoderForTesting(nullptr);
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts()) {
            // The delegate is cut off before dismissing, so that closing the alert, with an index
            // that belongs to no button, cannot call back into a screen.
            alert->setDelegate(nullptr);
            alert->dismissWithClickedButtonIndex(-1, false);
        }
        for (ui::ActionSheet *sheet : ui::ActionSheet::visibleSheets()) {
            sheet->setDelegate(nullptr);
            sheet->dismissWithClickedButtonIndex(-1, false);
        }
        // Lets the dismissals finish before the fakes and the base fixture are taken down.
        settle();
        vendor::testing::uninstallFakes();
        InstitutionFixture::TearDown();
    }

    // The logo on the test server, so loading it never waits on an outside address.
    QString logoUrl() const { return server.url(QStringLiteral("/logo.png")).toString(); }

    void answerBaseInfo(const QByteArray &data, int delayMs = 0)
    {
        Reply reply = Reply::json(okAnswer(QByteArray(data).replace("LOGO", logoUrl().toUtf8())));
        reply.delayMs = delayMs;
        // Routing the same path again changes what the next request gets, which lets a test alter
        // the answer while a screen is open.
        server.routeReply("POST", kBaseInfoPath, reply);
    }

    ZQBaseInfoViewController *open(bool waitForAnswer = true)
    {
        // Each call builds a new screen and a new navigation controller, and nav then refers to
        // the latest one. Pass false to look at the rows before the base information has arrived.
        auto *screen = new ZQBaseInfoViewController;
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(window.get());
        settle();
        if (waitForAnswer) {
            // A result dictionary that is no longer null is the sign that the answer was taken in.
            // On a timeout the failure lists the paths that were asked, and the screen is still
            // returned.
            if (!testsupport::waitUntil([screen] { return screen->resultDic() != nullptr; })) {
                QStringList paths;
                for (const RecordedRequest &r : server.requests())
                    paths << r.path;
                ADD_FAILURE() << "no answer; asked: " << qPrintable(paths.join(u' '));
            }
            settle();
        }
        return screen;
    }

    static ZQBaseTableViewCell *cell(ZQBaseInfoViewController *screen, int section, int row)
    {
        return qobject_cast<ZQBaseTableViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{section, row}));
    }
    // A form field of the latest request to `path`; null when it was not sent.
    QString lastForm(const QString &path, const QString &key) const
    {
        QString value;
        for (const RecordedRequest &r : server.requests()) {
            if (r.path != path)
                continue;
            // Reset for every matching request, so that a field sent in an earlier request is not
            // reported for a later one that lacks it.
            value = QString();
            // A field sent without a value is turned into an empty string that is not null, so
            // isNull() on the result means only that the field was not sent.
            for (const auto &[name, v] : r.form)
                if (name == key)
                    value = v.isNull() ? QString("") : v;
        }
        return value;
    }
    static QString info(ZQBaseInfoViewController *screen, int section, int row)
    {
        // Reads the screen's data rather than a cell, so the row need not be laid out. Section and
        // row must exist, because the entry found is dereferenced at once.
        return screen->dataArr().value(section).value(row)->value("info").toString();
    }

    // Picks `picture` through the logo sheet's album choice.
    void pickFromAlbum(ZQBaseInfoViewController *screen, const ui::Image &picture)
    {
        // The picture must be ready before the album button is tapped, since the fake answers at
        // once. It is given as both the original and the edited image, so the outcome does not
        // depend on which one the screen reads.
        vendor::MediaInfo media;
        media.originalImage = picture;
        media.editedImage = picture;
        picker->setMedia(media);
        screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 0});
        settle();
        const QList<ui::ActionSheet *> sheets = ui::ActionSheet::visibleSheets();
        // With exactly one sheet open, front() is surely the logo's sheet and not one left from an
        // earlier step.
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.front()->title(), ZQBaseInfoViewController::kLogoSheetTitle);
        EXPECT_EQ(sheets.front()->buttonTitleAtIndex(0), ZQBaseInfoViewController::kCameraOption);
        EXPECT_EQ(sheets.front()->buttonTitleAtIndex(1), ZQBaseInfoViewController::kLibraryOption);
        ASSERT_TRUE(ui::test::tap(sheets.front()->buttonAtIndex(1)));
        settle();
    }

    static ui::Image picture()
    {
        // Tests that set no encoder send this through the screen's own encoding, so it is small
        // and of one colour: the result has to stay below the size limit for an upload to start.
        return ui::Image::solid(ui::Color::hex(0x3FA5F2), ui::Size(80, 80), 2);
    }

    // Set in SetUp; not to be used once TearDown has uninstalled the fakes.
    vendor::testing::FakePhotoPicker *picker = nullptr;
    // Becomes null by itself if the controller is destroyed.
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(BaseInfoTest, NameAndIntroductionTextsFollowTheirAuditState)
{
    // One status and text, fed to both functions, with the text each of them must give.
    struct Case {
        qint64 status;
        const char *text;
        QString name;
        QString summery;
    };
    const QString T = ZQBaseInfoViewController::kNotSet;
    // The two items treat the states in opposite ways. In review, the name shows only that state
    // while the introduction shows its content, or "not set" when empty. Once passed, the name
    // shows its text, or "not set" when empty, while the introduction only says that it is set. A
    // rejection hides the text of both.
    const QList<Case> cases = {
        {0, "晓林", ZQBaseInfoViewController::kInReview, QStringLiteral("晓林")},
        {0, "", ZQBaseInfoViewController::kInReview, T},
        {1, "晓林", QStringLiteral("晓林"), ZQBaseInfoViewController::kSet},
        {1, "", T, ZQBaseInfoViewController::kSet},
        {2, "晓林", ZQBaseInfoViewController::kRejected, ZQBaseInfoViewController::kRejected},
        {2, "", ZQBaseInfoViewController::kRejected, ZQBaseInfoViewController::kRejected},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ZQBaseInfoViewController::nameInfo(
                      sys::Dictionary::create({{"shortName", text}, {"status", c.status}})),
            c.name)
            << c.status << " " << c.text;
        EXPECT_EQ(ZQBaseInfoViewController::summeryInfo(
                      sys::Dictionary::create({{"content", text}, {"status", c.status}})),
            c.summery)
            << c.status << " " << c.text;
    }
    // A missing status counts as in review.
    EXPECT_EQ(ZQBaseInfoViewController::nameInfo(nullptr), ZQBaseInfoViewController::kInReview);
    // With no dictionary the introduction is in review and has no content, which gives the same
    // result as the row above with status 0 and an empty text.
    EXPECT_EQ(ZQBaseInfoViewController::summeryInfo(nullptr), T);

    // The size suffix is added only to an address without "@". One that already holds an "@" is
    // returned unchanged, so a suffix is not added twice.
    EXPECT_EQ(ZQBaseInfoViewController::logoImageUrl(QStringLiteral("https://img.example/a.png")),
        QStringLiteral("https://img.example/a.png@1e_25w_25h_1c_0i_1o_90Q_2x.png"));
    EXPECT_EQ(ZQBaseInfoViewController::logoImageUrl(QStringLiteral("https://img.example/a@b.png")),
        QStringLiteral("https://img.example/a@b.png"));
}

TEST_F(BaseInfoTest, RowsShowTheCachedPersonUntilTheFirstAnswer)
{
    // The four-second delay holds the rows in their state before the answer; open(false) is needed
    // because the usual wait would sit it out.
    answerBaseInfo(kAudited, 4000);
    ZQBaseInfoViewController *screen = open(false);
    EXPECT_EQ(screen->title(), ZQBaseInfoViewController::kTitle);
    EXPECT_EQ(info(screen, 0, 2), ZQBaseInfoViewController::kNotSet);
    EXPECT_EQ(info(screen, 0, 3), ZQBaseInfoViewController::kNotSet);
    EXPECT_EQ(info(screen, 0, 4), ZQBaseInfoViewController::kNotSet);
    EXPECT_EQ(info(screen, 1, 1), ZQBaseInfoViewController::kNotRecorded);
    // The category list has a request of its own, which is not delayed, so it can arrive while the
    // base information is still outstanding.
    EXPECT_TRUE(testsupport::waitUntil([screen] { return screen->typeArray() != nullptr; }));
    screenshot(QStringLiteral("institution_base_info_loading"));
}

TEST_F(BaseInfoTest, EveryAuditStateShowsAndTheRejectedLogoTellsItsReason)
{
    // Uses the answer routed in SetUp. Section 0 holds the logo, name, category, address and
    // introduction in rows 0 to 4; section 1 holds the album in row 0 and the voice greeting in
    // row 1.
    ZQBaseInfoViewController *screen = open();
    EXPECT_EQ(info(screen, 0, 1), ZQBaseInfoViewController::kInReview);
    EXPECT_EQ(info(screen, 0, 2), QStringLiteral("艺术培训"));
    EXPECT_EQ(info(screen, 0, 3), QStringLiteral("文三路 188 号"));
    EXPECT_EQ(info(screen, 0, 4), ZQBaseInfoViewController::kRejected);
    EXPECT_EQ(info(screen, 1, 0), QStringLiteral("6"));
    // The answer has an "audio" object, but an empty one, and that does not count as a recording.
    EXPECT_EQ(info(screen, 1, 1), ZQBaseInfoViewController::kNotRecorded);
    EXPECT_EQ(cell(screen, 0, 1)->subTitleColor(), UIColorQMConstant::zq_gray_400())
        << "in review is not a rejection";
    EXPECT_EQ(cell(screen, 0, 4)->subTitleColor(), UIColorQMConstant::zq_red());

    auto *logo = qobject_cast<ZQbaseInfoTableViewCell *>(cell(screen, 0, 0));
    ASSERT_TRUE(logo);
    // The served address has no "@", so the size suffix is added to it.
    EXPECT_EQ(logo->rightImageUrl(), logoUrl() + QStringLiteral("@1e_25w_25h_1c_0i_1o_90Q_2x.png"));
    ASSERT_FALSE(logo->noticeView()->isHidden());
    EXPECT_EQ(logo->noticeLabel()->text(), ZQBaseInfoViewController::kLogoNotice);
    EXPECT_EQ(logo->rightImgView()->frame().size(), ui::Size(50, 50));
    // The overlay has to cover the picture exactly, whatever place the layout gives the picture.
    EXPECT_EQ(logo->noticeView()->frame(), logo->rightImgView()->frame());
    screenshot(QStringLiteral("institution_base_info_audit_states"));

    // The tap goes to the overlay, not to the row: the overlay shows the reason for the rejection,
    // while choosing the row opens the sheet for a new picture.
    ASSERT_TRUE(ui::test::tap(logo->noticeView()));
    settle();
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->title(), ZQbaseInfoTableViewCell::kReasonTitle);
    EXPECT_EQ(alerts.front()->message(), QStringLiteral("图片模糊"));
    screenshot(QStringLiteral("institution_base_info_logo_reason"));
}

TEST_F(BaseInfoTest, PassedItemsAndAnyGreetingFlagRefreshOnTheNextAppearance)
{
    ZQBaseInfoViewController *screen = open();
    // Neighbouring answers differ, so each refresh shows.
    const QList<std::pair<QByteArray, QString>> voices = {
        {kPassed, ZQBaseInfoViewController::kRecorded},
        {QByteArray(kPassed).replace(R"("isHave": 0)", R"("other": 1)"),
            ZQBaseInfoViewController::kNotRecorded},
        {QByteArray(kPassed).replace(R"("isHave": 0)", R"("isHave": "")"),
            ZQBaseInfoViewController::kRecorded},
        {QByteArray(kPassed).replace(R"("audio": {"isHave": 0})", R"("video": {})"),
            ZQBaseInfoViewController::kNotRecorded},
    };
    for (const auto &[answer, voice] : voices) {
        // The answer is changed before the screen is covered and uncovered, because coming back
        // into view is what makes it ask again.
        answerBaseInfo(answer);
        nav->pushViewController(new ui::ViewController, false);
        settle();
        nav->popViewController(false);
        settle();
        // A structured binding cannot be captured by a lambda before C++20, so the value is copied
        // into a plain variable first.
        const QString expected = voice;
        // The answer arrives some time after the screen appears, so the text is waited for rather
        // than compared once.
        EXPECT_TRUE(testsupport::waitUntil([screen, expected] {
            return info(screen, 1, 1) == expected;
        })) << answer.constData()
            << " shows " << qPrintable(info(screen, 1, 1));
    }
    // The last answer differs from the first only in its audio part, so these rows still show the
    // passed state.
    EXPECT_EQ(info(screen, 0, 4), ZQBaseInfoViewController::kSet);
    // An album without pictures shows its count, 0, and not the "not set" text.
    EXPECT_EQ(info(screen, 1, 0), QStringLiteral("0"));
    auto *logo = qobject_cast<ZQbaseInfoTableViewCell *>(cell(screen, 0, 0));
    EXPECT_TRUE(logo->noticeView()->isHidden());
    // This address came with its own "@" suffix, so the usual one is not added after it.
    EXPECT_EQ(logo->rightImageUrl(), logoUrl() + QStringLiteral("@1e_80w.png"));
}

TEST_F(BaseInfoTest, TheLogoIsEncodedOnceCheckedAndSentAsItIs)
{
    server.routeReply(
        "POST", "/fupload.do", Reply::json(R"({"status": 200, "data": {"storageId": "s-9"}})"));
    server.routeReply("POST", kSaveLogoPath, Reply::json(okAnswer("{}")));
    ZQBaseInfoViewController *screen = open();

    // At the limit: refused, and the picker offered again; nothing goes out. The fake picker
    // answers at once, so the offered picker is told to be cancelled, as a user would, or it
    // would hand the same picture back again and again.
    ZQBaseInfoViewController::setJpegEncoderForTesting([this](const ui::Image &) {
        picker->setCancels();
        // Exactly the limit is already too large; the biggest picture accepted is one byte
        // smaller.
        return QByteArray(ZQBaseInfoViewController::kMaxLogoBytes, 'j');
    });
    pickFromAlbum(screen, picture());
    // The first request comes from the sheet and the second from the refusal, which offers the
    // picker again.
    ASSERT_TRUE(testsupport::waitUntil([this] { return picker->mediaRequests().size() == 2; }));
    settle();
    // Checked again after settling, to show that the cancelled second offer did not lead to a
    // third.
    EXPECT_EQ(picker->mediaRequests().size(), 2);
    EXPECT_EQ(toastOn(screen->view()), ZQBaseInfoViewController::kTooLargeText);
    EXPECT_TRUE(picker->mediaRequests().front().allowEditing);
    EXPECT_EQ(picker->mediaRequests().back().source, vendor::PhotoPicker::SourceType::PhotoLibrary);
    // The size is checked before the upload starts, so a refused picture does not reach the
    // server.
    EXPECT_EQ(server.requestCount(QStringLiteral("/fupload.do")), 0);

    // One byte less: exactly those bytes go out, once, under a bare name and their own type.
    const QByteArray jpeg(ZQBaseInfoViewController::kMaxLogoBytes - 1, 'k');
    // The bytes are captured by value, so the encoder keeps its own copy. They are filled with
    // another letter than the refused ones, so the two cannot be confused in the upload.
    ZQBaseInfoViewController::setJpegEncoderForTesting([jpeg](const ui::Image &) { return jpeg; });
    pickFromAlbum(screen, picture());
    // Waits for the save because it is the last step: by then the upload has been made and its
    // count can be checked. The longer timeout leaves room for both requests.
    ASSERT_TRUE(
        testsupport::waitUntil([this] { return server.requestCount(kSaveLogoPath) >= 1; }, 15000))
        << qPrintable(toastOn(screen->view()))
        << " uploads: " << server.requestCount(QStringLiteral("/fupload.do"));
    settle();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fupload.do")), 1);
    EXPECT_EQ(server.requestCount(kSaveLogoPath), 1);
    const RecordedRequest *upload = nullptr;
    for (const RecordedRequest &r : server.requests())
        if (r.path == QLatin1String("/fupload.do"))
            upload = &r;
    ASSERT_TRUE(upload);
    const testsupport::MultipartPart *part = upload->part(QStringLiteral("attachment"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, ZQBaseInfoViewController::kLogoFileName);
    EXPECT_EQ(part->contentType, QByteArray("image/jpg"));
    // Sizes are compared first because they print briefly on a failure; the contents go through
    // EXPECT_TRUE, which does not print two whole pictures when they differ.
    EXPECT_EQ(part->data.size(), jpeg.size());
    EXPECT_TRUE(part->data == jpeg);
}

TEST_F(BaseInfoTest, OnlyAStoredUploadIsSavedAsTheLogo)
{
    struct Case {
        const char *label;
        Reply upload;
        QString savedId;  // empty: nothing saved
        QString toast;
    };
    // A logo is saved only when the body reports status 200 and also carries a storage id. The
    // other cases each lack one of these: no id, a refusal in the body, and a failed HTTP answer.
    // All three end in the same failure text.
    const QList<Case> cases = {
        {"stored", Reply::json(R"({"status": 200, "data": {"storageId": "s-1"}})"),
            QStringLiteral("s-1"), ZQBaseInfoViewController::kLogoSavedText},
        {"200 without a storage id", Reply::json(R"({"status": 200, "data": {}})"), QString(),
            ZQBaseInfoViewController::kLogoFailedText},
        {"refused", Reply::json(R"({"status": 400, "message": "bad"})"), QString(),
            ZQBaseInfoViewController::kLogoFailedText},
        {"server error", Reply::withStatus(500), QString(),
            ZQBaseInfoViewController::kLogoFailedText},
    };
    // Saving always succeeds here, so a failure text can only come from the upload.
    server.routeReply("POST", kSaveLogoPath, Reply::json(okAnswer("{}")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.routeReply("POST", "/fupload.do", c.upload);
        // A new screen for each case, so a toast left by the case before cannot satisfy the wait
        // below.
        ZQBaseInfoViewController *screen = open();
        // Cleared after opening, so that only the requests caused by picking the picture are
        // counted.
        server.clearRequests();
        pickFromAlbum(screen, picture());
        // The toast marks the end of every case, including those in which no save request ever
        // comes that could be waited for.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return toastOn(screen->view()) == c.toast; }, 15000))
            << qPrintable(toastOn(screen->view()));
        settle();
        const int saves = server.requestCount(kSaveLogoPath);
        EXPECT_EQ(saves, c.savedId.isEmpty() ? 0 : 1);
        for (const RecordedRequest &r : server.requests()) {
            if (r.path != kSaveLogoPath)
                continue;
            EXPECT_EQ(r.formField(QStringLiteral("storageId")), c.savedId);
            // The save also names the logo it replaces: 7 is the logo's id in the base information
            // served by SetUp.
            EXPECT_EQ(r.formField(QStringLiteral("id")), QStringLiteral("7"));
        }
    }
}

TEST_F(BaseInfoTest, TheConfirmedCategoryIsSentAndThePickerReopensOnIt)
{
    server.routeReply("POST", "/service/updateSubject.do", Reply::json(okAnswer("{}")));
    ZQBaseInfoViewController *screen = open();
    // open() waits only for the base information. The picker takes its rows from the category
    // list, which arrives by a separate request and has to be there before the row is chosen.
    ASSERT_TRUE(testsupport::waitUntil([screen] { return screen->typeArray() != nullptr; }));

    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 2});
    settle();
    CustomPickerView *picker = screen->customPickerView();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->toolView(), screen->toolView());
    // Row 0 is the category that the base information reports, and also the first in the list.
    EXPECT_EQ(picker->pickerView()->selectedRowInComponent(0), 0);
    EXPECT_EQ(screen->titleForRow(picker->pickerView(), 2, 0), QStringLiteral("学科辅导"));
    EXPECT_TRUE(ui::test::findByText(ZQBaseInfoViewController::kSeeTypesTitle, picker));
    screenshot(QStringLiteral("institution_base_info_category_picker"));

    // Row 2 of component 0, the third category. The screen reads the choice from the picker when
    // the selection is finished, so it has to be made before the call below.
    picker->pickerView()->selectRow(2, 0, false);
    ASSERT_TRUE(ui::test::findByText(ZQBaseInfoViewController::kDoneTitle, picker));
    screen->finishSelectTypeAction();
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return server.requestCount(QStringLiteral("/service/updateSubject.do")) == 1; }));
    // Row 2 is turned into the id of that entry: 13, not the row number.
    EXPECT_EQ(lastForm(QStringLiteral("/service/updateSubject.do"), QStringLiteral("subjectId")),
        QStringLiteral("13"));
    EXPECT_TRUE(testsupport::waitUntil(
        [screen] { return toastOn(screen->view()) == ZQBaseInfoViewController::kTypeSavedText; }));
    EXPECT_EQ(screen->typeSelectIndex(), 2);

    // Reopened on the row confirmed here, whatever the server reports.
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 2});
    settle();
    ASSERT_TRUE(screen->customPickerView());
    // The base information is still routed to the first category, which would be row 0; getting 2
    // shows that the locally confirmed row wins.
    EXPECT_EQ(screen->customPickerView()->pickerView()->selectedRowInComponent(0), 2);
    // Closed here because TearDown dismisses only alerts and action sheets, not this picker.
    screen->cancelSelectTypeAction();
    settle();
}

TEST_F(BaseInfoTest, WithoutACategoryListTheSaveSendsNoSubject)
{
    // Replaces the list routed in SetUp, and must do so before the screen opens and asks for it.
    server.routeReply("POST", "/api/getSubjectList.do", Reply::withStatus(500));
    server.routeReply("POST", "/service/updateSubject.do", Reply::json(okAnswer("{}")));
    ZQBaseInfoViewController *screen = open();
    // A failed answer leaves no list to wait for, so the request is counted instead and settle()
    // gives the answer time to be handled.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return server.requestCount(QStringLiteral("/api/getSubjectList.do")) == 1; }));
    settle();
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 2});
    settle();
    // Confirming without a list still sends the save request, only without a subject id.
    screen->finishSelectTypeAction();
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return server.requestCount(QStringLiteral("/service/updateSubject.do")) == 1; }));
    // A null result means the field was left out altogether; a field sent empty would come back as
    // an empty string that is not null.
    EXPECT_TRUE(lastForm(QStringLiteral("/service/updateSubject.do"), QStringLiteral("subjectId"))
                    .isNull());
}

TEST_F(BaseInfoTest, OpensTheOtherScreensByNameAndTheCategoryPageOverHttps)
{
    // Only the scheme and the path are checked, so the host may differ between environments.
    const QUrl page(ZQBaseInfoViewController::typePageUrl());
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
    EXPECT_EQ(page.path(), ZQBaseInfoViewController::kTypePagePath);

    // Has to run before a row is chosen, because the rows open their screens by name.
    InstitutionSetup::install();
    // The address that the voice screen is expected to hold comes from this answer; the base
    // information carries only a flag for the greeting.
    server.routeReply("POST", "/app/voice/detail.do",
        Reply::json(okAnswer(R"({"audioUrl": "https://a.example/v.mp3", "audioLength": 9})")));
    ZQBaseInfoViewController *screen = open();
    struct Case {
        ui::IndexPath row;
        QString screenName;
        QString optionKey;  // a key the opener hands over, empty for none
    };
    const QList<Case> cases = {
        {ui::IndexPath{0, 1}, ZQBaseInfoViewController::kNameEditorScreen,
            QStringLiteral("shortName")},
        {ui::IndexPath{0, 4}, ZQBaseInfoViewController::kSummeryEditorScreen,
            QStringLiteral("content")},
        {ui::IndexPath{1, 0}, ZQBaseInfoViewController::kAlbumScreen, QString()},
        {ui::IndexPath{1, 1}, ZQBaseInfoViewController::kVoiceScreen, QStringLiteral("audioUrl")},
    };
    for (const Case &c : cases) {
        screen->didSelectRowAtIndexPath(screen->tableView(), c.row);
        // Two controllers means the opened one lies on top of this screen. Each round pops it
        // again, so the same count works for the next.
        ASSERT_TRUE(testsupport::waitUntil([this] { return nav->viewControllers().size() == 2; }));
        settle();
        // The registered screen, or the placeholder of one not built yet, with what it was given.
        ui::ViewController *top = nav->topViewController();
        sys::DictionaryPtr given;
        // The class name serves for screens that really exist. A placeholder would give its own
        // class here, so it is asked for the name it stands in for.
        QString name = QString::fromLatin1(top->metaObject()->className());
        if (auto *placeholder = qobject_cast<PlaceholderViewController *>(top)) {
            name = placeholder->screenClassName();
            given = placeholder->arguments();
        } else if (auto *editor = qobject_cast<ZQBaseUpdateNameViewController *>(top)) {
            given = editor->dic();
        } else if (auto *editor = qobject_cast<ZQBaseUpdateIntroductionViewController *>(top)) {
            given = editor->dic();
        }
        EXPECT_EQ(name, c.screenName);
        // The voice screen is checked by what it made of the options: the file address and the
        // saved status. If a placeholder were opened instead, the branch below would look for the
        // key among its arguments.
        if (auto *voice = qobject_cast<SpeechToStudentViewController *>(top)) {
            EXPECT_EQ(voice->fileURL(), QUrl(QStringLiteral("https://a.example/v.mp3")));
            // An empty key, as for the album, means that only the screen's name is checked.
            EXPECT_EQ(voice->status(), SpeechToStudentViewController::kStatusSaved);
        } else if (!c.optionKey.isEmpty()) {
            ASSERT_TRUE(given) << qPrintable(c.screenName);
            EXPECT_TRUE(given->contains(c.optionKey)) << qPrintable(c.screenName);
        }
        nav->popViewController(false);
        settle();
    }

    // The address row opens no screen; it answers with an alert, which TearDown dismisses.
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 3});
    settle();
    const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->message(), ZQBaseInfoViewController::kAddressMessage);
}
