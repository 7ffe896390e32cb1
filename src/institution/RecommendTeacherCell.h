// One row of the recommended teachers: avatar, name, courses, reviews, the day of the
// recommendation and the recommended mark, with three buttons below (remove, move up, move
// down) that the list screen arms with the row and its index.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"

class ZQObjectButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RecommendTeacherCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("RecommendTeacherCell");
    static inline const QString kCourseNumFormat = QStringLiteral("授课：%zi");
    static inline const QString kEvaluateFormat = QStringLiteral("评价：%zi");
    static inline const QString kAddDateFormat = QStringLiteral("添加日期：%@");
    static inline const QString kAvatarPlaceholder = QStringLiteral("ic_sm_user_default");
    static inline const QString kRecommendMark = QStringLiteral("ic_recommend");
    // The button titles of the row's layout.
    static inline const QString kRemoveTitle = QStringLiteral("移除");
    static inline const QString kMoveUpTitle = QStringLiteral("上移");
    static inline const QString kMoveDownTitle = QStringLiteral("下移");
    static constexpr double kRowHeight = 145;
    static constexpr double kInfoHeight = 90;
    static constexpr double kButtonHeight = 45;
    static constexpr double kAvatarSide = 50;

    explicit RecommendTeacherCell(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);

    void setCellInfo(const sys::Value &info) override;
    sys::Value dicInfo() const { return _dicInfo; }

    ui::View *teacherInfoView() const { return _teacherInfoView; }
    ui::ImageView *avatarImageView() const { return _avatarImageView; }
    ui::Label *teacherNameLbl() const { return _teacherNameLbl; }
    ui::Label *courseNumLabel() const { return _courseNumLabel; }
    ui::Label *evaluateLabel() const { return _evaluateLabel; }
    ui::Label *addDateLabel() const { return _addDateLabel; }
    ZQObjectButton *leftButton() const { return _leftButton; }
    ZQObjectButton *midButton() const { return _midButton; }
    ZQObjectButton *rightButton() const { return _rightButton; }

    void layoutSubviews() override;

private:
    void setShowStyle();

    sys::Value _dicInfo;
    ui::View *_teacherInfoView;
    ui::ImageView *_avatarImageView;
    ui::Label *_teacherNameLbl;
    ui::Label *_courseNumLabel;
    ui::Label *_evaluateLabel;
    ui::Label *_addDateLabel;
    ZQObjectButton *_leftButton;
    ZQObjectButton *_midButton;
    ZQObjectButton *_rightButton;
    ui::View *_bottomBand;
};
