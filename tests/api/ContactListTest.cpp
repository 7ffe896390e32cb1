// The letter-grouped list: rows under the upper-cased "header" the server gives, "#" for the
// rest, rebuilt after successful refreshes only.
#include "api/ContactList.h"
#include "api/ListDataFixture.h"

#include <gtest/gtest.h>

using namespace listtest;

namespace {

// A visitor-style list: the first page and further pages from "/list.do" by cursor.
class PagedContacts : public ContactList {
public:
    int saved = 0;

protected:
    void doRefreshOperation(TaskQueue *queue) override { addPage(queue, QStringLiteral("1")); }
    void doGetMoreOperation(TaskQueue *queue, const QString &cursor) override
    {
        addPage(queue, cursor);
    }
    void saveToConversationDB() override { ++saved; }

private:
    static void addPage(TaskQueue *queue, const QString &cursor)
    {
        queue->addTaskItem(
            APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + "/list.do",
                sys::Dictionary::create({{"next_cursor", cursor}})));
    }
};

QStringList idsOf(const sys::ArrayPtr &rows)
{
    QStringList ids;
    if (!rows)
        return ids;
    for (const sys::Value &row : rows->items())
        ids << row["id"].toString();
    return ids;
}

}  // namespace

TEST_F(ListDataTest, ContactRowsGroupUnderTheirUpperCasedHeader)
{
    const struct {
        QString header;
        QString key;
    } keys[] = {
        {"b", "B"},
        {"B", "B"},
        {"ab", "AB"},
        {"中", "#"},
        {"", "#"},
        {"b2", "#"},
        {"Zz", "ZZ"},
    };
    for (const auto &k : keys)
        EXPECT_EQ(ContactList::headerKey(k.header), k.key) << qPrintable(k.header);

    page("1", okPage(R"({"list": [{"id": 1, "header": "b"}, {"id": 2, "header": "中"},
        {"id": 3, "header": "B"}, {"id": 4}, {"id": 5, "header": "ab"}],
        "has_more": true, "next_cursor": 1})"));
    page("2", okPage(R"({"list": [{"id": 6, "header": "c"}], "has_more": false})"));
    PagedContacts contacts;
    EXPECT_TRUE(contacts.headerDic().isEmpty());
    ASSERT_EQ(refreshed(contacts), 0);
    ContactList::HeaderMap &groups = contacts.headerDic();
    EXPECT_EQ(groups.keys(), (QStringList{"#", "AB", "B"}));
    EXPECT_EQ(idsOf(groups.value("B")), (QStringList{"1", "3"})) << "in list order";
    EXPECT_EQ(idsOf(groups.value("#")), (QStringList{"2", "4"}));
    EXPECT_EQ(idsOf(groups.value("AB")), (QStringList{"5"}));
    EXPECT_EQ(contacts.saved, 1);

    // A later page is listed but not grouped until the next refresh.
    ASSERT_EQ(gotMore(contacts), 0);
    EXPECT_EQ(contacts.list()->count(), 6);
    EXPECT_FALSE(contacts.headerDic().contains("C"));
    EXPECT_EQ(contacts.saved, 1);

    // A failed refresh leaves the groups as they were.
    _dropPages = true;
    EXPECT_NE(refreshed(contacts), 0);
    EXPECT_EQ(contacts.headerDic().keys(), (QStringList{"#", "AB", "B"}));
    EXPECT_EQ(contacts.saved, 1);
}
