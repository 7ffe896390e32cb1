/*
 * Paints reusable pieces of artwork, from text and shadows to small figures, as vector shapes on a
 * painter the caller supplies. Sizes follow from the arguments, so a piece scales with the radius,
 * width or height it is given. Larger pieces build on smaller ones: a card lays its shadow first,
 * a pill and a coin centre their text, and a student borrows the head of a bust. Painter changes
 * sit between save and restore, and within a piece later shapes cover earlier ones, so the drawing
 * order matters.
 */
#include "ArtworkPainter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artwork {

// The alpha replaces the colour's own and is not multiplied with it.
QColor withAlpha(const QColor &colour, double alpha)
{
    QColor c = colour;
    c.setAlphaF(float(alpha));
    return c;
}

QFont font(double points, bool bold)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    // The size is set in pixels, so it does not vary with the device's resolution. It is rounded
    // and kept at 1 or more, because Qt rejects a pixel size of zero: 12.6 gives 13, 0.3 gives 1.
    f.setPixelSize(std::max(1, int(std::lround(points))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void centredText(QPainter &p, const QString &text, double x, double baseline, const QFont &f,
    const QColor &colour)
{
    // Here x is the middle of the text, but the vertical position is still the baseline. A text 40
    // wide centred on 100 starts at 80.
    const QFontMetricsF metrics(f);
    leftText(p, text, x - metrics.horizontalAdvance(text) / 2, baseline, f, colour);
}

void leftText(QPainter &p, const QString &text, double x, double baseline, const QFont &f,
    const QColor &colour)
{
    p.save();
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QPointF(x, baseline), text);
    p.restore();
}

void softShadow(QPainter &p, const QRectF &rect, double radius, double spread, double alpha)
{
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 8;
    // Eight faint layers, largest first, overlap to imitate a blur: the middle lies under all of
    // them, the rim under one. With alpha 0.10 each layer has 0.0125, and together they come to
    // just under 0.10.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        p.setBrush(withAlpha(Qt::black, alpha / steps));
        // The shadow hangs downwards. With a spread of 10 the outermost layer reaches 10 past the
        // sides, about 6.7 above and 15 below. The corner radius grows by the same amount as the
        // sides, which keeps the curves parallel.
        p.drawRoundedRect(rect.adjusted(-grow, -grow + spread / 3, grow, grow + spread / 2),
            radius + grow, radius + grow);
    }
    p.restore();
}

void card(QPainter &p, const QRectF &rect, double radius, const QColor &fill)
{
    // The shadow has to come first, as its layers also cover the card's own area.
    softShadow(p, rect, radius, 10, 0.10);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
    p.restore();
}

void pill(QPainter &p, const QRectF &rect, const QColor &fill, const QString &title,
    const QColor &titleColour, double points)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // Half the height as corner radius turns the ends into semicircles when the pill is at least
    // as wide as it is high.
    p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.restore();
    const QFont f = font(points);
    const QFontMetricsF metrics(f);
    // Text is placed by its baseline, so the baseline goes below the middle by half of ascent
    // minus descent: 14 and 4 put it 5 lower, leaving 9 on either side of the centre.
    centredText(p, title, rect.center().x(),
        rect.center().y() + (metrics.ascent() - metrics.descent()) / 2, f, titleColour);
}

void groundShadow(
    QPainter &p, const QPointF &centre, double width, double height, const QColor &colour)
{
    p.save();
    QRadialGradient shade(centre, width / 2);
    shade.setColorAt(0, colour);
    shade.setColorAt(1, withAlpha(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.translate(centre);
    p.scale(1, height / width);
    p.drawEllipse(QPointF(0, 0), width / 2, width / 2);
    p.restore();
}

void bust(QPainter &p, const QPointF &centre, double radius, const QColor &shirt, bool longHair,
    bool inCircle)
{
    p.save();
    // The shoulders reach 1.57 radii below the centre, so a round portrait needs the clip to cut
    // them off. It replaces a clip the caller had set until the restore at the end.
    if (inCircle) {
        QPainterPath clip;
        clip.addEllipse(centre, radius, radius);
        p.setClipPath(clip);
    }
    p.setPen(Qt::NoPen);
    const double head = radius * 0.42;
    const QPointF face(centre.x(), centre.y() - radius * 0.12);
    // Shoulders.
    p.setBrush(shirt);
    p.drawEllipse(QPointF(centre.x(), centre.y() + radius * 0.95), radius * 0.78, radius * 0.62);
    // Long hair falls behind the head.
    p.setBrush(kHair);
    // Slightly wider than the face and drawn before it, so the hair shows only at the sides and
    // below.
    if (longHair)
        p.drawRoundedRect(
            QRectF(face.x() - head * 1.08, face.y() - head * 0.2, head * 2.16, head * 1.7),
            head * 0.6, head * 0.6);
    p.setBrush(kSkin);
    p.drawEllipse(face, head, head * 1.05);
    // Hair on top.
    p.setBrush(kHair);
    QPainterPath top;
    // The first curve goes over the crown from left to right, the second returns lower down across
    // the forehead; the fill between them leaves the face below free.
    top.moveTo(face.x() - head * 1.02, face.y());
    top.cubicTo(face.x() - head * 1.1, face.y() - head * 1.35, face.x() + head * 1.1,
        face.y() - head * 1.35, face.x() + head * 1.02, face.y() - head * 0.05);
    top.cubicTo(face.x() + head * 0.5, face.y() - head * 0.55, face.x() - head * 0.3,
        face.y() - head * 0.65, face.x() - head * 1.02, face.y());
    p.drawPath(top);
    // A smile and eyes.
    p.setBrush(kHair);
    p.drawEllipse(
        QPointF(face.x() - head * 0.38, face.y() + head * 0.12), head * 0.09, head * 0.11);
    p.drawEllipse(
        QPointF(face.x() + head * 0.38, face.y() + head * 0.12), head * 0.09, head * 0.11);
    // The minimum width keeps the smile visible on very small heads.
    QPen smile(kHair, std::max(0.6, head * 0.08), Qt::SolidLine, Qt::RoundCap);
    p.setPen(smile);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // runs from 200 to 340 degrees, along the bottom of the ellipse.
    p.drawArc(QRectF(face.x() - head * 0.3, face.y() + head * 0.22, head * 0.6, head * 0.4),
        200 * 16, 140 * 16);
    p.restore();
}

void student(QPainter &p, const QPointF &feet, double height, const QColor &shirt)
{
    // One unit is a hundredth of the height, measured upwards from the feet; the hair ends at
    // about 94 units.
    const double u = height / 100;
    const double x = feet.x();
    const double y = feet.y();
    p.save();
    p.setPen(Qt::NoPen);
    // Legs and shoes.
    p.setBrush(QColor(0x3D, 0x4A, 0x6B));
    p.drawRoundedRect(QRectF(x - 11 * u, y - 34 * u, 9 * u, 32 * u), 3 * u, 3 * u);
    p.drawRoundedRect(QRectF(x + 2 * u, y - 34 * u, 9 * u, 32 * u), 3 * u, 3 * u);
    p.setBrush(kGray600);
    p.drawRoundedRect(QRectF(x - 13 * u, y - 5 * u, 12 * u, 5 * u), 2.5 * u, 2.5 * u);
    p.drawRoundedRect(QRectF(x + 1 * u, y - 5 * u, 12 * u, 5 * u), 2.5 * u, 2.5 * u);
    // School bag behind the body.
    p.setBrush(kOrangeDeep);
    // The body painted next hides most of the bag, leaving a strip 5 units wide on the left.
    p.drawRoundedRect(QRectF(x - 20 * u, y - 66 * u, 14 * u, 28 * u), 5 * u, 5 * u);
    // Body.
    p.setBrush(shirt);
    p.drawRoundedRect(QRectF(x - 15 * u, y - 70 * u, 30 * u, 40 * u), 10 * u, 10 * u);
    // Arm waving.
    QPen arm(shirt, 7 * u, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arm);
    // The arm starts inside the body and shares its colour, so no joint shows.
    p.drawLine(QPointF(x + 12 * u, y - 62 * u), QPointF(x + 24 * u, y - 80 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(x + 25 * u, y - 83 * u), 4.5 * u, 4.5 * u);
    p.restore();
    // The body is already drawn, so a transparent shirt makes the bust's shoulders invisible and
    // adds only the head.
    bust(p, QPointF(x, y - 84 * u), 18 * u, Qt::transparent, false, false);
}

void building(QPainter &p, const QPointF &base, double width)
{
    // One unit is a hundredth of the width, and base is the middle of the bottom edge. The
    // flagpole reaches 118 units up, so a width of 200 needs 236 above the base.
    const double u = width / 100;
    const double x = base.x() - 50 * u;
    const double y = base.y();
    p.save();
    p.setPen(Qt::NoPen);
    // Walls.
    QLinearGradient wall(QPointF(0, y - 70 * u), QPointF(0, y));
    wall.setColorAt(0, Qt::white);
    wall.setColorAt(1, QColor(0xFF, 0xF3, 0xE0));
    p.setBrush(wall);
    p.drawRect(QRectF(x + 8 * u, y - 62 * u, 84 * u, 62 * u));
    // Roof.
    QPainterPath roof;
    // The eaves lie 2 units below the top of the walls, so no gap opens between them.
    roof.moveTo(x, y - 60 * u);
    roof.lineTo(x + 50 * u, y - 95 * u);
    roof.lineTo(x + 100 * u, y - 60 * u);
    roof.closeSubpath();
    QLinearGradient roofShade(QPointF(0, y - 95 * u), QPointF(0, y - 60 * u));
    roofShade.setColorAt(0, kOrange);
    roofShade.setColorAt(1, kOrangeDeep);
    p.setBrush(roofShade);
    p.drawPath(roof);
    // Flag.
    p.setBrush(kGray600);
    // The pole's foot sits 1 unit below the ridge, which joins it to the roof.
    p.drawRect(QRectF(x + 49 * u, y - 118 * u, 2 * u, 24 * u));
    p.setBrush(kBlue);
    QPainterPath flag;
    flag.moveTo(x + 51 * u, y - 118 * u);
    flag.lineTo(x + 67 * u, y - 112 * u);
    flag.lineTo(x + 51 * u, y - 106 * u);
    flag.closeSubpath();
    p.drawPath(flag);
    // Door and windows.
    p.setBrush(kOrangeDeep);
    p.drawRoundedRect(QRectF(x + 41 * u, y - 30 * u, 18 * u, 30 * u), 3 * u, 3 * u);
    p.setBrush(kBlueLight);
    for (const double wx : {x + 16 * u, x + 70 * u}) {
        p.drawRoundedRect(QRectF(wx, y - 48 * u, 14 * u, 14 * u), 2 * u, 2 * u);
        p.drawRoundedRect(QRectF(wx, y - 28 * u, 14 * u, 14 * u), 2 * u, 2 * u);
    }
    // Round window in the gable.
    p.setBrush(Qt::white);
    // The smaller blue disc on top leaves a white frame 2 units wide.
    p.drawEllipse(QPointF(x + 50 * u, y - 72 * u), 7 * u, 7 * u);
    p.setBrush(kBlueLight);
    p.drawEllipse(QPointF(x + 50 * u, y - 72 * u), 5 * u, 5 * u);
    p.restore();
}

void blossom(QPainter &p, const QPointF &centre, double radius, const QColor &petal)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        // Petals are 72 degrees apart; the quarter turn taken off puts the first one at the top,
        // since y grows downwards. They reach 1.05 radii from the centre, a little past the given
        // radius.
        const double a = i * 2 * M_PI / 5 - M_PI / 2;
        p.drawEllipse(QPointF(centre.x() + std::cos(a) * radius * 0.55,
                          centre.y() + std::sin(a) * radius * 0.55),
            radius * 0.5, radius * 0.5);
    }
    p.setBrush(QColor(0xFF, 0xE0, 0x82));
    p.drawEllipse(centre, radius * 0.28, radius * 0.28);
    p.restore();
}

void coin(QPainter &p, const QPointF &centre, double radius)
{
    p.save();
    // The gradient's centre is moved up and left, so the coin looks lit from that side.
    QRadialGradient gold(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.3);
    gold.setColorAt(0, QColor(0xFF, 0xE0, 0x82));
    gold.setColorAt(1, QColor(0xFF, 0xB3, 0x00));
    // Half of the outline falls outside the circle, so the coin takes up 1.05 radii.
    p.setPen(QPen(QColor(0xF5, 0x9E, 0x00), radius * 0.1));
    p.setBrush(gold);
    p.drawEllipse(centre, radius, radius);
    p.restore();
    const QFont f = font(radius * 1.1, true);
    const QFontMetricsF metrics(f);
    centredText(p, QStringLiteral("¥"), centre.x(),
        centre.y() + (metrics.ascent() - metrics.descent()) / 2, f, QColor(0xE6, 0x7E, 0x00));
}

void bell(QPainter &p, const QPointF &centre, double size, const QColor &colour)
{
    // One unit is a twentieth of the size, yet the bell is slightly taller than that: at size 20
    // it reaches 10.3 above the centre and 11.5 below.
    const double u = size / 20;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(centre.x() - 7 * u, centre.y() + 5 * u);
    body.cubicTo(centre.x() - 7 * u, centre.y() - 9 * u, centre.x() + 7 * u, centre.y() - 9 * u,
        centre.x() + 7 * u, centre.y() + 5 * u);
    body.lineTo(centre.x() + 9 * u, centre.y() + 7 * u);
    body.lineTo(centre.x() - 9 * u, centre.y() + 7 * u);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QPointF(centre.x(), centre.y() + 9 * u), 2.5 * u, 2.5 * u);
    p.drawEllipse(QPointF(centre.x(), centre.y() - 8.5 * u), 1.8 * u, 1.8 * u);
    p.restore();
}

void sparkle(QPainter &p, const QPointF &centre, double size, const QColor &colour)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath star;
    const double s = size / 2;
    // Control points this close to the centre pull the sides inwards between the four tips. At
    // size 16 the tips are 8 away, while each side passes 3 across and 3 down or up from the
    // centre.
    const double w = size / 8;
    star.moveTo(centre.x(), centre.y() - s);
    star.quadTo(centre.x() + w, centre.y() - w, centre.x() + s, centre.y());
    star.quadTo(centre.x() + w, centre.y() + w, centre.x(), centre.y() + s);
    star.quadTo(centre.x() - w, centre.y() + w, centre.x() - s, centre.y());
    star.quadTo(centre.x() - w, centre.y() - w, centre.x(), centre.y() - s);
    p.drawPath(star);
    p.restore();
}

}  // namespace artwork
