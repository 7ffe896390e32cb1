// Payments end to end against the local payment host's seeded demo institution: the order
// with its pay methods, the pay password by SMS code, paying by balance, study coins, saved and
// new cards, the POS order, and an order paid once only.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPBankWrapper.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPasswordWrapper.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/core/ZQPStudyCoinWrapper.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "server/pay/PayDesk.h"
#include "support/TestSupport.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

using namespace paytest;
using namespace platformserver;

namespace {

const QString kPassword = QStringLiteral("246810");
const QString kOrder = QStringLiteral("P2026120001");  // 12.50, payable by instalments
const QString kCoinOrder = QStringLiteral("P2026120002");  // 120 study coins
const QString kPlainOrder
    = QStringLiteral("P2026120003");  // 3600.00, beyond the balance, no instalments, no POS

// Runs the event loop until the block given to `start` was called; what it was given is the
// caller's to keep.
bool finished(const std::function<void(const std::function<void()> &)> &start)
{
    bool done = false;
    start([&done] { done = true; });
    // Gives up after 20000 ms and returns false, which the callers check, so a block that never
    // runs fails the test instead of hanging it.
    return testsupport::waitUntil([&done] { return done; }, 20000);
}

// The helpers turn the module's block calls into plain calls that return a value, so a test reads
// as a sequence of payments. They check the outcome both through the module's answers and directly
// in the host's store.
class PaymentFlowTest : public PayServerTest {
protected:
    // The number of the account the module was registered with. Codes are kept under it, so a code
    // stored for another number would not be found.
    QString mobile() const { return _store->accountById(_accountA)->mobile; }

    // Loading an order also fills the shared pay account from the answer, and tests that read the
    // account's name or create a card form rely on that. An error is reported here, so callers
    // check only the returned parts.
    std::shared_ptr<ZQPPayInfoModel> loadOrder(const QString &orderId)
    {
        std::shared_ptr<ZQPPayInfoModel> info;
        std::optional<ZQPError> error;
        EXPECT_TRUE(finished([&](const auto &done) {
            ZQPPayWrapper::getOrderWithOrderId(orderId, [&, done](const auto &m, const auto &e) {
                info = m;
                error = e;
                done();
            });
        }));
        EXPECT_FALSE(error) << qPrintable(error ? error->reason() : QString());
        return info;
    }

    qint64 status(const QString &orderId, std::optional<ZQPError> *error = nullptr)
    {
        // Starts at a value the tests never expect, so a block that was not called cannot pass for
        // 0 (unpaid), 1 (paid) or 2 (unknown).
        qint64 state = -1;
        EXPECT_TRUE(finished([&](const auto &done) {
            ZQPPayWrapper::getOrderPayStatusWithOrderId(
                orderId, [&, done](qint64 s, const auto &e) {
                    state = s;
                    if (error)
                        *error = e;
                    done();
                });
        }));
        return state;
    }

    // The pay password through the SMS code the server sent (the log shows it; here the test
    // puts a code of its own in its place).
    void setPassword()
    {
        // Starts with an error set, so the checks below pass only if the block ran and cleared it.
        std::optional<ZQPError> error = ZQPError();
        ASSERT_TRUE(finished([&](const auto &done) {
            ZQPPasswordWrapper::sendMobileVerify([&, done](const auto &e) {
                error = e;
                done();
            });
        }));
        ASSERT_FALSE(error);
        // Has to follow the send, since it replaces the code which that request stored. The same
        // code then serves twice: checking it in verifyMobileCode does not use it up, and
        // setPayPwd takes it afterwards.
        _store->keepCode(mobile(), kPayPasswordCodePurpose, QStringLiteral("778899"), 600);
        ASSERT_TRUE(finished([&](const auto &done) {
            ZQPPasswordWrapper::verifyMobileCode("778899", [&, done](const auto &e) {
                error = e;
                done();
            });
        }));
        ASSERT_FALSE(error);
        ASSERT_TRUE(finished([&](const auto &done) {
            ZQPPasswordWrapper::setPayPwd(kPassword, "778899", [&, done](const auto &e) {
                // The account knows before the block runs.
                EXPECT_TRUE(ZQPAccountManager::shareInstance()->hasPayPwd());
                error = e;
                done();
            });
        }));
        ASSERT_FALSE(error) << qPrintable(error->reason());
    }

    std::optional<ZQPError> payByBalance(
        const QString &orderId, const QString &price, const QString &password)
    {
        // Holds an error until the block replaces it. An empty return value therefore means that
        // the payment was accepted.
        std::optional<ZQPError> error = ZQPError();
        EXPECT_TRUE(finished([&](const auto &done) {
            ZQPPayWrapper::balancePayByOrderId(
                orderId, price, password, [&, done](auto, const auto &e) {
                    error = e;
                    done();
                });
        }));
        return error;
    }

    // Reads the wallet from the store again at each call, so a test sees the balance after the
    // latest payment rather than an earlier copy.
    sys::DictionaryPtr wallet() { return _store->of(1).recordsAfter(kPayWalletKind).front(); }

    // Gives the first saved card whose type letter matches, or null when the order came with none,
    // so tests assert the pointer before paying with it.
    std::shared_ptr<ZQPPayCardModel> card(
        const std::shared_ptr<ZQPPayInfoModel> &info, const char *type)
    {
        for (const auto &c : info->bankInfoList) {
            if (c->cardType == QLatin1String(type))
                return c;
        }
        return nullptr;
    }
};

}  // namespace

// Tries one order without a password, with a wrong one, with the right one and once more after it
// is paid. The wallet and the order state are read from the store to show that money moves only in
// the third try.
TEST_F(PaymentFlowTest, TheSeededOrderPaysByBalanceOnceOnly)
{
    const auto info = loadOrder(kOrder);
    ASSERT_TRUE(info && info->orderInfoModel);
    EXPECT_EQ(info->orderInfoModel->productPrice(), "12.50");
    EXPECT_EQ(info->bankInfoList.size(), 2u);
    ASSERT_TRUE(info->balancePayModel);
    EXPECT_TRUE(info->balancePayModel->canUseBalance);
    ASSERT_TRUE(info->masterPayMethodModel);
    QList<ZQPPayAction> actions;
    for (const auto &m : info->masterPayMethodModel->payMethodList)
        actions << m->action;
    // In wire names this is bankpay for each of the two saved cards, then addandpay, alipay,
    // weixinpay and huabai. The order of the list matters, since it is compared as a whole.
    EXPECT_EQ(actions, (QList<ZQPPayAction>{4, 4, 5, 1, 2, 8}));
    // The order answer filled the pay account.
    EXPECT_EQ(ZQPAccountManager::shareInstance()->name(), "林晓");
    EXPECT_FALSE(ZQPAccountManager::shareInstance()->hasPayPwd());
    EXPECT_EQ(ZQPAccountManager::shareInstance()->coinBalance(), *sys::Decimal::fromString("500"));

    // No password yet, then a wrong one: refused, nothing charged.
    std::optional<ZQPError> error = payByBalance(kOrder, "12.50", kPassword);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kPayCodePasswordMissing);
    setPassword();
    error = payByBalance(kOrder, "12.50", "135790");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kPayCodePasswordWrong);
    // The host compares the price as an amount and not as a text, so "12.5" is accepted for an
    // order of "12.50".
    error = payByBalance(kOrder, "12.5", kPassword);  // the same amount written otherwise
    EXPECT_FALSE(error) << qPrintable(error->reason());
    EXPECT_EQ(status(kOrder), 1);
    // The wallet starts at 3000.00, and 3000.00 - 12.50 leaves 2987.50.
    EXPECT_EQ(wallet()->value("balance").toString(), "2987.50");

    error = payByBalance(kOrder, "12.50", kPassword);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kPayCodeOrderPaid);
    // Unchanged from the first payment: the refused second one took nothing.
    EXPECT_EQ(wallet()->value("balance").toString(), "2987.50");
    EXPECT_EQ(payOrderStateLine(*_store, kOrder), "P2026120001 paid 12.50 balancepay");
    EXPECT_EQ(payOrderStateLine(*_store, kPlainOrder), "P2026120003 unpaid 3600.00");
    // An order the store does not know gives no line at all, not an empty one.
    EXPECT_FALSE(payOrderStateLine(*_store, "P404"));
}

// The refusals share one store, so each row also depends on the earlier rows having changed
// nothing. The password is set beforehand, which keeps a missing password from hiding the reason
// under test.
TEST_F(PaymentFlowTest, OrdersRefuseWhatTheyCannotTake)
{
    const auto plain = loadOrder(kPlainOrder);
    ASSERT_TRUE(plain && plain->masterPayMethodModel);
    for (const auto &m : plain->masterPayMethodModel->payMethodList)
        EXPECT_NE(m->action, ZQPPayMethodBankModel::kActionHuabai);
    setPassword();
    // The amounts are chosen to sit on one side of a rule: 3600.00 is more than the wallet's
    // 3000.00, and 12.49 is one hundredth less than the order's 12.50. The coin row sends no
    // price, because its order offers no payment by coins.
    const struct {
        const char *name;
        QString orderId;
        QString price;
        QString method;
        qint64 code;
    } cases[] = {
        {"a way the desk does not know", kOrder, "12.50", "bitcoin", kPayCodeMethodUnsupported},
        {"coins for a course without them", kOrder, "", "coinpay", kPayCodeMethodUnsupported},
        {"balance below the price", kPlainOrder, "3600.00", "balancepay", kPayCodeBalanceShort},
        {"another amount", kOrder, "12.49", "balancepay", kPayCodeMoneyMismatch},
        {"no such order", "P404", "1", "balancepay", kPayCodeOrderMissing},
    };
    for (const auto &c : cases) {
        std::optional<ZQPError> error;
        // The balance has a call of its own, which sends the password.
        if (c.method == u"balancepay") {
            error = payByBalance(c.orderId, c.price, kPassword);
        } else {
            ASSERT_TRUE(finished([&](const auto &done) {
                ZQPPayWrapper::thirdPayByOrderId(
                    c.orderId, c.price, c.method, kPassword, 0, [&, done](auto, const auto &e) {
                        error = e;
                        done();
                    });
            }));
        }
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), c.code) << c.name;
    }
    // Nothing of those was charged or marked.
    EXPECT_EQ(status(kOrder), 0);
    EXPECT_EQ(wallet()->value("balance").toString(), "3000.00");

    // The POS terminal has no order for this one.
    std::shared_ptr<ZQPVendorPayPosModel> pos;
    std::optional<ZQPError> error;
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::posPayByOrderId(kPlainOrder, [&, done](const auto &m, const auto &e) {
            pos = m;
            error = e;
            done();
        });
    }));
    // The block hands over a model along with the error, so a caller must look at the error and
    // not take a model as success.
    ASSERT_TRUE(pos);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ZQPError::kCodePosOrderMissing);
    EXPECT_EQ(error->reason(), "请求POS支付第三方订单失败");
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::posPayByOrderId(kOrder, [&, done](const auto &m, const auto &e) {
            pos = m;
            error = e;
            done();
        });
    }));
    ASSERT_FALSE(error);
    // The POS order has an id of its own, different from the purchase id it was asked for.
    EXPECT_EQ(pos->purchaseId, "POS2026120001");
}

// Paying by coins is complete in one call: there is no vendor order to pass on, and the order is
// paid as soon as the block runs.
TEST_F(PaymentFlowTest, StudyCoinsPayACoinCourse)
{
    ZQPStudyCoinWrapper::ProductList products;
    QString info;
    ASSERT_TRUE(finished([&](const auto &done) {
        // The order id is the last argument, after the block, and asks for the products that
        // belong to this coin order.
        ZQPStudyCoinWrapper::getRechargeProductList(
            [&, done](const auto &list, const QString &text, auto) {
                products = list;
                info = text;
                done();
            },
            kCoinOrder);
    }));
    ASSERT_EQ(products.size(), 4u);
    EXPECT_TRUE(products[1]->hover);
    EXPECT_EQ(products[3]->payMoney, "298.00");
    EXPECT_EQ(products[3]->payMoneyAmount(), *sys::Decimal::fromString("298"));
    EXPECT_FALSE(info.isEmpty());

    setPassword();
    // Starts as a real model, so the check for null below proves that the block handed over none.
    sys::ModelPtr vendorOrder = std::make_shared<ZQPVendorPayAliModel>();
    std::optional<ZQPError> error = ZQPError();
    ASSERT_TRUE(finished([&](const auto &done) {
        // A coin order is sent without a money price; the host takes the cost from the order
        // itself.
        ZQPPayWrapper::thirdPayByOrderId(kCoinOrder, QString(), "coinpay", kPassword, 0,
            [&, done](const auto &m, const auto &e) {
                vendorOrder = m;
                error = e;
                done();
            });
    }));
    EXPECT_FALSE(vendorOrder);
    EXPECT_FALSE(error);
    EXPECT_EQ(status(kCoinOrder), 1);
    // The account held 500 coins and the order costs 120, which leaves 380.00.
    EXPECT_EQ(wallet()->value("coin_balance").toString(), "380.00");
}

// Covers the two ways a saved card pays: the debit card is refused with the password alone and
// needs an SMS code, while the credit card, whose payFlag is 1, pays with the password.
TEST_F(PaymentFlowTest, SavedCardsPayByTheirCodeOrThePassword)
{
    const auto info = loadOrder(kOrder);
    const auto debit = card(info, "D");
    const auto credit = card(info, "C");
    ASSERT_TRUE(debit && credit);
    EXPECT_EQ(debit->payEach, *sys::Decimal::fromString("20000"));
    EXPECT_EQ(credit->payFlag, 1);

    // The debit card has no one-key payment.
    setPassword();
    std::optional<ZQPError> error;
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::passwordPayWithOrderInfo(
            info->orderInfoModel, debit, kPassword, [&, done](const auto &result, const auto &e) {
                // The result carries the same error that the block gets as its second argument, so
                // callers may read either one.
                EXPECT_EQ(result->error(), e);
                error = e;
                done();
            });
    }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kPayCodeCardRefused);

    // A code serves the order it was asked for, and the right code pays.
    QString thirdType;
    QString token;
    // The request answers a third type and a token. Both go back with the code when paying, and
    // the token ties the code to this card and order.
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::verifyPaySmsWithCardInfo(debit, info->orderInfoModel, false,
            [&, done](const QString &t, const QString &k, const auto &e) {
                thirdType = t;
                token = k;
                error = e;
                done();
            });
    }));
    ASSERT_FALSE(error);
    ASSERT_FALSE(token.isEmpty());
    // The purpose is built from the token, so it can only be stored once the request has answered.
    // A code kept under another purpose would not be the one the payment looks for.
    _store->keepCode(mobile(), payCardCodePurpose(token), QStringLiteral("445566"), 600);
    const auto other = ZQPOrderInfoModel::orderInfoWithOrderId(kPlainOrder, "", "", "", "3600.00");
    // The rows run in this order on one code. The two refusals must leave it usable, the third row
    // pays and uses it up, and the last row is therefore refused for its code and not with
    // kPayCodeOrderPaid.
    const struct {
        const char *name;
        std::shared_ptr<ZQPOrderInfoModel> order;
        QString code;
        std::optional<qint64> refused;
    } attempts[] = {
        {"another order", other, "445566", kPayCodeSmsWrong},
        {"a wrong code", info->orderInfoModel, "000000", kPayCodeSmsWrong},
        {"the right code", info->orderInfoModel, "445566", std::nullopt},
        {"paid already", info->orderInfoModel, "445566", kPayCodeSmsWrong},
    };
    for (const auto &a : attempts) {
        std::shared_ptr<ZQPPayResultModel> result;
        ASSERT_TRUE(finished([&](const auto &done) {
            ZQPPayWrapper::smsPayWithCardInfo(
                debit, a.order, thirdType, token, a.code, [&, done](const auto &r) {
                    result = r;
                    done();
                });
        }));
        ASSERT_TRUE(result) << a.name;
        EXPECT_EQ(result->error() ? std::optional<qint64>(result->error()->code()) : std::nullopt,
            a.refused)
            << a.name;
    }
    EXPECT_EQ(status(kOrder), 1);

    // The credit card pays with the password alone, once.
    const auto coinOrder = loadOrder(kCoinOrder)->orderInfoModel;
    // The first pass pays and expects no error, written as 0; the second repeats the same call and
    // must find the order paid.
    for (const qint64 expected : {qint64(0), kPayCodeOrderPaid}) {
        ASSERT_TRUE(finished([&](const auto &done) {
            ZQPPayWrapper::passwordPayWithOrderInfo(
                coinOrder, credit, kPassword, [&, done](auto, const auto &e) {
                    error = e;
                    done();
                });
        }));
        EXPECT_EQ(error ? error->code() : 0, expected);
    }
}

// Follows a card that is typed in rather than saved: find its bank, ask for a code, pay, then look
// at what the host kept of it. No pay password is set on the way, which the offer at the end
// depends on.
TEST_F(PaymentFlowTest, ANewCardPaysAndIsBoundMasked)
{
    const auto info = loadOrder(kOrder);
    // Created after the order was loaded, because a new form copies the holder's name from the pay
    // account at that moment.
    auto form = std::make_shared<ZQPCardInfoModel>();
    EXPECT_EQ(form->name, "林晓");  // from the order answer
    form->phone = "13800000001";
    form->cardNum = "6225750011223344";
    form->cardCode = "123";
    form->periodDate = "1228";
    // The bank of the typed number, as the card screen asks for it.
    ASSERT_TRUE(finished([&](const auto &done) {
        // The bank found from the number is put into the form, which the verify and pay calls
        // below then send as a whole.
        ZQPBankWrapper::getBankSuggestWithBankNum(form->cardNum, [&, done](const auto &bank, auto) {
            form->bankInfo = bank;
            done();
        });
    }));
    ASSERT_TRUE(form->bankInfo);
    EXPECT_EQ(form->bankInfo->code, "CMB");
    EXPECT_EQ(form->bankInfo->cardTypeName(), "信用卡");

    QString thirdType;
    QString token;
    std::optional<ZQPError> error;
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::getBankPayVerify(info->orderInfoModel, form,
            [&, done](const QString &t, const QString &k, const auto &e) {
                thirdType = t;
                token = k;
                error = e;
                done();
            });
    }));
    ASSERT_FALSE(error) << qPrintable(error->reason());
    EXPECT_EQ(form->cardCode, "123");  // the payment still needs it
    // As with a saved card, the token of the answer names the purpose, so this has to come after
    // the verify request.
    _store->keepCode(mobile(), payCardCodePurpose(token), QStringLiteral("998877"), 600);
    std::shared_ptr<ZQPPayResultModel> result;
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::payWithCardInfo(
            form, info->orderInfoModel, "998877", thirdType, token, [&, done](const auto &r) {
                result = r;
                done();
            });
    }));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->error());
    EXPECT_TRUE(result->needPayPwd());  // no pay password yet
    // The security code stays in the form through the verify step, which a retry or the payment
    // needs, and is emptied once the payment is done.
    EXPECT_TRUE(form->cardCode.isEmpty());
    EXPECT_EQ(status(kOrder), 1);

    const auto after = loadOrder(kPlainOrder);
    // The two seeded cards plus the new one. A different order is loaded to show that the card was
    // bound to the payer and not to the order it paid for.
    ASSERT_EQ(after->bankInfoList.size(), 3u);
    EXPECT_EQ(after->bankInfoList.back()->cardNo, "**** **** **** 3344");
    // Searches the whole stored record as JSON, so the full number would be found in whatever
    // field it was kept. The security code and the expiry date must be missing altogether, not
    // merely masked.
    for (const auto &record : _store->of(1).recordsAfter(kPayCardKind)) {
        const QString stored = QString::fromUtf8(sys::Json::serialize(sys::Value(record)));
        EXPECT_FALSE(stored.contains("6225750011223344"));
        EXPECT_TRUE(record->value("cvv").isNil());
        EXPECT_TRUE(record->value("exp").isNil());
    }
}

// Reads only, no payments: the bank lists split by card kind, the bank of an unknown number, the
// details of a saved card and the system notice.
TEST_F(PaymentFlowTest, BanksCardDetailsAndTheNotice)
{
    ZQPBankWrapper::BankList credit;
    ZQPBankWrapper::BankList debit;
    std::optional<ZQPError> error = ZQPError();
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPBankWrapper::getBankListWithResul(
            [&, done](const auto &c, const auto &d, const auto &e) {
                credit = c;
                debit = d;
                error = e;
                done();
            });
    }));
    ASSERT_FALSE(error);
    ASSERT_EQ(credit.size(), 2u);
    ASSERT_EQ(debit.size(), 3u);
    for (const auto &bank : credit)
        EXPECT_EQ(bank->cardType, "C");
    for (const auto &bank : debit)
        EXPECT_EQ(bank->cardType, "D");
    // Limits are kept per bank: -1 stands for no limit per payment, while the other bank stops at
    // 100.
    EXPECT_EQ(debit[2]->payEach, *sys::Decimal::fromInteger(-1));
    EXPECT_EQ(credit[1]->payEach, *sys::Decimal::fromInteger(100));

    // Starts as a real model, so the null below must come from the block. A number that matches no
    // bank is an ordinary answer, with neither a bank nor an error.
    std::shared_ptr<ZQPBankInfoModel> unknown = std::make_shared<ZQPBankInfoModel>();
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPBankWrapper::getBankSuggestWithBankNum(
            "9999999999999999", [&, done](const auto &b, const auto &e) {
                unknown = b;
                error = e;
                done();
            });
    }));
    EXPECT_FALSE(unknown);
    EXPECT_FALSE(error);

    std::shared_ptr<ZQPCardInfoModel> details;
    ASSERT_TRUE(finished([&](const auto &done) {
        // Card 502 is looked up by its id alone, without an order. Its details arrive as a card
        // form with the bank filled in.
        ZQPPayWrapper::getPayCardInfo(502, [&, done](const auto &m, const auto &e) {
            details = m;
            error = e;
            done();
        });
    }));
    ASSERT_TRUE(details && details->bankInfo);
    EXPECT_EQ(details->bankInfo->name, "招商银行");
    EXPECT_EQ(details->bankInfo->cardType, "C");
    EXPECT_EQ(details->name, "林晓");
    EXPECT_EQ(details->phone, "13800000001");
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::getPayCardInfo(999, [&, done](const auto &m, const auto &e) {
            details = m;
            error = e;
            done();
        });
    }));
    // The variable still held card 502's details, so null here shows that the failed lookup
    // replaced them. Unlike an unknown bank number, an unknown card id is an error.
    EXPECT_FALSE(details);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kPayCodeCardMissing);

    std::shared_ptr<ZQPSystemNoticeModel> notice;
    ASSERT_TRUE(finished([&](const auto &done) {
        ZQPPayWrapper::getSystemNotice([&, done](const auto &m, auto) {
            notice = m;
            done();
        });
    }));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "支付系统维护通知");
}

TEST_F(PaymentFlowTest, AStatusQueryThatFailsAnswersTwoWithItsError)
{
    // Two with an error is an unknown outcome, which callers must not read as a failed payment.
    _host->addFault(QStringLiteral("order/getPurchase"),
        PayFault::answering(kPayCodeServerError, QStringLiteral("服务器开小差了，请稍后重试")));
    std::optional<ZQPError> error;
    // The fault answers one request only: this query gets 2 with the error, and the next one
    // reaches the real order and gets 0, unpaid, with the error cleared.
    EXPECT_EQ(status(kOrder, &error), 2);
    EXPECT_TRUE(error);
    EXPECT_EQ(status(kOrder, &error), 0);
    EXPECT_FALSE(error);
}

TEST_F(PaymentFlowTest, ThePayPasswordNeedsTheRightCodeAndSixDigits)
{
    // Stored directly instead of being requested, since only the checking of codes is under test
    // here.
    _store->keepCode(mobile(), kPayPasswordCodePurpose, QStringLiteral("778899"), 600);
    // All rows share the one stored code, so their order matters. The refused rows, the short
    // password with its right code among them, must leave it usable; the fourth row uses it up,
    // and the fifth is refused with the same code.
    const struct {
        const char *name;
        std::function<void(const ZQPPasswordWrapper::ErrorBlock &)> call;
        qint64 code;
    } cases[] = {
        {"a wrong code", [](const auto &b) { ZQPPasswordWrapper::verifyMobileCode("111111", b); },
            kPayCodeSmsWrong},
        {"a short password",
            [](const auto &b) { ZQPPasswordWrapper::setPayPwd("2468", "778899", b); },
            kPayCodeBadRequest},
        {"a wrong code for the password",
            [](const auto &b) { ZQPPasswordWrapper::setPayPwd(kPassword, "111111", b); },
            kPayCodeSmsWrong},
        {"the right code",
            [](const auto &b) { ZQPPasswordWrapper::setPayPwd(kPassword, "778899", b); }, 0},
        {"the code once more",
            [](const auto &b) { ZQPPasswordWrapper::setPayPwd(kPassword, "778899", b); },
            kPayCodeSmsWrong},
    };
    for (const auto &c : cases) {
        // Set to an error again for each row, so a row expecting 0 passes only when the block
        // reports none.
        std::optional<ZQPError> error = ZQPError();
        ASSERT_TRUE(finished([&](const auto &done) {
            c.call([&, done](const auto &e) {
                error = e;
                done();
            });
        }));
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.name;
    }
    // The institution's, stored as a salted hash, never as the password.
    const QString stored = QString::fromUtf8(sys::Json::serialize(
        _store->institutionSetting(Store::kSeedInstitution, QStringLiteral("payPassword"))));
    EXPECT_TRUE(stored.contains("salt"));
    EXPECT_FALSE(stored.contains(kPassword));
}
