// The payment host's signed form requests: every route of the payment API with fuzzed fields,
// signed as the payment module signs them, with a forged signature, a stale time, another
// sign-in's pay token or none. The first byte picks the route, the second the signing and the
// sign-in; the rest is the form ("a=1&b=2"). Every answer is the API's envelope; a forged
// signature or a stale time never reaches a route; a pay token works only with the sign-in it
// was issued for; no refused request changes a wallet, and no wallet goes below zero.
#include "fuzz/PayHostFuzzSupport.h"

#include <QCoreApplication>

using namespace payhostfuzz;

namespace {

const char *const kRoutes[] = {"order/orderInfo", "order/getPurchase", "order/studyCoin",
    "pay/bankPay", "pay/bankPayVerify", "pay/keyPay", "pay/fastPay", "pay/fastPayVerify",
    "pay/thirdPay", "pay/posPay", "pay/cardInfo", "pay/suggestBank", "pay/supportBankList",
    "pay/setPayPassword", "auth/sendMobileVerify", "auth/mobileVerify", "system/notice",
    "pay/unionReturn", "pay/iosPayPurchaseReturn", "vendor/notify", "order/fqOrderInfo",
    "wallet/orgAccountInfo", "wallet/tradeRecord", "wallet/balanceRecord", "wallet/orgTeachers",
    "auth/login", "no/such"};

enum class Signing { Right, Forged, Stale, OtherToken };

Fixture *fixture = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    fixture = makeFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QString path = QString::fromLatin1(kRoutes[data[0] % std::size(kRoutes)]);
    const auto signing = Signing(data[1] % 4);
    const Session &session = fixture->sessions[(data[1] >> 2) % 2];
    const Session &other = fixture->sessions[1 - (data[1] >> 2) % 2];
    const bool withoutToken = (data[1] >> 3) % 2;
    const QByteArray form = fuzzsupport::bytes(data + 2, size - 2);

    const QString payToken = withoutToken ? QString()
        : signing == Signing::OtherToken  ? other.payToken
                                          : session.payToken;
    HttpRequest request = signedRequest(path, parseUrlEncoded(form), payToken, session.third,
        signing == Signing::Stale ? -100000 : 0);
    if (signing == Signing::Forged) {
        // The signature the fuzzer wrote, unless it happens to be the right one.
        for (auto &[name, value] : request.headers) {
            if (name == "obxsign")
                value = form.left(32).toHex().left(32);
        }
    }
    const auto walletsBefore = std::pair{walletOf(*fixture, fixture->sessions[0].account),
        walletOf(*fixture, fixture->sessions[1].account)};

    const sys::Value envelope = envelopeOf(fixture->host->handle(request));

    const qint64 code = envelope["code"].toInt();
    // A path no route serves is refused before any check, and only such a path.
    const bool routeless = path == QLatin1String("no/such");
    FUZZ_CHECK((code == kPayCodeNotFound) == routeless);
    if (routeless)
        return 0;
    if (signing == Signing::Forged)
        FUZZ_CHECK(code == kPayCodeBadSignature);
    if (signing == Signing::Stale)
        FUZZ_CHECK(code == kPayCodeStaleTime);
    // Only the sign-in and the vendors' notice go without a pay token.
    const bool tokenFree
        = path == QLatin1String("auth/login") || path == QLatin1String("vendor/notify");
    if (code == kPayCodeOk)
        FUZZ_CHECK((signing == Signing::Right && !withoutToken) || tokenFree);
    const auto walletsAfter = std::pair{walletOf(*fixture, fixture->sessions[0].account),
        walletOf(*fixture, fixture->sessions[1].account)};
    if (code != kPayCodeOk)
        FUZZ_CHECK(walletsAfter == walletsBefore);
    for (const auto &[balance, coins] : {walletsAfter.first, walletsAfter.second})
        FUZZ_CHECK(!balance.isNegative() && !coins.isNegative());
    return 0;
}
