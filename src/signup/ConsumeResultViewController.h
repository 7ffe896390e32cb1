// The end of lesson consumption: the lesson and what was consumed, the confirmation's outcome,
// and "完成", which opens the order's page in the order centre.
#pragma once

#include "framework/BaseViewController.h"
#include "kit/ZQBGButton.h"
#include "sys/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

class ConsumeResultViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("消课时");
    static inline const QString kFinishTitle = QStringLiteral("完成");
    static inline const QString kOrderPageTitle = QStringLiteral("订单详情");

    explicit ConsumeResultViewController(QObject *parent = nullptr);

    sys::DictionaryPtr orderDetail() const { return _orderDetail; }
    void setOrderDetail(const sys::DictionaryPtr &detail) { _orderDetail = detail; }
    QString payInfo() const { return _payInfo; }
    void setPayInfo(const QString &payInfo) { _payInfo = payInfo; }
    QString detailUrl() const { return _detailUrl; }
    void setDetailUrl(const QString &detailUrl) { _detailUrl = detailUrl; }
    QString tipText() const { return _tipText; }
    void setTipText(const QString &tipText) { _tipText = tipText; }

    ui::Label *lessonLabel() const { return _lessonLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ZQBGButton *finishButton() const { return _finishButton; }

    // Opens the order-centre page in the app's own web page; the address carries the session
    // token, so it is opened only over https.
    void onFinish(QObject *sender);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    sys::DictionaryPtr _orderDetail;
    QString _payInfo;
    QString _detailUrl;
    QString _tipText;
    QPointer<ui::ImageView> _iconView;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::Label> _lessonLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ZQBGButton> _finishButton;
};
