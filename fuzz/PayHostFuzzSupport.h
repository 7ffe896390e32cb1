// The local platform's payment host as the payment fuzz targets meet it: the platform's store
// (the seed: accounts, orders, wallets, products) in a folder in memory, the host with its
// desks, and two app sign-ins each with a live pay token. Requests are handed to
// PayHost::handle, signed as the payment module signs them, or not.
#pragma once

#include "fuzz/PlatformFuzzSupport.h"
#include "server/core/Store.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "server/pay/PayHuabaiDesk.h"
#include "server/pay/PaySignature.h"
#include "server/pay/PayWalletDesk.h"
#include "sys/Crypto.h"
#include "sys/Decimal.h"
#include "sys/Json.h"

#include <QDateTime>

#include <memory>

namespace payhostfuzz {

using namespace platformserver;

struct Session {
    Account account;
    QString appToken;
    QString third;  // md5 of the app token, the header every request carries
    QString payToken;
};

struct Fixture {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Store> store;
    std::unique_ptr<PayHost> host;
    Session sessions[2];
};

// Fields and headers as the payment module sends them: "obxtime" among the fields, the
// signature over all of them with the pay token.
inline HttpRequest signedRequest(const QString &path, QList<QPair<QString, QString>> form,
    const QString &payToken, const QString &third, qint64 timeOffset = 0)
{
    form.append({QStringLiteral("obxtime"),
        QString::number(QDateTime::currentSecsSinceEpoch() + timeOffset)});
    HttpRequest request;
    request.method = "POST";
    request.path = u'/' + path;
    request.rawTarget = request.path.toUtf8();
    request.peerAddress = QStringLiteral("127.0.0.1");
    request.form = form;
    // The host was never started, so its application key is empty.
    request.headers.append(
        {"obxsign", paySignature(request.path, form, payToken, QString()).toLatin1()});
    if (!payToken.isEmpty())
        request.headers.append({"obxtoken", payToken.toLatin1()});
    if (!third.isEmpty())
        request.headers.append({"obxthird", third.toLatin1()});
    return request;
}

inline sys::Value envelopeOf(const HttpReply &reply)
{
    const sys::Value envelope = sys::Json::parse(reply.body);
    FUZZ_CHECK(envelope.isDictionary() && envelope["code"].isInt() && envelope["msg"].isString());
    return envelope;
}

// The store, the host and the sign-ins; aborts when any of it cannot be made.
inline Fixture *makeFixture()
{
    auto *fixture = new Fixture;
    fixture->folder = fuzzsupport::memoryFolder();
    fixture->store = std::make_unique<Store>();
    QString error;
    if (!fixture->store->open(fixture->folder->path(), builtInSeedFolder(), &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        std::abort();
    }
    fixture->host = std::make_unique<PayHost>(*fixture->store);
    installPayDesk(*fixture->host, *fixture->store);
    installPayHuabaiDesk(*fixture->host, *fixture->store);
    installPayWalletDesk(*fixture->host, *fixture->store);
    const std::vector<Account> accounts = fixture->store->accounts();
    FUZZ_CHECK(accounts.size() >= 2);
    for (int i = 0; i < 2; ++i) {
        Session &s = fixture->sessions[i];
        s.account = accounts[size_t(i)];
        s.appToken = fixture->store->issueToken(s.account.id);
        s.third = sys::Crypto::md5Hex(s.appToken.toUtf8());
        const sys::Value login
            = envelopeOf(fixture->host->handle(signedRequest(QStringLiteral("auth/login"),
                {{QStringLiteral("third_token"), s.appToken}, {QStringLiteral("app_type"), "1"}},
                QString(), s.third)));
        s.payToken = login["data"]["token"].toString();
        FUZZ_CHECK(!s.payToken.isEmpty());
    }
    return fixture;
}

// The institution's wallet: its balance and study coins, exact.
inline std::pair<sys::Decimal, sys::Decimal> walletOf(Fixture &fixture, const Account &account)
{
    const std::vector<sys::DictionaryPtr> wallets
        = fixture.store->of(account.institution).recordsAfter(kPayWalletKind);
    if (wallets.empty())
        return {};
    const auto balance = sys::Decimal::fromValue(wallets.front()->value("balance"));
    const auto coins = sys::Decimal::fromValue(wallets.front()->value("coin_balance"));
    FUZZ_CHECK(balance && coins);
    return {*balance, *coins};
}

}  // namespace payhostfuzz
