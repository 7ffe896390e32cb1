// The payment module's two web pages on the local payment host: the service agreement
// ("服务协议") and the one-key payment explanation ("一键支付说明"), named by the pay account's
// "agreement_web_url" and "pay_key_web_url".
#pragma once

#include <QString>

namespace platformserver {

class PayHost;

inline const QString kPayAgreementPage = QStringLiteral("web/pay-agreement.html");
inline const QString kPayKeyPage = QStringLiteral("web/pay-key.html");

void installPayWebPages(PayHost &host);

}  // namespace platformserver
