// The home screen's new-lead counter against a scripted institution API: what each answer does
// to the count, the mark and the account's suite, what starts a poll, and the values staying
// with the account they belong to.
#include "api/APIManager.h"
#include "api/APISetup.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQStudentSourceManager.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"
#include "sys/NotificationCenter.h"

#include <QMutex>
#include <QQueue>

#include <optional>
#include <vector>

namespace {

// Used by the server route and by the filter in sentMarks(), so the requests answered and the
// requests counted are the same ones.
const QString kRemindPath = QStringLiteral("/app/recommend/opportunityRemind.do");

// The argument is inserted as it is, so it must be valid JSON by itself: an object, or the word
// null for an answer whose data is null.
QByteArray answerWith(const QByteArray &dataJson)
{
    return "{\"code\": 0, \"msg\": \"\", \"data\": " + dataJson + "}";
}

// Signs in a master account against a local server that plays back queued answers. Each poll takes
// the oldest answer; with none queued it gets an empty data object, which carries neither count
// nor mark.
class StudentSourceCounterTest : public apitest::WiredAppTest {
protected:
    void SetUp() override
    {
        WiredAppTest::SetUp();
        _server.route("POST", kRemindPath, [this](const testsupport::RecordedRequest &) {
            // Tests add answers while the server may be taking one, so both sides hold this lock.
            QMutexLocker lock(&_answersLock);
            return testsupport::Reply::json(
                _answers.isEmpty() ? answerWith("{}") : _answers.dequeue());
        });
        sys::NotificationCenter::defaultCenter().addObserver(&_context,
            ZQStudentSourceManager::kStundetSourceNumChangedNotification, nullptr,
            [this](const sys::Notification &) { ++_posts; });
        signIn(QStringLiteral("13800000001"), 1001);
    }

    void TearDown() override
    {
        // The route's handler uses this fixture's queue and lock, so polls are given time to end
        // before the base class takes the app down.
        waitForPolls();
        WiredAppTest::TearDown();
    }

    // A master sign-in as the account manager leaves it: the login name names the suite.
    static void signIn(const QString &loginName, qint64 person)
    {
        // The name selects the suite that the counter reads and writes, so each account in these
        // tests needs its own name as well as its own person number. Calling this while someone
        // else is signed in switches accounts without a sign-out step.
        NSUserDefaultsnuvo::setLoginUserName(loginName);
        NSUserDefaultsnuvo::setLoginUserInfo(
            sys::Dictionary::create({{"user_number", person}, {"im_token", "im-token"}}));
        Common::shareInstance()->mainAccount()->loginWithPerson(person,
            QStringLiteral("token-%1").arg(person), ZQUserAccount::kAccountTypeMaster, nullptr,
            QStringLiteral("晓林艺术"), 4);
    }

    // Call this before request(); a poll that finds the queue empty gets the default answer
    // instead.
    void queueAnswer(const QByteArray &body)
    {
        QMutexLocker lock(&_answersLock);
        _answers.enqueue(body);
    }

    // A poll can be in either of the manager's queues, so both must be empty. The extra
    // processEvents() lets work already posted to the event loop run before the test looks at the
    // results. Returns false if the wait ran out.
    static bool waitForPolls()
    {
        const bool idle = testsupport::waitUntil([] {
            const APIManager *queue = APIManager::shareInstance();
            return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
        });
        testsupport::processEvents();
        return idle;
    }

    // The "time" field of every poll the server received; none when it was left out.
    std::vector<std::optional<QString>> sentMarks() const
    {
        std::vector<std::optional<QString>> marks;
        for (const testsupport::RecordedRequest &r : _server.requests()) {
            if (r.path != kRemindPath)
                continue;
            // Stays nullopt if the form has no such field, which keeps a mark that was left out
            // apart from one sent as empty text.
            std::optional<QString> mark;
            for (const auto &field : r.form) {
                if (field.first == QLatin1String("time"))
                    mark = field.second;
            }
            marks.push_back(mark);
        }
        return marks;
    }

    // Counts what reached the server, so a trigger that was dropped leaves the number unchanged.
    int polls() const { return int(sentMarks().size()); }

    static ZQStudentSourceManager *counter() { return ZQStudentSourceManager::shareInstance(); }

    QObject _context;
    int _posts = 0;
    QMutex _answersLock;
    QQueue<QByteArray> _answers;
};

TEST_F(StudentSourceCounterTest, EachAnswerSequenceLeavesTheCountAndMarkItGives)
{
    using Mark = std::optional<QString>;
    // Entry i of sent is the mark that went out with the poll receiving answer i. In "counts add
    // up" the first poll has no mark and gives 0 + 3 = 3 with mark "a"; the second sends "a" and
    // gives 3 + 2 = 5 with mark "b". That makes two posts, one for each answer that carried data.
    const struct {
        const char *name;
        std::vector<QByteArray> answers;
        std::vector<Mark> sent;
        qint64 count;
        Mark stored;
        int posts;
    } cases[] = {
        {"first poll without a mark, then the mark given",
            {answerWith(R"({"count": 0, "time": "a"})"),
                answerWith(R"({"count": 1, "time": "b"})")},
            {std::nullopt, "a"}, 1, "b", 2},
        {"counts add up",
            {answerWith(R"({"count": 3, "time": "a"})"),
                answerWith(R"({"count": 2, "time": "b"})")},
            {std::nullopt, "a"}, 5, "b", 2},
        {"count 0 still posts and stores the mark", {answerWith(R"({"count": 0, "time": "m"})")},
            {std::nullopt}, 0, "m", 1},
        {"no count adds nothing",
            {answerWith(R"({"count": 2, "time": "a"})"), answerWith(R"({"time": "b"})")},
            {std::nullopt, "a"}, 2, "b", 2},
        {"a count that is no number adds nothing", {answerWith(R"({"count": "7", "time": "a"})")},
            {std::nullopt}, 0, "a", 1},
        {"no mark removes the stored one, and the next poll goes without",
            {answerWith(R"({"count": 1, "time": "a"})"), answerWith(R"({"count": 1})"),
                answerWith(R"({"count": 0})")},
            {std::nullopt, "a", std::nullopt}, 2, std::nullopt, 3},
        {"a numeric mark is kept as its text",
            {answerWith(R"({"count": 1, "time": 1765003600000})"),
                answerWith(R"({"count": 0, "time": "c"})")},
            {std::nullopt, "1765003600000"}, 1, "c", 2},
        {"no data changes nothing and posts nothing",
            {answerWith(R"({"count": 1, "time": "a"})"), R"({"code": 0, "msg": ""})",
                answerWith("null")},
            {std::nullopt, "a", "a"}, 1, "a", 1},
        {"a failure changes nothing",
            {answerWith(R"({"count": 1, "time": "a"})"),
                R"({"code": 500, "msg": "服务器开小差了"})"},
            {std::nullopt, "a"}, 1, "a", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from zero: counts add up, so a value left from the case before would
        // change the result. The hosts and the sign-in are put back after the reset, while the
        // observer from SetUp must still be counting.
        apitest::resetAppState();
        _server.clearRequests();
        _posts = 0;
        apitest::useHosts(_server.url().toString().chopped(1));
        signIn(QStringLiteral("13800000001"), 1001);
        counter()->loadCache();
        for (const QByteArray &answer : c.answers) {
            // One answer and one wait per poll. A request made while a poll is pending would be
            // dropped, and the next poll can send the mark only after the previous answer has been
            // handled.
            queueAnswer(answer);
            counter()->request();
            ASSERT_TRUE(waitForPolls());
        }
        EXPECT_EQ(sentMarks(), c.sent);
        // The count and the mark are each checked in the counter and in the account's suite, since
        // an answer has to change both. A missing mark is nothing in the suite and a null string
        // in the counter; both are turned into nullopt for the comparison.
        EXPECT_EQ(counter()->stundetSourceNum(), c.count);
        EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), c.count);
        const sys::Value stored = NSUserDefaultsnuvo::getStundetSourceTime();
        EXPECT_EQ(stored.isNothing() ? Mark() : Mark(stored.toString()), c.stored);
        EXPECT_EQ(counter()->time().isNull() ? Mark() : Mark(counter()->time()), c.stored);
        EXPECT_EQ(_posts, c.posts);
    }
}

TEST_F(StudentSourceCounterTest, TheCountSurvivesARelaunchAndOnlyLoadCacheReadsIt)
{
    counter()->loadCache();
    queueAnswer(answerWith(R"({"count": 3, "time": "a"})"));
    counter()->request();
    ASSERT_TRUE(waitForPolls());
    queueAnswer(answerWith(R"({"count": 2, "time": "b"})"));
    counter()->request();
    ASSERT_TRUE(waitForPolls());

    apitest::restartApp();
    // The relaunched app has to be pointed at the test server and have its API set up again before
    // use.
    apitest::useHosts(_server.url().toString().chopped(1));
    APISetup::install();
    signIn(QStringLiteral("13800000001"), 1001);
    EXPECT_EQ(counter()->stundetSourceNum(), 0) << "a new counter reads nothing by itself";
    counter()->loadCache();
    // The two polls gave 3 + 2 = 5, and the suite kept the total and the last mark.
    EXPECT_EQ(counter()->stundetSourceNum(), 5);
    EXPECT_EQ(counter()->time(), QStringLiteral("b"));
}

TEST_F(StudentSourceCounterTest, TheTwoNotificationsPollAndATriggerDuringAPollIsDropped)
{
    counter()->loadCache();
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    center.post(ZQStudentSourceManager::kStudentSourceChangedNoti);
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(polls(), 1);
    center.post(ZQStudentSourceManager::kApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(polls(), 2);

    // A poll still queued swallows both triggers: nothing is sent for them, not even later.
    counter()->request();
    const qint64 running = counter()->taskId();
    // Makes sure the poll is still pending, so that the two posts below really arrive during it.
    EXPECT_TRUE(APIManager::shareInstance()->hasRequestTask(running));
    center.post(ZQStudentSourceManager::kApplicationDidBecomeActiveNotification);
    center.post(ZQStudentSourceManager::kStudentSourceChangedNoti);
    // An unchanged id shows that the triggers neither replaced the pending poll nor started
    // another.
    EXPECT_EQ(counter()->taskId(), running);
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(polls(), 3);
}

TEST_F(StudentSourceCounterTest, NothingIsSentWhileSignedOut)
{
    counter()->loadCache();
    Common::shareInstance()->mainAccount()->logoutWithOperation(0);
    // The direct call and the notification must both be refused. The task id 0 shows that no poll
    // was even created.
    counter()->request();
    sys::NotificationCenter::defaultCenter().post(
        ZQStudentSourceManager::kStudentSourceChangedNoti);
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(polls(), 0);
    EXPECT_EQ(counter()->taskId(), 0);
}

TEST_F(StudentSourceCounterTest, ValuesStayWithTheAccountTheyWereLoadedFor)
{
    // Account A holds 4 new leads and mark "a".
    NSUserDefaultsnuvo::setStundetSourceNum(4);
    NSUserDefaultsnuvo::setStundetSourceTime(QStringLiteral("a"));
    counter()->loadCache();

    // The sign-out step cancels A's poll and forgets A's values.
    queueAnswer(answerWith(R"({"count": 9, "time": "late"})"));
    counter()->request();
    // Remembered before the sign-out, so the manager can be asked about this very poll afterwards.
    const qint64 cancelled = counter()->taskId();
    ZQStudentSourceManager::accountSignedOut();
    EXPECT_FALSE(APIManager::shareInstance()->hasRequestTask(cancelled));
    EXPECT_EQ(counter()->stundetSourceNum(), 0);
    EXPECT_TRUE(counter()->time().isNull());
    ASSERT_TRUE(waitForPolls());
    // The cancelled poll may or may not have reached the server. Its recorded request and its
    // unused answer are both cleared, or B's first poll could receive the count 9.
    _server.clearRequests();
    {
        QMutexLocker lock(&_answersLock);
        _answers.clear();
    }

    // B signs in; its first poll, without the home screen's loadCache, starts from B's own
    // (empty) values.
    signIn(QStringLiteral("13800000009"), 1009);
    queueAnswer(answerWith(R"({"count": 1, "time": "b"})"));
    counter()->request();
    ASSERT_TRUE(waitForPolls());
    // No mark may go out here: sending A's "a" would ask for B's leads from A's position.
    EXPECT_EQ(sentMarks(), (std::vector<std::optional<QString>>{std::nullopt}));
    EXPECT_EQ(counter()->stundetSourceNum(), 1);
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 1);

    // An answer for B that arrives once A is back is dropped; A's next poll sends A's mark.
    queueAnswer(answerWith(R"({"count": 5, "time": "b2"})"));
    counter()->request();
    // Switches accounts while B's poll is still pending, so its answer arrives with A signed in.
    signIn(QStringLiteral("13800000001"), 1001);
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 4);
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceTime().toString(), QStringLiteral("a"));
    queueAnswer(answerWith(R"({"count": 2, "time": "a2"})"));
    // loadCache() is not called for A, so the counter has to notice the changed account and take
    // up A's stored 4 and "a" by itself. The answer then gives 4 + 2 = 6.
    counter()->request();
    ASSERT_TRUE(waitForPolls());
    EXPECT_EQ(sentMarks().back(), std::optional<QString>(QStringLiteral("a")));
    EXPECT_EQ(counter()->stundetSourceNum(), 6);
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 6);

    signIn(QStringLiteral("13800000009"), 1009);
    // B keeps the 1 from its first poll; adding the dropped answer would have made it 6.
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceNum(), 1) << "B's count is untouched";
    EXPECT_EQ(NSUserDefaultsnuvo::getStundetSourceTime().toString(), QStringLiteral("b"));
}

}  // namespace
