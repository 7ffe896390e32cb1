// In-app purchases of study coins end to end: the scripted store queue, the kept receipts on
// disk and a real payment host that credits each store transaction once. A restart is a new
// manager, tool and store queue over the same files.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPApplePayManager.h"
#include "pay/core/ZQPApplePayTool.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPAppleWrapper.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPDictionarySaveModel.h"
#include "pay/core/ZQPListSaveModel.h"
#include "server/pay/PayDesk.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Decimal.h"
#include "sys/Singleton.h"
#include "vendor/testing/FakePaymentQueue.h"

#include <QDir>
#include <QFile>

namespace paytest {
namespace {

using platformserver::PayFault;
using vendor::PaymentTransactionState;
using vendor::testing::FakePaymentQueue;

// The host credits as many coins as the number that ends the product id, so the sums expected
// below are made of 30 and 6.
const QString kCoin30 = QStringLiteral("com.orbilo.coin.30");
const QString kCoin6 = QStringLiteral("com.orbilo.coin.6");

// What the block of one purchase reported. An empty error means success only once calls is above
// 0, so a test waits with done() before it reads the error.
struct Bought {
    int calls = 0;
    std::optional<ZQPError> error;
};

// Shared ground of the purchase tests: a signed-in user A, a second user B, a scripted store queue
// and the balance from which credited coins are counted.
class ApplePurchaseTest : public PayServerTest {
protected:
    void SetUp() override
    {
        // The store queue keeps its transactions in a file. One left by an earlier run would be
        // read by restart() below and show up as a purchase of this test.
        QFile::remove(vendor::PaymentQueue::filePath());
        PayServerTest::SetUp();
        _userA = QString::number(_store->accountById(_accountA)->userNumber);
        _userB = QString::number(_store->accountById(_accountB)->userNumber);
        signIn(_userA, _appTokenA);
        // Makes the first queue as well: until this call _queue is null.
        restart();
        _balanceBefore = balance();
    }
    void TearDown() override
    {
        // The payment host and the rest of the base fixture end first, then the queue, and its
        // file goes last. The queue was handed over by unique_ptr, so _queue must not be used from
        // here on.
        PayServerTest::TearDown();
        vendor::PaymentQueue::setDefaultQueue(nullptr);
        QFile::remove(vendor::PaymentQueue::filePath());
    }

    static void signIn(const QString &userId, const QString &token)
    {
        // A failed ASSERT returns only from this helper, not from the test that called it. The
        // role 6 is the one the submissions below have to name.
        ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId(userId, 6, token));
    }
    // The app ends: the manager and its tool go, the store queue reads its file again.
    void restart()
    {
        // The old manager goes before the queue is exchanged, and the next manager() call makes a
        // new one. Pointers to the old queue, manager or tool must not be used after a restart;
        // _queue is renewed here.
        sys::Singleton<ZQPApplePayManager>::reset();
        auto queue = std::make_unique<FakePaymentQueue>();
        _queue = queue.get();
        vendor::PaymentQueue::setDefaultQueue(std::move(queue));
    }
    static ZQPApplePayManager *manager() { return ZQPApplePayManager::sharedInstance(); }
    static qint64 kept() { return manager()->unSubmitPays()->count(); }

    // Starts a purchase and returns its record without waiting. The fixture owns the record.
    Bought *buy(const QString &productId)
    {
        // The block holds a plain pointer, so the record must outlive it. Each one is allocated on
        // its own and kept in _bought: it stays in place when the vector grows and lives until the
        // fixture ends, even if the block is called late or never.
        auto *bought = new Bought;
        _bought.emplace_back(bought);
        manager()->payForApplePurchaseWithProduct(
            *ZQPAppleProductModel::productWithId(productId, 1, QString("")),
            [bought](const std::optional<ZQPError> &error) {
                ++bought->calls;
                bought->error = error;
            });
        return bought;
    }
    static bool done(const Bought *bought)
    {
        return testsupport::waitUntil([bought] { return bought->calls > 0; }, 15000);
    }
    QString balance() const
    {
        // Reads the host's own store, not a value cached by the app. It is the wallet of user A's
        // institution even while user B is signed in; no wallet record yet counts as "0".
        const auto wallets = _store->of(_store->accountById(_accountA)->institution)
                                 .recordsAfter(platformserver::kPayWalletKind);
        return wallets.empty() ? QString("0") : wallets.front()->value("coin_balance").toString();
    }
    // The study coins credited since the test began.
    QString coins() const
    {
        // With "0" before and "30" now the result is "30". If a balance can't be read or
        // subtracted the result is "?", which equals no expected amount, so the test fails instead
        // of passing on a false zero.
        const auto now = sys::Decimal::fromString(balance());
        const auto before = sys::Decimal::fromString(_balanceBefore);
        const auto credited = now && before ? now->subtract(*before) : std::nullopt;
        return credited ? credited->toString() : QStringLiteral("?");
    }
    // Counts the log lines of failed submissions. The count only grows within a test, so
    // waitFailures() takes the total since the start and not the number of new failures.
    int failures() const { return int(payLog().filter(QStringLiteral("凭证提交失败")).size()); }
    bool waitFailures(int count) const
    {
        return testsupport::waitUntil([this, count] { return failures() >= count; }, 15000);
    }
    // The id of the store transaction of `productId` once the store has it.
    QString transactionOf(const QString &productId) const
    {
        // An empty result also tells that the store queue no longer holds a transaction of this
        // product, and the tests wait for that to see it finished.
        for (const vendor::PaymentTransaction &transaction : _queue->transactions()) {
            if (transaction.productIdentifier == productId)
                return transaction.transactionIdentifier;
        }
        return {};
    }

    FakePaymentQueue *_queue = nullptr;
    QString _userA;
    QString _userB;
    QString _balanceBefore;
    std::vector<std::unique_ptr<Bought>> _bought;
};

TEST_F(ApplePurchaseTest, AcceptedPurchaseIsCreditedOnceAndForgotten)
{
    const Bought *bought = buy(kCoin30);
    ASSERT_TRUE(done(bought));
    // The message after << is evaluated only when the expectation fails, that is when an error
    // exists. Reading the reason of an empty error would be undefined.
    EXPECT_FALSE(bought->error.has_value()) << qPrintable(bought->error->reason());
    EXPECT_EQ(bought->calls, 1);
    // Checked without another wait: once the block has been called, the receipt must already be
    // off the list.
    EXPECT_EQ(kept(), 0);
    EXPECT_EQ(coins(), QStringLiteral("30"));
    EXPECT_TRUE(_queue->transactions().isEmpty());
    // The history is keyed by product id and still holds the record after the receipt was
    // accepted, with the buyer and the receipt itself.
    const sys::Value history = manager()->applePayHistorys()->objectForKey(kCoin30);
    EXPECT_EQ(history["userId"].toString(), _userA);
    EXPECT_FALSE(history["receipt"].toBytes().isEmpty());
    // The archive files hold payment proofs.
    for (const QString &folder :
        {ZQPListSaveModel::rootPath(), ZQPDictionarySaveModel::rootPath()}) {
        // Qt's permission flags are hexadecimal digits, not octal ones: 0x0070 covers the group
        // and 0x0007 all others. The mask therefore demands that only the owner has rights to the
        // file.
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            EXPECT_EQ(file.permissions() & 0x0077, 0) << qPrintable(file.fileName());
    }
}

TEST_F(ApplePurchaseTest, ReceiptKeptWhileHostIsDownIsSentOnTheNextRestore)
{
    stopHost();
    // The store completes the purchase and only the submission to the host fails. The block gets
    // that error although the receipt is kept.
    const Bought *bought = buy(kCoin30);
    ASSERT_TRUE(done(bought));
    ASSERT_TRUE(bought->error.has_value());
    EXPECT_EQ(kept(), 1);
    EXPECT_TRUE(_queue->transactions().isEmpty()) << "finished once the receipt is kept";

    startHost();
    // The store transaction is already finished, so after this restart the kept list is the only
    // source from which the purchase can still be credited.
    restart();
    EXPECT_EQ(kept(), 1) << "the list survives the restart";
    manager()->restorePay();
    ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 0; }, 15000));
    EXPECT_EQ(coins(), QStringLiteral("30"));
}

TEST_F(ApplePurchaseTest, AnswerOfACreditedReceiptRemovesItOnceCredited)
{
    const Bought *bought = buy(kCoin30);
    ASSERT_TRUE(done(bought));
    ASSERT_FALSE(bought->error.has_value());
    EXPECT_EQ(coins(), QStringLiteral("30"));

    // The same receipt kept again, as when the host's answer was lost: sent again, the host
    // knows the transaction, so the receipt goes and nothing more is credited.
    manager()->unSubmitPays()->addObject(manager()->applePayHistorys()->objectForKey(kCoin30));
    manager()->restorePay();
    ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 0; }, 15000));
    EXPECT_EQ(coins(), QStringLiteral("30"));

    // A purchase that meets that answer reports it, yet its receipt counts as accepted.
    _host->addFault(ZQPAppleWrapper::kPath,
        PayFault::answering(ZQPAppleWrapper::kCodeReceiptCredited, QStringLiteral("已使用")));
    // The fault answers this submission in place of the usual check, so the block gets an error
    // while the list stays empty: an error alone does not mean that a receipt is kept.
    const Bought *second = buy(kCoin6);
    ASSERT_TRUE(done(second));
    ASSERT_TRUE(second->error.has_value());
    EXPECT_EQ(second->error->code(), ZQPAppleWrapper::kCodeReceiptCredited);
    EXPECT_EQ(kept(), 0);
}

// A purchase the store completed while the app was ended.
TEST_F(ApplePurchaseTest, PurchaseCompletedWhileTheAppWasEndedIsCreditedAfterRestore)
{
    struct Case {
        const char *name;
        bool history;
        bool userRegistered;
    };
    const Case cases[] = {
        {"history record present", true, true},
        {"no history record", false, true},
        {"nobody registered", true, false},
    };
    // All cases share one fixture and one wallet, so the expected coins add up: 30, 60, 90.
    int credited = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass because restart() makes a new queue. With this outcome the
        // transaction stays in the queue undecided and the purchase remains open.
        _queue->setOutcome(kCoin30, FakePaymentQueue::Outcome::Never);
        const Bought *bought = buy(kCoin30);
        ASSERT_TRUE(testsupport::waitUntil([this] { return !transactionOf(kCoin30).isEmpty(); }));
        // The id is taken before the restart; the new queue reads the same transaction from its
        // file and is answered by this id.
        const QString transaction = transactionOf(kCoin30);

        // The restart has to come before the answer. Otherwise the first manager would complete
        // the purchase and call its block, and nothing would be left to restore.
        restart();
        _queue->answer(transaction, PaymentTransactionState::Purchased);
        if (!c.history)
            manager()->applePayHistorys()->removeAllObjects();
        // With no user id the transaction must stay in the store queue and no receipt may be kept.
        // The log line is what shows that the restore has run, since neither the queue nor the
        // list changes.
        if (!c.userRegistered) {
            ZQPCustomData::shareInstance()->setUserId(QString());
            manager()->restorePay();
            ASSERT_TRUE(testsupport::waitUntil(
                [this] { return payLog().filter(QStringLiteral("交易保留")).size() > 0; }));
            EXPECT_EQ(kept(), 0);
            EXPECT_FALSE(transactionOf(kCoin30).isEmpty()) << "left for a later restore";
            restart();
            signIn(_userA, _appTokenA);
        }
        manager()->restorePay();
        // The order of these two waits matters. The list is also empty before the transaction has
        // been handled, so only after the transaction left the queue does an empty list mean that
        // the receipt was accepted.
        ASSERT_TRUE(testsupport::waitUntil([this] { return transactionOf(kCoin30).isEmpty(); }));
        ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 0; }, 15000));
        credited += 30;
        EXPECT_EQ(coins(), QString::number(credited));
        EXPECT_EQ(bought->calls, 0) << "the ended purchase's block is gone";
    }
}

TEST_F(ApplePurchaseTest, AnotherUsersReceiptWaitsForThatUser)
{
    stopHost();
    ASSERT_TRUE(done(buy(kCoin30)));
    startHost();
    signIn(_userB, _appTokenB);
    manager()->restorePay();
    // The first failure is the purchase made while the host was down, the second is this restore,
    // refused because the receipt belongs to user A while user B is registered.
    ASSERT_TRUE(waitFailures(2));
    EXPECT_TRUE(payLog().filter(QStringLiteral("不是当前用户")).size() > 0);
    EXPECT_EQ(kept(), 1);
    EXPECT_EQ(coins(), QStringLiteral("0"));

    signIn(_userA, _appTokenA);
    manager()->restorePay();
    ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 0; }, 15000));
    EXPECT_EQ(coins(), QStringLiteral("30"));
}

// Each run sends one kept receipt, the first, after moving it to the end: two that keep failing
// take turns, and nothing is sent again without a run.
TEST_F(ApplePurchaseTest, EachRunSendsOneKeptReceiptAndFailingOnesTakeTurns)
{
    // Lets the test move the time on by itself further down, without waiting for it.
    testsupport::VirtualClockScope clock;
    stopHost();
    ASSERT_TRUE(done(buy(kCoin6)));
    ASSERT_TRUE(done(buy(kCoin30)));
    ASSERT_EQ(kept(), 2);
    // The order of purchase is checked on a new manager, so it must come from the file and not
    // from memory.
    restart();
    const auto order = [] {
        return QStringList{manager()->unSubmitPays()->objectAtIndex(0)["productId"].toString(),
            manager()->unSubmitPays()->objectAtIndex(1)["productId"].toString()};
    };
    ASSERT_EQ(order(), QStringList({kCoin6, kCoin30}));
    // Starts from the failures the two purchases have logged, so each run below has to add one of
    // its own.
    int seen = failures();
    // Starting from 6, 30: the first run sends 6 and leaves 30, 6; the second sends 30 and leaves
    // 6, 30; the third sends 6 again and leaves 30, 6.
    for (const QStringList &after : {QStringList{kCoin30, kCoin6}, QStringList{kCoin6, kCoin30},
             QStringList{kCoin30, kCoin6}}) {
        manager()->restorePay();
        ASSERT_TRUE(waitFailures(++seen));
        EXPECT_EQ(order(), after);
    }
    // Two minutes on (within the payment host's time window), nothing went again by itself.
    sys::Clock::advance(120);
    // Gives a timer that came due the chance to run before the failures are counted.
    testsupport::processEvents();
    EXPECT_EQ(failures(), seen) << "no timer sends it again";

    startHost();
    // The list stands at 30, 6, so this run credits 30 and the next one adds 6, which makes 36.
    manager()->restorePay();
    ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 1; }, 15000));
    EXPECT_EQ(coins(), QStringLiteral("30"));
    manager()->restorePay();
    ASSERT_TRUE(testsupport::waitUntil([] { return kept() == 0; }, 15000));
    EXPECT_EQ(coins(), QStringLiteral("36"));
}

TEST_F(ApplePurchaseTest, OnePurchaseAtATime)
{
    // The tool is asked directly, so the refusal comes from the tool itself. The pointer holds as
    // long as the test makes no restart.
    ZQPApplePayTool *tool = manager()->payTool();
    std::optional<ZQPError> refused;
    const auto refuse = [&refused](const QByteArray &, const QString &,
                            const std::optional<ZQPError> &error) { refused = error; };

    // While the product request runs.
    const Bought *first = buy(kCoin30);
    ASSERT_TRUE(tool->productsRequestRunning());
    tool->payWithIdentifier(kCoin6, refuse, nullptr);
    // No wait here: a refusal calls the block before payWithIdentifier returns.
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason(), ZQPApplePayTool::kBusyReason);
    ASSERT_TRUE(done(first));

    // While a transaction stays deferred, until it completes.
    _queue->setOutcome(kCoin6, FakePaymentQueue::Outcome::Defer);
    const Bought *deferred = buy(kCoin6);
    ASSERT_TRUE(testsupport::waitUntil([this] {
        const auto &list = _queue->transactions();
        return !list.isEmpty() && list.last().transactionState == PaymentTransactionState::Deferred;
    }));
    // Cleared so that the refusal of the first part can't satisfy the checks of the second.
    refused.reset();
    tool->payWithIdentifier(kCoin30, refuse, nullptr);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code(), ZQPError::kCodeParameter);
    EXPECT_EQ(refused->reason(), ZQPApplePayTool::kBusyReason);
    // The refused attempt must not have replaced the block of the deferred purchase: the late
    // answer still has to reach it, and both purchases together make 36.
    _queue->answer(transactionOf(kCoin6), PaymentTransactionState::Purchased);
    ASSERT_TRUE(done(deferred));
    EXPECT_FALSE(deferred->error.has_value());
    EXPECT_EQ(coins(), QStringLiteral("36"));
}

TEST_F(ApplePurchaseTest, StoreRefusalsEndThePurchaseWithNothingKept)
{
    // What the store is told to do with a product, followed by the code and reason the purchase
    // must end with. Several cases share a code, such as an unknown product and an invalid
    // payment, and only the reason tells them apart.
    struct Case {
        QString product;
        FakePaymentQueue::Outcome outcome;
        qint64 storeCode;
        bool canPay;
        qint64 code;
        QString reason;
    };
    const Case cases[] = {
        {QStringLiteral("com.orbilo.coin.unknown"), FakePaymentQueue::Outcome::Purchase, 0, true,
            ZQPError::kCodeProductInvalid, ZQPApplePayTool::kNoProductReason},
        {kCoin30, FakePaymentQueue::Outcome::Fail, vendor::StoreErrorCode::PaymentCancelled, true,
            ZQPError::kCodePurchaseCancelled, ZQPApplePayTool::kCancelledReason},
        {kCoin30, FakePaymentQueue::Outcome::Fail, vendor::StoreErrorCode::PaymentInvalid, true,
            ZQPError::kCodeProductInvalid, ZQPApplePayTool::kInvalidReason},
        {kCoin30, FakePaymentQueue::Outcome::Fail, vendor::StoreErrorCode::PaymentNotAllowed, true,
            ZQPError::kCodePurchasesNotAllowed, ZQPApplePayTool::kNotAllowedReason},
        {kCoin30, FakePaymentQueue::Outcome::Fail, 9, true, ZQPError::kCodeDefault,
            ZQPApplePayTool::kFailedReason},
        {kCoin30, FakePaymentQueue::Outcome::Purchase, 0, false, ZQPError::kCodePurchasesNotAllowed,
            ZQPApplePayTool::kNotAllowedReason},
        {QString(""), FakePaymentQueue::Outcome::Purchase, 0, true, ZQPError::kCodeParameter,
            ZQPApplePayTool::kEmptyIdentifierReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.reason));
        _queue->setOutcome(c.product, c.outcome, c.storeCode);
        // Set in each pass, as all cases use one queue: the false of one case would otherwise
        // refuse the case after it too.
        _queue->setCanMakePayments(c.canPay);
        const Bought *bought = buy(c.product);
        ASSERT_TRUE(done(bought));
        ASSERT_TRUE(bought->error.has_value());
        EXPECT_EQ(bought->error->code(), c.code);
        EXPECT_EQ(bought->error->reason(), c.reason);
        EXPECT_EQ(kept(), 0);
        EXPECT_TRUE(_queue->transactions().isEmpty());
        // The tool must be free again after each refusal, or the next case would end with the busy
        // reason instead of its own.
        EXPECT_FALSE(manager()->payTool()->productsRequestRunning());
        EXPECT_TRUE(manager()->payTool()->productIdentifier().isEmpty());
    }
    EXPECT_EQ(coins(), QStringLiteral("0"));
}

// The host's checks of a receipt, each refusal crediting nothing.
TEST_F(ApplePurchaseTest, HostCreditsOnlyGenuineReceiptsOfTheSignedInUser)
{
    const auto receipt = [](const QString &transaction, const QString &product) {
        return vendor::PaymentQueue::makeReceipt(transaction, product, 1700000000);
    };
    // Altered after it was made, with a product id of the same length. The case then submits that
    // same product, so receipt and request agree and the refusal must come from the alteration.
    QByteArray forged = receipt(QStringLiteral("t-1"), kCoin30);
    forged.replace("com.orbilo.coin.30", "com.orbilo.coin.98");
    // An empty user means user A. The coins are the total after the case, not what the case adds.
    struct Case {
        const char *name;
        QByteArray receipt;
        QString product;
        QString user;
        qint64 code;
        bool done;
        const char *coins;
    };
    // The order counts: the last case repeats transaction t-5 of the case before it, so it must
    // report an error, still be done, and leave the total at 30.
    const Case cases[] = {
        {"forged", forged, QStringLiteral("com.orbilo.coin.98"), QString(), 2003001101, false, "0"},
        {"other product", receipt("t-2", kCoin30), kCoin6, QString(), 2003001101, false, "0"},
        {"unknown product", receipt("t-3", "com.orbilo.coin.1"),
            QStringLiteral("com.orbilo.coin.1"), QString(), 2003001102, false, "0"},
        {"other user", receipt("t-4", kCoin30), kCoin30, QStringLiteral("999"), 2003001103, false,
            "0"},
        {"genuine", receipt("t-5", kCoin30), kCoin30, QString(), 0, true, "30"},
        {"again", receipt("t-5", kCoin30), kCoin30, QString(), 2003000008, true, "30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString user = c.user.isEmpty() ? _userA : c.user;
        // User 999 is registered in the app too, with the token of user A. The app's own check of
        // the current user then passes, and it is the host that has to refuse the receipt.
        signIn(user, _appTokenA);
        // The outer optional tells whether the answer has come, the inner one whether it carried
        // an error; success is compared as code 0 below.
        std::optional<std::pair<std::optional<ZQPError>, bool>> answer;
        ZQPAppleWrapper::submitReceiptWithProduct(
            *ZQPAppleProductModel::productWithId(c.product, 1, QString("")), c.receipt, user, 6,
            [&answer](
                const std::optional<ZQPError> &error, bool done) { answer.emplace(error, done); });
        ASSERT_TRUE(testsupport::waitUntil([&answer] { return answer.has_value(); }, 15000));
        EXPECT_EQ(answer->first ? answer->first->code() : 0, c.code);
        EXPECT_EQ(answer->second, c.done);
        EXPECT_EQ(coins(), QString::fromLatin1(c.coins));
    }
}

TEST_F(ApplePurchaseTest, SubmissionChecksItsArgumentsAndTheRegisteredUser)
{
    // A well-formed receipt, so that in each case only the one wrong argument can be the cause of
    // the refusal.
    const QByteArray receipt = vendor::PaymentQueue::makeReceipt("t-1", kCoin30, 1);
    struct Case {
        QByteArray receipt;
        QString product;
        QString user;
        qint64 role;
        qint64 code;
    };
    const Case cases[] = {
        {QByteArray(), kCoin30, _userA, 6, ZQPError::kCodeParameter},
        {receipt, QString(""), _userA, 6, ZQPError::kCodeParameter},
        {receipt, kCoin30, QString(""), 6, ZQPError::kCodeParameter},
        {receipt, kCoin30, _userB, 6, ZQPError::kCodeNotCurrentUser},
        {receipt, kCoin30, _userA, 7, ZQPError::kCodeNotCurrentUser},
    };
    const int before = received(ZQPAppleWrapper::kPath);
    for (const Case &c : cases) {
        std::optional<ZQPError> error;
        // Starts as true, so the false expected below has to come from the block.
        bool done = true;
        ZQPAppleWrapper::submitReceiptWithProduct(
            *ZQPAppleProductModel::productWithId(c.product, 1, QString("")), c.receipt, c.user,
            c.role, [&](const std::optional<ZQPError> &e, bool d) {
                error = e;
                done = d;
            });
        // Checked without a wait, since bad arguments are refused before the call returns. The
        // block refers to variables of this pass and must not run later.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(done);
    }
    // No request has reached the host: all of these refusals happen in the app.
    EXPECT_EQ(received(ZQPAppleWrapper::kPath), before);
}

}  // namespace
}  // namespace paytest
