// The platform's promotion pictures: two home banners and two launch advertisements, each a
// coloured scene with its words, drawn for the platform server to scale to what the app asks.
#include "ArtworkPainter.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artwork {

namespace {

// Call this before drawing anything else: it covers the whole picture, and it also turns on the
// antialiasing that the later shapes and text rely on.
void background(
    QPainter &p, const QSizeF &size, const QColor &from, const QColor &to, bool diagonal)
{
    // The gradient runs from corner to corner when `diagonal`, otherwise straight down.
    QLinearGradient shade(
        QPointF(0, 0), diagonal ? QPointF(size.width(), size.height()) : QPointF(0, size.height()));
    shade.setColorAt(0, from);
    shade.setColorAt(1, to);
    p.fillRect(QRectF(QPointF(0, 0), size), shade);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Entries are x, y, radius and alpha of white discs. Positions may lie near or beyond an edge,
// where the picture crops the disc: one centred at y = 140 on a 140-point banner shows its upper
// half.
void circles(QPainter &p, std::initializer_list<std::tuple<double, double, double, double>> list)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (const auto &[x, y, r, a] : list) {
        p.setBrush(withAlpha(Qt::white, a));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

// A desk calendar page showing a day of a month.
void calendarPage(
    QPainter &p, const QRectF &rect, const QString &month, const QString &day, const QColor &accent)
{
    card(p, rect, 10);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    // The band is 26 tall with rounded top corners; the rectangle over its lower 12 points squares
    // the bottom ones. Winding fill keeps their overlap painted, where the default odd-even rule
    // would leave a hole.
    QPainterPath top;
    top.setFillRule(Qt::WindingFill);
    top.addRoundedRect(QRectF(rect.x(), rect.y(), rect.width(), 26), 10, 10);
    top.addRect(QRectF(rect.x(), rect.y() + 14, rect.width(), 12));
    p.drawPath(top);
    p.setBrush(QColor(0x5D, 0x5D, 0x5D));
    // The two binding rings sit 16 points in from either side and start 6 above the page, so they
    // reach outside `rect`; leave room for them.
    p.drawRoundedRect(QRectF(rect.x() + 16, rect.y() - 6, 6, 14), 3, 3);
    p.drawRoundedRect(QRectF(rect.right() - 22, rect.y() - 6, 6, 14), 3, 3);
    p.restore();
    centredText(p, month, rect.center().x(), rect.y() + 19, font(12, true), Qt::white);
    // The month hangs from the top edge and the day from the bottom one, so a taller page widens
    // the space between them.
    centredText(p, day, rect.center().x(), rect.bottom() - 14, font(34, true), kGray600);
}

void graduationCap(QPainter &p, const QPointF &centre, double size)
{
    const double u = size / 100;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2F, 0x35, 0x42));
    // The board's outline is prepared here but painted after the rounded band, so that it covers
    // the band's upper part and the cap looks worn from below.
    QPainterPath board;
    board.moveTo(centre.x(), centre.y() - 28 * u);
    board.lineTo(centre.x() + 50 * u, centre.y() - 8 * u);
    board.lineTo(centre.x(), centre.y() + 12 * u);
    board.lineTo(centre.x() - 50 * u, centre.y() - 8 * u);
    board.closeSubpath();
    p.drawRoundedRect(
        QRectF(centre.x() - 28 * u, centre.y() - 2 * u, 56 * u, 28 * u), 8 * u, 8 * u);
    p.setBrush(QColor(0x44, 0x4B, 0x5C));
    p.drawPath(board);
    p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), 3 * u, Qt::SolidLine, Qt::RoundCap));
    // The cord starts at the middle of the board, 8 units above `centre`, and passes just beyond
    // the board's edge before it drops 24 units to the tassel.
    p.drawLine(QPointF(centre.x(), centre.y() - 8 * u), QPointF(centre.x() + 40 * u, centre.y()));
    p.drawLine(QPointF(centre.x() + 40 * u, centre.y()),
        QPointF(centre.x() + 40 * u, centre.y() + 24 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    p.drawEllipse(QPointF(centre.x() + 40 * u, centre.y() + 27 * u), 5 * u, 5 * u);
    p.restore();
}

void openBook(QPainter &p, const QPointF &centre, double size)
{
    const double u = size / 100;
    p.save();
    p.setPen(Qt::NoPen);
    // The pages are mirror images: `side` flips the horizontal offsets about the spine, so one
    // outline serves both. They spread 52 units either way, which makes the book slightly wider
    // than `size`: 114 points for 110.
    for (const int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(centre.x(), centre.y() - 20 * u);
        page.cubicTo(centre.x() + side * 20 * u, centre.y() - 32 * u, centre.x() + side * 40 * u,
            centre.y() - 30 * u, centre.x() + side * 52 * u, centre.y() - 26 * u);
        page.lineTo(centre.x() + side * 52 * u, centre.y() + 22 * u);
        page.cubicTo(centre.x() + side * 40 * u, centre.y() + 18 * u, centre.x() + side * 20 * u,
            centre.y() + 18 * u, centre.x(), centre.y() + 30 * u);
        page.closeSubpath();
        p.setBrush(side < 0 ? Qt::white : QColor(0xF3, 0xF1, 0xFF));
        p.drawPath(page);
    }
    p.setPen(QPen(QColor(0xC5, 0xC0, 0xF0), 2 * u, Qt::SolidLine, Qt::RoundCap));
    for (const int side : {-1, 1}) {
        for (int row = 0; row < 4; ++row) {
            // Four rows, 9 units apart, from 14 above the centre to 13 below. Their outer ends
            // rise by 2 units to follow the slant of the pages.
            const double y = centre.y() - 14 * u + row * 9 * u;
            p.drawLine(QPointF(centre.x() + side * 10 * u, y),
                QPointF(centre.x() + side * 42 * u, y - 2 * u));
        }
    }
    p.restore();
}

// `y` is the title's baseline, not its top. The second baseline follows from the title's size: 28
// points at y = 54 puts it at 54 + 26.6 + 4 = 84.6, clear of the pills that the banners place at
// 96.
void headline(QPainter &p, const QString &title, const QString &line, double x, double y,
    double titleSize, double lineSize)
{
    leftText(p, title, x, y, font(titleSize, true), Qt::white);
    leftText(p, line, x, y + titleSize * 0.95 + 4, font(lineSize), withAlpha(Qt::white, 0.9));
}

}  // namespace

void springOpenDayBanner(QPainter &p, const QSizeF &size)
{
    // The words keep fixed distances from the left and the ornaments from the right, so another
    // width changes the space between them. Heights are fixed for a 140-point banner.
    const double w = size.width();
    background(p, size, QColor(0x5E, 0xD1, 0x9A), QColor(0x1F, 0x9E, 0x6E), true);
    circles(p, {{w * 0.9, 6, 70, 0.12}, {w * 0.05, 140, 48, 0.10}, {w * 0.62, 128, 22, 0.10}});
    headline(
        p, QStringLiteral("春季开放日"), QStringLiteral("免费试听 · 名师面对面"), 22, 54, 28, 13);
    pill(p, QRectF(22, 96, 96, 28), Qt::white, QStringLiteral("立即报名 ›"),
        QColor(0x1F, 0x9E, 0x6E), 13);
    // The calendar is drawn around the origin so that the tilt turns it nearly about its middle;
    // rotating in picture coordinates would swing it away from its place. A negative angle leans
    // it anticlockwise.
    p.save();
    p.translate(w - 92, 74);
    p.rotate(-6);
    calendarPage(p, QRectF(-36, -44, 72, 84), QStringLiteral("3月"), QStringLiteral("15"),
        QColor(0xF5, 0x5F, 0x5F));
    // The blossoms and the sparkle are placed in picture coordinates, so the tilt must end here.
    p.restore();
    blossom(p, QPointF(w - 142, 34), 13, QColor(0xFF, 0xB3, 0xC7));
    blossom(p, QPointF(w - 40, 120), 10, QColor(0xFF, 0xD1, 0xDC));
    blossom(p, QPointF(w - 30, 28), 8, QColor(0xFF, 0xF0, 0xF3));
    sparkle(p, QPointF(w - 150, 104), 10, withAlpha(Qt::white, 0.8));
}

void teacherTrainingBanner(QPainter &p, const QSizeF &size)
{
    const double w = size.width();
    background(p, size, QColor(0x8E, 0x7C, 0xF6), QColor(0x4F, 0x5B, 0xD5), true);
    circles(p, {{w * 0.88, 10, 66, 0.12}, {w * 0.1, 150, 56, 0.10}, {w * 0.55, 12, 16, 0.12}});
    headline(p, QStringLiteral("名师培训计划"), QStringLiteral("提升教学力 · 打造好口碑"), 22, 54,
        28, 13);
    // This banner opens no page: a date, not a button.
    pill(p, QRectF(22, 96, 104, 28), withAlpha(Qt::white, 0.22), QStringLiteral("3月20日开班"),
        Qt::white, 13);
    // Order matters: the shadow lies under the book, and the cap comes last because its tassel
    // hangs over the right-hand page.
    groundShadow(p, QPointF(w - 88, 124), 120, 12, withAlpha(Qt::black, 0.18));
    openBook(p, QPointF(w - 88, 96), 110);
    graduationCap(p, QPointF(w - 92, 46), 84);
    sparkle(p, QPointF(w - 160, 40), 12, withAlpha(Qt::white, 0.85));
    sparkle(p, QPointF(w - 26, 74), 9, withAlpha(Qt::white, 0.7));
}

void summerEnrolmentAd(QPainter &p, const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    background(p, size, QColor(0xFF, 0xB0, 0x4D), QColor(0xFF, 0x6A, 0x00), false);
    // The sun with its rays.
    const QPointF sun(w * 0.78, h * 0.16);
    p.save();
    p.setPen(QPen(withAlpha(Qt::white, 0.35), 4, Qt::SolidLine, Qt::RoundCap));
    // Twelve rays, 30 degrees apart, run from 58 to 74 points from the centre, leaving a gap
    // around the disc of radius 46.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(sun.x() + std::cos(a) * 58, sun.y() + std::sin(a) * 58),
            QPointF(sun.x() + std::cos(a) * 74, sun.y() + std::sin(a) * 74));
    }
    QRadialGradient glow(sun, 48);
    glow.setColorAt(0, QColor(0xFF, 0xF5, 0xC4));
    glow.setColorAt(1, QColor(0xFF, 0xD5, 0x4F));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, 46, 46);
    p.restore();
    circles(p, {{w * 0.1, h * 0.1, 36, 0.12}, {w * 0.2, h * 0.3, 14, 0.14}});

    // This baseline, at 0.42 of the height, anchors the date, the card and the lower pill, which
    // follow at fixed distances. At 557 tall the pill ends at 460, just above the waves that start
    // at 468. A shorter picture would bring them together: at 500 the pill ends at 436 and the
    // waves start at 420.
    centredText(p, QStringLiteral("暑期招生季"), w / 2, h * 0.42, font(44, true), Qt::white);
    centredText(p, QStringLiteral("7月1日 — 8月31日"), w / 2, h * 0.42 + 38, font(18),
        withAlpha(Qt::white, 0.92));
    // The offer on a white card.
    const QRectF offer(w / 2 - 130, h * 0.42 + 66, 260, 96);
    card(p, offer, 16);
    centredText(p, QStringLiteral("新学员报名享"), w / 2, offer.y() + 34, font(16), kGray500);
    centredText(p, QStringLiteral("课程九折"), w / 2, offer.y() + 76, font(34, true), kOrangeDeep);
    // Waves at the bottom.
    p.save();
    p.setPen(Qt::NoPen);
    // Layers start 18 points lower one after another and are translucent, so where they overlap
    // the white builds up towards the bottom.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath wave;
        const double top = h * 0.84 + layer * 18;
        wave.moveTo(0, top);
        for (int i = 0; i < 4; ++i) {
            const double x0 = i * w / 4;
            // One quarter of the width per swell, with control points at its thirds, first above
            // and then below the line. The slopes agree where two swells meet, so the wave has no
            // corners. The swing shrinks by layer: 14, 11, 8.
            wave.cubicTo(x0 + w / 12, top - 14 + layer * 3, x0 + w / 6, top + 14 - layer * 3,
                x0 + w / 4, top);
        }
        // Down the right side and back along the bottom edge, so that the area below the wave is
        // filled.
        wave.lineTo(w, h);
        wave.lineTo(0, h);
        wave.closeSubpath();
        p.setBrush(withAlpha(Qt::white, 0.18 + layer * 0.12));
        p.drawPath(wave);
    }
    p.restore();
    pill(p, QRectF(w / 2 - 70, h * 0.42 + 186, 140, 40), withAlpha(Qt::white, 0.95),
        QStringLiteral("了解详情 ›"), kOrangeDeep, 16);
}

void newTermCoursesAd(QPainter &p, const QSizeF &size)
{
    const double w = size.width();
    const double h = size.height();
    background(p, size, QColor(0x4F, 0x9D, 0xF7), QColor(0x2B, 0x5C, 0xD6), false);
    circles(p,
        {{w * 0.85, h * 0.08, 60, 0.12}, {w * 0.08, h * 0.28, 40, 0.10},
            {w * 0.9, h * 0.6, 24, 0.10}});
    centredText(p, QStringLiteral("新学期 · 课程上新"), w / 2, h * 0.2, font(34, true), Qt::white);
    centredText(p, QStringLiteral("名师小班授课，欢迎预约免费试听"), w / 2, h * 0.2 + 34, font(15),
        withAlpha(Qt::white, 0.9));
    // The courses on offer, two by two.
    const char *courses[] = {"钢琴启蒙", "创意美术", "少儿舞蹈", "编程入门"};
    // Matched by index with the course names; the two arrays and the loop's count of 4 must change
    // together.
    const QColor dots[] = {kOrange, QColor(0xF5, 0x5F, 0x5F), QColor(0xB3, 0x6B, 0xF0), kGreen};
    for (int i = 0; i < 4; ++i) {
        // `i % 2` is the column and `i / 2`, an integer division, the row. Two chips of 124 with
        // 16 between them make 264, hence the start 132 left of the middle. Chip 3 on a 375 x 557
        // picture is at (195.5, 225.4).
        const QRectF chip(w / 2 - 132 + (i % 2) * 140, h * 0.2 + 62 + (i / 2) * 52, 124, 40);
        card(p, chip, 20);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(chip.x() + 22, chip.center().y()), 7, 7);
        p.restore();
        leftText(p, QString::fromUtf8(courses[i]), chip.x() + 36, chip.center().y() + 5.5,
            font(15, true), kGray600);
    }
    // A stack of books with a pencil.
    const QPointF base(w / 2, h * 0.86);
    groundShadow(p, QPointF(base.x(), base.y() + 4), 220, 18, withAlpha(Qt::black, 0.2));
    const QColor covers[] = {kOrange, QColor(0xF5, 0x5F, 0x5F), QColor(0xFF, 0xD5, 0x4F)};
    const double widths[] = {170, 150, 130};
    p.save();
    p.setPen(Qt::NoPen);
    // The underside of the next book: it moves up 26 per book and after the loop is the top of the
    // stack, 78 above the base, where the pencil is placed.
    double top = base.y();
    for (int i = 0; i < 3; ++i) {
        // The middle book is pushed 8 points to the right so that the stack looks uneven.
        const QRectF book(base.x() - widths[i] / 2 + (i == 1 ? 8 : 0), top - 26, widths[i], 26);
        p.setBrush(covers[i]);
        p.drawRoundedRect(book, 5, 5);
        p.setBrush(withAlpha(Qt::white, 0.85));
        // A pale strip near the right end, inset 4 points above and below, stands for the pages.
        p.drawRect(QRectF(book.right() - 10, book.y() + 4, 6, book.height() - 8));
        top -= 26;
    }
    // The pencil is drawn lying flat along its own x axis, then tilted so that its point, on the
    // positive side, rises. This relies on `top` as the loop left it.
    p.translate(base.x() + 30, top - 10);
    p.rotate(-24);
    p.setBrush(QColor(0xFF, 0xC1, 0x07));
    p.drawRect(QRectF(-50, -5, 86, 10));
    p.setBrush(QColor(0xF5, 0x9E, 0x9E));
    // The eraser overlaps the body by 2 points, from -50 to -48, so no gap shows at the joint; the
    // tip begins exactly where the body ends, at 36.
    p.drawRoundedRect(QRectF(-60, -5, 12, 10), 3, 3);
    p.setBrush(QColor(0xF3, 0xD9, 0xB1));
    QPainterPath tip;
    tip.moveTo(36, -5);
    tip.lineTo(52, 0);
    tip.lineTo(36, 5);
    tip.closeSubpath();
    p.drawPath(tip);
    // Ends the pencil's shift and tilt as well as its brush; the sparkles below use picture
    // coordinates.
    p.restore();
    sparkle(p, QPointF(w * 0.2, h * 0.72), 14, withAlpha(Qt::white, 0.8));
    sparkle(p, QPointF(w * 0.82, h * 0.76), 10, withAlpha(Qt::white, 0.7));
}

}  // namespace artwork
