// "POS刷卡支付" against the local payment host: the POS order and its barcode, which the host
// draws for the terminal to scan, the barcode's address, a new order on every visit, the
// host's refusals and the terminal paying the order by hand.
#include "pay/screens/PayCheckoutTesting.h"

#include "pay/core/ZQPVendorPayModel.h"
#include "pay/screens/ZQPPosPayViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayPosDesk.h"
#include "sys/BarcodeDecoder.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QUrlQuery>

namespace {

using paytest::PayCheckoutTest;

const QString kPosTestOrder = QStringLiteral("P2026120001");
const QString kPosOrder = QStringLiteral("POS2026120001");

class PayPosTest : public PayCheckoutTest {
protected:
    ZQPPosPayViewController *openPos(const QString &orderId)
    {
        EXPECT_TRUE(ZQPViewControllerManager::toPosPayViewControllerWithOrderId(orderId, _nav));
        auto *pos = qobject_cast<ZQPPosPayViewController *>(_nav->topViewController());
        EXPECT_NE(pos, nullptr);
        return pos;
    }
    platformserver::HttpReply getCode(const QList<QPair<QString, QString>> &query)
    {
        platformserver::HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/pay/posCode");
        request.query = query;
        return _host->handle(request);
    }
    static std::optional<QString> decoded(const QImage &image)
    {
        const auto symbol = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::Code128})
                                .decode(image.convertToFormat(QImage::Format_Grayscale8));
        return symbol ? std::optional(symbol->text) : std::nullopt;
    }
};

}  // namespace

TEST_F(PayPosTest, AnOrderWithoutATerminalOrderShowsTheReason)
{
    stack();
    ZQPPosPayViewController *pos = openPos(QStringLiteral("P2026120003"));
    ASSERT_NE(pos, nullptr);
    ASSERT_TRUE(waitFor([pos] { return hudText(pos->view()) == "请求POS支付第三方订单失败"; }));
    EXPECT_TRUE(pos->orderIdLbl()->text().isEmpty());
    EXPECT_TRUE(pos->barcodeImgView()->image().isNull());
}

// The screen shows the POS order with its barcode, drawn at twice the laid-out 345 x 124 points;
// it is a real Code 128 of the POS order number. A second visit asks for a new POS order.
TEST_F(PayPosTest, EveryVisitShowsTheTerminalsOrderAndItsBarcode)
{
    // The id is one query value whatever it holds; the size is twice the view's, in whole
    // points.
    const QUrl url = ZQPPosPayViewController::barcodeUrl(QStringLiteral("POS 1&w=9#x"), 345, 124.6);
    EXPECT_EQ(url.toString(QUrl::RemoveQuery), _host->baseUrl() + QStringLiteral("/pay/posCode"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 3) << qPrintable(url.toString());
    EXPECT_EQ(query.queryItemValue("purchase_id", QUrl::FullyDecoded), "POS 1&w=9#x");
    EXPECT_EQ(query.queryItemValue("w"), "690");
    EXPECT_EQ(query.queryItemValue("h"), "248");
    EXPECT_TRUE(url.fragment().isEmpty());

    stack();
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        ZQPPosPayViewController *pos = openPos(kPosTestOrder);
        ASSERT_NE(pos, nullptr);
        ASSERT_TRUE(waitFor([pos] { return !pos->barcodeImgView()->image().isNull(); }));
        ASSERT_TRUE(waitFor([pos] { return hudText(pos->view()).isEmpty(); }));
        EXPECT_EQ(received(QStringLiteral("pay/posPay")), visit);
        EXPECT_EQ(pos->title(), "POS刷卡支付");
        EXPECT_EQ(pos->orderIdLbl()->text(), kPosOrder);
        EXPECT_EQ(pos->payCardLbl()->text(), "请使用pos机扫描条码并刷卡付费");
        EXPECT_EQ(pos->tipsLbl()->text(), "支持银联卡支付");
        EXPECT_EQ(pos->barcodeImgView()->bounds().size(), ui::Size(345, 124));
        const QImage code = pos->barcodeImgView()->image().pixels();
        EXPECT_EQ(code.size(), QSize(690, 248));
        EXPECT_EQ(decoded(code), kPosOrder);
        if (visit == 1)
            save(&_window, "pay-pos.png");
        _nav->popViewController(false);
        settle();
    }
}

// The host draws only known terminal orders at sane sizes; the terminal's side pays the order
// by hand once, and the next POS order request says so.
TEST_F(PayPosTest, HostDrawsKnownOrdersAndTheTerminalPaysOnce)
{
    using Query = QList<QPair<QString, QString>>;
    const struct {
        const char *name;
        Query query;
        int status;
    } cases[] = {
        {"no id", {{"w", "690"}, {"h", "248"}}, 400},
        {"no size", {{"purchase_id", kPosOrder}}, 400},
        {"zero width", {{"purchase_id", kPosOrder}, {"w", "0"}, {"h", "248"}}, 400},
        {"too high", {{"purchase_id", kPosOrder}, {"w", "690"}, {"h", "5000"}}, 400},
        {"too narrow for the code", {{"purchase_id", kPosOrder}, {"w", "50"}, {"h", "20"}}, 400},
        {"unknown order", {{"purchase_id", "POS-none"}, {"w", "690"}, {"h", "248"}}, 404},
        {"the order's own", {{"purchase_id", kPosOrder}, {"w", "690"}, {"h", "248"}}, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platformserver::HttpReply reply = getCode(c.query);
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(decoded(QImage::fromData(reply.body, "PNG")), kPosOrder);
        }
    }

    QString error;
    EXPECT_EQ(platformserver::payPosOrderByHand(*_store, kPosOrder, &error),
        QStringLiteral("P2026120001 paid 12.50 pos"));
    EXPECT_FALSE(platformserver::payPosOrderByHand(*_store, kPosOrder, &error));
    EXPECT_TRUE(error.contains("paid already")) << qPrintable(error);
    EXPECT_FALSE(platformserver::payPosOrderByHand(*_store, QStringLiteral("POS-none"), &error));
    stack();
    ZQPPosPayViewController *pos = openPos(kPosTestOrder);
    ASSERT_NE(pos, nullptr);
    ASSERT_TRUE(waitFor([pos] { return hudText(pos->view()) == "订单已支付，请勿重复支付"; }));
}
