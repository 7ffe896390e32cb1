// "POS刷卡支付": prepares the order's POS order on the payment API and shows its number and the
// barcode the terminal scans. The payment happens at the terminal; this screen learns nothing
// of it and is left by the back button.
#pragma once

#include "ui/ViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class ZQPVendorPayPosModel;
namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class ZQPPosPayViewController final : public ui::ViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("POS刷卡支付");
    static inline const QString kPayCardText = QStringLiteral("请使用pos机扫描条码并刷卡付费");
    static inline const QString kTipsText = QStringLiteral("支持银联卡支付");
    static inline const QString kLoadingText = QStringLiteral("正在获取");
    static constexpr double kBarcodeHeight = 124;

    explicit ZQPPosPayViewController(const QString &orderId);

    const QString &orderId() const { return _orderId; }
    const std::shared_ptr<ZQPVendorPayPosModel> &posModel() const { return _posModel; }

    // Made on first use.
    ui::Label *payCardLbl();
    ui::View *mainView();
    ui::Label *orderIdLbl();
    ui::ImageView *barcodeImgView();
    ui::Label *tipsLbl();

    // The barcode of a POS order at twice the view's size in points, on the payment API's host
    // ("pay/posCode"); the query is built field by field, so an id never adds fields of its own.
    static QUrl barcodeUrl(const QString &posPurchaseId, double width, double height);

    void resizeSubviews();

protected:
    void viewDidLoad() override;

private:
    void showPosModel(const std::shared_ptr<ZQPVendorPayPosModel> &model);

    QString _orderId;
    std::shared_ptr<ZQPVendorPayPosModel> _posModel;
    QPointer<ui::Label> _payCardLbl;
    QPointer<ui::View> _mainView;
    QPointer<ui::Label> _orderIdLbl;
    QPointer<ui::ImageView> _barcodeImgView;
    QPointer<ui::Label> _tipsLbl;
};
