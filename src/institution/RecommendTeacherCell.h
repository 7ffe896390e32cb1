// One row of the recommended teachers: avatar, name, courses, reviews, the day of the
// recommendation and the recommended mark, with three buttons below (remove, move up, move
// down) that the list screen arms with the row and its index.
#pragma once

#include "institution/TeacherRowCell.h"

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"

class RecommendTeacherCell : public TeacherRowCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("RecommendTeacherCell");
    // The button titles of the row's layout.
    static inline const QString kRemoveTitle = QStringLiteral("移除");
    static inline const QString kMoveUpTitle = QStringLiteral("上移");
    static inline const QString kMoveDownTitle = QStringLiteral("下移");

    explicit RecommendTeacherCell(const QString &reuseIdentifier = kNibName);

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);

    void setCellInfo(const sys::Value &info) override;
    sys::Value dicInfo() const { return _dicInfo; }

    ui::View *teacherInfoView() const { return _infoView; }
    ui::ImageView *avatarImageView() const { return _avatar; }
    ui::Label *teacherNameLbl() const { return _nameLabel; }
    ui::Label *courseNumLabel() const { return _courseNumLabel; }
    ui::Label *evaluateLabel() const { return _evaluateLabel; }
    ui::Label *addDateLabel() const { return _addDateLabel; }
    ZQObjectButton *leftButton() const { return _buttons[0]; }
    ZQObjectButton *midButton() const { return _buttons[1]; }
    ZQObjectButton *rightButton() const { return _buttons[2]; }

private:
    sys::Value _dicInfo;
};
