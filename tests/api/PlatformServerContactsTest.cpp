// The local platform server's contact cards as the app's card reads them: the customer service
// with its hot line, teachers and students by number, a group with the caller's standing.
#include "api/ContactItem.h"
#include "api/PlatformServerTestSupport.h"
#include "support/TestSupport.h"

#include <memory>

using namespace platformtest;

namespace {

class PlatformServerContactsTest : public PlatformServerFixture {
protected:
    // The card of the peer after one refresh, and the code it ended with.
    std::pair<std::unique_ptr<ContactItem>, qint64> card(qint64 id, qint64 type)
    {
        std::unique_ptr<ContactItem> item(ContactItem::initWithId(id, type));
        qint64 code = -100;
        item->refresh(&_context,
            [&code](ZQSimpleData *, qint64 error, qint64, const sys::Value &) { code = error; });
        EXPECT_TRUE(testsupport::waitUntil([&code] { return code != -100; }, 15000));
        return {std::move(item), code};
    }
};

}  // namespace

TEST_F(PlatformServerContactsTest, CardsOfTheServiceTeachersStudentsAndGroups)
{
    signIn();
    const auto [kefu, kefuCode] = card(100000110, 7);
    ASSERT_EQ(kefuCode, 0);
    EXPECT_EQ(kefu->mobile(), QStringLiteral("4006001234"));
    std::unique_ptr<ContactItem> cached(ContactItem::initWithKefu());
    EXPECT_EQ(cached->mobile(), QStringLiteral("4006001234"));

    struct Case {
        qint64 id;
        qint64 type;
        QString name;
        QString mobile;
        bool homePage;
        bool hasOrder;
    } cases[] = {
        {110001, 0, "王雅琴", "13911110001", true, false},
        {110003, 0, "陈思远", "", true, false},
        {200001, 2, "严子墨", "13900000001", false, true},
        {200003, 2, "康梓轩", "", false, false},
    };
    for (const Case &c : cases) {
        const auto [item, code] = card(c.id, c.type);
        ASSERT_EQ(code, 0) << c.id;
        EXPECT_EQ(item->name(), c.name);
        EXPECT_EQ(item->contactID(), QString::number(c.id));
        EXPECT_EQ(item->mobile(), c.mobile) << c.id;
        EXPECT_EQ(!item->homePage().isEmpty(), c.homePage) << c.id;
        EXPECT_EQ(item->hasOrder(), c.hasOrder) << c.id;
    }

    const auto [group, groupCode] = card(300001, ContactItem::kGroupType);
    ASSERT_EQ(groupCode, 0);
    EXPECT_EQ(group->name(), QStringLiteral("钢琴启蒙班家长群"));
    EXPECT_FALSE(group->isNoExit());
    EXPECT_EQ(group->contactID(), QStringLiteral("300001"));

    // Someone the institution does not know, or a role that does not match, is no card.
    for (const auto &[id, type] : {std::pair<qint64, qint64>{999999, 2}, {110001, 2}}) {
        const auto [missing, code] = card(id, type);
        EXPECT_EQ(code, kCodeNotFound) << id;
        EXPECT_TRUE(missing->name().isEmpty());
    }
}
