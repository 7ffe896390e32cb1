/*
 * Draws the POS number of an order as a Code 128 barcode and lets an order be marked paid by hand
 * under that number. The GET route checks the size and that the number belongs to a stored order,
 * then sends the picture from payPosBarcode() as a PNG. payPosOrderByHand() finds the order by the
 * same number and changes its status inside a store transaction.
 */
#include "server/pay/PayPosDesk.h"

#include "server/core/PlatformServer.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"

#include <QBuffer>
#include <QPainter>

#include <array>

namespace platformserver {

namespace {

const QString kPosPurchaseIdKey = QStringLiteral("pos_purchase_id");

// Bar and space widths (in modules) of the Code 128 symbols 0..106; 106 is the stop symbol.
constexpr std::array<const char *, 107> kCode128Widths
    = {"212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
        "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
        "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
        "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
        "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
        "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
        "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
        "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
        "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
        "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
        "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
// Opens code set B, in which a printable ASCII character has the value of its code minus 32.
constexpr int kCode128StartB = 104;
constexpr int kCode128Stop = 106;
// Quiet zone on each side, in modules.
constexpr int kQuietModules = 10;

HttpReply pngReply(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    HttpReply reply = HttpReply::text(bytes, 200, "image/png");
    reply.header("X-Content-Type-Options", "nosniff");
    return reply;
}

// Zero stands for a missing, non-numeric or out-of-range side, and the route refuses it. The upper
// limit bounds the memory one request can make the image take.
int sideOf(const HttpRequest &request, const char *key)
{
    bool ok = false;
    const int side = request.queryItem(QString::fromLatin1(key)).toInt(&ok);
    return ok && side >= 1 && side <= kPayPosCodeMaxSide ? side : 0;
}

}  // namespace

// Answers a null image when the text is empty, has a character outside printable ASCII, or does
// not fit the width at one pixel a module.
QImage payPosBarcode(const QString &text, int width, int height)
{
    if (text.isEmpty() || width <= 0 || height <= 0)
        return QImage();
    std::vector<int> symbols{kCode128StartB};
    int checksum = kCode128StartB;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 32 || c > 126)
            return QImage();
        const int value = int(c) - 32;
        symbols.push_back(value);
        // Each value is weighted by its position, counted from 1, on top of the start symbol. For
        // "A1" the values are 33 and 17, the sum is 104 + 33 + 34 = 171, and the check symbol is
        // 171 % 103 = 68.
        checksum += value * int(i + 1);
    }
    symbols.push_back(checksum % 103);
    symbols.push_back(kCode128Stop);
    // 11 modules a symbol, 13 for the stop, and the quiet zones.
    const int modules = int(symbols.size() - 1) * 11 + 13 + 2 * kQuietModules;
    // A module is a whole number of pixels, so that all bars keep their exact proportions. "A1"
    // makes five symbols and 4 * 11 + 13 + 20 = 77 modules; at a width of 200 each is 2 pixels
    // wide, 46 pixels are left over, and the first bar starts at 23 + 20 = 43.
    const int moduleWidth = width / modules;
    if (moduleWidth < 1)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The pixels left over are split on both sides so the code stays centred.
    int x = (width - modules * moduleWidth) / 2 + kQuietModules * moduleWidth;
    for (const int symbol : symbols) {
        // Each symbol starts with a bar. The ordinary ones have six widths and so end in a space,
        // while the stop symbol has a seventh and closes the code with a bar.
        bool bar = true;
        for (const char *w = kCode128Widths[size_t(symbol)]; *w != '\0'; ++w) {
            const int span = (*w - '0') * moduleWidth;
            if (bar)
                painter.fillRect(x, 0, span, height, Qt::black);
            x += span;
            bar = !bar;
        }
    }
    return image;
}

void installPayPosDesk(PayHost &host, Store &store)
{
    host.getRoute(QStringLiteral("pay/posCode"), [&store](const HttpRequest &request) {
        // The query's "purchase_id" carries the POS number, which is looked up under
        // "pos_purchase_id", not under the order's own number.
        const QString posId = request.queryItem(QStringLiteral("purchase_id"));
        const int width = sideOf(request, "w");
        const int height = sideOf(request, "h");
        if (posId.isEmpty() || width == 0 || height == 0)
            return HttpReply::text("Bad Request", 400);
        // An unsigned GET names no institution, so the search covers them all. The status is not
        // looked at: a paid order's code is still drawn.
        if (!store.anyRecordWhere(kPayOrderKind, kPosPurchaseIdKey, posId))
            return HttpReply::text("Not Found", 404);
        const QImage code = payPosBarcode(posId, width, height);
        if (code.isNull())
            return HttpReply::text("Bad Request", 400);
        return pngReply(code);
    });
}

// On a refusal the reason is written through `error`, which must not be null.
std::optional<QString> payPosOrderByHand(Store &store, const QString &posPurchaseId, QString *error)
{
    // Read and marked in one transaction, against a payment of the running server at the same
    // time (the store's transactions hold across processes).
    QString purchaseId;
    const bool paid = store.transaction([&]() {
        const std::optional<InstitutionRecord> found = posPurchaseId.isEmpty()
            ? std::nullopt
            : store.anyRecordWhere(kPayOrderKind, kPosPurchaseIdKey, posPurchaseId);
        if (!found) {
            *error = QStringLiteral("no POS order %1").arg(posPurchaseId);
            return false;
        }
        purchaseId = found->data->value("purchase_id").toString();
        // Makes a repeated call for the same number a refusal instead of a second payment.
        if (found->data->value("status").toInt() == kPayOrderPaid) {
            *error = QStringLiteral("order %1 is paid already").arg(purchaseId);
            return false;
        }
        // The number alone does not tell whose order it is, so the update uses the institution the
        // record was found in.
        if (!store.updateRecord(found->institution, kPayOrderKind, found->data->value("id").toInt(),
                sys::Dictionary::create(
                    {{"status", kPayOrderPaid}, {"paid_by", QStringLiteral("pos")}}))) {
            *error = QStringLiteral("the order could not be saved");
            return false;
        }
        return true;
    });
    if (!paid)
        return std::nullopt;
    // Logged after the transaction has succeeded, so a refused attempt leaves no line about a
    // payment.
    serverLog(QStringLiteral("pay order %1 paid by pos").arg(purchaseId));
    return payOrderStateLine(store, purchaseId);
}

}  // namespace platformserver
