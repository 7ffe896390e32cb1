// The POS terminal's side of the local payment host: the barcode of a POS order that the
// terminal scans ("pay/posCode"), and paying a POS order by hand as the terminal would once the
// card is swiped.
#pragma once

#include "server/core/Store.h"

#include <QImage>
#include <QString>

#include <optional>

namespace platformserver {

class PayHost;

// The largest side the barcode is drawn at, in pixels.
inline constexpr int kPayPosCodeMaxSide = 2000;

// Serves GET "pay/posCode?purchase_id=<POS order>&w=<pixels>&h=<pixels>" as a PNG (before the
// host starts): 400 for a missing id or a size outside 1..2000, 404 for an id no order has.
void installPayPosDesk(PayHost &host, Store &store);

// `text` (printable ASCII) as a Code 128 (set B) barcode of `width` x `height` pixels, black
// bars on white with a quiet zone; a null image when the text does not fit or is not ASCII.
QImage payPosBarcode(const QString &text, int width, int height);

// Pays the order whose POS order number is `posPurchaseId`, as the terminal does: its line as
// "order-state" prints it, or nullopt with the reason (no such order, already paid).
std::optional<QString> payPosOrderByHand(
    Store &store, const QString &posPurchaseId, QString *error);

}  // namespace platformserver
