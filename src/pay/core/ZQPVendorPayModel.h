// The orders the payment API prepares for a vendor app (WeChat, Alipay, UnionPay, Huabai) or
// for a POS terminal, read from the "data" of a payment answer.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <QString>

class ZQPVendorPayWXModel final : public sys::ModelOf<ZQPVendorPayWXModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString payType;
    QString appid;
    QString noncestr;
    QString packageValue;
    QString partnerid;
    QString prepayid;
    QString sign;
    quint32 timeStamp = 0;
    // The order's amount as the server gives it, for the desktop stand-in's window only.
    QString money;
};

class ZQPVendorPayAliModel final : public sys::ModelOf<ZQPVendorPayAliModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString query;  // handed to Alipay unchanged
    QString payType;
};

class ZQPVendorHuabaiModel final : public sys::ModelOf<ZQPVendorHuabaiModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString query;
    QString payType;
};

class ZQPVendorPayUPModel final : public sys::ModelOf<ZQPVendorPayUPModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    // The order string sits under "query_unionpay", the three fields under "query_unionpays".
    QString query;
    QString payType;
    QString tn;
    QString orderTime;
    QString orderNumber;
    // The order's amount as the server gives it, for the desktop stand-in's window only.
    QString money;
};

class ZQPVendorPayPosModel final : public sys::ModelOf<ZQPVendorPayPosModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    QString purchaseId;
    QString orgName;
    QString courseType;
    QString teacherNumber;
};
