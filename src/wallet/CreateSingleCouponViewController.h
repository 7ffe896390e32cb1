// The form that creates one coupon ("新的优惠券"): the batch form without the number row; the
// coupon goes to the chat the list was opened for, or is shared.
#pragma once

#include "wallet/CreateMultiCouponViewController.h"

class CreateSingleCouponViewController final : public CreateMultiCouponViewController {
    Q_OBJECT
public:
    explicit CreateSingleCouponViewController(QObject *parent = nullptr);

    // Hands the created coupon to the parent list when a contact is set; nothing otherwise.
    void sendCoupon(qint64 value, const QString &couponUrl);

protected:
    void sendCreatedCoupon(qint64 value, const QString &url) override;
};
