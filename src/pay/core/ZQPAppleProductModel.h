// A study-coin product to buy by in-app purchase, and one purchase as the module remembers it.
// Both are kept on disk as plain value trees, so reading a kept file never makes a class.
#pragma once

#include "pay/core/ZQPDataModel.h"

#include <QByteArray>
#include <QString>

#include <memory>

class ZQPAppleProductModel final : public sys::ModelOf<ZQPAppleProductModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();
    static std::shared_ptr<ZQPAppleProductModel> productWithId(
        const QString &productId, qint64 productType, const QString &ext);

    QString productId;
    qint64 productType = 0;
    QString ext;
};

class ZQPApplePayResultModel final : public sys::ModelOf<ZQPApplePayResultModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    ZQPApplePayResultModel() = default;
    explicit ZQPApplePayResultModel(const ZQPAppleProductModel &product) : _product(product) { }

    const ZQPAppleProductModel &product() const { return _product; }
    QByteArray receipt;
    QString userId;
    qint64 userRole = 0;

    // The record as kept in the archive files, and back; a tree that is no record (no product
    // id) gives nullptr.
    sys::Value toValue() const;
    static std::shared_ptr<ZQPApplePayResultModel> fromValue(const sys::Value &value);

private:
    ZQPAppleProductModel _product;
};
