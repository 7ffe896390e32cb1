/*
 * Picks the form without the number row and sends a created coupon through the parent list into
 * the contact's chat. Without a contact or a living list, nothing is sent.
 */
#include "wallet/CreateSingleCouponViewController.h"

#include "wallet/CouponTableViewController.h"

CreateSingleCouponViewController::CreateSingleCouponViewController(QObject *parent)
    : CreateMultiCouponViewController(false, parent)
{ }

void CreateSingleCouponViewController::sendCoupon(qint64 value, const QString &couponUrl)
{
    CouponTableViewController *list = parentCouponTableViewController();
    if (dicContactInfo() && list)
        list->sendChatViewCouponUrl(couponUrl, value, dicContactInfo());
}

void CreateSingleCouponViewController::sendCreatedCoupon(qint64 value, const QString &url)
{
    sendCoupon(value, url);
}
