// What the vendor apps hand back: a return URL (its road by host, the WeChat answer and the
// Alipay result it carries) and the result dictionaries and strings, from arbitrary input. An
// outcome is always one of the three, Alipay never cancels, and only the exact success values
// count as paid.
#include "fuzz/FuzzSupport.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "sys/Json.h"
#include "vendor/ShareKit.h"

namespace {

using M = ZQPVendorPayManager;

void checkOutcome(const M::VendorOutcome &outcome)
{
    FUZZ_CHECK(outcome.status == M::kOutcomePaid || outcome.status == M::kOutcomeCancelled
        || outcome.status == M::kOutcomeFailed);
    if (outcome.status != M::kOutcomeFailed)
        FUZZ_CHECK(!outcome.error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);

    const QUrl url(text);
    const M::ReturnRoad road = M::returnRoad(url);
    FUZZ_CHECK(road == M::ReturnRoad::None || url.isValid());
    const vendor::WeChatResponse weChat = vendor::DesktopShareKit::payResponse(url);
    const M::VendorOutcome weChatOutcome = M::weChatOutcome(weChat);
    checkOutcome(weChatOutcome);
    FUZZ_CHECK((weChatOutcome.status == M::kOutcomePaid) == (weChat.errCode == 0));
    const M::VendorOutcome fromUrl
        = M::alipayOutcome(vendor::DesktopAlipayService::resultOfReturnUrl(url));
    checkOutcome(fromUrl);
    FUZZ_CHECK(fromUrl.status != M::kOutcomeCancelled);

    const M::VendorOutcome unionPay = M::unionPayOutcome(text);
    checkOutcome(unionPay);
    FUZZ_CHECK((unionPay.status == M::kOutcomePaid) == (text == u"success"));

    const sys::Value json
        = sys::Json::parse(fuzzsupport::bytes(data, size), {.allowFragments = true});
    const M::VendorOutcome alipay = M::alipayOutcome(json.dictionary());
    checkOutcome(alipay);
    FUZZ_CHECK(alipay.status != M::kOutcomeCancelled);
    if (alipay.status == M::kOutcomePaid) {
        const sys::Value status = json["resultStatus"];
        FUZZ_CHECK(status.toInt() == 9000 || status.toString().trimmed() == u"9000"
            || status.toString().trimmed().toLongLong() == 9000);
    }
    return 0;
}
