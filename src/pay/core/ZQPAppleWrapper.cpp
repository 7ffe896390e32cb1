/*
 * Checks a purchase receipt locally and then posts it, with its product and user, to the payment
 * API. A failed check calls the callback before the function returns and sends nothing; otherwise
 * the callback runs from the answer handler.
 */
#include "pay/core/ZQPAppleWrapper.h"

#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPHTTPResult.h"
#include "pay/core/ZQPPayWrapper.h"

void ZQPAppleWrapper::submitReceiptWithProduct(const ZQPAppleProductModel &product,
    const QByteArray &receipt, const QString &userId, qint64 userRole, Result result,
    QObject *context)
{
    if (receipt.isEmpty() || product.productId.isEmpty() || userId.isEmpty()) {
        result(ZQPPayWrapper::parameterError(QStringLiteral("参数错误")), false);
        return;
    }
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    // Both id and role must match the registration, so the same user under another role is refused
    // too.
    if (userId != custom->userId() || userRole != custom->userRole()) {
        result(
            ZQPError::errorWithCode(ZQPError::kCodeNotCurrentUser, QStringLiteral("不是当前用户")),
            false);
        return;
    }
    const auto body = sys::Dictionary::create({
        {"receipt", QString::fromLatin1(receipt.toBase64())},
        {"product_id", product.productId},
        {"user_id", userId},
        {"user_role", userRole},
        {"ext", product.ext.isNull() ? QString("") : product.ext},
        {"product_type", product.productType},
    });
    ZQPPayWrapper::POSTPath(
        kPath, body,
        [result](const ZQPHTTPResult &answer) {
            const std::optional<ZQPError> &error = answer.error();
            // Callers must decide by the flag, not by the error: code 2003000008 arrives with the
            // error still set and the flag true.
            result(error, !error || error->code() == kCodeReceiptCredited);
        },
        context);
}
