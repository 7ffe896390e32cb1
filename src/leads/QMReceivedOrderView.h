// The card of one received dispatched order: picture, name, number and price in a header band,
// the consultation page, the wished subject, place, way and time, the student's description, the
// server's reminder line, the done or missed mark and the "电话联系" button. A table row makes
// it once, refills it per order and asks it for the row height.
#pragma once

#include "leads/QMOrderInfoModel.h"
#include "ui/Font.h"
#include "ui/IndexPath.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

class QMReceivedOrderView;

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QMReceivedOrderViewDelegate {
public:
    virtual ~QMReceivedOrderViewDelegate() = default;
    virtual void receiveOrderView(QMReceivedOrderView *orderView, const QString &studentNumber,
        const QString &mobile, const QString &orderID)
        = 0;
};

class QMReceivedOrderView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kPhoneButtonTitle = QStringLiteral("电话联系");
    static inline const QString kConsultPrefix = QStringLiteral("咨询发起页面：");
    static inline const QString kCompletedMarkName = QStringLiteral("ic_complete_green.png");
    static inline const QString kMissedMarkName = QStringLiteral("ic_miss_green copy.png");
    static constexpr qint64 kStatusCompleted = 3;
    static constexpr qint64 kStatusMissed = 5;

    explicit QMReceivedOrderView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    void filldataWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel);
    // The card's height for the order: 250, the measured time, place and way values and the
    // description, and 94 below (40 for a missed order, which has no phone button).
    static double viewHieghtWith(
        const QMOrderInfoModelPtr &orderInfoModel, const ui::IndexPath &indexPath);
    // The height of `text` wrapped by words in the label's font at the width of a row's value
    // (the screen's width less 157) or of the description (less 80); an empty text counts as one
    // line.
    static double targetStringHeightWithString(
        const QString &text, const ui::Label *label, bool isDescLabel);
    static double targetStringHeightWithString(
        const QString &text, const ui::Font &font, bool isDescLabel);
    void resetAllViewValue();
    // The phone button's action: tells the delegate, when there is one.
    void phoneButton();

    QMReceivedOrderViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(QMReceivedOrderViewDelegate *delegate) { _delegate = delegate; }

    ui::ImageView *headerIcon() const { return _headerIcon; }
    ui::Label *userName() const { return _userName; }
    ui::Label *phoneNumberLabel() const { return _phoneNumberLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Label *consultLabel() const { return _consultLabel; }
    ui::Label *subjectLabel() const { return _subjectLabel; }
    ui::Label *placeLabel() const { return _placeLabel; }
    ui::Label *teachStyleLabel() const { return _teachStyleLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *descriptionLabel() const { return _descriptionLabel; }
    ui::Label *orderPromptLabel() const { return _orderPromptLabel; }
    ui::ImageView *completedOrderFlag() const { return _completedOrderFlag; }
    ui::Button *phoneButtonView() const { return _phoneButton; }
    ui::View *whiteBox() const { return _box; }
    // The caption of row 0..3 (科目, 地点, 方式, 时间).
    ui::Label *rowTitle(int row) const { return _titles[row]; }
    QString studentPhoneNumber() const { return _studentPhoneNumber; }
    QString studentNumber() const { return _studentNumber; }
    QString orderID() const { return _orderID; }

    void layoutSubviews() override;

private:
    void addCustomOrderViewWithType();

    ui::WeakDelegate<QMReceivedOrderViewDelegate> _delegate;
    ui::View *_box = nullptr;
    ui::View *_band = nullptr;
    ui::ImageView *_headerIcon = nullptr;
    ui::Label *_userName = nullptr;
    ui::Label *_phoneNumberLabel = nullptr;
    ui::Label *_priceLabel = nullptr;
    ui::Label *_consultLabel = nullptr;
    ui::Label *_titles[4] = {};
    ui::Label *_subjectLabel = nullptr;
    ui::Label *_placeLabel = nullptr;
    ui::Label *_teachStyleLabel = nullptr;
    ui::Label *_timeLabel = nullptr;
    ui::Label *_descriptionLabel = nullptr;
    ui::Label *_orderPromptLabel = nullptr;
    ui::View *_promptLine = nullptr;
    ui::ImageView *_completedOrderFlag = nullptr;
    ui::Button *_phoneButton = nullptr;
    bool _phoneButtonCollapsed = false;
    QString _studentPhoneNumber;
    QString _studentNumber;
    QString _orderID;
};
