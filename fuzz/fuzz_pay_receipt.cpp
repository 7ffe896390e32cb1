// The in-app purchase receipts the payment host takes ("pay/iosPayPurchaseReturn"): base64 text
// holding the store stand-in's signed JSON. The first byte says how the rest is used: as the
// receipt text itself (base64 or anything), or as the parts of a receipt the target signs with
// the store's key (one of 256 transactions, a product, its time), written in one of the forms
// base64 allows. The base64 reader reads back what the writer wrote and nothing longer than its
// text holds; a receipt whose signature is not the store's credits nothing; a signed one
// credits its product's study coins to the signed-in institution exactly once.
#include "fuzz/PayHostFuzzSupport.h"

#include <QCoreApplication>

using namespace payhostfuzz;

namespace {

const char *const kProducts[]
    = {"com.orbilo.coin.6", "com.orbilo.coin.30", "com.orbilo.coin.98", "com.orbilo.coin.298"};

Fixture *fixture = nullptr;

QByteArray storeKey()
{
    const QByteArray key = qgetenv("ORBILO_STORE_KEY");
    return key.isEmpty() ? QByteArray("orbilo-local-store") : key;
}

// The product's study coins as the host's records hold them; none for an unknown product.
std::optional<sys::Decimal> coinsOf(const QString &product)
{
    const sys::DictionaryPtr record = fixture->store->platform().recordWhere(
        kPayCoinProductKind, QStringLiteral("product_id"), product);
    return record ? sys::Decimal::fromValue(record->value("coin_money")) : std::nullopt;
}

// Whether the receipt text is one the store stand-in made for `product`: readable, naming a
// transaction and that product, signed with the store's key.
bool isStoreReceipt(const QString &receiptText, const QString &product)
{
    const sys::Crypto::Result decoded = sys::Crypto::base64Decode(receiptText);
    if (!decoded.ok())
        return false;
    const sys::Value receipt = sys::Json::parse(decoded.data);
    const QString transaction = receipt["transaction_id"].toString();
    if (transaction.isEmpty() || receipt["product_id"].toString() != product || product.isEmpty())
        return false;
    const QByteArray text
        = (transaction + u'|' + product + u'|' + QString::number(receipt["time"].toInt())).toUtf8();
    return receipt["signature"].toString().toLatin1()
        == sys::Crypto::hmacSha256(storeKey(), text).toHex();
}

void checkBase64(const QByteArray &bytes)
{
    const sys::Crypto::Result again = sys::Crypto::base64Decode(sys::Crypto::base64Encode(bytes));
    FUZZ_CHECK(again.ok() && again.data == bytes);
    const sys::Crypto::Result read = sys::Crypto::base64Decode(bytes);
    if (read.ok()) {
        const qsizetype payload = bytes.indexOf('=') < 0 ? bytes.size() : bytes.indexOf('=');
        FUZZ_CHECK(read.data.size() == payload * 3 / 4);
        const QByteArray written = sys::Crypto::base64Encode(read.data);
        FUZZ_CHECK(sys::Crypto::base64Decode(written).data == read.data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    fixture = makeFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray rest = fuzzsupport::bytes(data + 3, size - 3);
    checkBase64(rest);
    const Session &session = fixture->sessions[data[0] % 2];
    QString product = QString::fromLatin1(kProducts[data[1] % std::size(kProducts)]);
    QString receiptText;
    if ((data[0] >> 1) % 2) {
        // A receipt the store stand-in signed, of one of 256 transactions.
        const QString transaction = QStringLiteral("T%1").arg(data[2]);
        if ((data[0] >> 2) % 2)
            product = QString::fromUtf8(rest.left(24));
        const qint64 time = rest.size() >= 4 ? rest.right(4).toHex().toLongLong(nullptr, 16) : 0;
        const QByteArray text
            = (transaction + u'|' + product + u'|' + QString::number(time)).toUtf8();
        const QByteArray json = sys::Json::serialize(sys::Dictionary::create({
            {"transaction_id", transaction},
            {"product_id", product},
            {"time", time},
            {"signature", QString::fromLatin1(sys::Crypto::hmacSha256(storeKey(), text).toHex())},
        }));
        QByteArray base64 = sys::Crypto::base64Encode(json);
        // Padding may be left out.
        if ((data[0] >> 3) % 2)
            base64 = base64.left(base64.indexOf('=') < 0 ? base64.size() : base64.indexOf('='));
        receiptText = QString::fromLatin1(base64);
    } else {
        receiptText = QString::fromUtf8(rest);
    }
    const bool valid = isStoreReceipt(receiptText, product);
    const std::optional<sys::Decimal> coins = coinsOf(product);
    const auto before = walletOf(*fixture, session.account);
    const sys::DictionaryPtr usedBefore = [&] {
        const sys::Crypto::Result decoded = sys::Crypto::base64Decode(receiptText);
        const QString transaction = sys::Json::parse(decoded.data)["transaction_id"].toString();
        return decoded.ok() && !transaction.isEmpty() ? fixture->store->platform().recordWhere(
                   kPayAppleReceiptKind, QStringLiteral("transaction_id"), transaction)
                                                      : nullptr;
    }();

    const sys::Value envelope
        = envelopeOf(fixture->host->handle(signedRequest(QStringLiteral("pay/iosPayPurchaseReturn"),
            {{QStringLiteral("receipt"), receiptText}, {QStringLiteral("product_id"), product},
                {QStringLiteral("user_id"), QString::number(session.account.userNumber)}},
            session.payToken, session.third)));

    const auto after = walletOf(*fixture, session.account);
    const qint64 code = envelope["code"].toInt();
    if (code != kPayCodeOk) {
        FUZZ_CHECK(after == before);
        // A good receipt of a known product is refused only once used, or when the coins
        // would overflow the wallet.
        if (valid && coins && !usedBefore)
            FUZZ_CHECK(code == kPayCodeServerError);
        return 0;
    }
    FUZZ_CHECK(valid && coins && !usedBefore);
    FUZZ_CHECK(after.first == before.first);
    FUZZ_CHECK(before.second.add(*coins) == after.second);
    return 0;
}
