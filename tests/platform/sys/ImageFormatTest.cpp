// The picture format named from a file's first bytes, and a decode that loads no image plug-in
// (and none of their libraries) for a format Qt reads itself, only the one a format needs.
#include "sys/ImageFormat.h"
#include "sys/DecodedImage.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr const char *kPluginChildEnv = "ORBILO_IMAGE_PLUGIN_CHILD";

QByteArray encoded(const char *format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The image plug-ins this process has mapped, by file name.
QStringList mappedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(maps unreadable)")};
    QStringList plugins;
    static const QRegularExpression plugin(QStringLiteral("/imageformats/(\\S+)$"));
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = plugin.match(QString::fromUtf8(line));
        if (match.hasMatch() && !plugins.contains(match.captured(1)))
            plugins << match.captured(1);
    }
    return plugins;
}

TEST(ImageFormat, IsNamedByTheSignatureAlone)
{
    struct Case {
        QByteArray bytes;
        QByteArray format;
    };
    const Case cases[] = {
        {encoded("PNG"), "png"},
        {encoded("JPEG"), "jpeg"},
        {encoded("BMP"), "bmp"},
        {QByteArray("GIF89a\x07\x00\x05\x00", 10), "gif"},
        {QByteArray("GIF87a"), "gif"},
        {QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "webp"},
        // Too short, or a signature only half there: left to Qt.
        {QByteArray("\x89PNG", 4), ""},
        {QByteArray("RIFF\x10\x00\x00\x00WAVE", 12), ""},
        {QByteArray("BM"), ""},
        {QByteArray("GIF88a"), ""},
        {QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), ""},
        {QByteArray(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sys::imageFormatOf(c.bytes), c.format) << c.bytes.left(12).toHex().constData();
}

QByteArray fixture(const char *format)
{
    QFile file(qEnvironmentVariable(kPluginChildEnv) + u'/' + QLatin1String(format));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs only as the child of ImageFormat.ADecodeLoadsOnlyThePlugInItsFormatNeeds: a process
// keeps the plug-ins it once loaded (encoding the pictures loads them too, so the parent does).
TEST(ImageFormatChild, DecodesLoadingOnlyThePlugInsTheirFormatsNeed)
{
    if (!qEnvironmentVariableIsSet(kPluginChildEnv))
        GTEST_SKIP() << "run by ImageFormat.ADecodeLoadsOnlyThePlugInItsFormatNeeds";
    ASSERT_EQ(mappedImagePlugins(), QStringList());
    for (const char *format : {"PNG", "BMP"}) {
        const sys::DecodedImagePtr image = sys::DecodedImage::decode(fixture(format));
        ASSERT_TRUE(image) << format;
        EXPECT_EQ(image->image().size(), QSize(7, 5)) << format;
    }
    EXPECT_EQ(mappedImagePlugins(), QStringList());
    const sys::DecodedImagePtr jpeg = sys::DecodedImage::decode(fixture("JPEG"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->image().size(), QSize(7, 5));
    EXPECT_EQ(mappedImagePlugins(), QStringList{QStringLiteral("libqjpeg.so")});
}

TEST(ImageFormat, ADecodeLoadsOnlyThePlugInItsFormatNeeds)
{
    QTemporaryDir pictures;
    for (const char *format : {"PNG", "BMP", "JPEG"}) {
        QFile file(pictures.filePath(QLatin1String(format)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(encoded(format));
    }
    const testsupport::ChildTestRun run
        = testsupport::runChildTest(QStringLiteral("ImageFormatChild.*"),
            QString::fromLatin1(kPluginChildEnv), pictures.path());
    EXPECT_TRUE(run.passedOne()) << run.output.toStdString();
}

}  // namespace
