// One course line of the sign-up form: the course and its list price, the count, discount and
// reduction fields, the payable amount they give, and the delete button. Also the line's money
// rule, which the form uses for its own sums.
#pragma once

#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <optional>

class CourseInfoCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("CourseInfoCell");
    static constexpr double kHeight = 190;
    static constexpr double kBottomGap = 10;

    explicit CourseInfoCell(const QString &reuseIdentifier = kNibName);

    ui::Label *courseNameLabel() const { return _courseNameLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::TextField *courseCountTextField() const { return _courseCountTextField; }
    ui::TextField *discountTextField() const { return _discountTextField; }
    ui::TextField *preferentialTextField() const { return _preferentialTextField; }
    ui::TextField *accountReceivableTextField() const { return _accountReceivableTextField; }
    ui::Button *deleteButton() const { return _deleteButton; }
    sys::Value dicCourseInfo() const { return _dicCourseInfo; }

    void setCellInfo(const sys::Value &line);
    void updateUI();
    void calcAccountReceivable();

    // ((originPrice × count) × discount) ÷ 100 − preferential, exact to six decimals (the
    // division rounds half away from zero); none when an amount could not be read or the result
    // does not fit.
    [[nodiscard]] static std::optional<sys::Decimal> payable(
        const std::optional<sys::Decimal> &originPrice, qint64 count, qint64 discount,
        const std::optional<sys::Decimal> &preferential);
    // A count as the line reads it: a number as it is, a text by its leading integer (an empty
    // or wordy text counts 0), and `absent` for nothing.
    [[nodiscard]] static qint64 integerOf(const sys::Value &value, qint64 absent);
    // A reduction as typed or kept: nothing or an empty text is none (0); anything else must be
    // an exact amount.
    [[nodiscard]] static std::optional<sys::Decimal> reductionOf(const sys::Value &value);
    // "￥" and the amount with two decimals; "￥--" for one that could not be read.
    [[nodiscard]] static QString moneyText(const std::optional<sys::Decimal> &amount);

    void layoutSubviews() override;

private:
    ui::TextField *makeField(const QString &caption, int tag);

    QPointer<ui::Label> _courseNameLabel;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::TextField> _courseCountTextField;
    QPointer<ui::TextField> _discountTextField;
    QPointer<ui::TextField> _preferentialTextField;
    QPointer<ui::TextField> _accountReceivableTextField;
    QPointer<ui::Button> _deleteButton;
    QList<QPointer<ui::Label>> _captions;
    sys::Value _dicCourseInfo;
};
