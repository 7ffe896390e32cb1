// The three introduction pages: an illustration on a soft circle of the page's colour, the
// page's title and line, the page dots, and on the last page the start button.
#include "ArtworkPainter.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Both texts are UTF-8 literals kept as plain pointers, so the page drawing decodes them with
// QString::fromUtf8 before they reach the painter.
struct Page {
    QColor theme;
    QColor themeLight;
    const char *title;
    const char *line;
};

// Row order is the page number less one. The illustration is picked separately, by number, in
// introductionPage, so moving a row means changing that branch as well.
const Page kPages[] = {
    {kOrange, kOrangeLight, "连接学员与机构", "课程、报名、收款，一部手机管好机构"},
    {kBlue, kBlueLight, "生源主动上门", "平台推荐意向学员，实时沟通不错过"},
    {kGreen, kGreenLight, "数据一目了然", "访客、转化与收入，经营状况随时掌握"},
};

// A chat bubble on the phone's screen, its text in the bubble's own colours.
void bubble(QPainter &p, const QRectF &rect, bool mine, const QString &text)
{
    // The text is neither measured nor wrapped here, so the caller must pass a rect wide enough
    // for it. The baseline offset of 14.5 suits the 22-point height that the callers use.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(mine ? kOrange : QColor(0xF1, 0xF2, 0xF6));
    p.drawRoundedRect(rect, 8, 8);
    p.restore();
    leftText(p, text, rect.x() + 7, rect.y() + 14.5, font(7.5), mine ? Qt::white : kGray600);
}

// A quadratic curve: `control` pulls the line towards itself but does not lie on it. The dots mark
// the two ends.
void dashedCurve(QPainter &p, const QPointF &from, const QPointF &control, const QPointF &to,
    const QColor &colour)
{
    p.save();
    QPen pen(colour, 2, Qt::CustomDashLine, Qt::RoundCap);
    // Dash lengths count in pen widths: with a pen of 2, {2, 3} means 4 points on and 6 off. The
    // round caps add 1 at either end, so about 6 show and 4 stay open.
    pen.setDashPattern({2, 3});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path(from);
    path.quadTo(control, to);
    p.drawPath(path);
    // Without this the end dots would get a dashed outline too.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(from, 3, 3);
    p.drawEllipse(to, 3, 3);
    p.restore();
}

// Coordinates are relative to the centre of the glow, since introductionPage has already moved and
// scaled the painter. Drawing order is depth: what comes later covers what came before.
void connectIllustration(QPainter &p, const Page &page)
{
    groundShadow(p, QPointF(0, 110), 270, 18, withAlpha(page.theme, 0.25));
    // The phone with a conversation between a parent and the institution.
    softShadow(p, QRectF(-52, -112, 104, 206), 16, 12, 0.12);
    // The screen sits inside the 104 x 206 body with 6 points left at the sides, 10 above and 12
    // below. The button at y = 88 is in the middle of that lower strip, which runs from 82 to 94.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2F, 0x35, 0x42));
    p.drawRoundedRect(QRectF(-52, -112, 104, 206), 16, 16);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-46, -102, 92, 184), 10, 10);
    QLinearGradient header(QPointF(-46, 0), QPointF(46, 0));
    header.setColorAt(0, kOrange);
    header.setColorAt(1, kOrangeDeep);
    p.setBrush(header);
    // The rectangle squares off the lower corners of the rounded header, both ending at y = -76.
    // They overlap, and the default odd-even rule would leave that overlap unpainted, hence the
    // winding fill.
    QPainterPath top;
    top.setFillRule(Qt::WindingFill);
    top.addRoundedRect(QRectF(-46, -102, 92, 26), 10, 10);
    top.addRect(QRectF(-46, -90, 92, 14));
    p.drawPath(top);
    p.setBrush(withAlpha(Qt::white, 0.5));
    p.drawEllipse(QPointF(0, 88), 3.5, 3.5);
    p.setBrush(QColor(0xF1, 0xF2, 0xF6));
    p.drawRoundedRect(QRectF(-40, 60, 80, 14), 7, 7);
    p.restore();
    centredText(p, QStringLiteral("晓林艺术"), 0, -85, font(9, true), Qt::white);
    // Received bubbles start at x = -40 and sent ones end at x = 40, 6 points inside the screen's
    // edges. Tops are 30 apart, which leaves 8 between bubbles.
    bubble(p, QRectF(-40, -66, 62, 22), false, QStringLiteral("想了解钢琴课"));
    bubble(p, QRectF(-20, -36, 60, 22), true, QStringLiteral("欢迎来试听！"));
    bubble(p, QRectF(-40, -6, 62, 22), false, QStringLiteral("好的，周六见"));
    bubble(p, QRectF(-20, 24, 60, 22), true, QStringLiteral("已为您预约"));

    student(p, QPointF(-98, 104), 108, kBlue);
    building(p, QPointF(100, 104), 68);
    // The curves meet the phone at x = -54 and 54, 2 points outside its body, and come after the
    // figures so that their end dots stay visible.
    dashedCurve(p, QPointF(-70, -12), QPointF(-64, -52), QPointF(-54, -60), page.theme);
    dashedCurve(p, QPointF(54, -60), QPointF(84, -64), QPointF(96, 4), page.theme);
    sparkle(p, QPointF(-78, -88), 16, page.themeLight);
    sparkle(p, QPointF(76, -92), 11, kBlueLight);
    sparkle(p, QPointF(-112, -40), 8, kBlueLight);
}

// A small round portrait with a white ring and, when `badge`, a "+1".
void avatar(QPainter &p, const QPointF &centre, double radius, const QColor &shirt, bool badge)
{
    // A square whose corner radius is half its side is a circle, so the rectangular shadow helper
    // serves the round portrait.
    softShadow(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), radius,
        6, 0.10);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius + 3, radius + 3);
    // The tint is translucent and relies on the larger white disc beneath it; the 3 points of that
    // disc left uncovered are the ring.
    p.setBrush(withAlpha(shirt, 0.18));
    p.drawEllipse(centre, radius, radius);
    p.restore();
    // Hair follows from the shirt: an orange shirt gives long hair, another colour gives short.
    bust(p, centre, radius, shirt, shirt == kOrange, true);
    if (!badge)
        return;
    // Moving 0.8 of the radius both right and up puts the badge about 1.13 radii from the centre,
    // on the ring: for a radius of 19 that is 21.5, with the ring ending at 22.
    const QPointF b(centre.x() + radius * 0.8, centre.y() - radius * 0.8);
    p.save();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(0xF5, 0x3D, 0x3D));
    p.drawEllipse(b, 9, 9);
    p.restore();
    centredText(p, QStringLiteral("+1"), b.x(), b.y() + 3.2, font(8.5, true), Qt::white);
}

void leadsIllustration(QPainter &p, const Page &page)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    // Pairs of radius and alpha; the rings fade as they grow.
    const double rings[][2] = {{62, 0.28}, {92, 0.17}, {122, 0.09}};
    for (const auto &ring : rings) {
        p.setPen(QPen(withAlpha(page.theme, ring[1]), 1.5));
        p.drawEllipse(QPointF(0, -14), ring[0], ring[0]);
    }
    p.restore();
    groundShadow(p, QPointF(0, 84), 90, 14, withAlpha(page.theme, 0.35));
    // The pin, with a student in it.
    QPainterPath pin;
    // The outline starts at the tip, climbs the left side, goes over the head and returns to the
    // tip. The negative sweep takes the arc clockwise from the left, across the top at y = -72, to
    // the right. The control points at x = -50 and 50 lie straight below the arc's ends, so the
    // sides join it without a kink.
    pin.moveTo(0, 76);
    pin.cubicTo(-16, 44, -50, 18, -50, -22);
    pin.arcTo(QRectF(-50, -72, 100, 100), 180, -180);
    pin.cubicTo(50, 18, 16, 44, 0, 76);
    QLinearGradient pinShade(QPointF(0, -72), QPointF(0, 76));
    pinShade.setColorAt(0, kBlueLight);
    pinShade.setColorAt(1, kBlue);
    softShadow(p, QRectF(-50, -72, 100, 120), 50, 10, 0.10);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(pinShade);
    p.drawPath(pin);
    // The discs and the bust share the arc's centre, (0, -22); moving the head of the pin means
    // moving them as well.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, -22), 37, 37);
    p.setBrush(withAlpha(kOrange, 0.15));
    p.drawEllipse(QPointF(0, -22), 33, 33);
    p.restore();
    bust(p, QPointF(0, -22), 33, kOrange, true, true);

    avatar(p, QPointF(-102, -62), 19, kGreen, true);
    avatar(p, QPointF(104, -44), 17, kOrange, true);
    avatar(p, QPointF(-92, 54), 15, kBlue, false);

    // The notice that tells of them.
    card(p, QRectF(26, 62, 112, 44), 10);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kOrange, 0.15));
    p.drawEllipse(QPointF(46, 84), 12, 12);
    p.restore();
    bell(p, QPointF(46, 84), 15, kOrange);
    leftText(p, QStringLiteral("新生源 +3"), 64, 81, font(10, true), kGray600);
    leftText(p, QStringLiteral("刚刚"), 64, 96, font(8), kGray500);
    sparkle(p, QPointF(70, -98), 12, page.themeLight);
    sparkle(p, QPointF(-60, -104), 9, kOrangeLight);
}

void dataIllustration(QPainter &p, const Page &page)
{
    groundShadow(p, QPointF(0, 108), 260, 16, withAlpha(page.theme, 0.25));
    const QRectF board(-112, -96, 204, 170);
    card(p, board, 14);
    leftText(p, QStringLiteral("本周收入（元）"), -98, -72, font(9), kGray500);
    leftText(p, QStringLiteral("28,650.50"), -98, -50, font(18, true), kGray600);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kGreen, 0.15));
    p.drawRoundedRect(QRectF(22, -70, 56, 18), 9, 9);
    p.restore();
    centredText(p, QStringLiteral("↑ 12.5%"), 50, -57.5, font(9, true), kGreen);

    // Bars of the week, the latest in the app's orange, and the visitors' line over them.
    const double heights[] = {38, 56, 44, 70, 62, 90};
    // Bars stand on this y and grow upwards, so a height is subtracted from it: the last bar, 90
    // tall, starts at -32.
    const double base = 58;
    QPainterPath line;
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const double x = -96 + i * 30;
        // The gradient is built anew for each bar so that its colours span that bar's own height.
        QLinearGradient bar(QPointF(0, base - heights[i]), QPointF(0, base));
        bar.setColorAt(0, i == 5 ? kOrange : kBlueLight);
        bar.setColorAt(1, i == 5 ? kOrangeLight : withAlpha(kBlueLight, 0.45));
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(x, base - heights[i], 16, heights[i]), 4, 4);
        // The line has no data of its own: its points float 12 above the bars' middles, and 18
        // above the odd ones to make it less parallel. Bar 1, 56 tall, gives (-58, -16).
        const QPointF top(x + 8, base - heights[i] - 12 - (i % 2) * 6);
        if (i == 0)
            line.moveTo(top);
        else
            line.lineTo(top);
    }
    // An open path is still filled when a brush is set, so the last bar's gradient must be cleared
    // first.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(page.theme, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(QPen(page.theme, 2));
    p.setBrush(Qt::white);
    // Reading the points back works because the path holds just one move and straight lines, one
    // element per point. A curve would add its control points as elements, and they would get dots
    // too.
    for (int i = 0; i < line.elementCount(); ++i)
        p.drawEllipse(QPointF(line.elementAt(i).x, line.elementAt(i).y), 3.5, 3.5);
    p.setPen(QPen(kGray300, 1));
    p.drawLine(QPointF(-100, base + 0.5), QPointF(80, base + 0.5));
    p.restore();

    coin(p, QPointF(112, 36), 15);
    coin(p, QPointF(96, 70), 19);
    // The rising mark.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(page.theme);
    // Centred exactly on the board's top right corner. The arrow is a diagonal with two 7-point
    // strokes running back from its tip at (99, -103).
    p.drawEllipse(QPointF(92, -96), 15, 15);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(85, -89), QPointF(99, -103));
    p.drawLine(QPointF(92, -103), QPointF(99, -103));
    p.drawLine(QPointF(99, -103), QPointF(99, -96));
    p.restore();
    sparkle(p, QPointF(-120, -104), 12, page.themeLight);
    sparkle(p, QPointF(-126, 40), 8, kOrangeLight);
}

}  // namespace

void introductionPage(QPainter &p, const QSizeF &size, int page, double buttonFromBottom)
{
    // Pages count from 1 and rows from 0, so page 2 reads row 1; the clamp keeps the index inside
    // the table.
    const Page &look = kPages[std::clamp(page, 1, 3) - 1];
    const double w = size.width();
    const double h = size.height();
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A soft circle of the page's colour behind the illustration, a smaller one at the side.
    const QPointF centre(w / 2, h * 0.31);
    // The gradient reaches zero alpha at the same radius as the ellipse, so no rim shows. At 375
    // wide that radius is 210, more than half the width, and the sides crop it.
    QRadialGradient glow(centre, w * 0.56);
    glow.setColorAt(0, withAlpha(look.themeLight, 0.30));
    glow.setColorAt(0.7, withAlpha(look.themeLight, 0.16));
    glow.setColorAt(1, withAlpha(look.themeLight, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, w * 0.56, w * 0.56);
    p.setBrush(withAlpha(look.themeLight, 0.12));
    p.drawEllipse(QPointF(w * 0.92, h * 0.08), w * 0.18, w * 0.18);
    p.drawEllipse(QPointF(w * 0.06, h * 0.52), w * 0.10, w * 0.10);

    // The illustrations are laid out for a 375 x 667 screen. The smaller ratio keeps them in
    // proportion and within both directions: 320 x 480 gives 0.85 and 0.72, so 0.72 is used.
    const double k = std::min(w / 375, h / 667);
    p.save();
    p.translate(centre);
    p.scale(k, k);
    if (page == 1)
        connectIllustration(p, look);
    else if (page == 2)
        leadsIllustration(p, look);
    else
        dataIllustration(p, look);
    // From here on coordinates are screen points again; the title, dots and button do not shrink
    // with the illustration.
    p.restore();

    // Short screens get smaller type and tighter steps. The baselines build on one another: at 667
    // tall the title is at 410, the line at 441 and the dots at 471.
    const bool small = h < 500;
    const double titleBaseline = h * 0.615;
    centredText(p, QString::fromUtf8(look.title), w / 2, titleBaseline, font(small ? 20 : 24, true),
        kGray600);
    const double lineBaseline = titleBaseline + (small ? 26 : 31);
    centredText(
        p, QString::fromUtf8(look.line), w / 2, lineBaseline, font(small ? 13 : 14), kGray500);
    // The page dots: the current one a wider bar of the page's colour.
    const double dotsY = lineBaseline + (small ? 24 : 30);
    // Half the row's width: one bar of 18, two dots of 8 and two gaps of 8 make 50, whichever page
    // is current.
    double x = w / 2 - 25;
    p.setPen(Qt::NoPen);
    for (int i = 1; i <= 3; ++i) {
        const double width = i == page ? 18 : 8;
        p.setBrush(i == page ? look.theme : QColor(0xD8, 0xD8, 0xD8));
        p.drawRoundedRect(QRectF(x, dotsY - 4, width, 8), 4, 4);
        x += width + 8;
    }
    if (page != 3)
        return;
    // The distance runs from the bottom edge to the button's top, so it must be at least 44 for
    // the whole button to show. On a 667-point screen, 100 puts it from 567 to 611.
    const QRectF button(w / 2 - 85, h - buttonFromBottom, 170, 44);
    softShadow(p, button, 22, 8, 0.10);
    QLinearGradient fill(button.topLeft(), button.topRight());
    fill.setColorAt(0, kOrange);
    fill.setColorAt(1, kOrangeDeep);
    p.setBrush(fill);
    p.drawRoundedRect(button, 22, 22);
    // A pill takes a single fill colour, so the gradient is painted beforehand and the pill, with
    // a transparent fill, adds the title.
    pill(p, button, Qt::transparent, QStringLiteral("立即体验"), Qt::white, 17);
}

}  // namespace artwork
