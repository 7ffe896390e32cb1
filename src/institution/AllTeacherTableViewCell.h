// One teacher of the institution's full list: avatar, name, courses, reviews and the day the
// teacher was added in the upper part, and three buttons below it (recommend, QR card, share),
// each carrying the row's teacher.
#pragma once

#include "institution/AllTeacherListModel.h"

#include "ui/ImageView.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQObjectButton;
namespace ui {
class Label;
}  // namespace ui

class AllTeacherTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("AllTeacherTableViewCell");
    static inline const QString kCourseNumFormat = QStringLiteral("授课：%zi");
    static inline const QString kEvaluateFormat = QStringLiteral("评价：%zi");
    static inline const QString kAddDateFormat = QStringLiteral("添加日期：%@");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_sm_user_default");
    static inline const QString kRecommendMark = QStringLiteral("ic_recommend");
    static inline const QString kRecommendedStar = QStringLiteral("ic_recommended_star.png");
    static inline const QString kRecommendStar = QStringLiteral("ic_recommend_star.png");
    // The button titles of the row's layout.
    static inline const QString kRecommendTitle = QStringLiteral("推荐");
    static inline const QString kQRCodeTitle = QStringLiteral("二维码");
    static inline const QString kShareTitle = QStringLiteral("分享");
    static constexpr double kRowHeight = 145;
    static constexpr double kInfoHeight = 90;
    static constexpr double kButtonHeight = 45;
    static constexpr double kAvatarSide = 50;

    explicit AllTeacherTableViewCell(const QString &reuseIdentifier = kNibName);

    void setCellInfo(const AllTeacherListModelPtr &teacher);
    AllTeacherListModelPtr teacher() const { return _teacher; }

    ui::View *infoView() const { return _infoView; }
    ui::ImageView *iconImgView() const { return _iconImgView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *courseNumLabel() const { return _courseNumLabel; }
    ui::Label *evaluateLabel() const { return _evaluateLabel; }
    ui::Label *addDateLabel() const { return _addDateLabel; }
    ZQObjectButton *recommandBtn() const { return _recommandBtn; }
    ZQObjectButton *qrcodeBtn() const { return _qrcodeBtn; }
    ZQObjectButton *shareBtn() const { return _shareBtn; }
    // The recommended mark now shown; null when the teacher is not recommended.
    ui::ImageView *leftTopImgView() const { return _leftTopImgView; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    AllTeacherListModelPtr _teacher;
    ui::View *_infoView;
    ui::ImageView *_iconImgView;
    ui::Label *_nameLabel;
    ui::Label *_courseNumLabel;
    ui::Label *_evaluateLabel;
    ui::Label *_addDateLabel;
    ZQObjectButton *_recommandBtn;
    ZQObjectButton *_qrcodeBtn;
    ZQObjectButton *_shareBtn;
    ui::View *_bottomBand;
    QPointer<ui::ImageView> _leftTopImgView;
};
