// The full-screen card on which a pending dispatched order is offered: the student, the wishes
// and the price, the 接受 and 放弃 circles, and the countdown to the automatic abandon. It sends
// nothing itself: it tells its delegate what the user chose and when the time ran out.
#pragma once

#include "leads/QMOrderInfoModel.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

#include <memory>

class QMOrderView;
class ZQTimer;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

class QMOrderViewDelegate {
public:
    virtual ~QMOrderViewDelegate() = default;
    virtual void receivedOrderWithOrderView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
        = 0;
    virtual void abandonOederWithOrderView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
        = 0;
    // The countdown reached zero.
    virtual void autoAbandonOrderWithOederView(
        QMOrderView *orderView, const QMOrderInfoModelPtr &orderInfoModel)
        = 0;
};

class QMOrderView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kReceiveTitle = QStringLiteral("接受");
    static inline const QString kAbandonTitle = QStringLiteral("放弃");
    static inline const QString kCountdownFormat = QStringLiteral("%ld分%lld秒");
    static inline const QString kLastMinutesFormat
        = QStringLiteral("%ld分%lld秒后，将视为自动放弃");
    // From this many seconds down the countdown warns in red.
    static constexpr qint64 kWarningSeconds = 300;

    explicit QMOrderView(const ui::Rect &frame, ui::View *superview = nullptr);
    ~QMOrderView() override;

    // Shows the order and starts the countdown with an immediate first tick.
    void fillDataWithOrderInfoModel(const QMOrderInfoModelPtr &orderInfoModel);
    // The timer's action: one second less, or the expiry.
    void startShowCurrentTime();
    // Stops the countdown (the screen does so when it takes the card away).
    void stopTimer();
    bool isCounting() const;
    // Holds the countdown where it is (while the order's answer is on its way) and goes on from
    // there, one second after resuming.
    void pauseCountdown();
    void resumeCountdown();

    QMOrderViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(QMOrderViewDelegate *delegate) { _delegate = delegate; }

    void receiveOeder();
    void abandonOrder();

    QMOrderInfoModelPtr orderInfoModel() const { return _orderInfoModel; }
    qint64 remainTime() const { return _remainTime; }
    std::shared_ptr<ZQTimer> timer() const { return _timer; }

    ui::ImageView *headerIcon() const { return _headerIcon; }
    ui::Label *userName() const { return _userName; }
    ui::Label *subjectLabel() const { return _subjectLabel; }
    ui::Label *priceLabel() const { return _priceLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *placeLabel() const { return _placeLabel; }
    ui::Label *teachStyleLabel() const { return _teachStyleLabel; }
    ui::Label *descriptionLabel() const { return _descriptionLabel; }
    ui::Button *receiveButton() const { return _receiveButton; }
    ui::Button *bottomAbandonButton() const { return _bottomAbandonButton; }
    ui::Label *countdownLabel() const { return _countdownLabel; }
    ui::ScrollView *backgroundScroll() const { return _backgroundScroll; }
    ui::ImageView *headerBackGround() const { return _headerBackGround; }
    ui::View *contentBackground() const { return _contentBackground; }

    void layoutSubviews() override;

private:
    ui::Label *addCaption(const QString &text);
    ui::Label *addValue();

    std::shared_ptr<ZQTimer> _timer;
    ui::WeakDelegate<QMOrderViewDelegate> _delegate;
    ui::ImageView *_headerIcon = nullptr;
    ui::Label *_userName = nullptr;
    ui::Label *_subjectLabel = nullptr;
    ui::Label *_priceLabel = nullptr;
    ui::Label *_timeLabel = nullptr;
    ui::Label *_placeLabel = nullptr;
    ui::Label *_teachStyleLabel = nullptr;
    ui::Label *_descriptionLabel = nullptr;
    ui::Button *_receiveButton = nullptr;
    ui::Button *_bottomAbandonButton = nullptr;
    ui::Label *_countdownLabel = nullptr;
    ui::ScrollView *_backgroundScroll = nullptr;
    ui::ImageView *_headerBackGround = nullptr;
    ui::View *_contentBackground = nullptr;
    ui::View *_separator = nullptr;
    // Captions of the four rows, in the order shown: 科目, 地点, 方式, 时间.
    ui::Label *_captions[4] = {};
    QMOrderInfoModelPtr _orderInfoModel;
    qint64 _remainTime = 0;
};
