// The voice greeting's icon: its four faces, switched only on change, and the numbers it shows.
#include "framework/RecordingStatusView.h"
#include "institution/InstitutionTestSupport.h"
#include "institution/SpeechIconView.h"
#include "institution/ZQCircularProgressView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

using institutiontest::InstitutionFixture;

class VoiceIconTest : public InstitutionFixture { };

TEST_F(VoiceIconTest, FacesSwitchOnlyOnChangeAndShowTheirNumbers)
{
    auto *icon = new SpeechIconView(ui::Rect(107, 150, 160, 160));
    window->addSubview(icon);
    EXPECT_EQ(icon->status(), SpeechIconView::kNone);

    icon->updateStatus(SpeechIconView::kUploading);
    EXPECT_EQ(icon->uploadLbl()->text(), QStringLiteral("0%"));
    EXPECT_FALSE(icon->uploadLbl()->isHidden());
    EXPECT_TRUE(icon->playImg()->isHidden());
    // The percentage is cut, not rounded, and stops at 99: 0.999 is 99.9 and shows 99%, a full 1.0
    // also shows 99%, and 0.004 shows 0%. The 0.5 after 1.0 shows that the number may go down
    // again.
    const struct {
        double fraction;
        const char *text;
    } uploads[] = {{0.999, "99%"}, {1.0, "99%"}, {0.5, "50%"}, {0.004, "0%"}};
    for (const auto &u : uploads) {
        icon->setUploadingProgress(u.fraction);
        EXPECT_EQ(icon->uploadLbl()->text(), QString::fromLatin1(u.text)) << u.fraction;
    }
    // Moves the label away from the 0% that entering the face gives, so that a reset by the
    // repeated status would be seen.
    icon->setUploadingProgress(0.37);
    icon->updateStatus(SpeechIconView::kUploading);
    EXPECT_EQ(icon->uploadLbl()->text(), QStringLiteral("37%"))
        << "the same face twice resets nothing";
    icon->setPlayProgress(0.2);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 1) << "play progress only on the play face";

    icon->updateStatus(SpeechIconView::kRecording);
    // Recording starts from an empty ring, while the upload face before it had a full one.
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 0);
    EXPECT_FALSE(icon->midContentView()->isHidden());
    EXPECT_TRUE(icon->uploadLbl()->isHidden());
    // The ring is the seconds over 60, held at 1: 30 gives 0.5, 75 would be 1.25 and gives 1, and
    // 12 gives 0.2.
    icon->setRecordDuration(30);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 0.5);
    EXPECT_EQ(icon->midContentView()->timeLabel()->text(), QStringLiteral("30s"));
    icon->setRecordDuration(75);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 1);
    icon->setRecordDuration(12);
    // Had the repeated status applied the face again, the ring would be back at 0 instead of 0.2.
    icon->updateStatus(SpeechIconView::kRecording);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 0.2);
    screenshot(QStringLiteral("voice_icon_recording"));

    icon->updateStatus(SpeechIconView::kPlay);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 1);
    EXPECT_FALSE(icon->playImg()->isHidden());
    EXPECT_TRUE(icon->midContentView()->isHidden());
    // Starting playback swaps the picture for the stop image. The play face stays on, so the
    // progress of 0.25 reaches the ring, unlike the 0.2 sent on the upload face.
    icon->setPlayStarted();
    EXPECT_TRUE(icon->playImg()->image() == ui::Image::named(SpeechIconView::kStopImage));
    icon->setPlayProgress(0.25);
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 0.25);
    screenshot(QStringLiteral("voice_icon_play"));
    icon->setPlayStoped();
    EXPECT_TRUE(icon->playImg()->image() == ui::Image::named(SpeechIconView::kPlayImage));

    icon->updateStatus(SpeechIconView::kUploading);
    icon->setUploadingProgress(0.42);
    screenshot(QStringLiteral("voice_icon_uploading"));

    // Leaving for the empty face hides the parts of the other three and fills the ring again,
    // whatever progress was shown before.
    icon->updateStatus(SpeechIconView::kNone);
    EXPECT_TRUE(icon->playImg()->isHidden());
    EXPECT_TRUE(icon->uploadLbl()->isHidden());
    EXPECT_TRUE(icon->midContentView()->isHidden());
    EXPECT_DOUBLE_EQ(icon->progressView()->progress(), 1);
    screenshot(QStringLiteral("voice_icon_none"));
}

}  // namespace
