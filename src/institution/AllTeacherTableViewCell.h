// One teacher of the institution's full list: avatar, name, courses, reviews and the day the
// teacher was added in the upper part, and three buttons below it (recommend, QR card, share),
// each carrying the row's teacher.
#pragma once

#include "institution/AllTeacherListModel.h"
#include "institution/TeacherRowCell.h"

#include "ui/ImageView.h"

#include <QPointer>

class AllTeacherTableViewCell : public TeacherRowCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("AllTeacherTableViewCell");
    static inline const QString kRecommendedStar = QStringLiteral("ic_recommended_star.png");
    static inline const QString kRecommendStar = QStringLiteral("ic_recommend_star.png");
    // The button titles of the row's layout.
    static inline const QString kRecommendTitle = QStringLiteral("推荐");
    static inline const QString kQRCodeTitle = QStringLiteral("二维码");
    static inline const QString kShareTitle = QStringLiteral("分享");

    explicit AllTeacherTableViewCell(const QString &reuseIdentifier = kNibName);

    void setCellInfo(const AllTeacherListModelPtr &teacher);
    AllTeacherListModelPtr teacher() const { return _teacher; }

    ui::View *infoView() const { return _infoView; }
    ui::ImageView *iconImgView() const { return _avatar; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *courseNumLabel() const { return _courseNumLabel; }
    ui::Label *evaluateLabel() const { return _evaluateLabel; }
    ui::Label *addDateLabel() const { return _addDateLabel; }
    ZQObjectButton *recommandBtn() const { return _buttons[0]; }
    ZQObjectButton *qrcodeBtn() const { return _buttons[1]; }
    ZQObjectButton *shareBtn() const { return _buttons[2]; }
    // The recommended mark now shown; null when the teacher is not recommended.
    ui::ImageView *leftTopImgView() const { return _leftTopImgView; }

private:
    AllTeacherListModelPtr _teacher;
    QPointer<ui::ImageView> _leftTopImgView;
};
