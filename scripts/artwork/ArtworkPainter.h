// Drawing helpers of the artwork generator: the app's colours, fonts by point size, soft
// shadows, rounded cards, pills, people and small icons, all drawn in points on a painter
// already scaled to the picture's pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace artwork {

// The app's palette (the colours its screens use).
inline const QColor kOrange(0xFF, 0x91, 0x00);
inline const QColor kOrangeDeep(0xFC, 0x7E, 0x23);
inline const QColor kOrangeLight(0xFF, 0xCC, 0x80);
inline const QColor kBlue(0x3F, 0xA5, 0xF2);
inline const QColor kBlueLight(0x90, 0xCA, 0xF9);
inline const QColor kGreen(0x48, 0xB1, 0x4B);
inline const QColor kGreenLight(0x81, 0xC7, 0x84);
inline const QColor kGray600(0x3C, 0x3D, 0x3D);
inline const QColor kGray500(0x6D, 0x6D, 0x6E);
inline const QColor kGray300(0xC7, 0xC7, 0xCC);
inline const QColor kGray100(0xF7, 0xF7, 0xFA);
inline const QColor kSkin(0xFF, 0xD9, 0xB8);
inline const QColor kHair(0x3B, 0x2F, 0x2F);

// The colour with another alpha (0 to 1).
QColor withAlpha(const QColor &colour, double alpha);
// The app's Chinese face at `points`.
QFont font(double points, bool bold = false);

// Text centred on (x, baseline).
void centredText(QPainter &p, const QString &text, double x, double baseline, const QFont &f,
    const QColor &colour);
// Text starting at (x, baseline).
void leftText(QPainter &p, const QString &text, double x, double baseline, const QFont &f,
    const QColor &colour);

// A soft shadow under a rounded rectangle: a few widening translucent outlines.
void softShadow(QPainter &p, const QRectF &rect, double radius, double spread, double alpha);
// A white card with a soft shadow.
void card(QPainter &p, const QRectF &rect, double radius, const QColor &fill = Qt::white);
// A pill button: filled, its title centred.
void pill(QPainter &p, const QRectF &rect, const QColor &fill, const QString &title,
    const QColor &titleColour, double points);
// A flat ellipse of shadow on the ground.
void groundShadow(
    QPainter &p, const QPointF &centre, double width, double height, const QColor &colour);

// A person from the chest up: head, hair and shoulders in `shirt`, within a circle of `radius`
// around `centre` (the shoulders are clipped to it when `inCircle`).
void bust(QPainter &p, const QPointF &centre, double radius, const QColor &shirt, bool longHair,
    bool inCircle);
// A standing child with a school bag, its feet at `feet`, `height` tall.
void student(QPainter &p, const QPointF &feet, double height, const QColor &shirt);
// The institution's building: a house with a roof, a door, windows and a flag, its base centre
// at `base`, `width` wide.
void building(QPainter &p, const QPointF &base, double width);
// A five-petal blossom.
void blossom(QPainter &p, const QPointF &centre, double radius, const QColor &petal);
// A coin with "¥".
void coin(QPainter &p, const QPointF &centre, double radius);
// A bell.
void bell(QPainter &p, const QPointF &centre, double size, const QColor &colour);
// A four-pointed sparkle.
void sparkle(QPainter &p, const QPointF &centre, double size, const QColor &colour);

}  // namespace artwork
