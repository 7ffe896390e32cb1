// The one row of every course list: the course's picture with the recommended badge, name,
// teacher, start date, price and way of teaching, an optional check area at the left edge, and
// an action bar of three buttons whose titles, targets and carried objects the list sets.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/ImageView.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQObjectButton;
namespace ui {
class Label;
}  // namespace ui

class CourseCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("CourseCell");
    static inline const QString kPendingText = QStringLiteral("待定");
    static inline const QString kEnrolledFormat = QStringLiteral("已报%d/%d");
    static inline const QString kPriceFormat = QStringLiteral("￥%@");
    static inline const QString kPlaceholderImage = QStringLiteral("ic_sm_user_default");
    static inline const QString kRecommendImage = QStringLiteral("ic_recommend");
    static inline const QString kDeleteImage = QStringLiteral("ic_wastebasket");
    static inline const QString kMoveDownTitle = QStringLiteral("下移");
    // The layout's own captions of the start date and of the middle and right buttons.
    static inline const QString kStartCaption = QStringLiteral("开课：");
    static inline const QString kMidTitle = QStringLiteral("二维码");
    static inline const QString kRightTitle = QStringLiteral("更多");
    static constexpr double kRowHeight = 150;
    static constexpr double kInfoHeight = 100;
    static constexpr double kActionHeight = 40;
    // The check area's width while a picker shows it.
    static constexpr double kSelectWidth = 30;

    explicit CourseCell(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    // "协商地点", "在线授课", "学生上门", "老师上门", "其它" for 1, 2, 4, 8, 12; empty otherwise.
    static QString getLessonWayStr(qint64 lessonWay);

    void setCellInfo(const sys::Value &info) override;
    void UpdateUI();
    void setShowStyle();
    void showDelete();

    sys::Value dicInfo() const { return _dicInfo; }
    bool isShowDelete() const { return _isShowDelete; }
    ui::ImageView *recommendImageView() const { return _recommendImageView; }

    ui::View *infoView() const { return _infoView; }
    ui::ImageView *avatarImageView() const { return _avatarImageView; }
    ui::Label *courseNameLbl() const { return _courseNameLbl; }
    ui::Label *teacherNameLbl() const { return _teacherNameLbl; }
    ui::Label *startDateLbl() const { return _startDateLbl; }
    ui::Label *startTime() const { return _startTime; }
    ui::Label *coursePriceLbl() const { return _coursePriceLbl; }
    ui::Label *courseTypeLbl() const { return _courseTypeLbl; }
    ui::Label *studentNumLbl() const { return _studentNumLbl; }
    ui::ImageView *rightArrowImageView() const { return _rightArrowImageView; }
    ui::View *leftView() const { return _leftView; }
    ui::ImageView *selectImageView() const { return _selectImageView; }
    // The check area's width: 0 in the lists, kSelectWidth in the pickers.
    double leftViewWidth() const { return _leftViewWidth; }
    void setLeftViewWidth(double width);
    ui::View *actionView() const { return _actionView; }
    ZQObjectButton *leftButton() const { return _leftButton; }
    ZQObjectButton *midButton() const { return _midButton; }
    ZQObjectButton *rightButton() const { return _rightButton; }

    void layoutSubviews() override;

private:
    sys::Value _dicInfo;
    bool _isShowDelete = false;
    QPointer<ui::ImageView> _recommendImageView;
    double _leftViewWidth = 0;
    bool _styled = false;

    ui::View *_infoView;
    ui::ImageView *_avatarImageView;
    ui::Label *_courseNameLbl;
    ui::Label *_teacherNameLbl;
    ui::Label *_startDateLbl;
    ui::Label *_startTime;
    ui::Label *_coursePriceLbl;
    ui::Label *_courseTypeLbl;
    ui::Label *_studentNumLbl;
    ui::ImageView *_rightArrowImageView;
    ui::View *_leftView;
    ui::ImageView *_selectImageView;
    ui::View *_actionView;
    ZQObjectButton *_leftButton;
    ZQObjectButton *_midButton;
    ZQObjectButton *_rightButton;
    ui::View *_bottomBand;
};
