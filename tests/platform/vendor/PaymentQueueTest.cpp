// The store payment queue: answered transactions wait, owner-only on disk, until they are
// finished, and reach an observer that attaches after a restart.
#include "support/TestSupport.h"
#include "sys/Crypto.h"
#include "sys/Json.h"
#include "vendor/testing/FakePaymentQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using vendor::PaymentTransaction;
using vendor::PaymentTransactionState;
using vendor::testing::FakePaymentQueue;

// Reports are appended and not merged, so a transaction appears here once for each state it was
// reported in.
class Observer final : public vendor::PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(const QList<PaymentTransaction> &list) override
    {
        seen += list;
    }
    QList<PaymentTransaction> seen;
};

// The queue keeps its transactions in a file that the next queue reads. The file is removed before
// and after each test, as leftovers would be delivered to the next test's observer.
class PaymentQueueTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(storeFile()); }
    void TearDown() override { QFile::remove(storeFile()); }
    static QString storeFile() { return vendor::PaymentQueue::filePath(); }

    // Fetches a product by asking for it together with an identifier the store does not know, so a
    // count of 1 also shows that unknown ones are left out. The checks are EXPECT because a fatal
    // assertion needs a function returning void. If nothing was found, value(0) gives a default
    // product where an index would be out of range.
    static vendor::StoreProduct product(FakePaymentQueue &queue, const QString &id)
    {
        QList<vendor::StoreProduct> found;
        bool answered = false;
        // The callback writes to locals of this function, so the function waits for the answer
        // before it returns.
        QObject context;
        queue.requestProducts({id, QStringLiteral("no.such.product")}, &context,
            [&](const QList<vendor::StoreProduct> &products) {
                found = products;
                answered = true;
            });
        EXPECT_FALSE(answered) << "answered on a later turn";
        EXPECT_TRUE(testsupport::waitUntil([&answered] { return answered; }));
        EXPECT_EQ(found.size(), 1);
        return found.value(0);
    }
};

TEST_F(PaymentQueueTest, AnsweredTransactionsSurviveARestartUntilFinished)
{
    // Declared outside the block because the identifier is compared again after the first queue is
    // gone. The end of the block plays the part of the app quitting.
    QString purchased;
    {
        FakePaymentQueue queue;
        // Just this product is scripted to be deferred; the other one gets the fake's default
        // outcome, a purchase.
        queue.setOutcome(QStringLiteral("com.orbilo.coin.6"), FakePaymentQueue::Outcome::Defer);
        const vendor::StoreProduct coin30 = product(queue, QStringLiteral("com.orbilo.coin.30"));
        EXPECT_EQ(coin30.price.toString(), QStringLiteral("30"));
        Observer observer;
        queue.addTransactionObserver(&observer);
        queue.addPayment(coin30);
        queue.addPayment(product(queue, QStringLiteral("com.orbilo.coin.6")));
        // Two payments with two reports each, purchasing and then the answer, make four.
        ASSERT_TRUE(testsupport::waitUntil([&observer] { return observer.seen.size() >= 4; }));
        // Each transaction is first reported as purchasing, then with the buyer's answer.
        QHash<QString, QList<PaymentTransactionState>> states;
        PaymentTransaction bought;
        // Grouping by product keeps the order of states within each transaction without depending
        // on how the reports of the two are interleaved.
        for (const PaymentTransaction &transaction : observer.seen) {
            states[transaction.productIdentifier] << transaction.transactionState;
            if (transaction.transactionState == PaymentTransactionState::Purchased)
                bought = transaction;
        }
        EXPECT_EQ(states.value(QStringLiteral("com.orbilo.coin.30")),
            QList({PaymentTransactionState::Purchasing, PaymentTransactionState::Purchased}));
        EXPECT_EQ(states.value(QStringLiteral("com.orbilo.coin.6")),
            QList({PaymentTransactionState::Purchasing, PaymentTransactionState::Deferred}));
        purchased = bought.transactionIdentifier;

        // The receipt is signed with the store key over its id, product and time.
        const sys::Value receipt = sys::Json::parse(bought.transactionReceipt);
        EXPECT_EQ(receipt["transaction_id"].toString(), purchased);
        EXPECT_EQ(receipt["product_id"].toString(), QStringLiteral("com.orbilo.coin.30"));
        // The signed text is the transaction identifier, the product and the time joined by bars.
        // For an identifier T1 and a time of 100 it reads "T1|com.orbilo.coin.30|100". Another
        // order or separator gives another signature.
        const QByteArray text = (purchased + QStringLiteral("|com.orbilo.coin.30|")
            + QString::number(receipt["time"].toInt()))
                                    .toUtf8();
        // toHex writes lower-case digits, so the receipt has to carry its signature in lower case
        // as well.
        EXPECT_EQ(receipt["signature"].toString().toLatin1(),
            sys::Crypto::hmacSha256(vendor::PaymentQueue::storeKey(), text).toHex());
        // The observer is destroyed before the queue, being declared after it, so it is detached
        // while both still exist.
        queue.removeTransactionObserver(&observer);
    }
    const QFileInfo file(storeFile());
    ASSERT_TRUE(file.exists());
    // In Qt's permission flags the last two hexadecimal digits are the rights of the group and of
    // all others, so 0x0077 covers reading, writing and executing for both.
    EXPECT_EQ(file.permissions() & 0x0077, 0);

    // After the restart only the answered transaction is delivered, and only once observed.
    FakePaymentQueue queue;
    // Both transactions were read back from the file, the purchased one and the deferred one.
    EXPECT_EQ(queue.transactions().size(), 2);
    Observer observer;
    queue.addTransactionObserver(&observer);
    // Attaching does not call the observer from within the call; the delivery comes on a later
    // turn.
    EXPECT_TRUE(observer.seen.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&observer] { return !observer.seen.isEmpty(); }));
    // The deferred transaction stays in the queue but is not reported again, as it still has no
    // final answer.
    ASSERT_EQ(observer.seen.size(), 1);
    EXPECT_EQ(observer.seen.at(0).transactionIdentifier, purchased);
    EXPECT_FALSE(observer.seen.at(0).transactionReceipt.isEmpty());

    // A deferred transaction cannot be finished; a purchased one leaves the queue for good.
    queue.finishTransaction(queue.transactions().at(1).transactionIdentifier);
    queue.finishTransaction(purchased);
    EXPECT_EQ(queue.transactions().size(), 1);
    // A further queue reads the file afresh while the first is still in use, so finishing must
    // have been written to disk at once.
    EXPECT_EQ(FakePaymentQueue().transactions().size(), 1);
    queue.removeTransactionObserver(&observer);
}

}  // namespace

namespace {

// The desktop stand-in asks in a small window of its own; cancelling fails with store code 2.
TEST_F(PaymentQueueTest, DesktopWindowBuysOrCancels)
{
    vendor::DesktopPaymentQueue queue;
    Observer observer;
    queue.addTransactionObserver(&observer);
    // fromString gives an optional, which is dereferenced without a check because the text is a
    // constant that parses.
    const vendor::StoreProduct coin30{QStringLiteral("com.orbilo.coin.30"),
        QStringLiteral("30学币"), *sys::Decimal::fromString(QStringLiteral("30"))};
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "buy" : "cancel");
        // Emptied for each round, so that two reports mean this round's purchasing and answer, and
        // the last entry is the answer.
        observer.seen.clear();
        queue.addPayment(coin30);
        QMessageBox *box = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&box] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                // Visibility is checked because a box from the round before may still be among the
                // top-level widgets after it was closed.
                if (auto *found = qobject_cast<QMessageBox *>(widget); found && found->isVisible())
                    box = found;
            }
            return box != nullptr;
        }));
        EXPECT_TRUE(box->text().contains(QStringLiteral("30学币")));
        EXPECT_TRUE(box->text().contains(QStringLiteral("¥30")));
        if (!buy) {
            // The picture is taken in the cancel round alone, and before a button is clicked,
            // while the box is still on screen.
            EXPECT_TRUE(box->grab().save(testsupport::screenshotPath("store_confirmation.png")));
        }
        // The button is found by its label, so the two texts are part of what this test fixes.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == (buy ? QStringLiteral("购买") : QStringLiteral("取消")))
                button->click();
        }
        ASSERT_TRUE(testsupport::waitUntil([&observer] { return observer.seen.size() >= 2; }));
        const PaymentTransaction &answer = observer.seen.last();
        if (buy) {
            EXPECT_EQ(answer.transactionState, PaymentTransactionState::Purchased);
            EXPECT_FALSE(answer.transactionReceipt.isEmpty());
        } else {
            EXPECT_EQ(answer.transactionState, PaymentTransactionState::Failed);
            EXPECT_EQ(answer.errorCode, vendor::StoreErrorCode::PaymentCancelled);
        }
        // A cancelled payment has to be finished just like a bought one; the queue is empty at the
        // end because both rounds do so.
        queue.finishTransaction(answer.transactionIdentifier);
    }
    EXPECT_TRUE(queue.transactions().isEmpty());
    queue.removeTransactionObserver(&observer);
}

}  // namespace
