// The contact card against a scripted institution API: the request of each kind of peer, what
// each answer does to the fields, the one customer-service cache per account, failures that
// keep what the card had, and the chat peer's card.
#include "api/ContactItem.h"
#include "api/ApiTestSupport.h"
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Routes the three card requests to one handler that replies with whatever _answer holds when the
// request arrives, so a test chooses the reply per refresh, not per route. An account is signed in
// before any test body runs, and the cache checks below belong to that account.
class ContactItemTest : public apitest::WiredAppTest {
protected:
    void SetUp() override
    {
        WiredAppTest::SetUp();
        for (const char *path : {"/user/custom.do", "/im/groupInfo", "/user/infoByNumber.do"}) {
            _server.route("POST", QStringLiteral("/app") + QString::fromLatin1(path),
                [this](const testsupport::RecordedRequest &) {
                    return testsupport::Reply::json(_answer);
                });
        }
        Common::shareInstance()->mainAccount()->loginWithPerson(7001, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("晓林艺术"), 4);
    }

    // Refreshes the card with `answer` as the reply; the error code the completion heard.
    qint64 refreshWith(ContactItem &item, const QByteArray &answer)
    {
        // Set before refresh(), because the handler reads _answer when the request arrives, not
        // when the route was registered.
        _answer = answer;
        int calls = 0;
        // A starting value that no test expects, so a completion that never ran cannot pass for
        // success, which is 0.
        qint64 code = -100;
        item.refresh(&item, [&](ZQSimpleData *, qint64 error, qint64 ope, const sys::Value &) {
            ++calls;
            code = error;
            EXPECT_EQ(ope, 1);
        });
        // The callback writes to locals of this function, so the wait has to come before the
        // return. The extra round of events afterwards gives a wrong second completion the chance
        // to show up in `calls`.
        EXPECT_TRUE(testsupport::waitUntil([&] { return calls > 0; }));
        testsupport::processEvents();
        EXPECT_EQ(calls, 1);
        return code;
    }

    // Puts `data` into the envelope as raw JSON, without quoting or escaping. The caller has to
    // pass a complete JSON value such as {} or an object.
    static QByteArray ok(const QByteArray &data)
    {
        return "{\"code\": 0, \"msg\": \"\", \"data\": " + data + "}";
    }

    QByteArray _answer;
};

TEST_F(ContactItemTest, EachKindAsksItsOwnPathWithItsBody)
{
    // `form` names the fields that must be sent, not all that may be sent. For type 7 the list is
    // empty, so just the path and the number of requests are checked.
    struct Case {
        qint64 type;
        QString path;
        QList<QPair<QString, QString>> form;
    } cases[] = {
        {7, "/app/user/custom.do", {}},
        {1001, "/app/im/groupInfo", {{"im_group_id", "300001"}}},
        {2, "/app/user/infoByNumber.do", {{"number", "300001"}, {"user_type", "2"}}},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ContactItem> item(ContactItem::initWithId(300001, c.type));
        // The server's list grows over the whole loop, so each case compares with its own starting
        // count: exactly one more request, and the last one is the card's.
        const std::size_t before = _server.requests().size();
        EXPECT_EQ(refreshWith(*item, ok("{}")), 0) << c.type;
        ASSERT_EQ(_server.requests().size(), before + 1) << c.type;
        const testsupport::RecordedRequest &sent = _server.requests().back();
        EXPECT_EQ(sent.path, c.path);
        for (const auto &field : c.form)
            EXPECT_EQ(sent.formField(field.first), field.second)
                << c.type << qPrintable(field.first);
    }
}

TEST_F(ContactItemTest, UnknownRoleFailsAtOnceWithoutARequest)
{
    std::unique_ptr<ContactItem> item(ContactItem::initWithId(5, ContactItem::kUnknownType));
    // An unknown type still reports through the completion, with the card's own error code. The
    // prepared answer is never fetched, as the empty request list shows.
    EXPECT_EQ(refreshWith(*item, ok("{}")), ContactItem::kNoRequestError);
    EXPECT_TRUE(_server.requests().empty());
    EXPECT_FALSE(item->isRefreshing());
}

TEST_F(ContactItemTest, FieldsFollowTheAnswerOfEachKind)
{
    // Every card starts with id 42. The student's and teacher's user_number replaces it; the group
    // row sends user_number 1 and still has to keep 42. A remark_name wins for showName, otherwise
    // the name is repeated there. hasOrder is true for 1 and false for 2. For groups,
    // is_group_joined false gives isNoExit, and a missing group_auth counts as joined.
    struct Case {
        const char *what;
        qint64 type;
        QByteArray data;
        QString contactID, name, showName, mobile, homePage, ename;
        bool hasOrder, isNoExit;
        qint64 status;
    } cases[] = {
        {"student with order and mobile", 2,
            R"({"user_number": 200001, "user_name": "严子墨", "remark_name": "小严",
               "ori_mobile": "13800000001", "hasOrder": 1, "easemob_name": "em1"})",
            "200001", "严子墨", "小严", "13800000001", "", "em1", true, false, 0},
        {"teacher: empty mobile, no order", 0,
            R"({"user_number": 100002, "user_name": "王老师", "ori_mobile": "",
               "home_page": "http://t/1", "hasOrder": 2})",
            "100002", "王老师", "王老师", "", "http://t/1", "", false, false, 0},
        {"user without mobile or order", 2, R"({"user_name": "夏雨桐"})", "42", "夏雨桐", "夏雨桐",
            "", "", "", false, false, 0},
        {"group keeps its id; left", 1001,
            R"({"im_group_id": "g9", "user_number": 1,
               "EasemobGroup": {"groupname": "钢琴班", "msg_status": 2},
               "group_auth": {"is_group_joined": false}})",
            "42", "钢琴班", "钢琴班", "", "", "g9", false, true, 2},
        {"group without auth stays a member", 1001, R"({"EasemobGroup": {"groupname": "美术"}})",
            "42", "美术", "美术", "", "", "", false, false, 0},
        {"customer service", 7, R"({"name": "客服", "hot_line": "4001234567"})", "42", "客服",
            "客服", "4001234567", "", "", false, false, 0},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ContactItem> item(ContactItem::initWithId(42, c.type));
        // ASSERT, because after a failed refresh the field checks below would only repeat the same
        // failure under other names.
        ASSERT_EQ(refreshWith(*item, ok(c.data)), 0) << c.what;
        EXPECT_EQ(item->contactID(), c.contactID) << c.what;
        EXPECT_EQ(item->name(), c.name) << c.what;
        EXPECT_EQ(item->showName(), c.showName) << c.what;
        EXPECT_EQ(item->mobile(), c.mobile) << c.what;
        EXPECT_EQ(item->homePage(), c.homePage) << c.what;
        EXPECT_EQ(item->ename(), c.ename) << c.what;
        EXPECT_EQ(item->hasOrder(), c.hasOrder) << c.what;
        EXPECT_EQ(item->isNoExit(), c.isNoExit) << c.what;
        EXPECT_EQ(item->status(), c.status) << c.what;
    }
}

TEST_F(ContactItemTest, OneCustomerServiceCachePerAccount)
{
    // Made before any refresh, so there is no cached hot line to read yet. This is the baseline
    // for the checks on later cards.
    std::unique_ptr<ContactItem> before(ContactItem::initWithKefu());
    EXPECT_TRUE(before->mobile().isEmpty());

    std::unique_ptr<ContactItem> page(ContactItem::initWithId(100000110, 7));
    ASSERT_EQ(refreshWith(*page, ok(R"({"name": "客服", "hot_line": "4001234567"})")), 0);
    // Ids 100000110 and 999 give the same key, so for type 7 the id plays no part in the cache
    // name.
    std::unique_ptr<ContactItem> other(ContactItem::initWithId(999, 7));
    EXPECT_EQ(other->getCacheKey(), page->getCacheKey());
    EXPECT_EQ(page->getCacheKey(), QStringLiteral("ContactItem_kefu"));
    std::unique_ptr<ContactItem> kefu(ContactItem::initWithKefu());
    EXPECT_EQ(kefu->mobile(), QStringLiteral("4001234567"));
    // The answer above has no user_role, so the 7 has to come from the card's side.
    EXPECT_EQ(kefu->data()->value("user_role").toInt(), 7);

    // A failed refresh keeps the fields and the cache.
    EXPECT_EQ(refreshWith(*page, R"({"code": 500, "msg": "忙"})"), 500);
    // The page's own field shows that the object was left alone. A new card is needed for the
    // cache, since it has nothing but the cache to take the number from.
    EXPECT_EQ(page->mobile(), QStringLiteral("4001234567"));
    std::unique_ptr<ContactItem> still(ContactItem::initWithKefu());
    EXPECT_EQ(still->mobile(), QStringLiteral("4001234567"));

    // An answer without a hot line replaces the cached data, so the next card has none.
    ASSERT_EQ(refreshWith(*page, ok(R"({"name": "客服"})")), 0);
    // Had the new answer been merged into the old data, 4001234567 would still be found here.
    std::unique_ptr<ContactItem> after(ContactItem::initWithKefu());
    EXPECT_TRUE(after->mobile().isEmpty());
}

TEST_F(ContactItemTest, OtherCardsAreCachedByIdAndTypeUnderSafeNames)
{
    std::unique_ptr<ContactItem> item(ContactItem::initWithId(200001, 2));
    EXPECT_EQ(item->getCacheKey(), QStringLiteral("ContactItem_200001_2"));
    // Taken before the refresh, because the key is built from the contact id and the answer below
    // changes that id.
    const QString stored = item->cacheFilePath();
    ASSERT_EQ(refreshWith(*item, ok(R"({"user_number": "../../evil", "user_name": "x"})")), 0);
    // The file may appear after the completion has run, hence the wait. It is expected under the
    // name the card had when it asked.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(stored); }));
    // The server's id now names the key, but its file stays in the account's folder.
    const QString steered = item->cacheFilePath();
    // Compares folders and not file names. A slash from "../../evil" left in the name would add
    // path parts and make the two folders differ.
    EXPECT_EQ(QFileInfo(steered).absolutePath(), QFileInfo(stored).absolutePath());
}

}  // namespace
