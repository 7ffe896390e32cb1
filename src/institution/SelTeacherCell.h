// A row of the recommended-teacher picker: the teacher's photo, name, courses, reviews and the
// date the teacher was added, with a selection mark that shows the model's flag.
#pragma once

#include "institution/AllTeacherListModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

class SelTeacherCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SelTeacherCell");
    static inline const QString kSelectedImage = QStringLiteral("ic_selected");
    static inline const QString kUnselectedImage = QStringLiteral("ic_select");
    static inline const QString kPhotoPlaceholder = QStringLiteral("ic_sm_user_default");
    static inline const QString kCourseFormat = QStringLiteral("授课：%zi");
    static inline const QString kCommentFormat = QStringLiteral("评价：%zi");
    static inline const QString kAddDateFormat = QStringLiteral("添加日期：%@");
    static constexpr double kRowHeight = 80;
    static constexpr double kPhotoSide = 50;

    explicit SelTeacherCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    void setCellInfo(const AllTeacherListModelPtr &model);

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLbl() const { return _nameLbl; }
    ui::Label *phoneNumberLbl() const { return _phoneNumberLbl; }
    ui::ImageView *selectImageView() const { return _selectImageView; }
    ui::Label *courseNumLbl() const { return _courseNumLbl; }
    ui::Label *evaluateLabel() const { return _evaluateLabel; }
    ui::Label *addDateLbl() const { return _addDateLbl; }

    void layoutSubviews() override;

private:
    // The look that follows the row's views being made: round photo, no highlight, the line.
    void awakeFromNib();

    QPointer<ui::ImageView> _photoImageView;
    QPointer<ui::Label> _nameLbl;
    QPointer<ui::Label> _phoneNumberLbl;
    QPointer<ui::ImageView> _selectImageView;
    QPointer<ui::Label> _courseNumLbl;
    QPointer<ui::Label> _evaluateLabel;
    QPointer<ui::Label> _addDateLbl;
};
