/*
 * Fills one reusable table row from a teacher: the common fields go through fill(), the
 * recommended state picks the star, title colour and corner mark, and the buttons receive the
 * teacher as their object, for press handlers to read back.
 */
#include "institution/AllTeacherTableViewCell.h"

#include "framework/ZQObjectButton.h"
#include "kit/UIViewRedPoint.h"

// The titles stand in the order in which recommandBtn(), qrcodeBtn() and shareBtn() index
// _buttons.
AllTeacherTableViewCell::AllTeacherTableViewCell(const QString &reuseIdentifier)
    : TeacherRowCell(reuseIdentifier, {kRecommendTitle, kQRCodeTitle, kShareTitle})
{
    recommandBtn()->setImage(ui::Image::named(kRecommendStar));
    recommandBtn()->setTitleEdgeInsets(ui::EdgeInsets{0, 6, 0, 0});
    setSelectionStyle(SelectionStyle::None);
}

void AllTeacherTableViewCell::setCellInfo(const AllTeacherListModelPtr &teacher)
{
    _teacher = teacher;
    if (!teacher)
        return;
    fill(teacher->avatarUrl, teacher->name, teacher->courseNum, teacher->commentNum,
        teacher->createDate);
    // A reused row may still carry the mark of the teacher it showed before.
    if (_leftTopImgView) {
        _leftTopImgView->removeFromSuperview();
        _leftTopImgView->deleteLater();
        _leftTopImgView = nullptr;
    }
    // Both branches set star and colour, since a reused row may come from either state.
    if (teacher->isRecommend) {
        _leftTopImgView
            = UIViewRedPoint::addTopLeftImg(_infoView, ui::Image::named(kRecommendMark));
        recommandBtn()->setImage(ui::Image::named(kRecommendedStar));
        recommandBtn()->setTitleColor(ui::Color::rgb(252, 126, 35));
    } else {
        recommandBtn()->setImage(ui::Image::named(kRecommendStar));
        recommandBtn()->setTitleColor(ui::Color::rgb(109, 109, 109));
    }
    for (ZQObjectButton *button : _buttons)
        button->setObject(teacher);
}
