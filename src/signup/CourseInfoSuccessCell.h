// One course line of the sign-up voucher: the course and teacher, the count, the list price,
// the discount, the reduction and the receivable amount, all read only.
#pragma once

#include "sys/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

// Keeps the last line it was given next to the labels that show it. The QPointer members do not
// own the labels; they turn null if a label is destroyed.
class CourseInfoSuccessCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("CourseInfoSuccessCell");
    // Has to cover the fixed offsets in layoutSubviews: the receivable label starts at 92 and is
    // 21 high, so it ends at 113 and leaves 12 below.
    static constexpr double kHeight = 125;
    static inline const QString kCountFormat = QStringLiteral("购买数量：%ld");
    // The doubled percent sign prints a single one after the number.
    static inline const QString kDiscountFormat = QStringLiteral("折扣：%ld%%");
    static inline const QString kNoDiscountText = QStringLiteral("折扣：无");
    // The minus sign belongs to the format, so the amount filled in is the positive reduction.
    static inline const QString kPreferentialFormat = QStringLiteral("优惠：-%@");
    static inline const QString kNoPreferentialText = QStringLiteral("优惠：无");
    static inline const QString kReceivableFormat = QStringLiteral("应收：%@");

    explicit CourseInfoSuccessCell(const QString &reuseIdentifier = kNibName);

    ui::Label *courseNameLabel() const { return _courseNameLabel; }
    ui::Label *teacherNameLabel() const { return _teacherNameLabel; }
    ui::Label *countLabel() const { return _countLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Label *discountLabel() const { return _discountLabel; }
    ui::Label *preferentialLabel() const { return _preferentialLabel; }
    ui::Label *receivableLabel() const { return _receivableLabel; }
    ui::View *receivableLine() const { return _receivableLine; }
    sys::Value dicCourseInfo() const { return _dicCourseInfo; }

    void setCellInfo(const sys::Value &line);
    // Rewrites the label texts from the stored line; setCellInfo calls it after replacing that
    // line.
    void updateUI();

    void layoutSubviews() override;

private:
    ui::Label *makeLabel(double fontSize, const ui::Color &color);

    QPointer<ui::Label> _courseNameLabel;
    QPointer<ui::Label> _teacherNameLabel;
    QPointer<ui::Label> _countLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::Label> _discountLabel;
    QPointer<ui::Label> _preferentialLabel;
    QPointer<ui::Label> _receivableLabel;
    QPointer<ui::View> _receivableLine;
    sys::Value _dicCourseInfo;
};
