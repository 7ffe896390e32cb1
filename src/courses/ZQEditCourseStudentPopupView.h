// The "编辑名额" seat editor shown inside an alert: a minus button, the number field, a plus
// button and the unit. The count never goes below 0 nor above the maximum, and a count below
// the minimum (the students already signed up) is refused when confirmed.
#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <QPointer>

class ZQEditCourseStudentPopupView final : public ui::View, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("编辑名额");
    static inline const QString kUnit = QStringLiteral("人");
    static inline const QString kSubtractImage = QStringLiteral("ic_count_sub");
    static inline const QString kPlusImage = QStringLiteral("ic_count_add");
    static constexpr double kWidth = 250;
    static constexpr double kHeight = 130;
    static constexpr double kTitleHeight = 40;

    explicit ZQEditCourseStudentPopupView(qint64 count, ui::View *superview = nullptr);
    ~ZQEditCourseStudentPopupView() override;

    qint64 count() const { return _count; }
    // Shows the new count in the field.
    void setCount(qint64 count);
    qint64 maxCount() const { return _maxCount; }
    void setMaxCount(qint64 maxCount) { _maxCount = maxCount; }
    qint64 minCount() const { return _minCount; }
    void setMinCount(qint64 minCount) { _minCount = minCount; }
    QString maxTip() const { return _maxTip; }
    void setMaxTip(const QString &maxTip) { _maxTip = maxTip; }
    QString minTip() const { return _minTip; }
    void setMinTip(const QString &minTip) { _minTip = minTip; }

    ui::Label *titleLabel() const { return _titleLabel; }
    ui::View *contentView() const { return _contentView; }
    ui::Button *subtractBtn() const { return _subtractBtn; }
    ui::TextField *countTextField() const { return _countTextField; }
    ui::Button *plusBtn() const { return _plusBtn; }
    ui::Label *unitLabel() const { return _unitLabel; }

    void subtract();
    void plus();
    // False, with the minimum's message as a toast, while the count is below the minimum.
    [[nodiscard]] bool checkMinimum();

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

private:
    void showTip(const QString &tip);

    qint64 _count = 0;
    qint64 _maxCount = 0;
    qint64 _minCount = 0;
    QString _maxTip;
    QString _minTip;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::View> _contentView;
    QPointer<ui::Button> _subtractBtn;
    QPointer<ui::TextField> _countTextField;
    QPointer<ui::Button> _plusBtn;
    QPointer<ui::Label> _unitLabel;
};
