/*
 * Registers two static HTML pages with the payment host: one template wraps each title and body
 * into a complete document, and the finished bytes are handed over under the page's fixed path,
 * styles inline so that neither page needs a further file.
 */
#include "server/pay/PayWebPages.h"

#include "server/pay/PayHost.h"

namespace platformserver {

namespace {

// The title is used twice, as the document title and as the heading. Both arguments are joined in
// without escaping, so they must already be valid HTML, encoded in UTF-8 as the page's charset
// declares.
QByteArray payWebPage(const char *title, const char *body)
{
    return QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                             "<meta name='viewport' content='width=device-width,initial-scale=1'>"
                             "<title>")
        + title
        + QByteArrayLiteral("</title><style>body{font-family:sans-serif;margin:16px;color:#333}"
                            "h1{font-size:20px}p{line-height:1.6;font-size:15px}</style></head>"
                            "<body><h1>")
        + title + QByteArrayLiteral("</h1>") + body + QByteArrayLiteral("</body></html>");
}

}  // namespace

void installPayWebPages(PayHost &host)
{
    host.page(kPayAgreementPage,
        payWebPage("服务协议",
            "<p>一、本协议是您与平台就使用支付服务所订立的协议。使用支付服务即表示您同意本协议。</"
            "p>"
            "<p>二、您应保证所填写的姓名、身份证号、银行卡及手机号真实有效，并为本人所有。</p>"
            "<p>三、支付密码与短信验证码仅限本人使用，请勿告知他人。因泄露造成的损失由您自行承担。<"
            "/p>"
            "<p>四、订单支付成功后，款项按订单约定结算；退款按平台退款规则原路退回。</p>"
            "<p>五、如有疑问，请联系平台客服。</p>"));
    host.page(kPayKeyPage,
        payWebPage("一键支付说明",
            "<p>一键支付：银行卡首次支付成功后，平台为您开通该卡的一键支付。</p>"
            "<p>"
            "再次使用该卡支付时，只需输入平台支付密码即可完成付款，无需重复填写卡号和短信验证码。</"
            "p>"
            "<p>单笔与单日限额以银行规定为准。</p>"
            "<p>如需关闭一键支付，可在我的银行卡中解除绑定。</p>"));
}

}  // namespace platformserver
