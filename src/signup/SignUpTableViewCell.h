// A sign-up record row: the number (or "未收款") and time on a strip, the student and the
// mobile, up to two course lines, the total and a status button coloured by the record's kind.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

#include <functional>

class SignUpTableViewCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("SignUpTableViewCell");
    static inline const QString kUnpaidText = QStringLiteral("未收款");
    static inline const QString kNoStudentText = QStringLiteral("未关联学生");
    static inline const QString kNoCourseText = QStringLiteral("未关联课程");
    static inline const QString kMoreCoursesText = QStringLiteral("•••");
    static inline const QString kPriceFormat = QStringLiteral("￥%@");
    static inline const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    static inline const QString kPhoneImage = QStringLiteral("ic_phone_small");
    static constexpr double kHeight = 140;
    // Where the first course line sits below the student line: lower when it is the only one.
    static constexpr double kSingleCourseTop = 21;
    static constexpr double kTwoCourseTop = 8;

    // The record's kinds ("status"; a record without one is completed).
    static constexpr qint64 kStatusCompleted = 1;
    static constexpr qint64 kStatusAwaitingPayment = 2;
    static constexpr qint64 kStatusAwaitingSignUp = 3;

    using ButtonClickCallback = std::function<void(const sys::Value &record)>;

    explicit SignUpTableViewCell(const QString &reuseIdentifier = kNibName);
    ~SignUpTableViewCell() override;

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    // The record's kind, 1 when it has none.
    static qint64 statusOf(const sys::Value &record);
    static QString buttonTitleForStatus(qint64 status);
    static ui::Color buttonColorForStatus(qint64 status);

    void setCellInfo(const sys::Value &info) override;
    sys::Value dicSignUpInfo() const { return _dicSignUpInfo; }
    ButtonClickCallback buttonClickCallback() const { return _buttonClickCallback; }
    void setButtonClickCallback(ButtonClickCallback callback)
    {
        _buttonClickCallback = std::move(callback);
    }
    void updateUI();
    void setShowStyle();
    void buttonClickAction(QObject *sender);

    ui::View *topView() const { return _topView; }
    ui::View *midView() const { return _midView; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *purchaseIdLabel() const { return _purchaseIdLabel; }
    ui::Label *studentNameLabel() const { return _studentNameLabel; }
    ui::Button *mobileButton() const { return _mobileButton; }
    ui::Label *courseNameLabel() const { return _courseNameLabel; }
    double courseNameLabelTop() const { return _courseNameLabelTop; }
    ui::Label *courseNameLabel2() const { return _courseNameLabel2; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Button *payButton() const { return _payButton; }

    void layoutSubviews() override;

private:
    sys::Value _dicSignUpInfo;
    ButtonClickCallback _buttonClickCallback;
    QPointer<ui::View> _topView;
    QPointer<ui::View> _midView;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::Label> _purchaseIdLabel;
    QPointer<ui::Label> _studentNameLabel;
    QPointer<ui::Button> _mobileButton;
    QPointer<ui::Label> _courseNameLabel;
    double _courseNameLabelTop = kSingleCourseTop;
    QPointer<ui::Label> _courseNameLabel2;
    QPointer<ui::Label> _priceLabel;
    QPointer<ui::Button> _payButton;
};
