/*
 * Turns the recorder's peak level into one of six volume pictures each time setVoiceImage() runs.
 */
#include "kit/RecordView.h"

#include "ui/Image.h"
#include "ui/ImageView.h"

QString RecordView::volumeImageNameForPeak(float peak)
{
    // Levels above 0.2 keep this default; 0.12 gives step 4.
    int step = 6;
    if (peak <= 0.0f)
        step = 1;
    else if (peak <= 0.05f)
        step = 2;
    else if (peak <= 0.1f)
        step = 3;
    else if (peak <= 0.15f)
        step = 4;
    else if (peak <= 0.2f)
        step = 5;
    return QStringLiteral("ic_volume_%1").arg(step);
}

void RecordView::setVoiceImage()
{
    // With no recorder set, or one already destroyed, the silence picture is shown.
    const auto peak = _audioResource ? float(_audioResource->peakPower()) : 0.0f;
    recordAnimationView()->setImage(ui::Image::named(volumeImageNameForPeak(peak)));
}
