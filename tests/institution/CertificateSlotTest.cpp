// The certificate photo slot: its size, its re-encoding, its upload and what each answer
// leaves in the box, and the private copy of the picture.
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/ZQCertificateImageView.h"
#include "sys/AppHome.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>
#include <vector>

namespace {

using institutiontest::InstitutionFixture;
using testsupport::RecordedRequest;
using testsupport::Reply;

// A form that records what its slot tells it.
struct SlotRecorder : QObject, ZQCertificateImageViewDelegate {
    // Both callbacks are optional in the delegate, so each is announced through its own query, and
    // the recorder answers true to both.
    bool respondsToTapImageViewWith() const override { return true; }
    void tapImageViewWith(ui::ImageView *imageView, ZQCertificateImageView *cerView) override
    {
        // The view and the slot are kept as a pair, so a test can check that the slot passes its
        // own picture view together with itself.
        taps.push_back({imageView, cerView});
    }
    bool respondsToImageSelected() const override { return true; }
    void imageSelected(ZQCertificateImageView *) override { ++selected; }
    std::vector<std::pair<ui::ImageView *, ZQCertificateImageView *>> taps;
    int selected = 0;
};

class CertificateSlotTest : public InstitutionFixture {
protected:
    void TearDown() override
    {
        // The encoder is shared by all slots, and one test installs a lambda that refers to its
        // local variables. Clearing it here, which also happens after a failed ASSERT, keeps that
        // lambda from being called by a later test.
        ZQCertificateImageView::setJpegEncoderForTesting(nullptr);
        InstitutionFixture::TearDown();
    }

    // The height of 200 is only a start. A test that stacks slots or takes a picture sets the
    // frame again from contentHeight() once the texts are in.
    ZQCertificateImageView *addSlot(double y = 64)
    {
        auto *slot = new ZQCertificateImageView(ui::Rect(0, y, 375, 200));
        slot->setBackgroundColor(ui::Color::whiteColor());
        slot->setTitle(QStringLiteral("上传证件扫描件"));
        slot->setSampleImage(ui::Image::named(QStringLiteral("img_xuke")));
        window->addSubview(slot);
        return slot;
    }

    // 60 by 40 has the ratio 1.5, the same as a slot's default box.
    static ui::Image picture()
    {
        return ui::Image::solid(ui::Color::hex(0x3FA5F2), ui::Size(60, 40), 2);
    }

    // Files of the app home's temporary folder.
    static QFileInfoList privateCopies()
    {
        // The folder is read afresh on each call, so this can be polled. It counts every plain
        // file there, so the tests rely on nothing else writing to the folder.
        return QDir(sys::AppHome::tmp()).entryInfoList(QDir::Files);
    }

    // Polls until the label is hidden, which means success, or shows some text other than the
    // uploading one, which means failure. This works only because upLoadWithImage() puts the
    // uploading text up before it returns; otherwise the wait could end before the upload had
    // begun.
    static bool uploadEnded(ZQCertificateImageView *slot)
    {
        return testsupport::waitUntil([slot] {
            return slot->uploadLabel()->isHidden()
                || slot->uploadLabel()->text() != ZQCertificateImageView::kUploadingText;
        });
    }
};

TEST_F(CertificateSlotTest, ABigFirstEncodingIsEncodedOnceMoreToAboutThreeMegabytes)
{
    struct Case {
        qint64 bytes;
        double quality;  // 0: sent as it is
    };
    // The size is first cut down to whole kilobytes. 3146751 / 1024 gives 3072, which is still
    // within the limit, while one byte more gives 3073 and a quality of 3145728 / 3146752, just
    // under 1. 6291456 bytes are twice the limit, hence 0.5.
    const Case cases[] = {
        {1000, 0},
        {3146751, 0},  // 3072 KB and 1023 bytes count as exactly 3 MB
        {3146752, 3145728.0 / 3146752},
        {6291456, 0.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ZQCertificateImageView::reencodeQuality(c.bytes), c.quality) << c.bytes;

    // Through the upload: the second encoding is what goes out.
    std::mutex mutex;
    // Guarded by the mutex so that the encoder may record from a worker thread. The check below
    // reads it without the lock, as the encoding is over once the upload has ended.
    std::vector<double> qualities;
    ZQCertificateImageView::setJpegEncoderForTesting(
        [&mutex, &qualities](const ui::Image &, double quality) {
            std::lock_guard lock(mutex);
            qualities.push_back(quality);
            // Full quality yields 6 MB, which forces a second round; any other quality yields 2048
            // bytes, a size that tells the second result from the first.
            return QByteArray(quality == 1.0 ? 6291456 : 2048, 'j');
        });
    server.routeReply(
        "POST", "/fupload.do", Reply::json(R"({"status": 200, "data": {"storageId": "5f3a"}})"));
    ZQCertificateImageView *slot = addSlot();
    slot->upLoadWithImage(picture());
    ASSERT_TRUE(uploadEnded(slot));
    // Full quality comes first, then 3145728 / 6291456 = 0.5, and there is no third round.
    EXPECT_EQ(qualities, (std::vector<double>{1.0, 0.5}));
    const testsupport::MultipartPart *part = server.lastRequest().part("attachment");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->data.size(), 2048);
}

TEST_F(CertificateSlotTest, TheHeightFollowsTheTextsAndTheScreenWidth)
{
    // Two boxes stand side by side with 45 points to the left, between them and to the right,
    // which makes 135. On a 375 point screen each box is (375 - 135) / 2 = 120 wide and 120 / 1.5
    // = 80 high.
    const double boxHeight = (ui::Screen::size().width() - 135) / 2 / 1.5;
    const QString notice = QStringLiteral("提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可"
                                          "辨认.提高审核通过率");
    const QString reason = QStringLiteral("证件照片模糊，请重新上传清晰的扫描件");
    // Texts are measured at the width they are laid out in, the slot's 375 less 10 points on each
    // side.
    const auto textHeight = [](const QString &text) {
        return NSStringutils::stringHeightWithFont(text, ui::Font::system(13), 375 - 20);
    };
    struct Case {
        bool title;
        bool notice;
        bool reason;
        double height;
    };
    // Without a title the box starts at 15; with one it starts at 47, which is 15 above the title,
    // its 17 and 15 below. The closing 20 hold the sample caption, 5 of gap and 15 of text. With a
    // box 80 high the first two cases come to 115 and 147. A notice adds its height and 10, a
    // reason its height and 15.
    const Case cases[] = {
        {false, false, false, 15 + boxHeight + 20},
        {true, false, false, 47 + boxHeight + 20},
        {true, true, false, 47 + textHeight(notice) + 10 + boxHeight + 20},
        {true, true, true, 47 + textHeight(notice) + 10 + textHeight(reason) + 15 + boxHeight + 20},
    };
    for (const Case &c : cases) {
        // A new slot for each case, so that no text is left over from the case before.
        ZQCertificateImageView slot(ui::Rect(0, 0, 375, 100));
        if (c.title)
            slot.setTitle(QStringLiteral("上传证件扫描件"));
        if (c.notice)
            slot.setNotice(notice);
        if (c.reason)
            slot.setReason(reason);
        EXPECT_DOUBLE_EQ(slot.contentHeight(), c.height) << c.title << c.notice << c.reason;
    }

    ZQCertificateImageView slot(ui::Rect(0, 0, 375, 300));
    slot.setTitle(QStringLiteral("上传证件扫描件"));
    slot.setNotice(notice);
    // This slot is in no window, so the layout has to be forced before the frames are read.
    slot.layoutIfNeeded();
    const double s = (375.0 - 135) / 2;
    const double y = 47 + textHeight(notice) + 10;
    EXPECT_EQ(slot.titleLabel()->frame(), ui::Rect(10, 15, 355, 17));
    EXPECT_EQ(slot.sampleImageView()->frame(), ui::Rect(45, y, s, s / 1.5));
    EXPECT_EQ(slot.imageView()->frame(), ui::Rect(s + 90, y, s, s / 1.5));
    // The button covers the picture box exactly, so it has to be hidden for a tap to reach the
    // picture.
    EXPECT_EQ(slot.uploadButton()->frame(), slot.imageView()->frame());
    EXPECT_EQ(slot.sampleLabel()->frame(), ui::Rect(45, y + s / 1.5 + 5, s, 15));
    // This frame is in the box's own coordinates, unlike those above. With a box of 120 by 80 the
    // label is a strip at y = 51, 29 high, along the lower edge.
    EXPECT_EQ(slot.uploadLabel()->frame(), ui::Rect(0, s / 1.5 - 29, s, 29));
}

TEST_F(CertificateSlotTest, EachAnswerLeavesItsLabelAndStorageId)
{
    struct Case {
        const char *name;
        Reply reply;
        bool uploaded;
        QString imageId;
    };
    // Success takes both status 200 and a data object. An id may come as a number and is kept as
    // text, and a data object without an id still counts as uploaded, with the id "0".
    const Case cases[] = {
        {"200 with data", Reply::json(R"({"status": 200, "data": {"storageId": "a1b2"}})"), true,
            QStringLiteral("a1b2")},
        {"a numeric id", Reply::json(R"({"status": 200, "data": {"storageId": 42}})"), true,
            QStringLiteral("42")},
        {"data without an id", Reply::json(R"({"status": 200, "data": {}})"), true,
            QStringLiteral("0")},
        {"200 without data", Reply::json(R"({"status": 200})"), false, QString()},
        {"another status", Reply::json(R"({"status": 500, "message": "存储已满"})"), false,
            QString()},
        {"transport error", Reply::drop(), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.routeReply("POST", "/fupload.do", c.reply);
        ZQCertificateImageView *slot = addSlot();
        SlotRecorder form;
        slot->setDelegate(&form);
        // An earlier upload's id must not survive this one.
        slot->setImageId(QStringLiteral("old-id"));
        slot->setImage(picture());
        slot->upLoadWithImage(picture());
        // Nothing has been waited for yet, so these three checks see what upLoadWithImage() does
        // before it returns: it shows the label, sets its text and drops the old id.
        EXPECT_FALSE(slot->uploadLabel()->isHidden());
        EXPECT_EQ(slot->uploadLabel()->text(), ZQCertificateImageView::kUploadingText);
        EXPECT_TRUE(slot->imageId().isEmpty());
        ASSERT_TRUE(uploadEnded(slot));
        EXPECT_EQ(slot->imageId(), c.imageId);
        EXPECT_EQ(slot->uploadLabel()->isHidden(), c.uploaded);
        if (!c.uploaded) {
            EXPECT_EQ(slot->uploadLabel()->text(), ZQCertificateImageView::kUploadFailedText);
        }
        // Up to the answer each round makes the same calls, which account for two reports. The
        // third is the new id, which arrives only on success.
        EXPECT_EQ(form.selected, c.uploaded ? 3 : 2) << "each id set tells the form";
        // The copy has to go after each kind of answer, the dropped connection included.
        EXPECT_TRUE(testsupport::waitUntil([] { return privateCopies().isEmpty(); }));
        // Deleted while the form it reports to still exists, and so that the next round has the
        // window to itself.
        delete slot;
    }
    const RecordedRequest &sent = server.lastRequest();
    EXPECT_EQ(sent.path, QStringLiteral("/fupload.do"));
}

TEST_F(CertificateSlotTest, ThePrivateCopyIsOwnersOnlyNeverNamedByPathAndAlwaysRemoved)
{
    // A slow answer, so that the copy can be looked at while the upload runs.
    server.route("POST", "/fupload.do", [](const RecordedRequest &) {
        Reply reply = Reply::json(R"({"status": 200, "data": {"storageId": "c0de"}})");
        reply.delayMs = 400;
        return reply;
    });
    ZQCertificateImageView *slot = addSlot();
    slot->upLoadWithImage(picture());
    // The copy is waited for, as it need not exist yet when upLoadWithImage() returns.
    ASSERT_TRUE(testsupport::waitUntil([] { return !privateCopies().isEmpty(); }));
    const QFileInfo copy = privateCopies().constFirst();
    // All the rights of group and others. The check below wants none of them set, whatever the
    // owner has.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    EXPECT_EQ(copy.permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(copy.permissions() & QFileDevice::ReadOwner);
    // The copy belongs in the temporary folder alone, so the documents folder must hold no file of
    // that name.
    EXPECT_TRUE(QDir(sys::AppHome::documents())
                    .entryList({QStringLiteral("saveFor*")}, QDir::Files)
                    .isEmpty());
    ASSERT_TRUE(uploadEnded(slot));
    EXPECT_EQ(slot->imageId(), QStringLiteral("c0de"));
    // The static exists() asks the file system again, whereas the QFileInfo taken earlier could
    // answer from what it has cached.
    EXPECT_FALSE(QFileInfo::exists(copy.filePath()));
    const testsupport::MultipartPart *part = server.lastRequest().part("attachment");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, QStringLiteral("saveFor.jpg"));
    EXPECT_EQ(part->contentType, QByteArray("image/jpg"));
    // The part carries a bare file name, and the path of the app's home must not appear anywhere
    // else in the body either.
    EXPECT_FALSE(server.lastRequest().body.contains(sys::AppHome::root().toUtf8()));
    // FF D8 is the marker that opens a JPEG file.
    EXPECT_TRUE(part->data.startsWith("\xFF\xD8")) << "a JPEG";

    // A slot released before its answer gets nothing, and its copy goes all the same.
    const int before = server.requestCount();
    slot->upLoadWithImage(picture());
    // Waits until the server has the request, so that the slot is deleted in the middle of an
    // upload and not before it starts.
    ASSERT_TRUE(testsupport::waitUntil([this, before] { return server.requestCount() > before; }));
    delete slot;
    // The first upload accounts for one reply. The second makes it two, whether its answer was
    // still sent or the connection was given up.
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return server.repliesSent() + server.abandonedCount() >= 2; }));
    EXPECT_TRUE(testsupport::waitUntil([] { return privateCopies().isEmpty(); }));
}

TEST_F(CertificateSlotTest, AFailedSecondUploadLeavesNoEarlierId)
{
    server.routeReply(
        "POST", "/fupload.do", Reply::json(R"({"status": 200, "data": {"storageId": "first"}})"));
    ZQCertificateImageView *slot = addSlot();
    slot->upLoadWithImage(picture());
    ASSERT_TRUE(uploadEnded(slot));
    ASSERT_EQ(slot->imageId(), QStringLiteral("first"));
    server.routeReply("POST", "/fupload.do", Reply::json(R"({"status": 413})"));
    // The same slot is used again, so it still holds the id "first" when the failing upload
    // begins.
    slot->upLoadWithImage(picture());
    ASSERT_TRUE(uploadEnded(slot));
    EXPECT_EQ(slot->uploadLabel()->text(), ZQCertificateImageView::kUploadFailedText);
    EXPECT_TRUE(slot->imageId().isEmpty());
}

TEST_F(CertificateSlotTest, TheBoxShowsTheButtonWhenEmptyAndTapsGoToTheForm)
{
    ZQCertificateImageView *slot = addSlot();
    SlotRecorder form;
    slot->setDelegate(&form);
    // A new slot starts with status 4, which is neither the passed (1) nor the failed (2) set
    // further down.
    EXPECT_EQ(slot->imageStatus(), 4u);
    EXPECT_FLOAT_EQ(slot->imageAspectRatio(), 1.5f);
    EXPECT_FALSE(slot->uploadButton()->isHidden());
    EXPECT_EQ(slot->sampleLabel()->text(), ZQCertificateImageView::kSampleCaption);

    slot->setImage(picture());
    EXPECT_TRUE(slot->uploadButton()->isHidden());
    EXPECT_EQ(slot->imageView()->backgroundColor(), UIColorQMConstant::zq_gray_200());
    // The blank address also takes away the picture set just before: the button returns and the
    // grey behind the picture goes.
    slot->setImageUrl(QStringLiteral("  \n "));
    EXPECT_FALSE(slot->uploadButton()->isHidden()) << "a blank address is no picture";
    EXPECT_TRUE(slot->imageView()->backgroundColor().isClear());
    slot->setImageUrl(server.url(QStringLiteral("/files/a.png")).toString());
    EXPECT_TRUE(slot->uploadButton()->isHidden());
    // Three setters ran above but only two reports came, so not every change is passed on to the
    // form.
    EXPECT_EQ(form.selected, 2);

    // The audit state changes the status text only; nothing shows the label.
    slot->setImageStatus(1);
    EXPECT_EQ(slot->statusLabel()->text(), ZQCertificateImageView::kStatusPassedText);
    slot->setImageStatus(2);
    EXPECT_EQ(slot->statusLabel()->text(), ZQCertificateImageView::kStatusFailedText);
    EXPECT_TRUE(slot->statusLabel()->isHidden());

    settle();
    // The upload button lies over the picture but is hidden by now, so the tap lands on the
    // picture itself.
    ASSERT_TRUE(ui::test::tap(slot->imageView()));
    ASSERT_EQ(form.taps.size(), 1u);
    EXPECT_EQ(form.taps[0].first, slot->imageView());
    EXPECT_EQ(form.taps[0].second, slot);
}

TEST_F(CertificateSlotTest, EmptyUploadingAndFailedSlots)
{
    window->setBackgroundColor(UIColorQMConstant::zq_gray_100());
    ZQCertificateImageView *empty = addSlot(20);
    empty->setNotice(QStringLiteral("提示：保证面部清晰可见，身份证正面信息无遮拦，身份证号可辨认."
                                    "提高审核通过率"));
    // The height is taken after the notice is set, because contentHeight() counts the texts
    // present. The next slot is then placed from this frame's lower edge.
    empty->setFrame(ui::Rect(0, 20, 375, empty->contentHeight()));
    ZQCertificateImageView *uploading = addSlot(empty->frame().bottom() + 10);
    uploading->setFrame(ui::Rect(0, uploading->y(), 375, uploading->contentHeight()));
    uploading->setImage(ui::Image::named(QStringLiteral("img_zuzhi")));
    // The uploading state is set by hand and no request is made, so it cannot change before the
    // screenshot is taken.
    uploading->setUploadStatusText(ZQCertificateImageView::kUploadingText);
    uploading->setShowUploadStatus(true);

    // Status 200 without data counts as a failure, which is what brings up the failed text here.
    server.routeReply("POST", "/fupload.do", Reply::json(R"({"status": 200})"));
    ZQCertificateImageView *failed = addSlot(uploading->frame().bottom() + 10);
    failed->setReason(QStringLiteral("证件照片模糊，请重新上传清晰的扫描件"));
    failed->setFrame(ui::Rect(0, failed->y(), 375, failed->contentHeight()));
    failed->setImage(ui::Image::named(QStringLiteral("img_xuke")));
    failed->upLoadWithImage(failed->image());
    // The answer has to be in before the screenshot, or this slot would still show the uploading
    // text.
    ASSERT_TRUE(uploadEnded(failed));
    EXPECT_EQ(failed->uploadLabel()->text(), ZQCertificateImageView::kUploadFailedText);
    screenshot(QStringLiteral("certificate_slots"));
}

}  // namespace
