// The pictures the generator draws, each in points on a painter scaled to its pixels.
#pragma once

#include <QPainter>
#include <QSizeF>

namespace artwork {

// Introduction page `page` (1 to 3) of a screen `size` points large; the last page draws the
// start button where the app puts its close button: 170 x 44, centred, `buttonFromBottom`
// above the bottom edge.
void introductionPage(QPainter &p, const QSizeF &size, int page, double buttonFromBottom);

// The home banners (375 x 140 points) and the launch advertisements (375 x 557 points, the
// screen above the logo strip), by the names the platform's seed gives them.
void springOpenDayBanner(QPainter &p, const QSizeF &size);
void teacherTrainingBanner(QPainter &p, const QSizeF &size);
void summerEnrolmentAd(QPainter &p, const QSizeF &size);
void newTermCoursesAd(QPainter &p, const QSizeF &size);

}  // namespace artwork
