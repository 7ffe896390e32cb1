// Pictures from the network: the image loader's decoder (every frame of an animation, with its
// delay) and the UI layer's pictures read from bytes (the login captcha, animated emoticons).
// Hostile files decode into a bounded number of frames or nothing.
#include "fuzz/FuzzSupport.h"
#include "sys/DecodedImage.h"
#include "ui/Image.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    if (const sys::DecodedImagePtr image = sys::DecodedImage::decode(bytes)) {
        FUZZ_CHECK(!image->frames().isEmpty());
        FUZZ_CHECK(image->frames().size() == image->frameDelays().size());
        for (const QImage &frame : image->frames())
            FUZZ_CHECK(!frame.isNull());
        for (int delay : image->frameDelays())
            FUZZ_CHECK(delay >= 0);
        FUZZ_CHECK(image->cost() > 0);
    }
    const ui::Image still = ui::Image::fromData(bytes, 2);
    if (!still.isNull())
        FUZZ_CHECK(still.size().width() >= 0 && still.size().height() >= 0);
    (void)ui::Image::animatedFromData(bytes, 2);
    return 0;
}
