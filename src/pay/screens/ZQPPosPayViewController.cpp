/*
 * Prepares a POS payment screen and fills it in two callback-driven steps. viewDidLoad builds the
 * view tree, shows the loading view and asks ZQPPayWrapper for the order; showPosModel then writes
 * the texts and requests a barcode image of the size the layout has produced. The loading view
 * stays up across both steps and is closed by the image callback, or gives way to the error when
 * the order request fails. Subviews are made on first use and constrained relative to each other,
 * so they must be in the tree before resizeSubviews runs.
 */
#include "pay/screens/ZQPPosPayViewController.h"

#include "framework/UIImageViewcache.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPUIApperance.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

#include <QUrlQuery>

#include <cmath>

namespace {

// The label comes back without a parent; viewDidLoad places it in the view tree.
ui::Label *makeCentredLabel(const ui::Font &font, const ui::Color &color)
{
    auto *label = new ui::Label();
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

}  // namespace

ZQPPosPayViewController::ZQPPosPayViewController(const QString &orderId) : _orderId(orderId) { }

ui::Label *ZQPPosPayViewController::payCardLbl()
{
    // _payCardLbl is a QPointer, so it turns null if the label is destroyed, and a later call
    // would then make a new one that still has to be added and constrained.
    if (_payCardLbl == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _payCardLbl = makeCentredLabel(look->midFont(), ui::Color::black());
    }
    return _payCardLbl;
}

ui::View *ZQPPosPayViewController::mainView()
{
    if (_mainView == nullptr) {
        _mainView = new ui::View();
        _mainView->setBackgroundColor(ui::Color::whiteColor());
    }
    return _mainView;
}

ui::Label *ZQPPosPayViewController::orderIdLbl()
{
    if (_orderIdLbl == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _orderIdLbl = makeCentredLabel(look->smallFont(), look->mainColor());
    }
    return _orderIdLbl;
}

ui::ImageView *ZQPPosPayViewController::barcodeImgView()
{
    if (_barcodeImgView == nullptr)
        _barcodeImgView = new ui::ImageView();
    return _barcodeImgView;
}

ui::Label *ZQPPosPayViewController::tipsLbl()
{
    if (_tipsLbl == nullptr) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _tipsLbl = makeCentredLabel(look->midFont(), look->heavyTextColor());
    }
    return _tipsLbl;
}

QUrl ZQPPosPayViewController::barcodeUrl(const QString &posPurchaseId, double width, double height)
{
    QString base = ZQPAPIUrlDeploy::hostApiStr();
    // Strips every trailing slash, so the join below gives exactly one between host and path.
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/pay/posCode"));
    QUrlQuery query;
    // Percent-encoded here, so "&", "=", "+" or "#" in an id stay inside its value.
    query.addQueryItem(
        QStringLiteral("purchase_id"), QString::fromLatin1(QUrl::toPercentEncoding(posPurchaseId)));
    // The fraction is dropped before doubling: a width of 343.5 gives 686, not 687, while a height
    // of 124 gives 248.
    query.addQueryItem(QStringLiteral("w"), QString::number(int(width) * 2));
    query.addQueryItem(QStringLiteral("h"), QString::number(int(height) * 2));
    url.setQuery(query);
    return url;
}

void ZQPPosPayViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    setAutomaticallyAdjustsScrollViewInsets(false);
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(kTitle);
    UIViewControllerzqp::zqp_setBack(this);
    view()->addSubview(payCardLbl());
    view()->addSubview(mainView());
    mainView()->addSubview(orderIdLbl());
    mainView()->addSubview(barcodeImgView());
    view()->addSubview(tipsLbl());
    resizeSubviews();

    ProgressHUDzqp::zqp_showLoading(kLoadingText, view());
    // The reply may come after the screen is gone; the QPointer is then null and the reply is
    // ignored.
    QPointer<ZQPPosPayViewController> self(this);
    ZQPPayWrapper::posPayByOrderId(
        _orderId,
        [self](const std::shared_ptr<ZQPVendorPayPosModel> &model,
            const std::optional<ZQPError> &error) {
            if (!self)
                return;
            if (error) {
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            self->showPosModel(model);
        },
        this);
}

void ZQPPosPayViewController::showPosModel(const std::shared_ptr<ZQPVendorPayPosModel> &model)
{
    _posModel = model;
    payCardLbl()->setText(kPayCardText);
    // A null model is tolerated here and below: the number stays empty while the fixed texts are
    // shown and the barcode is requested with an empty id.
    orderIdLbl()->setText(model ? model->purchaseId : QString());
    tipsLbl()->setText(kTipsText);
    // The size asked for is the laid-out one.
    view()->layoutIfNeeded();
    // With a root 375 points wide and a margin of 15, for example, the view is 345 by 124, so the
    // request asks for 690 by 248.
    const ui::Size size = barcodeImgView()->bounds().size();
    QPointer<ZQPPosPayViewController> self(this);
    UIImageViewcache::loadImageIntoView(barcodeImgView(),
        barcodeUrl(model ? model->purchaseId : QString(), size.width(), size.height()), ui::Image(),
        0,
        [self](const ui::Image &, const sys::Error &, sys::ImageSource, const QUrl &,
            ui::ImageView *) {
            // Closes the loading view whatever the load reports, as the callback does not look at
            // the error it is given.
            if (self)
                ProgressHUDzqp::zqp_closeLoadingView(self->view());
        });
}

// Can be called again: remakeConstraints replaces a view's earlier constraints, where adding a
// second set would leave duplicates or conflicts.
void ZQPPosPayViewController::resizeSubviews()
{
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    ui::View *root = view();
    ui::View *main = mainView();
    ui::Label *payCard = payCardLbl();
    ui::Label *orderId = orderIdLbl();
    payCard->remakeConstraints([root, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(root).offset(100);
        m.left().equalTo(root).offset(margin);
        m.right().equalTo(root).offset(-margin);
    });
    main->remakeConstraints([root, payCard](ui::layout::ConstraintMaker &m) {
        m.leading().equalTo(root);
        m.trailing().equalTo(root);
        m.top().equalTo(payCard, ui::layout::Attr::Bottom).offset(15);
    });
    orderId->remakeConstraints([main, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(main).offset(10);
        m.left().equalTo(main).offset(margin);
        m.right().equalTo(main).offset(-margin);
    });
    barcodeImgView()->remakeConstraints([main, orderId, margin](ui::layout::ConstraintMaker &m) {
        m.top().equalTo(orderId, ui::layout::Attr::Bottom).offset(10);
        m.leading().equalTo(main).offset(margin);
        m.trailing().equalTo(main).offset(-margin);
        m.height().equalTo(kBarcodeHeight);
        // The white panel is given no height of its own; this pin derives it from the contents.
        // With a 17-point number label it is 10 + 17 + 10 + 124 + 15 = 176 points.
        m.bottom().equalTo(main).offset(-15);
    });
    tipsLbl()->remakeConstraints([root, margin](ui::layout::ConstraintMaker &m) {
        m.bottom().equalTo(root).offset(-20);
        m.left().equalTo(root).offset(margin);
        m.right().equalTo(root).offset(-margin);
    });
}
