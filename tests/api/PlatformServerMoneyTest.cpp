// An institution's money on the local platform, tried as a hostile client and a careless
// employee would: withdrawals and the payment host's wallet payments on one wallet from threads
// at once, the server program killed between two writes that belong together, an employee
// against the money routes and the holder's identity, the one pay password with its lock-out,
// and the payment host's code sends within the code guard's limits.
#include "api/PayHostTestSupport.h"
#include "api/PlatformServerTestSupport.h"

#include "server/core/PayPassword.h"
#include "server/core/Wallet.h"
#include "server/core/WithdrawalRoutes.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "server/pay/PayVendorDesk.h"
#include "server/pay/PayWalletDesk.h"
#include "support/PaySignatureVectors.h"
#include "sys/Crypto.h"
#include "sys/Decimal.h"
#include "sys/Json.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <httplib.h>
#include <memory>
#include <thread>
#include <vector>

extern const char kOrbiloPlatformProgram[];

using namespace platformserver;
using namespace platformtest;
using paytest::RawPayClient;

namespace {

const QString kSeedPayPassword = QStringLiteral("135790");
const QString kDrawInfo = QStringLiteral("/service/drawCashInfo.do");
const QString kDrawCode = QStringLiteral("/service/getCode.do");
const QString kDraw = QStringLiteral("/service/drawCash.do");
const QString kFinanceCheck = QStringLiteral("/app/finance/validatePayPwd.do");

sys::Decimal money(const QString &text)
{
    return *sys::Decimal::fromString(text);
}

class PlatformServerMoneyTest : public PlatformServerFixture {
protected:
    void SetUp() override
    {
        PlatformServerFixture::SetUp();
        // Each code request comes so long after the one before that no limit counts it.
        _server->codeGuard().setClockForTesting(
            [seconds = std::make_shared<std::atomic<qint64>>(0)] {
                return seconds->fetch_add(3600 / CodeGuard::kPerMobilePerHour + 1);
            });
        _pay = std::make_unique<PayHost>(_server->store());
        installPayDesk(*_pay, _server->store(), &_server->codeGuard());
        installPayWalletDesk(*_pay, _server->store());
        _pay->setCodeListener([this](const QString &mobile, const QString &code) {
            std::lock_guard lock(_codesMutex);
            _codes[mobile] = code;
        });
        PayHost::Options options;
        options.appKey = testsupport::kPayVectorAppKey;
        options.picturesBaseUrl = _server->baseUrl();
        QString error;
        ASSERT_TRUE(_pay->start(_server->tlsFiles(), options, &error)) << qPrintable(error);
    }

    void TearDown() override
    {
        setPayPasswordClockForTesting(nullptr);
        _pay.reset();
        PlatformServerFixture::TearDown();
    }

    InstitutionData seed() { return _server->store().of(Store::kSeedInstitution); }
    RawPayClient payClient() const
    {
        return RawPayClient(_pay->port(), _server->tlsFiles().caCertificate);
    }
    QString ownerToken() { return signInAs(kMasterMobile, kPassword); }

    sys::DictionaryPtr wallet() { return Wallet(seed()).record(); }
    void setWallet(const sys::DictionaryPtr &fields)
    {
        ASSERT_TRUE(seed().updateRecord(kPayWalletKind, wallet()->value("id").toInt(), fields));
    }
    // The ledger rows of a purse after the id `after`.
    std::vector<sys::DictionaryPtr> ledger(const char *list, qint64 after)
    {
        std::vector<sys::DictionaryPtr> rows;
        for (const sys::DictionaryPtr &row : seed().recordsAfter(kWalletTransactionKind, after)) {
            if (row->value("list").toString() == QLatin1String(list))
                rows.push_back(row);
        }
        return rows;
    }
    qint64 lastLedgerId()
    {
        const auto rows = seed().recordsAfter(kWalletTransactionKind);
        return rows.empty() ? 0 : rows.back()->value("id").toInt();
    }
    // An unpaid payment order of the demo institution.
    QString addPayOrder(const QString &purchaseId, const QString &amount)
    {
        EXPECT_GT(seed().addRecord(kPayOrderKind,
                      sys::Dictionary::create({{"purchase_id", purchaseId},
                          {"purchase_name", QStringLiteral("测试订单")}, {"need_pay_money", amount},
                          {"status", 0}})),
            0);
        return purchaseId;
    }
    // A withdrawal as the app makes it: a fresh code to the owner's phone, then the request.
    sys::DictionaryPtr withdraw(const QString &token, const QString &amount)
    {
        const sys::Value info = dataOf(kDrawInfo, token);
        dataOf(kDrawCode, token, {{"category", "0"}, {"type", "1"}});
        return signedPost(kDraw, token,
            {{"bankNo", info["bankNo"].toString().toStdString()},
                {"cardNum", info["cardNum"].toString().toStdString()},
                {"amount", amount.toStdString()}, {"code", codeFor(kMasterMobile).toStdString()}});
    }

    // The server program on a data folder of its own, started so that it kills itself right after
    // writing a record of one kind inside a transaction (none: it runs on): what a crash between
    // two writes that belong together leaves is what the folder holds afterwards.
    class KillableProgram {
    public:
        explicit KillableProgram(const QString &folder) : _folder(folder)
        {
            _process.setProcessChannelMode(QProcess::MergedChannels);
        }
        ~KillableProgram()
        {
            if (_process.state() != QProcess::NotRunning) {
                _process.kill();
                _process.waitForFinished(15000);
            }
        }

        // Started with its platform and payment ports read; false when it did not come up.
        bool start(const QString &killAfter)
        {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ORBILO_SERVER_HOME"), _folder);
            environment.insert(QStringLiteral("ORBILO_PLATFORM_KILL_AFTER_WRITE"), killAfter);
            _process.setProcessEnvironment(environment);
            _log.clear();
            const QString portFile = QDir(_folder).filePath(QStringLiteral("port"));
            QFile::remove(portFile);
            _process.start(QString::fromUtf8(kOrbiloPlatformProgram),
                {QStringLiteral("serve"), QStringLiteral("--port-file"), portFile});
            const QString payPort
                = logMatch(QStringLiteral("payment API on https://127.0.0.1:(\\d+)"));
            QFile file(portFile);
            if (payPort.isEmpty() || !file.open(QIODevice::ReadOnly))
                return false;
            _port = quint16(file.readAll().toUInt());
            _payPort = quint16(payPort.toUInt());
            return _port != 0 && _payPort != 0;
        }

        // The first capture of `pattern` in the log once it shows, empty after a wait in vain.
        QString logMatch(const QString &pattern)
        {
            QString found;
            testsupport::waitUntil(
                [&] {
                    _log += _process.readAll();
                    found = QRegularExpression(pattern).match(QString::fromUtf8(_log)).captured(1);
                    return !found.isEmpty();
                },
                30000);
            return found;
        }

        sys::DictionaryPtr post(
            const QString &path, const QString &token, const httplib::Params &fields = {}) const
        {
            httplib::Params form = signedForm(path, token, QDateTime::currentSecsSinceEpoch());
            form.insert(fields.begin(), fields.end());
            httplib::SSLClient client("127.0.0.1", _port);
            client.set_ca_cert_path(caFile().toStdString().c_str());
            client.enable_server_certificate_verification(true);
            return json(client.Post(path.toStdString().c_str(), form));
        }

        QString ownerToken() const
        {
            const sys::DictionaryPtr login = post(QStringLiteral("/app/orgInfo/login.do"), "",
                {{"mobile", kMasterMobile.toStdString()}, {"password", kPassword.toStdString()}});
            return login ? login->value("data")["auth_token"].toString() : QString();
        }

        RawPayClient pay() const { return RawPayClient(_payPort, caFile()); }

        // The program died of its own kill (the request in flight got no answer).
        bool killedItself()
        {
            return _process.waitForFinished(15000) && _process.exitStatus() == QProcess::CrashExit;
        }

    private:
        QString caFile() const { return QDir(_folder).filePath(QStringLiteral("tls/ca.pem")); }

        QString _folder;
        QProcess _process;
        QByteArray _log;
        quint16 _port = 0;
        quint16 _payPort = 0;
    };

    std::unique_ptr<PayHost> _pay;
};

TEST_F(PlatformServerMoneyTest, WithdrawalsAndWalletPaymentsAtOnceLoseNoMoney)
{
    setWallet(sys::Dictionary::create({{"draw_left", 1000}}));
    const sys::Decimal start = Wallet(seed()).held(Wallet::Purse::Balance);
    const qint64 mark = lastLedgerId();
    const QString owner = ownerToken();
    const RawPayClient pay = payClient();
    const QString payToken = pay.login(owner);
    ASSERT_FALSE(payToken.isEmpty());

    constexpr int kPayers = 4;
    constexpr int kOrdersEach = 8;
    constexpr int kWithdrawals = 25;
    std::vector<QString> orders;
    for (int i = 0; i < kPayers * kOrdersEach; ++i)
        orders.push_back(addPayOrder(QStringLiteral("PRACE%1").arg(i), QStringLiteral("7.30")));

    std::atomic<int> paid = 0;
    std::atomic<int> withdrawn = 0;
    std::vector<std::thread> threads;
    for (int p = 0; p < kPayers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kOrdersEach; ++i) {
                const sys::Value answer = pay.call(owner, payToken, QStringLiteral("pay/thirdPay"),
                    {{"purchase_id", orders[size_t(p * kOrdersEach + i)]},
                        {"pay_method", "balancepay"}, {"money", "7.30"},
                        {"pay_password", kSeedPayPassword}});
                if (answer["code"].toInt(-1) == 0)
                    ++paid;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kWithdrawals; ++i) {
            const sys::DictionaryPtr answer = withdraw(owner, QStringLiteral("5.10"));
            if (answer && answer->value("code").toInt(-1) == 0)
                ++withdrawn;
        }
    });
    for (std::thread &t : threads)
        t.join();

    EXPECT_EQ(paid.load(), kPayers * kOrdersEach);
    EXPECT_EQ(withdrawn.load(), kWithdrawals);
    // The balance is its start less what the ledger says left it, and the ledger says what the
    // answers did.
    const std::vector<sys::DictionaryPtr> rows = ledger("balance", mark);
    ASSERT_EQ(rows.size(), size_t(paid + withdrawn));
    sys::Decimal out;
    for (const sys::DictionaryPtr &row : rows)
        out = *out.add(money(row->value("cost").toString()));
    EXPECT_EQ(
        out, *money("7.30").multiply(paid.load())->add(*money("5.10").multiply(withdrawn.load())));
    EXPECT_EQ(Wallet(seed()).held(Wallet::Purse::Balance), *start.subtract(out));
    EXPECT_EQ(wallet()->value("draw_left").toInt(), 1000 - kWithdrawals);
    // Every paid order has its one ledger row.
    for (const QString &order : orders) {
        int found = 0;
        for (const sys::DictionaryPtr &row : rows)
            found += row->value("purchase_id").toString() == order ? 1 : 0;
        EXPECT_EQ(found, 1) << qPrintable(order);
    }
}

TEST_F(PlatformServerMoneyTest, AWalletPaymentIsRefusedWholeWhenTheBalanceIsShort)
{
    setWallet(sys::Dictionary::create({{"balance", "10.005"}, {"coin_balance", "3"}}));
    const qint64 mark = lastLedgerId();
    const QString owner = ownerToken();
    const RawPayClient pay = payClient();
    const QString payToken = pay.login(owner);
    addPayOrder(QStringLiteral("PSHORT"), QStringLiteral("10.01"));
    addPayOrder(QStringLiteral("PEXACT"), QStringLiteral("10.005"));
    const auto payOrder = [&](const char *order, const char *amount) {
        return pay.call(owner, payToken, QStringLiteral("pay/thirdPay"),
            {{"purchase_id", order}, {"pay_method", "balancepay"}, {"money", amount},
                {"pay_password", kSeedPayPassword}});
    };
    EXPECT_EQ(payOrder("PSHORT", "10.01")["code"].toInt(), kPayCodeBalanceShort);
    EXPECT_EQ(seed().recordWhere(kPayOrderKind, "purchase_id", "PSHORT")->value("status").toInt(),
        kPayOrderUnpaid);
    EXPECT_TRUE(ledger("balance", mark).empty());
    // An exact balance pays an exact price to the last decimal, kept as text.
    EXPECT_EQ(payOrder("PEXACT", "10.005")["code"].toInt(-1), 0);
    EXPECT_EQ(wallet()->value("balance").toString(), QStringLiteral("0.00"));
    const auto rows = ledger("balance", mark);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->value("cost").toString(), QStringLiteral("10.005"));
    EXPECT_EQ(rows.front()->value("curr_balance").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(rows.front()->value("op_type_name").toString(), QStringLiteral("余额支付"));
    // What the wallet screens read of it is the same exact text.
    EXPECT_EQ(dataOf(QStringLiteral("/service/getOrgAccountInfo.do"), owner)["balance"].toString(),
        QStringLiteral("0.00"));
}

TEST_F(PlatformServerMoneyTest, AKillBetweenAWithdrawalsWritesLeavesNeither)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    KillableProgram server(data.path());
    ASSERT_TRUE(server.start(kPayWalletKind));
    const QString token = server.ownerToken();
    ASSERT_FALSE(token.isEmpty());
    const sys::Value info = server.post(kDrawInfo, token)->value("data");
    server.post(kDrawCode, token, {{"category", "0"}, {"type", "1"}});
    const QString code
        = server.logMatch(QStringLiteral("verification code for %1: (\\d{6})").arg(kMasterMobile));
    ASSERT_FALSE(code.isEmpty());
    // The wallet's new balance is written, then the process dies before the withdrawal's
    // record: the request gets no answer.
    EXPECT_FALSE(server.post(kDraw, token,
        {{"bankNo", info["bankNo"].toString().toStdString()},
            {"cardNum", info["cardNum"].toString().toStdString()}, {"amount", "100.00"},
            {"code", code.toStdString()}}));
    ASSERT_TRUE(server.killedItself());

    Store store;
    QString error;
    ASSERT_TRUE(store.open(data.path(), builtInSeedFolder(), &error)) << qPrintable(error);
    const Wallet left(store.of(Store::kSeedInstitution));
    EXPECT_EQ(left.held(Wallet::Purse::Balance), money("3000"));
    EXPECT_TRUE(left.record()->value("draw_left").isNil());
    // No ledger row beside the seed's (this test's own server started from the same seed).
    EXPECT_EQ(store.of(Store::kSeedInstitution).recordsAfter(kWalletTransactionKind).size(),
        seed().recordsAfter(kWalletTransactionKind).size());
}

TEST_F(PlatformServerMoneyTest, AKillBetweenAPaymentsWritesLeavesNeither)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const sys::Decimal seedCoins = Wallet(seed()).held(Wallet::Purse::Coins);
    // A receipt as the store stand-in signs it.
    const QString product = QStringLiteral("com.orbilo.coin.6");
    const QString transaction = QStringLiteral("1000000999");
    const QString time = QStringLiteral("1765000000");
    const QByteArray signature = sys::Crypto::hmacSha256(
        "orbilo-local-store", (transaction + u'|' + product + u'|' + time).toUtf8())
                                     .toHex();
    const QString receipt = QString::fromLatin1(
        sys::Json::serialize(sys::Value(sys::Dictionary::create({
                                 {"transaction_id", transaction},
                                 {"product_id", product},
                                 {"time", time.toLongLong()},
                                 {"signature", QString::fromLatin1(signature)},
                             })))
            .toBase64());
    const auto sendReceipt = [&](const KillableProgram &server, const QString &token) {
        const RawPayClient pay = server.pay();
        return pay.call(token, pay.login(token), QStringLiteral("pay/iosPayPurchaseReturn"),
            {{"receipt", receipt}, {"product_id", product}, {"user_id", "100001"}});
    };
    // The vendor's word that its order was paid, as the vendor stand-in sends it.
    const auto notifyPaid = [](const KillableProgram &server, const QString &vendorNo) {
        return server.pay().send({kPayVendorNotifyPath,
            {{"vendor_no", vendorNo}, {"result", "paid"}, {"obxtime", RawPayClient::now()}}, "",
            QStringLiteral("vendor")});
    };
    {
        KillableProgram server(data.path());
        ASSERT_TRUE(server.start(kPayWalletKind));
        const QString token = server.ownerToken();
        const RawPayClient pay = server.pay();
        // The balance taken is written, then the process dies before the order is marked paid.
        EXPECT_TRUE(pay.call(token, pay.login(token), QStringLiteral("pay/thirdPay"),
                           {{"purchase_id", "P2026120001"}, {"pay_method", "balancepay"},
                               {"money", "12.50"}, {"pay_password", kSeedPayPassword}})
                        .isNothing());
        ASSERT_TRUE(server.killedItself());
    }
    {
        KillableProgram server(data.path());
        ASSERT_TRUE(server.start(kPayWalletKind));
        // The coins are written, then the process dies before the receipt's record.
        EXPECT_TRUE(sendReceipt(server, server.ownerToken()).isNothing());
        ASSERT_TRUE(server.killedItself());
    }
    QString vendorNo;
    {
        KillableProgram server(data.path());
        ASSERT_TRUE(server.start(QString()));
        const QString token = server.ownerToken();
        const RawPayClient pay = server.pay();
        vendorNo = pay.call(token, pay.login(token), QStringLiteral("pay/thirdPay"),
                          {{"purchase_id", "P2026120001"}, {"pay_method", "weixinpay"},
                              {"money", "12.50"}})["data"]["query_weixin"]["prepayid"]
                       .toString();
        ASSERT_FALSE(vendorNo.isEmpty());
    }
    {
        KillableProgram server(data.path());
        ASSERT_TRUE(server.start(kPayVendorOrderKind));
        // The vendor's answer is written, then the process dies before the order is marked.
        EXPECT_TRUE(notifyPaid(server, vendorNo).isNothing());
        ASSERT_TRUE(server.killedItself());
    }
    {
        Store store;
        QString error;
        ASSERT_TRUE(store.open(data.path(), builtInSeedFolder(), &error)) << qPrintable(error);
        const InstitutionData institution = store.of(Store::kSeedInstitution);
        EXPECT_EQ(Wallet(institution).held(Wallet::Purse::Balance), money("3000"));
        EXPECT_EQ(Wallet(institution).held(Wallet::Purse::Coins), seedCoins);
        EXPECT_EQ(institution.recordWhere(kPayOrderKind, "purchase_id", "P2026120001")
                      ->value("status")
                      .toInt(),
            kPayOrderUnpaid);
        EXPECT_EQ(institution.recordWhere(kPayVendorOrderKind, "vendor_no", vendorNo)
                      ->value("state")
                      .toInt(-1),
            kPayVendorPending);
        EXPECT_EQ(institution.recordsAfter(kWalletTransactionKind).size(),
            seed().recordsAfter(kWalletTransactionKind).size());
    }
    // Sent again after the crashes, the receipt credits its coins once and the vendor's answer
    // pays the order once.
    KillableProgram server(data.path());
    ASSERT_TRUE(server.start(QString()));
    const QString token = server.ownerToken();
    const sys::Value credited = sendReceipt(server, token);
    EXPECT_EQ(credited["code"].toInt(-1), 0) << qPrintable(credited["msg"].toString());
    EXPECT_EQ(money(credited["data"]["coin_balance"].toString()), *seedCoins.add(money("6")));
    EXPECT_EQ(sendReceipt(server, token)["code"].toInt(), kPayCodeReceiptUsed);
    const sys::Value paid = notifyPaid(server, vendorNo);
    EXPECT_EQ(paid["code"].toInt(-1), 0) << qPrintable(paid["msg"].toString());
    EXPECT_EQ(paid["data"]["state"].toInt(-1), kPayVendorPaid);
    EXPECT_EQ(notifyPaid(server, vendorNo)["code"].toInt(), kPayCodeOrderMissing);
}

TEST_F(PlatformServerMoneyTest, AnEmployeeNeitherMovesMoneyNorReadsTheCardOrTheHolder)
{
    const QString employee = employeeToken();
    ASSERT_FALSE(employee.isEmpty());
    const QString owner = ownerToken();
    const std::string bankNo = dataOf(kDrawInfo, owner)["bankNo"].toString().toStdString();
    const struct {
        QString path;
        httplib::Params fields;
    } refused[] = {
        {kDrawInfo, {}},
        {kDrawCode, {{"category", "0"}, {"type", "1"}}},
        {kDrawCode, {{"category", "1"}, {"type", "1"}}},
        {kDraw,
            {{"bankNo", bankNo}, {"cardNum", "6222********5678"}, {"amount", "3000.00"},
                {"code", "000000"}}},
        {QStringLiteral("/service/bindBank.do"),
            {{"code", "CCB"}, {"card", "6217000012345678901"}, {"province", "33"}, {"city", "3301"},
                {"uname", "张伟"}}},
        {QStringLiteral("/service/unbindBankCard.do"), {{"bankNo", bankNo}, {"code", "000000"}}},
        // The wallet's balance, withdrawals left and income ledger.
        {QStringLiteral("/service/getOrgAccountInfo.do"), {}},
        {QStringLiteral("/service/getOrgAccountDetail.do"), {{"next_cursor", "1"}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        const sys::DictionaryPtr answer = signedPost(c.path, employee, c.fields);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), kCodeForbidden);
        EXPECT_EQ(
            answer->value("msg").toString(), QStringLiteral("没有资金管理权限，请联系机构负责人"));
    }
    EXPECT_TRUE(codeFor(kEmployeeMobile).isEmpty());
    EXPECT_EQ(Wallet(seed()).held(Wallet::Purse::Balance), money("3000"));

    // The payment host keeps the holder's identity and the withdrawal card from the employee,
    // and the pay password's setting is the owner's.
    const RawPayClient pay = payClient();
    const auto holderOf = [&](const QString &appToken) {
        const QString payToken = pay.login(appToken);
        return std::make_pair(
            pay.call(appToken, payToken, QStringLiteral("order/orderInfo"),
                   {{"purchase_id", "P2026120001"}})["data"]["additional"]["user_info"]["owner_id"]
                .toString(),
            pay.call(appToken, payToken, QStringLiteral("pay/cardInfo"),
                   {{"card_id", "501"}})["data"]["card_info"]["card_id_no"]
                .toString());
    };
    EXPECT_EQ(holderOf(owner),
        std::make_pair(QStringLiteral("110101199003071234"), QStringLiteral("110101199003071234")));
    EXPECT_EQ(holderOf(employee), std::make_pair(QString(""), QString("")));
    const QString employeePay = pay.login(employee);
    for (const char *path : {"wallet/orgAccountInfo", "wallet/tradeRecord", "wallet/balanceRecord",
             "wallet/orgTeachers"}) {
        const sys::Value answer = pay.call(employee, employeePay, QString::fromLatin1(path));
        EXPECT_EQ(answer["code"].toInt(), kPayCodeNoWalletRight) << path;
        EXPECT_EQ(answer["msg"].toString(), kNoWalletRightText) << path;
        EXPECT_TRUE(answer["data"].isNothing()) << path;
    }
    for (const char *path : {"auth/sendMobileVerify", "pay/setPayPassword"}) {
        const sys::Value answer = pay.call(employee, employeePay, QString::fromLatin1(path),
            {{"sms_code", "000000"}, {"pay_password", "111111"}});
        EXPECT_EQ(answer["code"].toInt(), kPayCodeOwnerOnly) << path;
        EXPECT_EQ(answer["msg"].toString(), QStringLiteral("请联系机构负责人设置支付密码"));
    }

    // With the wallet right the employee reads the wallet and withdraws, with a code that goes
    // to the owner's phone.
    giveEmployee("[1,2,3,4,5,23,28]");
    EXPECT_EQ(
        pay.call(employee, employeePay, QStringLiteral("wallet/orgAccountInfo"))["code"].toInt(-1),
        0);
    EXPECT_FALSE(dataOf(QStringLiteral("/service/getOrgAccountInfo.do"), employee).isNothing());
    const sys::DictionaryPtr done = withdraw(employee, QStringLiteral("12.34"));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("code").toInt(-1), 0) << qPrintable(done->value("msg").toString());
    EXPECT_TRUE(codeFor(kEmployeeMobile).isEmpty());
    EXPECT_EQ(Wallet(seed()).held(Wallet::Purse::Balance), money("2987.66"));
    EXPECT_EQ(ledger("balance", 0).back()->value("account_id").toInt(), 2);
}

TEST_F(PlatformServerMoneyTest, OnePayPasswordServesBothChecksAndLocksAfterFiveWrongTries)
{
    qint64 clock = 1'000'000;
    setPayPasswordClockForTesting([&clock] { return clock; });
    const QString owner = ownerToken();
    const QString employee = employeeToken();
    const RawPayClient pay = payClient();
    const QString ownerPay = pay.login(owner);

    // The seed's password opens the wallet for every account of the institution.
    dataOf(kFinanceCheck, owner, {{"password", kSeedPayPassword.toStdString()}});
    dataOf(kFinanceCheck, employee, {{"password", kSeedPayPassword.toStdString()}});

    // The owner sets a new one through the payment module: the finance check follows it.
    EXPECT_EQ(
        pay.call(owner, ownerPay, QStringLiteral("auth/sendMobileVerify"))["code"].toInt(-1), 0);
    EXPECT_EQ(pay.call(owner, ownerPay, QStringLiteral("pay/setPayPassword"),
                     {{"sms_code", codeFor(kMasterMobile)}, {"pay_password", "246810"}})["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(refusalOf(kFinanceCheck, owner, {{"password", "135790"}}),
        QStringLiteral("支付密码错误，还可输入4次"));
    dataOf(kFinanceCheck, owner, {{"password", "246810"}});
    const sys::Value home = dataOf(QStringLiteral("/service/getData.do"), employee);
    EXPECT_TRUE(home["havePwd"].toBool());

    // Wrong tries count per account over both checks; the fifth locks, the right one too.
    for (int i = 0; i < 3; ++i)
        refusalOf(kFinanceCheck, employee, {{"password", "000000"}});
    addPayOrder(QStringLiteral("PLOCK"), QStringLiteral("1.00"));
    const QString employeePay = pay.login(employee);
    const auto payLock = [&](const char *password) {
        return pay.call(employee, employeePay, QStringLiteral("pay/thirdPay"),
            {{"purchase_id", "PLOCK"}, {"pay_method", "balancepay"}, {"money", "1.00"},
                {"pay_password", password}});
    };
    sys::Value answer = payLock("000000");
    EXPECT_EQ(answer["code"].toInt(), kPayCodePasswordWrong);
    EXPECT_EQ(answer["msg"].toString(), QStringLiteral("支付密码错误，还可输入1次"));
    answer = payLock("000001");
    EXPECT_EQ(answer["code"].toInt(), kPayCodePasswordLocked);
    EXPECT_EQ(answer["msg"].toString(), QStringLiteral("支付密码错误次数过多，请30分钟后再试"));
    clock += 60;
    EXPECT_EQ(refusalOf(kFinanceCheck, employee, {{"password", "246810"}}),
        QStringLiteral("支付密码错误次数过多，请29分钟后再试"));
    EXPECT_EQ(payLock("246810")["code"].toInt(), kPayCodePasswordLocked);
    // Another account of the institution is not locked out by the employee's tries.
    dataOf(kFinanceCheck, owner, {{"password", "246810"}});
    clock += kPayPasswordLockSeconds;
    EXPECT_EQ(payLock("246810")["code"].toInt(-1), 0);
    EXPECT_EQ(
        ledger("balance", 0).back()->value("purchase_id").toString(), QStringLiteral("PLOCK"));
}

TEST_F(PlatformServerMoneyTest, TheLockOutCountsTriesSentAtOnce)
{
    const QString owner = ownerToken();
    std::atomic<int> right = 0;
    std::atomic<int> locked = 0;
    std::vector<std::thread> threads;
    // Twelve wrong tries and the right one, all at once: each is judged after the one before
    // was counted, so no more get through than one after the other would.
    for (int i = 0; i < 13; ++i) {
        threads.emplace_back([&, i] {
            const sys::DictionaryPtr answer = signedPost(kFinanceCheck, owner,
                {{"password", i == 12 ? kSeedPayPassword.toStdString() : "999999"}});
            if (answer && answer->value("code").toInt(-1) == 0)
                ++right;
            else if (answer && answer->value("msg").toString().contains(u"次数过多"))
                ++locked;
        });
    }
    for (std::thread &t : threads)
        t.join();
    // The tries judged at all: four wrong ones before the lock-out, and four more after the right
    // one (which starts the count again) when it came first.
    const int judged = 13 - locked;
    if (right)
        EXPECT_LE(judged, 2 * (kPayPasswordAttempts - 1) + 1);
    else
        EXPECT_EQ(judged, kPayPasswordAttempts - 1);
    EXPECT_TRUE(refusalOf(kFinanceCheck, owner, {{"password", kSeedPayPassword.toStdString()}})
                    .contains(u"次数过多"));
}

TEST_F(PlatformServerMoneyTest, ThePaymentHostsCodesKeepToTheCodeGuardsLimits)
{
    _server->codeGuard().setClockForTesting([] { return qint64(5000); });
    const QString owner = ownerToken();
    const RawPayClient pay = payClient();
    const QString payToken = pay.login(owner);
    EXPECT_EQ(
        pay.call(owner, payToken, QStringLiteral("auth/sendMobileVerify"))["code"].toInt(-1), 0);
    const sys::Value again = pay.call(owner, payToken, QStringLiteral("auth/sendMobileVerify"));
    EXPECT_EQ(again["code"].toInt(), kPayCodeTooFrequent);
    EXPECT_EQ(again["msg"].toString(), QStringLiteral("验证码发送太频繁，请稍后再试"));
    // A card payment's code has its own count-down, within the same limits.
    const QList<QPair<QString, QString>> card
        = {{"purchase_id", "P2026120001"}, {"unique_id", "c9f1a2b3d4e5f601"}, {"card_type", "D"}};
    EXPECT_EQ(
        pay.call(owner, payToken, QStringLiteral("pay/fastPayVerify"), card)["code"].toInt(-1), 0);
    EXPECT_EQ(pay.call(owner, payToken, QStringLiteral("pay/fastPayVerify"), card)["code"].toInt(),
        kPayCodeTooFrequent);
}

TEST_F(PlatformServerMoneyTest, IdsComeFromTheStoreAndAreNeverGivenTwice)
{
    // A removed record's id, the highest, is not given again.
    const qint64 first = seed().addRecord(QStringLiteral("pay_cards"), sys::Dictionary::create());
    ASSERT_TRUE(seed().removeRecord(QStringLiteral("pay_cards"), first));
    EXPECT_GT(seed().addRecord(QStringLiteral("pay_cards"), sys::Dictionary::create()), first);
    // A seeded record never went through addRecord: removing it (the seed's withdrawal card,
    // unbound) still keeps its id from a card bound after it.
    const QString cards = QStringLiteral("withdraw_cards");
    const std::vector<sys::DictionaryPtr> seeded = seed().recordsAfter(cards);
    ASSERT_FALSE(seeded.empty());
    const qint64 highest = seeded.back()->value("id").toInt();
    ASSERT_TRUE(seed().removeRecord(cards, highest));
    EXPECT_GT(seed().addRecord(cards, sys::Dictionary::create()), highest);
    // A failed removal moves no mark.
    EXPECT_FALSE(seed().removeRecord(cards, 900));
    EXPECT_EQ(seed().addRecord(cards, sys::Dictionary::create()), highest + 2);

    // Sign-ups made on every worker at once each get their own number.
    const QString owner = ownerToken();
    std::vector<std::thread> threads;
    std::mutex numbersMutex;
    QStringList numbers;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            const sys::DictionaryPtr answer
                = signedPost(QStringLiteral("/app/baoming/signup.do"), owner,
                    {{"studentName", "学员" + std::to_string(i)}, {"studentMobile", "13912340099"},
                        {"courseInfos",
                            R"([{"orgCourseNumber": "OC3103", "count": 1, "discount": 100,)"
                            R"( "preferential": "0", "payPrice": "80.3"}])"},
                        {"totalPrice", "80.3"}});
            std::lock_guard lock(numbersMutex);
            if (answer && answer->value("code").toInt(-1) == 0)
                numbers << answer->value("data")["signupPurchaseId"].toString();
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(numbers.size(), 16);
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 16);
}

}  // namespace

TEST_F(PlatformServerMoneyTest, TheCheckoutsPicturesComeFromThePlatformThatServesThem)
{
    const QString owner = ownerToken();
    const RawPayClient pay = payClient();
    const QString payToken = pay.login(owner);
    addPayOrder(QStringLiteral("PICONS"), QStringLiteral("20.00"));
    const QByteArray answer = sys::Json::serialize(
        pay.call(owner, payToken, QStringLiteral("order/orderInfo"), {{"purchase_id", "PICONS"}}));
    // Every picture the checkout names (the methods' marks and the cards' banks) is the
    // platform's address; the payment host itself serves no pictures.
    static const QRegularExpression picture(QStringLiteral("\"(https://[^\"]+/images/[^\"]+)\""));
    httplib::SSLClient client("127.0.0.1", _server->port());
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    client.enable_server_certificate_verification(true);
    int pictures = 0;
    for (const auto &match : picture.globalMatch(QString::fromUtf8(answer))) {
        const QUrl url(match.captured(1).replace(QStringLiteral("\\/"), QStringLiteral("/")));
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_EQ(url.port(), _server->port());
        const auto result = client.Get(url.path().toStdString());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "image/png");
        ++pictures;
    }
    // The seed's two cards, the methods and the balance each name one.
    EXPECT_GE(pictures, 5) << answer.constData();
}
