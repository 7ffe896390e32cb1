// The personal and business certification forms, driven as the certification screen drives
// them, with a recording screen in its place.
#include "api/NSStringutils.h"
#include "institution/BusinessCertificateView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/PersonalCertificateView.h"
#include "kit/ZQBaseInputTextView.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QApplication>
#include <QInputMethodEvent>

#include <functional>

namespace {

using institutiontest::InstitutionFixture;

// What the certification screen hears from a form.
struct FormsRecorder : QObject, ZQCertifiCateContentViewDelegate {
    // Each callback is optional and has its own query. All four answer true, so a missing entry in
    // the list means that the form kept silent.
    bool respondsToAddImageWithCerView() const override { return true; }
    void addImageWithCerView(
        ZQCertificateImageView *, ZQCertifiCateContentView *, qint64 index) override
    {
        // Every callback is written as one string into one list, so a single comparison checks
        // which calls came, in what order and with what arguments.
        calls << QStringLiteral("addImage %1").arg(index);
    }
    bool respondsToSelectCardTypeWith() const override { return true; }
    void selectCardTypeWith(
        ZQBaseInputTextView *, ZQCertifiCateContentView *, const QString &type) override
    {
        calls << QStringLiteral("selectType ") + type;
    }
    bool respondsToSumitInfoWith() const override { return true; }
    void sumitInfoWith(ZQCertifiCateContentView *) override { calls << QStringLiteral("submit"); }
    bool respondsToCancelInfoWith() const override { return true; }
    void cancelInfoWith(ZQCertifiCateContentView *) override { calls << QStringLiteral("cancel"); }
    QStringList calls;
};

class CertificationFormsTest : public InstitutionFixture {
protected:
    // Adds a form that reports to the recorder and lets it settle, so its frames can be read at
    // once. All forms get the same frame, so a second one covers the first; a test that uses two
    // has to hide or delete one when it needs the one below.
    template <typename Form> Form *addForm()
    {
        auto *form = new Form(ui::Rect(0, 64, 375, 603));
        form->setBackgroundColor(ui::Color::hex(0xF2F4F5));
        form->setCerDelegate(&screen);
        // Filled in for every form. It is not among the items that judgeInfo() checks, so a form
        // fresh from here still counts as empty.
        form->setOrgName(QStringLiteral("晓林艺术"));
        window->addSubview(form);
        settle();
        return form;
    }
    QString pictureUrl(const char *name) const
    {
        return server.url(QStringLiteral("/files/") + QLatin1String(name)).toString();
    }
    // Supplies every item the personal form checks. The slots get only a storage id, which is
    // enough to pass for an uploaded picture.
    static void fill(PersonalCertificateView *form)
    {
        form->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
        form->setRealName(QStringLiteral("林晓"));
        form->setCardTypeid(1);
        // Setting the id also sets the type's name, and it does so even when the id is already 1.
        // expectCheckOrder() depends on this: it blanks the name alone and then calls fill()
        // again.
        form->setCardNumber(QStringLiteral("330106199001011234"));
        form->handCardView()->setImageId(QStringLiteral("hand-id"));
        form->faceCardView()->setImageId(QStringLiteral("face-id"));
    }
    // The business form has no card type and a single slot; its number is the licence number and
    // its picture the licence.
    static void fill(BusinessCertificateView *form)
    {
        form->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
        form->setRealName(QStringLiteral("林晓"));
        form->setCardNumber(QStringLiteral("91330106MA2B"));
        form->handCardView()->setImageId(QStringLiteral("licence-id"));
    }
    // The first missing item's message after each step blanks one more item, from the last.
    template <typename Form>
    static void expectCheckOrder(
        Form *form, const std::vector<std::pair<std::function<void(Form *)>, QString>> &cases)
    {
        // First pass: the form is filled again before each step, so exactly one item is missing
        // and its own message must come.
        for (const auto &[blank, message] : cases) {
            fill(form);
            blank(form);
            EXPECT_EQ(form->judgeInfo(), message);
        }
        // With everything filled in, the answer is an empty string, which stands for a form ready
        // to submit.
        fill(form);
        EXPECT_EQ(form->judgeInfo(), QString());
        // Second pass: nothing is filled in again, so the gaps add up from the last item to the
        // first. On the personal form the face photo is blanked first, then the hand photo as
        // well, and the message must move to the hand photo. Together the passes fix the order of
        // the checks.
        for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
            it->first(form);
            EXPECT_EQ(form->judgeInfo(), it->second);
        }
    }

    // One recorder serves all the forms of a test, so tests clear its calls before a new phase.
    FormsRecorder screen;
};

TEST_F(CertificationFormsTest, PersonalRowsSlotsAndTheCardTypeTable)
{
    auto *form = addForm<PersonalCertificateView>();
    const double explanation = NSStringutils::stringHeightWithFont(
        PersonalCertificateView::kExplanationText, ui::Font::system(13), 355);
    EXPECT_EQ(form->explanationLabel()->frame(), ui::Rect(10, 10, 355, explanation));
    // The rows in the order they stand on the form. A limit of 0 means that the text is not cut.
    const struct {
        ZQBaseInputTextView *row;
        QString title;
        qint64 limit;
    } rows[] = {
        {form->orgNameView(), QStringLiteral("机构名称"), 0},
        {form->companyNameView(), QStringLiteral("公司名称"), 30},
        {form->realNameView(), QStringLiteral("真实姓名"), 15},
        {form->cardTypeView(), QStringLiteral("证件类型"), 0},
        {form->cardNumberView(), QStringLiteral("证件号码"), 0},
    };
    // The rows start below the explanation, with 10 points above and below it, and follow each
    // other without gaps. Five rows of 44 take 220 points, and the slots come after them.
    double y = 10 + explanation + 10;
    for (const auto &r : rows) {
        EXPECT_EQ(r.row->frame(), ui::Rect(0, y, 375, 44)) << qPrintable(r.title);
        EXPECT_EQ(r.row->title(), r.title);
        EXPECT_EQ(r.row->limitNumber(), r.limit);
        // A form is read-only until setIsEdit(true) is called.
        EXPECT_FALSE(r.row->isEnable());
        y += 44;
    }
    ZQCertificateImageView *hand = form->handCardView();
    ZQCertificateImageView *face = form->faceCardView();
    // The tags tell the two slots apart; a tap on them is reported to the screen as picture 1 and
    // picture 2.
    EXPECT_EQ(hand->tag(), 101);
    EXPECT_EQ(face->tag(), 102);
    // The ratio is width to height, so the box for the hand-held photo is upright and the one for
    // the card is wide.
    EXPECT_FLOAT_EQ(hand->imageAspectRatio(), 0.75f);
    EXPECT_FLOAT_EQ(face->imageAspectRatio(), 1.5f);
    EXPECT_EQ(hand->frame(), ui::Rect(0, y + 10, 375, hand->contentHeight()));
    // The last slot is given 15 points more than its content needs. The first has none, so the
    // second follows it directly.
    EXPECT_EQ(face->frame(), ui::Rect(0, hand->frame().bottom(), 375, face->contentHeight() + 15));
    EXPECT_TRUE(form->bottomView()->isHidden());
    // While the buttons are hidden the content ends 30 points below the last slot. An editable
    // form counts from the buttons' lower edge instead.
    EXPECT_EQ(form->contentSize(), ui::Size(375, face->frame().bottom() + 30));
    EXPECT_TRUE(form->cardType().isEmpty()) << "no type until one is set";

    // An answer without a type, or with 0, reads as the passport.
    const struct {
        const char *answer;
        qint64 id;
        QString name;
        const char *handSample;
        const char *faceSample;
    } types[] = {
        {R"({"idCardType": 1})", 1, "中国大陆身份证", "img_idcard", "img_id"},
        {R"({"idCardType": 2})", 2, "护照", "img_passport1", "img_passport2"},
        {R"({"idCardType": 0})", 0, "护照", "img_passport1", "img_passport2"},
        {R"({})", 0, "护照", "img_passport1", "img_passport2"},
    };
    // The same form takes all the answers in turn. The first is the identity card, so the second
    // has to replace both the name and the samples it left behind.
    for (const auto &t : types) {
        form->initDataWith(sys::Json::parse(t.answer));
        // The id is kept as it was sent, or is 0 when missing, even though the name shown for 0 is
        // that of the passport.
        EXPECT_EQ(form->cardTypeid(), t.id) << t.answer;
        EXPECT_EQ(form->cardType(), t.name) << t.answer;
        EXPECT_EQ(hand->sampleImage().pixels(), ui::Image::named(t.handSample).pixels());
        EXPECT_EQ(face->sampleImage().pixels(), ui::Image::named(t.faceSample).pixels());
    }
}

TEST_F(CertificationFormsTest, EachFormNamesTheFirstMissingItemInOrder)
{
    using P = PersonalCertificateView;
    // A name of only spaces or line breaks counts as missing. The type is judged by its name:
    // blanking that is enough for the message, though the type id stays 1.
    expectCheckOrder<P>(addForm<P>(),
        {
            {[](P *f) { f->setCompanyName(QStringLiteral(" ")); },
                QStringLiteral("请填写公司名称")},
            {[](P *f) { f->setRealName(QStringLiteral("\n")); }, QStringLiteral("请填写真实姓名")},
            {[](P *f) { f->setCardType(QString()); }, QStringLiteral("请选择证件类型")},
            {[](P *f) { f->setCardNumber(QString()); }, QStringLiteral("请填写证件号码")},
            {[](P *f) { f->handCardView()->setImageId(QString()); },
                QStringLiteral("请上传手持证件照")},
            {[](P *f) { f->faceCardView()->setImageId(QString()); },
                QStringLiteral("请上传证件照正面照")},
        });
    using B = BusinessCertificateView;
    // The same two passes for the business form, which asks for four items and has no type among
    // them.
    expectCheckOrder<B>(addForm<B>(),
        {
            {[](B *f) { f->setCompanyName(QString()); }, QStringLiteral("请填写公司名称")},
            {[](B *f) { f->setRealName(QStringLiteral("  ")); }, QStringLiteral("请填写法人姓名")},
            {[](B *f) { f->setCardNumber(QString()); }, QStringLiteral("请填写营业执照号码")},
            {[](B *f) { f->handCardView()->setImageId(QString()); },
                QStringLiteral("请上传营业执照扫描件")},
        });
}

TEST_F(CertificationFormsTest, ParametersCarryStorageIdsOnlyForNewPictures)
{
    auto *personal = addForm<PersonalCertificateView>();
    fill(personal);
    // The face slot is left with an address and no storage id, as when its picture was read back
    // from the server. The hand slot keeps its id, as after a new upload.
    personal->faceCardView()->setImageId(QString());
    personal->faceCardView()->setImageUrl(pictureUrl("face.jpg"));
    sys::DictionaryPtr param = personal->getParam();
    EXPECT_EQ(param->value("name").toString(), QStringLiteral("杭州晓林艺术培训有限公司"));
    EXPECT_EQ(param->value("contacts").toString(), QStringLiteral("林晓"));
    EXPECT_EQ(param->value("idCard").toString(), QStringLiteral("330106199001011234"));
    // The type has to go out as a number and not as text, so its kind is checked as well as its
    // value.
    EXPECT_TRUE(param->value("idCardType").isInt());
    EXPECT_EQ(param->value("idCardType").toInt(), 1);
    EXPECT_EQ(param->value("idCardManStorageId").toString(), QStringLiteral("hand-id"));
    EXPECT_FALSE(param->contains(QStringLiteral("idCardStorageId"))) << "read back, not new";
    // Name, contacts, card number, type and the hand photo's id make five. The count shows that
    // nothing else is sent, the organisation name included.
    EXPECT_EQ(param->count(), 5);

    auto *business = addForm<BusinessCertificateView>();
    fill(business);
    param = business->getParam();
    EXPECT_EQ(param->value("bizLicense").toString(), QStringLiteral("91330106MA2B"));
    EXPECT_EQ(param->value("bizLicenseStorageId").toString(), QStringLiteral("licence-id"));
    // Name, contacts, licence number and the licence picture's id.
    EXPECT_EQ(param->count(), 4);
}

TEST_F(CertificationFormsTest, AServerFilledFormPassesAndAReasonMovesWhatFollows)
{
    auto *personal = addForm<PersonalCertificateView>();
    // Read before the data arrives, so that the shift caused by the reason can be checked later.
    const double faceY = personal->faceCardView()->frame().y();
    const QString reason = QStringLiteral("手持证件照不清晰，请重新上传");
    // The three-argument arg() fills in all the markers in one pass, so a percent sign within an
    // address is not taken for another marker.
    personal->initDataWith(
        sys::Json::parse(QStringLiteral(R"({"name": "杭州晓林艺术培训有限公司",
        "contacts": "林晓", "idCard": "330106199001011234", "idCardType": 1,
        "idCardManUrl": "%1", "idCardUrl": "%2", "rejectReason": "%3"})")
                             .arg(pictureUrl("hand.jpg"), pictureUrl("face.jpg"), reason)
                             .toUtf8()));
    // A slot passes with either a storage id or an address, so a form filled by the server can be
    // submitted without new uploads.
    EXPECT_EQ(personal->judgeInfo(), QString()) << "no new photos needed";
    EXPECT_FALSE(personal->getParam()->contains(QStringLiteral("idCardManStorageId")));
    EXPECT_FALSE(personal->getParam()->contains(QStringLiteral("idCardStorageId")));
    EXPECT_EQ(personal->handCardView()->reason(), reason);
    EXPECT_TRUE(personal->faceCardView()->reason().isEmpty()) << "the first slot only";
    const double grown = NSStringutils::stringHeightWithFont(reason, ui::Font::system(13), 355);
    // The reason takes its own height and 15 points within the first slot, and everything below
    // moves down by that much.
    EXPECT_DOUBLE_EQ(personal->faceCardView()->frame().y(), faceY + grown + 15);
    EXPECT_DOUBLE_EQ(
        personal->bottomView()->frame().y(), personal->faceCardView()->frame().bottom());

    auto *business = addForm<BusinessCertificateView>();
    // Read while the slot still has its 15 extra points. In the check below those 15 are lost and
    // the reason's 15 are gained, so the buttons move by the height of the text alone: a reason 16
    // points high would move them by 16.
    const double bottomY = business->bottomView()->frame().y();
    business->initDataWith(sys::Json::parse(QStringLiteral(R"({"name": "杭州晓林艺术培训有限公司",
        "contacts": "林晓", "bizLicense": "91330106MA2B", "bizLicenseUrl": "%1",
        "rejectReason": "%2"})")
                                                .arg(pictureUrl("licence.jpg"), reason)
                                                .toUtf8()));
    EXPECT_EQ(business->judgeInfo(), QString());
    EXPECT_FALSE(business->getParam()->contains(QStringLiteral("bizLicenseStorageId")));
    // The slot loses the 15 points below it and gains the reason.
    EXPECT_DOUBLE_EQ(business->bottomView()->frame().y(), bottomY - 15 + grown + 15);
}

TEST_F(CertificationFormsTest, ClearingDropsUploadedPicturesSoTheyAreNotSubmitted)
{
    auto *personal = addForm<PersonalCertificateView>();
    fill(personal);
    personal->clearInfo();
    EXPECT_TRUE(personal->companyName().isEmpty());
    EXPECT_TRUE(personal->cardType().isEmpty());
    EXPECT_EQ(personal->cardTypeid(), 1) << "the type id stays";
    // The address has to go along with the id, since either of them would let the slot pass
    // judgeInfo().
    for (ZQCertificateImageView *slot : {personal->handCardView(), personal->faceCardView()}) {
        EXPECT_TRUE(slot->imageId().isEmpty());
        EXPECT_TRUE(slot->imageUrl().isEmpty());
    }
    // The texts are set one by one because fill() would also bring back the type and both picture
    // ids, which have to stay cleared here.
    personal->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
    personal->setRealName(QStringLiteral("林晓"));
    personal->setCardNumber(QStringLiteral("330106199001011234"));
    // The type id is still 1, but its name was cleared, and the check goes by the name.
    EXPECT_EQ(personal->judgeInfo(), QStringLiteral("请选择证件类型"));
    // Choosing a type restores the name, so the check gets as far as the first photo, whose
    // picture was cleared.
    personal->setCardTypeid(2);
    EXPECT_EQ(personal->judgeInfo(), QStringLiteral("请上传手持证件照"));

    auto *business = addForm<BusinessCertificateView>();
    fill(business);
    business->clearInfo();
    EXPECT_TRUE(business->handCardView()->imageId().isEmpty());
    EXPECT_TRUE(business->cardNumber().isEmpty());
    EXPECT_EQ(business->judgeInfo(), QStringLiteral("请填写公司名称"));
}

TEST_F(CertificationFormsTest, OnlyAnEditableFormReportsTapsAndButtons)
{
    // Put in place before anything else, so that time for the whole test moves only under the
    // test's control; the toast further down is waited out this way.
    testsupport::VirtualClockScope clock;
    auto *personal = addForm<PersonalCertificateView>();
    // A true result means that the tap was delivered, so the empty list afterwards is the form's
    // own doing.
    ASSERT_TRUE(ui::test::tap(personal->cardTypeView()));
    ASSERT_TRUE(ui::test::tap(personal->handCardView()->imageView()));
    EXPECT_TRUE(screen.calls.isEmpty()) << "read-only";
    EXPECT_FALSE(personal->cardTypeView()->isNeedArrowView());

    personal->setIsEdit(true);
    EXPECT_TRUE(personal->cardTypeView()->isNeedArrowView());
    EXPECT_FALSE(personal->bottomView()->isHidden());
    EXPECT_EQ(personal->contentSize().height(), personal->bottomView()->frame().bottom() + 30);
    settle();
    ASSERT_TRUE(ui::test::tap(personal->cardTypeView()));
    ASSERT_TRUE(ui::test::tap(personal->handCardView()->imageView()));
    // Brings the second slot to 100 points below the top of the form, as it may lie beyond the
    // visible part.
    personal->setContentOffset(ui::Point(0, personal->faceCardView()->frame().y() - 100));
    settle();
    ASSERT_TRUE(ui::test::tap(personal->faceCardView()->imageView()));
    // One entry for each tap since editing was switched on, in the order of the taps. The type row
    // passes the text "id" along.
    EXPECT_EQ(screen.calls,
        (QStringList{QStringLiteral("selectType id"), QStringLiteral("addImage 1"),
            QStringLiteral("addImage 2")}));

    // Submit with a gap names it on the screen's view; complete, it reaches the screen.
    screen.calls.clear();
    // Scrolls to the very end, where the content's lower edge meets that of the form and the
    // buttons are in view.
    personal->setContentOffset(ui::Point(0, personal->contentSize().height() - personal->height()));
    settle();
    ASSERT_TRUE(ui::test::tap(personal->sumitBtn()));
    settle();
    // Nothing but the organisation name has been set, so the first missing item is the company
    // name.
    EXPECT_EQ(toastOn(window.get()), QStringLiteral("请填写公司名称"));
    // Moves the clock on for the toast, without a real wait, before the next taps.
    ui::test::advance(2.5);
    fill(personal);
    ASSERT_TRUE(ui::test::tap(personal->sumitBtn()));
    ASSERT_TRUE(ui::test::tap(personal->cancelBtn()));
    // The list holds a single submit, so the tap made with the gap did not reach the screen.
    EXPECT_EQ(screen.calls, (QStringList{QStringLiteral("submit"), QStringLiteral("cancel")}));

    screen.calls.clear();
    auto *business = addForm<BusinessCertificateView>();
    // The business form now lies over the personal one. This tap comes while it is read-only and
    // must leave no entry; the single "addImage 1" at the end proves it.
    ASSERT_TRUE(ui::test::tap(business->handCardView()->imageView()));
    EXPECT_TRUE(business->bottomView()->isHidden());
    business->setIsEdit(true);
    settle();
    ASSERT_TRUE(ui::test::tap(business->handCardView()->imageView()));
    EXPECT_EQ(screen.calls, QStringList{QStringLiteral("addImage 1")});
}

TEST_F(CertificationFormsTest, NamesAreCutToTheirLimitsOnceTheComposedTextIsCommitted)
{
    // The window has to be active for a text field to take the focus.
    ui::test::activate();
    // The input language is shared by the whole process, so it is set to English again at the end.
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("zh-Hans"));
    auto *personal = addForm<PersonalCertificateView>();
    auto *business = addForm<BusinessCertificateView>();
    personal->setHidden(true);
    personal->setIsEdit(true);
    business->setIsEdit(true);
    // Sends text as an input method does when the user accepts it; a commit also replaces whatever
    // was being composed.
    const auto commit = [](ZQBaseInputTextView *row, const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(row->nameTextField()->editorWidget(), &event);
        settle();
    };
    // Sends text that is still being composed: it shows in the field but is not committed yet.
    const auto compose = [](ZQBaseInputTextView *row, const QString &text) {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(row->nameTextField()->editorWidget(), &event);
        settle();
    };
    // One character short of the limits of 15 and 30, so of two more committed characters only the
    // first fits.
    const QString fourteen = QString(14, QChar(0x6797));
    const QString twentyNine = QString(29, QChar(0x6797));
    // In the first case 14 characters and "xiao" make 18, which is left alone while composing.
    // Committing two characters in its place makes 16, and the text is cut to 15. The licence
    // number has no limit, so its 29 and 12 characters all stay, 41 in all.
    const struct {
        ZQCertifiCateContentView *form;
        ZQBaseInputTextView *row;
        QString typed;
        QString composed;
        QString committed;
        QString kept;
    } cases[] = {
        {business, business->realNameView(), fourteen, "xiao", "晓林", fourteen + "晓"},
        {business, business->companyNameView(), twentyNine, "gongsi", "公司", twentyNine + "公"},
        {personal, personal->realNameView(), fourteen, "lin", "林晓", fourteen + "林"},
        {personal, personal->companyNameView(), twentyNine, "you", "有限", twentyNine + "有"},
        // No limit on the numbers.
        {business, business->cardNumberView(), twentyNine, "", "123456789012",
            twentyNine + "123456789012"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row->title().toStdString());
        // Only the form under test is shown, since the two share one frame and its field has to
        // take the focus.
        business->setHidden(c.form != business);
        personal->setHidden(c.form != personal);
        settle();
        ASSERT_TRUE(c.row->nameTextField()->becomeFirstResponder());
        commit(c.row, c.typed);
        if (!c.composed.isEmpty()) {
            compose(c.row, c.composed);
            EXPECT_EQ(c.row->text(), c.typed + c.composed) << "no cut while composing";
        }
        // The commit takes the place of the composed letters, so the limit is applied to the typed
        // and committed characters only.
        commit(c.row, c.committed);
        EXPECT_EQ(c.row->text(), c.kept);
    }
    // Editing ends before the language is changed back, so that no field is still active at that
    // point.
    window->endEditing(true);
    ui::TextInputMode::setCurrentPrimaryLanguage(QStringLiteral("en-US"));
}

TEST_F(CertificationFormsTest, Screenshots)
{
    auto *personal = addForm<PersonalCertificateView>();
    // The data holds no picture addresses; the pictures come from the app's own images, so the
    // screenshots do not depend on a download.
    personal->initDataWith(sys::Json::parse(R"({"name": "杭州晓林艺术培训有限公司",
        "contacts": "林晓", "idCard": "330106199001011234", "idCardType": 1,
        "rejectReason": "手持证件照不清晰，请重新上传"})"));
    // Editing brings up the buttons below the slots, which the second screenshot shows after
    // scrolling to the end.
    personal->setIsEdit(true);
    personal->handCardView()->setImage(ui::Image::named(QStringLiteral("img_idcard")));
    screenshot(QStringLiteral("personal_form_editing_reason"));
    personal->setContentOffset(ui::Point(0, personal->contentSize().height() - personal->height()));
    screenshot(QStringLiteral("personal_form_editing_buttons"));
    delete personal;  // out of the window, and not leaked past the test
    auto *business = addForm<BusinessCertificateView>();
    business->initDataWith(sys::Json::parse(R"({"name": "杭州晓林艺术培训有限公司",
        "contacts": "林晓", "bizLicense": "91330106MA2B"})"));
    business->handCardView()->setImage(ui::Image::named(QStringLiteral("img_zhizhao")));
    // This form was not made editable, so the picture shows it read-only and without its buttons.
    screenshot(QStringLiteral("business_form_reading"));
}

}  // namespace
