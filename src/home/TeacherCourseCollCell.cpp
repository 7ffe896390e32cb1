/*
 * Shows a number above its caption. The constructor makes both labels inside contentView(),
 * layoutSubviews() gives them full-width frames, and setInfo() fills them and may be called again
 * on a reused cell.
 */
#include "home/TeacherCourseCollCell.h"

#include "framework/NSObjectzqlabel.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

TeacherCourseCollCell::TeacherCourseCollCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    _numLabel = new ui::Label(ui::Rect(), contentView());
    _numLabel->setFont(ui::Font::system(20));
    _numLabel->setTextAlignment(ui::TextAlignment::Center);
    _title = new ui::Label(ui::Rect(), contentView());
    _title->setFont(ui::Font::system(12));
    _title->setTextAlignment(ui::TextAlignment::Center);
}

void TeacherCourseCollCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    // The number takes y 16 to 40 and the caption 44 to 62, which leaves a gap of 4 between them.
    _numLabel->setFrame(ui::Rect(0, 16, width(), 24));
    _title->setFrame(ui::Rect(0, 44, width(), 18));
}

void TeacherCourseCollCell::setInfo(const sys::DictionaryPtr &info, qint64 count, bool enable)
{
    const QString title = sys::Value(info)["title"].toString(QString(""));
    _title->setText(title);
    // The cell itself carries the caption too, as its zqlabel, so the two change together.
    NSObjectzqlabel::setZqlabel(this, title);
    if (enable) {
        _numLabel->setText(sys::format("%zi", std::max<qint64>(count, 0)));
        // Both branches set both colours, since a reused cell would otherwise keep those of its
        // previous item.
        _numLabel->setTextColor(ui::Color::rgb(60, 61, 61));
        _title->setTextColor(ui::Color::rgb(109, 109, 110));
    } else {
        _numLabel->setText(QStringLiteral("0"));
        _numLabel->setTextColor(ui::Color::rgb(204, 204, 204));
        _title->setTextColor(ui::Color::rgb(204, 204, 204));
    }
}
