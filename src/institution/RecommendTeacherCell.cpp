#include "institution/RecommendTeacherCell.h"

#include "framework/ZQObjectButton.h"
#include "kit/UIViewRedPoint.h"

#include "api/NSDictionaryJsonObject.h"

RecommendTeacherCell::RecommendTeacherCell(const QString &reuseIdentifier)
    : TeacherRowCell(reuseIdentifier, {kRemoveTitle, kMoveUpTitle, kMoveDownTitle})
{
    for (ZQObjectButton *button : {midButton(), rightButton()})
        button->setTitleEdgeInsets(ui::EdgeInsets{0, 6, 0, 0});
    // The mark never changes: every row of this list is a recommended teacher.
    UIViewRedPoint::addTopLeftImg(_infoView, ui::Image::named(kRecommendMark));
}

double RecommendTeacherCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kRowHeight;
}

void RecommendTeacherCell::setCellInfo(const sys::Value &info)
{
    _dicInfo = info;
    // Whole milliseconds divided as integers: the fraction of a second is dropped.
    const qint64 createSeconds = info[QStringLiteral("createTime")].toInt() / 1000;
    fill(NSDictionaryJsonObject::stringValueForKey(info, QStringLiteral("photo"), QString()),
        info[QStringLiteral("name")].toString(QString("")),
        info[QStringLiteral("deliverCoursesCount")].toInt(),
        info[QStringLiteral("commentCount")].toInt(), double(createSeconds));
}
