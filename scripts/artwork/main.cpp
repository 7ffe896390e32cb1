// Draws the app's own artwork into the checkout: the introduction pages for each screen size
// the app knows (assets/images) and the platform server's promotion pictures (server/images).
// Run by scripts/make_artwork.sh; the pictures it writes are committed.
#include "Pictures.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &, const QSizeF &)>;

bool render(const QString &path, const QSizeF &points, int scale, const Draw &draw)
{
    QImage image(int(points.width() * scale), int(points.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        draw(painter, points);
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The introduction's screens: picture prefix, size in points, scale, and how far above the
// bottom edge the app puts the start button.
struct IntroScreen {
    const char *prefix;
    QSizeF points;
    int scale;
    double buttonFromBottom;
};

const IntroScreen kIntroScreens[] = {
    {"introduction_4_", {320, 480}, 2, 94},
    {"introduction_5_", {320, 568}, 2, 110},
    {"introduction_6_", {375, 667}, 2, 155},
    {"introduction_6p_", {414, 736}, 3, 181},
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orbilo-artwork <checkout folder>\n");
        return 2;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
        std::fprintf(stderr, "the WenQuanYi Micro Hei font (fonts-wqy-microhei) is needed\n");
        return 1;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (const IntroScreen &screen : kIntroScreens) {
        for (int page = 1; page <= 3; ++page) {
            const QString name = QStringLiteral("%1%2@%3x.png")
                                     .arg(QString::fromLatin1(screen.prefix))
                                     .arg(page)
                                     .arg(screen.scale);
            ok &= render(root.filePath(QStringLiteral("assets/images/") + name), screen.points,
                screen.scale, [&screen, page](QPainter &p, const QSizeF &size) {
                    artwork::introductionPage(p, size, page, screen.buttonFromBottom);
                });
        }
    }
    // The server scales these to the size the app asks for.
    const struct {
        const char *name;
        QSizeF points;
        Draw draw;
    } promotions[] = {
        {"banner-spring-open-day", {375, 140}, &artwork::springOpenDayBanner},
        {"banner-teacher-training", {375, 140}, &artwork::teacherTrainingBanner},
        {"ad-summer-enrolment", {375, 557}, &artwork::summerEnrolmentAd},
        {"ad-new-term-courses", {375, 557}, &artwork::newTermCoursesAd},
    };
    for (const auto &picture : promotions) {
        ok &= render(
            root.filePath(
                QStringLiteral("server/images/%1.png").arg(QString::fromLatin1(picture.name))),
            picture.points, 3, picture.draw);
    }
    return ok ? 0 : 1;
}
