// The school certification form, driven as the certification screen drives it, with a
// recording screen in its place.
#include "api/NSStringutils.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/SchoolCertificateView.h"
#include "kit/ZQBaseInputTextView.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <functional>
#include <vector>

namespace {

using institutiontest::InstitutionFixture;

// What the certification screen hears from a form.
struct ScreenRecorder : QObject, ZQCertifiCateContentViewDelegate {
    bool respondsToAddImageWithCerView() const override { return true; }
    void addImageWithCerView(
        ZQCertificateImageView *cerView, ZQCertifiCateContentView *form, qint64 index) override
    {
        // Calls are logged as text in order of arrival, so a test can compare the whole sequence
        // at once, for example "submit" then "cancel".
        calls.push_back(QStringLiteral("addImage %1").arg(index));
        slot = cerView;
        lastForm = form;
    }
    bool respondsToSelectCardTypeWith() const override { return true; }
    void selectCardTypeWith(
        ZQBaseInputTextView *row, ZQCertifiCateContentView *form, const QString &type) override
    {
        calls.push_back(QStringLiteral("selectType ") + type);
        typeRow = row;
        lastForm = form;
    }
    bool respondsToSumitInfoWith() const override { return true; }
    void sumitInfoWith(ZQCertifiCateContentView *form) override
    {
        calls.push_back(QStringLiteral("submit"));
        lastForm = form;
    }
    bool respondsToCancelInfoWith() const override { return true; }
    void cancelInfoWith(ZQCertifiCateContentView *form) override
    {
        calls.push_back(QStringLiteral("cancel"));
        lastForm = form;
    }
    QStringList calls;
    // These pointers are borrowed from the latest call and are there for identity checks; the
    // recorder does not own the views.
    ZQCertificateImageView *slot = nullptr;
    ZQBaseInputTextView *typeRow = nullptr;
    ZQCertifiCateContentView *lastForm = nullptr;
};

class SchoolFormTest : public InstitutionFixture {
protected:
    // Adds a form in the state it is built in, reading mode, with the recorder as its delegate. A
    // test may call it twice; the second form then covers the first in the same window.
    SchoolCertificateView *addForm()
    {
        auto *form = new SchoolCertificateView(ui::Rect(0, 64, 375, 603));
        form->setBackgroundColor(ui::Color::hex(0xF2F4F5));
        form->setCerDelegate(&screen);
        form->setOrgName(QStringLiteral("晓林艺术"));
        window->addSubview(form);
        settle();
        return form;
    }

    // Gives the form a complete set of answers that passes judgeInfo. Setting the type id also
    // writes the type's name into its row, so the name needs no line of its own. The picture is
    // given by id, and an address set earlier is left as it was.
    static void fill(SchoolCertificateView *form)
    {
        form->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
        form->setRealName(QStringLiteral("林晓"));
        form->setCardTypeid(1);
        form->setCardNumber(QStringLiteral("教民1330106700001号"));
        form->handCardView()->setImageId(QStringLiteral("5f3a"));
    }

    // A stored picture's address, on the local server.
    QString licenceUrl() const
    {
        return server.url(QStringLiteral("/files/licence.jpg")).toString();
    }

    ScreenRecorder screen;
};

TEST_F(SchoolFormTest, BuildsItsRowsAndSlotAndOpensInReadingMode)
{
    SchoolCertificateView *form = addForm();
    // The text is measured at 355 wide, which is the form's 375 less a margin of 10 on each side.
    const double explanation = NSStringutils::stringHeightWithFont(
        SchoolCertificateView::kExplanationText, ui::Font::system(13), 355);
    EXPECT_EQ(form->explanationLabel()->frame(), ui::Rect(10, 10, 355, explanation));
    // The rows start after a margin of 10 above the text, the text itself and another 10 below it.
    const double top = 10 + explanation + 10;
    struct Row {
        ZQBaseInputTextView *row;
        QString title;
        QString placeHolder;
        qint64 limit;
    };
    const Row rows[] = {
        {form->orgNameView(), QStringLiteral("机构名称"), QString(), 0},
        {form->companyNameView(), QStringLiteral("公司名称"),
            QStringLiteral("请与证件上的名称保持一致"), 30},
        {form->realNameView(), QStringLiteral("法人姓名"),
            QStringLiteral("请与证件上的姓名保持一致"), 15},
        {form->cardTypeView(), QStringLiteral("证件类型"), QStringLiteral("请选择"), 0},
        {form->cardNumberView(), QStringLiteral("证件号码"),
            QStringLiteral("请与证件上的号码保持一致"), 0},
    };
    // Rows are 44 high and touch each other, so the fifth ends at top + 220, and y is left there
    // for the slot's check below.
    double y = top;
    for (const Row &r : rows) {
        EXPECT_EQ(r.row->frame(), ui::Rect(0, y, 375, 44)) << qPrintable(r.title);
        EXPECT_EQ(r.row->title(), r.title);
        EXPECT_EQ(r.row->placeHolder(), r.placeHolder);
        EXPECT_EQ(r.row->limitNumber(), r.limit);
        EXPECT_TRUE(r.row->hasLine());
        EXPECT_FALSE(r.row->isEnable()) << "reading mode";
        y += 44;
    }
    EXPECT_EQ(form->orgName(), QStringLiteral("晓林艺术"));
    EXPECT_FALSE(form->cardTypeView()->isNeedArrowView());

    ZQCertificateImageView *slot = form->handCardView();
    EXPECT_EQ(slot->delegate(), form);
    EXPECT_EQ(slot->frame(), ui::Rect(0, y + 10, 375, slot->contentHeight() + 15));
    EXPECT_EQ(slot->title(), QStringLiteral("上传证件扫描件"));
    EXPECT_TRUE(form->bottomView()->isHidden());
    // The button area already has its place under the slot while hidden, but the scrollable height
    // leaves it out: the content ends 30 below the slot.
    EXPECT_EQ(form->bottomView()->frame(), ui::Rect(0, slot->frame().bottom(), 375, 130));
    EXPECT_EQ(form->contentSize(), ui::Size(375, slot->frame().bottom() + 30));

    form->setIsEdit(true);
    // Editing unlocks the three typed rows. The organisation name stays locked, and the type row
    // gains an arrow in place of typing.
    for (ZQBaseInputTextView *row :
        {form->companyNameView(), form->realNameView(), form->cardNumberView()})
        EXPECT_TRUE(row->isEnable());
    EXPECT_FALSE(form->orgNameView()->isEnable());
    EXPECT_FALSE(form->cardTypeView()->isEnable()) << "chosen, never typed";
    EXPECT_TRUE(form->cardTypeView()->isNeedArrowView());
    EXPECT_FALSE(form->bottomView()->isHidden());
    // Both buttons keep 15 from the sides, 375 - 30 = 345. The second starts at 10 + 44 + 10 = 64.
    EXPECT_EQ(form->sumitBtn()->frame(), ui::Rect(15, 10, 345, 44));
    EXPECT_EQ(form->cancelBtn()->frame(), ui::Rect(15, 64, 345, 44));
    // With the buttons shown, the content ends 30 below their area, which makes it 130 taller than
    // in reading mode.
    EXPECT_EQ(form->contentSize(), ui::Size(375, form->bottomView()->frame().bottom() + 30));
}

TEST_F(SchoolFormTest, TheTypeNamesItsCertificateAndSample)
{
    SchoolCertificateView *form = addForm();
    struct Case {
        qint64 id;
        QString name;
        QString sample;
    };
    // Id 0 gets the same name and sample as 2, yet cardTypeid still returns 0, so the id is kept
    // as given.
    const Case cases[] = {
        {1, QStringLiteral("办学许可证"), QStringLiteral("img_xuke")},
        {2, QStringLiteral("组织机构代码证"), QStringLiteral("img_zuzhi")},
        {0, QStringLiteral("组织机构代码证"), QStringLiteral("img_zuzhi")},
    };
    for (const Case &c : cases) {
        // One form runs through the cases, so going from 1 to 2 also shows that a new id replaces
        // the earlier name and sample.
        form->setCardTypeid(c.id);
        EXPECT_EQ(form->cardTypeid(), c.id);
        EXPECT_EQ(form->cardType(), c.name) << c.id;
        EXPECT_EQ(form->handCardView()->sampleImage().pixels(), ui::Image::named(c.sample).pixels())
            << c.id;
    }
}

TEST_F(SchoolFormTest, TheCheckNamesTheFirstMissingItemInOrder)
{
    SchoolCertificateView *form = addForm();
    using Step = std::function<void(SchoolCertificateView *)>;
    struct Case {
        Step blank;
        QString message;
    };
    // The table follows the order of the check, which the backward loop below relies on. The first
    // two cases use a space pair and a line break, so whitespace counts as missing. The type case
    // clears the row's text while the id from fill stays 1: the check reads the text.
    const Case cases[] = {
        {[](SchoolCertificateView *f) { f->setCompanyName(QStringLiteral("  ")); },
            QStringLiteral("请填写公司名称")},
        {[](SchoolCertificateView *f) { f->setRealName(QStringLiteral("\n")); },
            QStringLiteral("请填写法人姓名")},
        {[](SchoolCertificateView *f) { f->setCardType(QString()); },
            QStringLiteral("请选择证件类型")},
        {[](SchoolCertificateView *f) { f->setCardNumber(QString()); },
            QStringLiteral("请填写证件号码")},
        {[](SchoolCertificateView *f) { f->handCardView()->setImageId(QString()); },
            QStringLiteral("请上传证件扫描件")},
    };
    // Each item blank alone gives its message; all blank from the last up give the first.
    for (const Case &c : cases) {
        fill(form);
        c.blank(form);
        EXPECT_EQ(form->judgeInfo(), c.message);
    }
    // An empty message means that nothing is missing.
    fill(form);
    EXPECT_EQ(form->judgeInfo(), QString());
    // Blanks pile up here. First the picture is missing, then picture and number, and so on up to
    // the company name; each newly blanked item must take over the message from those after it.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
        it->blank(form);
        EXPECT_EQ(form->judgeInfo(), it->message);
    }
    // A stored picture address alone satisfies the picture; "0" is an id.
    fill(form);
    form->handCardView()->setImageId(QString());
    form->handCardView()->setImageUrl(server.url(QStringLiteral("/files/x.png")).toString());
    EXPECT_EQ(form->judgeInfo(), QString());
    // The address is cleared so that the id "0" has to satisfy the check by itself.
    form->handCardView()->setImageUrl(QString());
    form->handCardView()->setImageId(QStringLiteral("0"));
    EXPECT_EQ(form->judgeInfo(), QString());
}

TEST_F(SchoolFormTest, ParametersCarryTheStorageIdOnlyWhenThereIsOne)
{
    SchoolCertificateView *form = addForm();
    fill(form);
    sys::DictionaryPtr param = form->getParam();
    EXPECT_EQ(param->value("name").toString(), QStringLiteral("杭州晓林艺术培训有限公司"));
    EXPECT_EQ(param->value("contacts").toString(), QStringLiteral("林晓"));
    EXPECT_EQ(param->value("schLicense").toString(), QStringLiteral("教民1330106700001号"));
    // The type goes out as a number, not as text.
    EXPECT_TRUE(param->value("schLicenseType").isInt());
    EXPECT_EQ(param->value("schLicenseType").toInt(), 1);
    EXPECT_EQ(param->value("schLicenseStorageId").toString(), QStringLiteral("5f3a"));
    // The count catches extra keys: the organisation name and the type's name are not sent.
    EXPECT_EQ(param->count(), 5);

    form->handCardView()->setImageId(QString());
    form->handCardView()->setImageUrl(licenceUrl());
    param = form->getParam();
    // Without an id the key is left out altogether rather than sent empty, so the count falls from
    // 5 to 4.
    EXPECT_FALSE(param->contains(QStringLiteral("schLicenseStorageId")));
    EXPECT_EQ(param->count(), 4);
}

TEST_F(SchoolFormTest, ClearingForgetsTheUploadedPictureAndTheTypeText)
{
    // The toast's time runs on the virtual clock.
    testsupport::VirtualClockScope clock;
    SchoolCertificateView *form = addForm();
    form->setIsEdit(true);
    fill(form);
    // The slot now has both an id and an address, so the checks below cover the clearing of each.
    form->handCardView()->setImageUrl(licenceUrl());
    form->clearInfo();
    EXPECT_TRUE(form->companyName().isEmpty());
    EXPECT_TRUE(form->realName().isEmpty());
    EXPECT_TRUE(form->cardType().isEmpty());
    EXPECT_TRUE(form->cardNumber().isEmpty());
    EXPECT_EQ(form->orgName(), QStringLiteral("晓林艺术"));
    EXPECT_EQ(form->cardTypeid(), 1) << "the type id stays";
    EXPECT_TRUE(form->handCardView()->image().isNull());
    EXPECT_TRUE(form->handCardView()->imageUrl().isEmpty());
    EXPECT_TRUE(form->handCardView()->imageId().isEmpty())
        << "a picture the box no longer shows must not be submitted";

    // The type row reads empty although the id stays, so submitting asks for the type.
    form->setCompanyName(QStringLiteral("杭州晓林艺术培训有限公司"));
    form->setRealName(QStringLiteral("林晓"));
    form->setCardNumber(QStringLiteral("教民1330106700001号"));
    // The buttons lie below the window's bottom until the form scrolls.
    form->setContentOffset(ui::Point(0, form->contentSize().height() - form->height()));
    settle();
    ASSERT_TRUE(ui::test::tap(form->sumitBtn()));
    settle();
    // The picture is missing too, but the type comes earlier in the check and gives the message.
    EXPECT_EQ(toastOn(window.get()), QStringLiteral("请选择证件类型"));
    // Setting an id writes the type's name back, so the check moves on to the picture.
    form->setCardTypeid(2);
    EXPECT_EQ(form->judgeInfo(), QStringLiteral("请上传证件扫描件"));
    // The refused tap on submit stayed inside the form and did not reach the delegate.
    EXPECT_TRUE(screen.calls.isEmpty());

    form->handCardView()->setImageId(QStringLiteral("new-id"));
    // The toast holds touches for its two seconds.
    ui::test::advance(2.5);
    EXPECT_TRUE(toastOn(window.get()).isEmpty());
    ASSERT_TRUE(ui::test::tap(form->sumitBtn()));
    ASSERT_TRUE(ui::test::tap(form->cancelBtn()));
    EXPECT_EQ(screen.calls, (QStringList{QStringLiteral("submit"), QStringLiteral("cancel")}));
    EXPECT_EQ(screen.lastForm, form);
    EXPECT_EQ(form->getParam()->value("schLicenseStorageId").toString(), QStringLiteral("new-id"));
}

TEST_F(SchoolFormTest, StoredDataFillsTheFormAndAReasonGrowsTheSlot)
{
    SchoolCertificateView *form = addForm();
    // The raw string is cut in two so that the test server's address can go in between. The reason
    // is three spaces, to stand apart from a missing one.
    const QByteArray blankReason = R"({"name": "杭州晓林艺术培训有限公司", "contacts": "林晓",
        "schLicense": "教民1330106700001号", "schLicenseType": 1, "schLicenseUrl": ")"
        + licenceUrl().toUtf8() + R"(", "rejectReason": "   "})";
    form->initDataWith(sys::Json::parse(blankReason));
    EXPECT_EQ(form->companyName(), QStringLiteral("杭州晓林艺术培训有限公司"));
    EXPECT_EQ(form->realName(), QStringLiteral("林晓"));
    EXPECT_EQ(form->cardNumber(), QStringLiteral("教民1330106700001号"));
    EXPECT_EQ(form->cardTypeid(), 1);
    EXPECT_EQ(form->cardType(), QStringLiteral("办学许可证"));
    EXPECT_EQ(form->handCardView()->imageUrl(), licenceUrl());
    EXPECT_EQ(form->handCardView()->reasonLabel(), nullptr) << "a blank reason shows nothing";
    // The height and the position below are kept as the baseline for the second form, which has a
    // reason.
    const double plainHeight = form->handCardView()->height();
    // After loading, the slot is exactly as high as its content; a newly built one is 15 higher.
    EXPECT_DOUBLE_EQ(plainHeight, form->handCardView()->contentHeight());
    const double plainBottom = form->bottomView()->frame().y();
    EXPECT_EQ(form->contentSize().height(), form->bottomView()->frame().bottom() + 30);
    // A stored picture passes the check and sends no storage id.
    EXPECT_EQ(form->judgeInfo(), QString());
    EXPECT_FALSE(form->getParam()->contains(QStringLiteral("schLicenseStorageId")));

    const QString reason = QStringLiteral("许可证照片模糊，请上传清晰的扫描件");
    SchoolCertificateView *second = addForm();
    // The type comes as the text "2" here and as a number above, and both are accepted. A null
    // name leaves the row empty.
    second->initDataWith(sys::Json::parse(
        R"({"schLicenseType": "2", "rejectReason": ")" + reason.toUtf8() + R"(", "name": null})"));
    EXPECT_TRUE(second->companyName().isEmpty());
    EXPECT_EQ(second->cardType(), QStringLiteral("组织机构代码证"));
    ASSERT_NE(second->handCardView()->reasonLabel(), nullptr);
    EXPECT_EQ(second->handCardView()->reason(), reason);
    const double reasonHeight
        = NSStringutils::stringHeightWithFont(reason, ui::Font::system(13), 355);
    // The reason adds its own text height, measured at 355 wide, plus 15. The button area must
    // move down by the same amount, or the grown slot would overlap it.
    EXPECT_DOUBLE_EQ(second->handCardView()->height(), plainHeight + reasonHeight + 15);
    EXPECT_DOUBLE_EQ(second->bottomView()->frame().y(), plainBottom + reasonHeight + 15);
}

TEST_F(SchoolFormTest, TapsReachTheScreenOnlyWhileEditing)
{
    SchoolCertificateView *form = addForm();
    // The taps must land even in reading mode; otherwise the empty call list would prove nothing.
    ASSERT_TRUE(ui::test::tap(form->cardTypeView()));
    ASSERT_TRUE(ui::test::tap(form->handCardView()->imageView()));
    EXPECT_TRUE(screen.calls.isEmpty()) << "reading mode";

    form->setIsEdit(true);
    settle();
    ASSERT_TRUE(ui::test::tap(form->cardTypeView()));
    ASSERT_TRUE(ui::test::tap(form->handCardView()->imageView()));
    // The type row passes "sch" and the picture slot passes index 1. These are the values by which
    // the delegate can tell what was tapped.
    EXPECT_EQ(screen.calls,
        (QStringList{QStringLiteral("selectType sch"), QStringLiteral("addImage 1")}));
    EXPECT_EQ(screen.typeRow, form->cardTypeView());
    EXPECT_EQ(screen.slot, form->handCardView());
    EXPECT_EQ(screen.lastForm, form);
}

TEST_F(SchoolFormTest, ReadingAndEditingWithAReason)
{
    SchoolCertificateView *form = addForm();
    form->initDataWith(sys::Json::parse(R"({"name": "杭州晓林艺术培训有限公司",
        "contacts": "林晓", "schLicense": "教民1330106700001号", "schLicenseType": 1,
        "rejectReason": "许可证照片模糊，请上传清晰的扫描件"})"));
    // The picture is set directly, so the screenshots do not depend on a download.
    form->handCardView()->setImage(ui::Image::named(QStringLiteral("img_xuke")));
    screenshot(QStringLiteral("school_form_reading"));
    form->setIsEdit(true);
    // Scrolls to the end, content height less visible height, to bring the buttons into the second
    // screenshot. This has to follow setIsEdit, which makes the content taller.
    form->setContentOffset(ui::Point(0, form->contentSize().height() - form->height()));
    screenshot(QStringLiteral("school_form_editing"));
}

}  // namespace
