/*
 * Runs the model mapper against real database files in a folder of its own for each test: objects
 * are stored through insert and update and read back through searches, counts, plain SQL and a
 * read-only reader. The test models describe their columns in field tables. A nested model gets
 * its own row in the folder's default database, while the outer row's column holds a JSON
 * reference to it. Row ids tie the calls together: insert sets the id on the object, nested ones
 * included, and storing the object again then writes the same row.
 */
#include "sys/ModelDatabase.h"
#include "sys/Json.h"
#include "sys/ModelDatabaseReader.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sys;

namespace {

// Base class of the nested bodies. Message declares its body with this type, while the tests put a
// subclass in it.
class Body : public ModelOf<Body> {
public:
    static const FieldTable &fields()
    {
        // A local static is built once, on the first call, even when threads race for it. The
        // reference handed out stays valid for the rest of the program.
        static const FieldTable t = FieldTable::of<Body>(QStringLiteral("MapBody"),
            {
                field(QStringLiteral("rowid"), &Body::rowid),
                field(QStringLiteral("size"), &Body::size),
            });
        // The static's initialiser makes the declaration run exactly once, together with the
        // table. Its value is not needed, hence Q_UNUSED.
        static const bool mapped = TableMapping::declare(t);
        Q_UNUSED(mapped);
        return t;
    }
    qint64 rowid = 0;
    int size = 0;
};

// Stores only its own field by default (not the parent's "size").
class TextBody : public ModelOf<TextBody, Body> {
public:
    static const FieldTable &fields()
    {
        // Naming the parent's table links the two classes, so rowid is still filled in for a
        // TextBody although the field belongs to Body.
        static const FieldTable t = FieldTable::of<TextBody>(QStringLiteral("MapTextBody"),
            {field(QStringLiteral("text"), &TextBody::text)}, {&Body::fields()});
        static const bool mapped = TableMapping::declare(t);
        Q_UNUSED(mapped);
        return t;
    }
    QString text;
};

// Has a field of each kind the mapper must carry: text, integer, bool, double, date, dictionary
// and nested model, and one field that is kept out of the table.
class Message : public ModelOf<Message> {
public:
    static const FieldTable &fields()
    {
        static const FieldTable t = FieldTable::of<Message>(QStringLiteral("Message"),
            {
                field(QStringLiteral("rowid"), &Message::rowid),
                field(QStringLiteral("msgId"), &Message::msgId),
                field(QStringLiteral("sender"), &Message::sender),
                field(QStringLiteral("read"), &Message::read),
                field(QStringLiteral("score"), &Message::score),
                field(QStringLiteral("createAt"), &Message::createAt).asDate(),
                field(QStringLiteral("ext"), &Message::ext),
                field(QStringLiteral("messageBody"), &Message::messageBody),
                field(QStringLiteral("transientNote"), &Message::transientNote),
            });
        // Here the table name and the columns are given explicitly. The table gets rowid in front
        // of these seven, which makes eight columns; transientNote is not listed and so is never
        // stored.
        static const bool mapped = TableMapping::declare(t, QStringLiteral("IMMESSAGE"),
            {QStringLiteral("msgId"), QStringLiteral("sender"), QStringLiteral("read"),
                QStringLiteral("score"), QStringLiteral("createAt"), QStringLiteral("ext"),
                QStringLiteral("messageBody")});
        Q_UNUSED(mapped);
        return t;
    }
    qint64 rowid = 0;
    QString msgId;
    qint64 sender = 0;
    bool read = false;
    double score = 0;
    double createAt = 0;
    DictionaryPtr ext;
    // Typed as the base class; the class named in the stored reference decides which type comes
    // back.
    std::shared_ptr<Body> messageBody;
    QString transientNote;
};

// A record that quotes another of its own class: its nested inserts use the statements its
// own row is written with.
class Reply : public ModelOf<Reply> {
public:
    static const FieldTable &fields()
    {
        static const FieldTable t = FieldTable::of<Reply>(QStringLiteral("MapReply"),
            {
                field(QStringLiteral("rowid"), &Reply::rowid),
                field(QStringLiteral("text"), &Reply::text),
                field(QStringLiteral("quoted"), &Reply::quoted),
            });
        static const bool mapped = TableMapping::declare(t);
        Q_UNUSED(mapped);
        return t;
    }
    qint64 rowid = 0;
    QString text;
    // Null ends the chain of quotes.
    std::shared_ptr<Reply> quoted;
};

// Leaves rowid at 0, so the first insert of the result creates a new row.
std::shared_ptr<Message> makeMessage(const QString &msgId, qint64 sender)
{
    auto m = std::make_shared<Message>();
    m->msgId = msgId;
    m->sender = sender;
    return m;
}

class ModelDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name becomes part of the folder name, so no two tests of this fixture
        // share a file.
        const QString name
            = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = testsupport::appHome() + QStringLiteral("/Documents/mapper-") + name;
        store = ModelDatabase::open(dir, QStringLiteral("messages"));
    }
    QStringList msgIds(const std::vector<std::shared_ptr<Message>> &list)
    {
        QStringList ids;
        for (const auto &m : list)
            ids << m->msgId;
        return ids;
    }
    // Numbers the senders from 1 in the order of the ids. In an empty table the row ids run the
    // same way, and several tests count on both: for a, b, c the senders are 1, 2, 3.
    void insertIds(const QStringList &ids)
    {
        qint64 sender = 0;
        for (const QString &id : ids) {
            auto m = makeMessage(id, ++sender);
            // A failed assertion returns from this helper only; the calling test goes on.
            ASSERT_TRUE(store->insert(*m));
        }
    }
    QString dir;
    std::shared_ptr<ModelDatabase> store;
};

}  // namespace

TEST_F(ModelDatabaseTest, PathRuleAndOneStorePerFile)
{
    EXPECT_EQ(QFileInfo(store->path()).fileName(), QStringLiteral("messages.db"));
    EXPECT_TRUE(QDir(dir).exists());
    // The name with and without ".db" leads to the same file and therefore to the same store
    // object.
    EXPECT_EQ(store, ModelDatabase::open(dir, QStringLiteral("messages.db")));
    EXPECT_NE(store, ModelDatabase::open(dir, QStringLiteral("other")));
    // Only a real ".db" ending counts as one: "nuvo-tessel-db" has no dot and still gets the
    // suffix.
    EXPECT_EQ(ModelDatabase::pathFor(QStringLiteral("/a"), QStringLiteral("nuvo-tessel-db")),
        QStringLiteral("/a/nuvo-tessel-db.db"));
}

TEST_F(ModelDatabaseTest, InsertSetsRowIdAndReadsEveryKindBack)
{
    // The leading zeros would be lost if the column were ever treated as a number.
    auto m = makeMessage(QStringLiteral("00000012345"), 7);
    m->read = true;
    m->score = 2.75;
    m->createAt = 1700000000;
    // Quotes, a line break and a non-ASCII character test the escaping on the way to JSON and
    // back.
    m->ext = Dictionary::create({{QStringLiteral("k"), QStringLiteral("v \"q\"\n中")}});
    auto body = std::make_shared<TextBody>();
    body->text = QStringLiteral("hello 'world'");
    body->size = 5;
    m->messageBody = body;
    m->transientNote = QStringLiteral("not a column");
    ASSERT_TRUE(store->insert(*m));
    EXPECT_EQ(m->rowid, 1);
    EXPECT_GT(body->rowid, 0);

    auto back = store->searchSingleOf<Message>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rowid, 1);
    EXPECT_EQ(back->msgId, m->msgId);
    EXPECT_EQ(back->sender, 7);
    EXPECT_TRUE(back->read);
    EXPECT_DOUBLE_EQ(back->score, 2.75);
    EXPECT_DOUBLE_EQ(back->createAt, 1700000000);
    // Wrapping both sides in Value compares the contents; the bare shared pointers would compare
    // addresses.
    EXPECT_EQ(Value(back->ext), Value(m->ext));
    EXPECT_TRUE(back->transientNote.isNull());
    // The cast succeeds only if the mapper made the subclass named in the reference, not the
    // field's declared type.
    auto backBody = std::dynamic_pointer_cast<TextBody>(back->messageBody);
    ASSERT_TRUE(backBody);
    EXPECT_EQ(backBody->text, body->text);
    EXPECT_EQ(backBody->size, 0);  // the parent's field is not a column of the subclass

    // The table has exactly the declared columns, and the body column holds a reference.
    QStringList columns;
    QString ref;
    // The block has finished when exclusive() returns, so both variables can be read right after
    // it.
    store->exclusive([&](Database &db) {
        columns = db.columnsOfTable(QStringLiteral("IMMESSAGE"));
        ref = db.scalar(QStringLiteral("SELECT messageBody FROM IMMESSAGE")).toString();
    });
    // rowid comes first, then the declared columns in their declared order.
    EXPECT_EQ(columns,
        (QStringList{QStringLiteral("rowid"), QStringLiteral("msgId"), QStringLiteral("sender"),
            QStringLiteral("read"), QStringLiteral("score"), QStringLiteral("createAt"),
            QStringLiteral("ext"), QStringLiteral("messageBody")}));
    const Value r = Json::parse(ref.toUtf8());
    EXPECT_EQ(r["DB_Type"].toString(), QStringLiteral("DB_Type_Model"));
    EXPECT_EQ(r["DB_TableName"].toString(), QStringLiteral("MapTextBody"));
    EXPECT_EQ(r["DB_Class"].toString(), QStringLiteral("MapTextBody"));
    // The reference holds the row id twice: as a number here, and as text under DB_PKeyValue.
    EXPECT_EQ(r["DB_RowId"].toInt(), body->rowid);
    EXPECT_EQ(r["DB_PKeyValue"]["rowid"].toString(), QString::number(body->rowid));
    // Byte for byte the JSON writer's text of the reference, as rows of earlier builds hold it.
    const auto written = Dictionary::create({{QStringLiteral("DB_Type"), "DB_Type_Model"},
        {QStringLiteral("DB_TableName"), "MapTextBody"},
        {QStringLiteral("DB_Class"), "MapTextBody"}, {QStringLiteral("DB_RowId"), body->rowid},
        {QStringLiteral("DB_PKeyValue"),
            Dictionary::create({{QStringLiteral("rowid"), QString::number(body->rowid)}})}});
    EXPECT_EQ(ref, QString::fromUtf8(Json::serialize(Value(written))));
    // Bodies live in the folder's default database, not in the message file.
    auto nested = ModelDatabase::open(dir, ModelDatabase::kDefaultDatabaseName);
    EXPECT_EQ(nested->count(TextBody::fields()), 1);
}

TEST_F(ModelDatabaseTest, InsertWithRowIdReplacesAndStoresTheBodyAgainInPlace)
{
    auto m = makeMessage(QStringLiteral("a"), 1);
    auto body = std::make_shared<TextBody>();
    body->text = QStringLiteral("one");
    m->messageBody = body;
    ASSERT_TRUE(store->insert(*m));
    // Kept to show below that the second insert writes the body into the same row.
    const qint64 bodyRow = body->rowid;
    m->msgId = QStringLiteral("b");
    body->text = QStringLiteral("two");
    // Both objects carry their row ids from the first insert, so this replaces the two rows and
    // adds none.
    ASSERT_TRUE(store->insert(*m));
    EXPECT_EQ(m->rowid, 1);
    EXPECT_EQ(body->rowid, bodyRow);
    EXPECT_EQ(store->count(Message::fields()), 1);
    auto nested = ModelDatabase::open(dir, ModelDatabase::kDefaultDatabaseName);
    EXPECT_EQ(nested->count(TextBody::fields()), 1);
    auto back = store->searchSingleOf<Message>();
    EXPECT_EQ(back->msgId, QStringLiteral("b"));
    EXPECT_EQ(std::dynamic_pointer_cast<TextBody>(back->messageBody)->text, QStringLiteral("two"));
}

// A record with a nested model: the nested one is stored first, and only when every column
// before it has a column form, so a row that cannot be written leaves no body behind.
TEST_F(ModelDatabaseTest, NestedModelsAreStoredWithTheirRowOrNotAtAll)
{
    auto bodies = ModelDatabase::open(dir, ModelDatabase::kDefaultDatabaseName);
    // Answers "(none)" when the row or its body is missing, so a failure shows up as a readable
    // difference and not as a null access.
    auto bodyText = [this](qint64 rowId) {
        const auto back = store->searchSingleOf<Message>({QStringLiteral("rowid=?"), {rowId}});
        const auto body = back ? std::dynamic_pointer_cast<TextBody>(back->messageBody) : nullptr;
        return body ? body->text : QStringLiteral("(none)");
    };

    // The extension comes before the body among the columns and has no JSON form.
    auto unwritable = makeMessage(QStringLiteral("x"), 1);
    unwritable->ext = Dictionary::create({{QStringLiteral("k"), Value::bytes("raw")}});
    unwritable->messageBody = std::make_shared<TextBody>();
    EXPECT_FALSE(store->insert(*unwritable));
    EXPECT_EQ(store->count(Message::fields()), 0);
    // The insert stopped at the extension column, before the turn of the body, so the other
    // database holds no orphan.
    EXPECT_EQ(bodies->count(TextBody::fields()), 0);

    auto m = makeMessage(QStringLiteral("a"), 1);
    auto body = std::make_shared<TextBody>();
    body->text = QStringLiteral("one");
    m->messageBody = body;
    ASSERT_TRUE(store->insert(*m));
    const qint64 firstBody = body->rowid;

    // An update writes the body's own row again; a new body gets a row of its own.
    body->text = QStringLiteral("two");
    m->sender = 2;
    ASSERT_TRUE(store->update(*m));
    EXPECT_EQ(body->rowid, firstBody);
    EXPECT_EQ(bodyText(m->rowid), QStringLiteral("two"));
    auto replacement = std::make_shared<TextBody>();
    replacement->text = QStringLiteral("three");
    m->messageBody = replacement;
    ASSERT_TRUE(store->update(*m));
    EXPECT_NE(replacement->rowid, firstBody);
    EXPECT_EQ(bodyText(m->rowid), QStringLiteral("three"));
    // Two rows, because swapping the body does not delete the one stored before.
    EXPECT_EQ(bodies->count(TextBody::fields()), 2);
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("sender=2")), 1);

    // An update whose condition takes other arguments than given changes no row.
    m->sender = 3;
    // The update binds the seven declared columns and then the condition's values. Two
    // placeholders make 7 + 2 = 9, but only 7 + 1 = 8 are supplied.
    EXPECT_FALSE(store->update(*m, QStringLiteral("msgId=? AND sender=?"), {QStringLiteral("a")}));
    EXPECT_TRUE(store->lastError().message.contains(QStringLiteral("9 arguments, 8 given")))
        << store->lastError().message.toStdString();
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("sender=3")), 0);
    EXPECT_EQ(bodyText(m->rowid), QStringLiteral("three"));
}

// Records nesting records of their own class, three deep, in the one file: each row is
// written whole, with the reference to the row it quotes.
TEST_F(ModelDatabaseTest, ARecordQuotingItsOwnClassStoresEveryLevel)
{
    // The replies go straight into the default database, so the outer and the nested rows share
    // one file and one table.
    auto replies = ModelDatabase::open(dir, ModelDatabase::kDefaultDatabaseName);
    std::shared_ptr<Reply> chain;
    // Builds the chain from the inside out: "first" quotes nothing, "second" quotes it, and
    // "third" is left as the outermost record.
    for (const char *text : {"first", "second", "third"}) {
        auto reply = std::make_shared<Reply>();
        reply->text = QString::fromLatin1(text);
        reply->quoted = chain;
        chain = reply;
    }
    ASSERT_TRUE(replies->insert(*chain));
    EXPECT_EQ(replies->count(Reply::fields()), 3);
    QStringList texts;
    auto back = replies->searchSingleOf<Reply>({QStringLiteral("rowid=?"), {chain->rowid}});
    // Follows the quotes until the null of the innermost record, giving the texts from the outside
    // in.
    for (; back; back = back->quoted)
        texts << back->text;
    EXPECT_EQ(texts, (QStringList{"third", "second", "first"}));
    // Stored again by row id, every level replaces its own row.
    chain->quoted->text = QStringLiteral("second, edited");
    // The first insert gave every level its row id, including the nested ones, so the count stays
    // at 3.
    ASSERT_TRUE(replies->insert(*chain));
    EXPECT_EQ(replies->count(Reply::fields()), 3);
    EXPECT_EQ(replies->count(Reply::fields(), QStringLiteral("text=?"), {"second, edited"}), 1);
}

TEST_F(ModelDatabaseTest, UpdatesByRowIdConditionAndSetText)
{
    insertIds({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The search fills in the row id, and that is how the plain update below finds its row.
    auto b = store->searchSingleOf<Message>({QStringLiteral("msgId=?"), {QStringLiteral("b")}});
    ASSERT_TRUE(b);
    b->sender = 99;
    EXPECT_TRUE(store->update(*b));
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("sender=99")), 1);

    auto orphan = makeMessage(QStringLiteral("z"), 5);
    EXPECT_FALSE(store->update(*orphan));  // no row id: no row changes
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("msgId='z'")), 0);

    auto c = makeMessage(QStringLiteral("c2"), 3);
    // This object has no row id, so the condition alone picks the row, which then takes all of the
    // object's column values.
    EXPECT_TRUE(store->update(*c, QStringLiteral("msgId=?"), {QStringLiteral("c")}));
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("msgId='c2'")), 1);

    // The arguments follow the placeholders through both texts: two for the assignments, then 50
    // for the condition. The senders are now 1, 99 and 3, so two rows match.
    EXPECT_TRUE(store->updateTable(Message::fields(), QStringLiteral("read=?, score=?"),
        QStringLiteral("sender<?"), {true, 1.5, 50}));
    EXPECT_EQ(store->count(Message::fields(), QStringLiteral("read=1 AND score=1.5")), 2);
    // A statement the database refuses answers false and changes nothing.
    EXPECT_FALSE(store->updateTable(
        Message::fields(), QStringLiteral("noSuchColumn=?"), QStringLiteral("1"), {1}));
    EXPECT_FALSE(store->lastError().isNull());
}

TEST_F(ModelDatabaseTest, DeletesAndRowIdsAreNotReused)
{
    insertIds({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto c = store->searchSingleOf<Message>({QStringLiteral("msgId=?"), {QStringLiteral("c")}});
    ASSERT_TRUE(store->remove(*c));
    EXPECT_TRUE(
        store->removeWhere(Message::fields(), QStringLiteral("msgId=?"), {QStringLiteral("a")}));
    auto d = makeMessage(QStringLiteral("d"), 4);
    ASSERT_TRUE(store->insert(*d));
    // Rows 1 and 3 are gone and 2 is the highest left, so plain SQLite numbering would hand out 3
    // again. Getting 4 shows that the table is created with autoincrement.
    EXPECT_EQ(d->rowid, 4);
    EXPECT_EQ(msgIds(store->searchOf<Message>({{}, {}, QStringLiteral("rowid")})),
        (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    // An empty condition removes every row.
    EXPECT_TRUE(store->removeWhere(Message::fields(), {}));
    EXPECT_EQ(store->count(Message::fields()), 0);
}

TEST_F(ModelDatabaseTest, SearchWithConditionOrderOffsetAndCount)
{
    insertIds({QStringLiteral("00000000003"), QStringLiteral("00000000001"),
        QStringLiteral("00000000002.001"), QStringLiteral("00000000002"), QStringLiteral("x'y")});
    using Q = ModelDatabase::Query;
    // Four ids start with 0. In descending order they are 003, 002.001, 002 and 001 (leading zeros
    // shortened); skipping one and taking two leaves the middle pair.
    EXPECT_EQ(msgIds(store->searchOf<Message>(Q{QStringLiteral("msgId like ?"),
                  {QStringLiteral("0%")}, QStringLiteral("msgId desc"), 1, 2})),
        (QStringList{QStringLiteral("00000000002.001"), QStringLiteral("00000000002")}));
    // Count 0 is no limit; an offset alone still works.
    EXPECT_EQ(store->searchOf<Message>(Q{{}, {}, QStringLiteral("msgId"), 3, 0}).size(), 2u);
    // The condition may carry its own order and limit.
    EXPECT_EQ(msgIds(store->searchOf<Message>(
                  Q{QStringLiteral("sender>? order by sender desc limit 2"), {1}})),
        (QStringList{QStringLiteral("x'y"), QStringLiteral("00000000002")}));
    // The condition's own limit lets three rows through at most; a single search answers with the
    // first of them, the one with sender 3.
    EXPECT_EQ(
        store->searchSingleOf<Message>(Q{QStringLiteral("sender>? order by sender limit 3"), {2}})
            ->msgId,
        QStringLiteral("00000000002.001"));
    // A quote in a value is data, never SQL.
    EXPECT_TRUE(
        store->searchOf<Message>(Q{QStringLiteral("msgId=?"), {QStringLiteral("' OR '1'='1")}})
            .empty());
    EXPECT_EQ(store->searchSingleOf<Message>(Q{QStringLiteral("msgId=?"), {QStringLiteral("x'y")}})
                  ->sender,
        5);
    // A single search that finds nothing answers null, so callers must check before they use the
    // result.
    EXPECT_EQ(store->searchSingleOf<Message>(Q{QStringLiteral("sender=?"), {1000}}), nullptr);

    // Here the caller writes the whole statement. The other ids have 11 characters or more, so
    // only x'y, with its three, is shorter than 11.
    auto rows = store->searchWithSql(Message::fields(),
        QStringLiteral("SELECT rowid, msgId FROM IMMESSAGE WHERE length(msgId)<? ORDER BY rowid"),
        {11});
    ASSERT_EQ(rows.size(), 1u);
    // The rows come back as base pointers; the cast is valid because the search was given
    // Message's own field table.
    auto only = std::static_pointer_cast<Message>(rows.front());
    EXPECT_EQ(only->msgId, QStringLiteral("x'y"));
    EXPECT_EQ(only->rowid, 5);
    EXPECT_EQ(only->sender, 0);  // not selected
}

// A class of plain columns is written and searched through statements kept per shape (the
// condition, order and limit texts): the same shape with other arguments, other orders, limits
// and a condition with its own, updates by condition, and a wrong count of arguments, which
// fails with the database's message and changes nothing.
TEST_F(ModelDatabaseTest, StatementsKeptPerShapeAnswerEachSearchAndUpdate)
{
    // Inserted out of order on purpose: row order d, b, a, c, e differs from text order, so an
    // ordering that was ignored would show.
    for (const char *text : {"d", "b", "a", "c", "e"}) {
        TextBody body;
        body.text = QString::fromLatin1(text);
        ASSERT_TRUE(store->insert(body));
    }
    auto texts = [this](const ModelDatabase::Query &query) {
        QStringList out;
        for (const auto &b : store->searchOf<TextBody>(query))
            out << b->text;
        return out;
    };
    using Q = ModelDatabase::Query;
    // The same condition text for several searches, so that they differ only in argument, order or
    // limits.
    const QString after = QStringLiteral("text>?");
    EXPECT_EQ(texts(Q{after, {QStringLiteral("b")}, QStringLiteral("text")}),
        (QStringList{"c", "d", "e"}));
    // The shape of the search before with another argument; a value still bound from that one
    // would bring "c" back as well.
    EXPECT_EQ(
        texts(Q{after, {QStringLiteral("c")}, QStringLiteral("text")}), (QStringList{"d", "e"}));
    EXPECT_EQ(texts(Q{after, {QStringLiteral("b")}, QStringLiteral("text desc")}),
        (QStringList{"e", "d", "c"}));
    // Above "a" come b, c, d and e; skipping one and taking two gives c and d.
    EXPECT_EQ(texts(Q{after, {QStringLiteral("a")}, QStringLiteral("text"), 1, 2}),
        (QStringList{"c", "d"}));
    EXPECT_EQ(
        texts(Q{QStringLiteral("text<? order by text desc limit 1"), {"c"}}), QStringList{"b"});
    EXPECT_EQ(texts(Q{{}, {}, QStringLiteral("rowid")}), (QStringList{"d", "b", "a", "c", "e"}));

    TextBody renamed;
    // The second round runs the same statement with other values. The object has no row id, so the
    // condition chooses the row.
    for (const char *from : {"a", "b"}) {
        renamed.text = QStringLiteral("z") + QString::fromLatin1(from);
        EXPECT_TRUE(store->update(renamed, QStringLiteral("text=?"), {QString::fromLatin1(from)}));
    }
    // The renamed rows keep their places, which shows that they were changed and not deleted and
    // added again.
    EXPECT_EQ(texts(Q{{}, {}, QStringLiteral("rowid")}), (QStringList{"d", "zb", "za", "c", "e"}));

    // One column value and two placeholders need 3 arguments; the column value and "c" make only
    // 2.
    EXPECT_FALSE(store->update(renamed, QStringLiteral("text=? or text=?"), {"c"}));
    EXPECT_TRUE(store->lastError().message.contains(QStringLiteral("3 arguments, 2 given")))
        << store->lastError().message.toStdString();
    // A search that fails also answers with an empty list; only lastError() tells it from one that
    // found nothing.
    EXPECT_TRUE(texts(Q{after, {}}).isEmpty());
    EXPECT_TRUE(store->lastError().message.contains(QStringLiteral("1 arguments, 0 given")))
        << store->lastError().message.toStdString();
    EXPECT_EQ(store->count(TextBody::fields(), QStringLiteral("text='c'")), 1);
}

TEST_F(ModelDatabaseTest, MissingColumnsAreAddedToAnOlderTable)
{
    // Created by hand before the mapper touches the file, so that the first mapped insert meets a
    // table with only two columns.
    ASSERT_TRUE(store->execute(QStringLiteral(
        "CREATE TABLE IMMESSAGE (\"rowid\" integer primary key autoincrement, msgId text)")));
    ASSERT_TRUE(store->execute(
        QStringLiteral("INSERT INTO IMMESSAGE (msgId) VALUES (?)"), {QStringLiteral("old")}));
    auto m = makeMessage(QStringLiteral("new"), 2);
    m->read = true;
    // This insert has to add the missing columns before it can write its own row.
    ASSERT_TRUE(store->insert(*m));
    EXPECT_EQ(store->count(Message::fields()), 2);
    auto old = store->searchSingleOf<Message>({QStringLiteral("msgId=?"), {QStringLiteral("old")}});
    ASSERT_TRUE(old);
    // The old row has no values in the new columns, and the object keeps its defaults.
    EXPECT_EQ(old->sender, 0);
    EXPECT_FALSE(old->read);
    EXPECT_TRUE(store->searchSingleOf<Message>({QStringLiteral("read=1")}));
}

TEST_F(ModelDatabaseTest, ExclusiveBlockStepsRowsAndReusesTheConnection)
{
    insertIds({QStringLiteral("a"), QStringLiteral("b")});
    qint64 sum = 0;
    QStringList ids;
    store->exclusive([&](Database &db) {
        auto stmt = db.prepare(QStringLiteral("SELECT sum(sender) FROM IMMESSAGE WHERE sender>?"));
        // Parameters are counted from 1 and result columns from 0. A failed assertion leaves only
        // this block, not the whole test.
        ASSERT_TRUE(stmt && stmt->bind(1, 0));
        ASSERT_EQ(stmt->step(), Statement::Step::Row);
        sum = stmt->int64At(0);
        // Mapper calls made inside the block run on the same connection at once.
        auto c = makeMessage(QStringLiteral("c"), 10);
        // If this call had to queue behind the running block, it would wait for itself forever.
        EXPECT_TRUE(store->insert(*c));
        for (const auto &m : store->searchOf<Message>({{}, {}, QStringLiteral("rowid")}))
            ids << m->msgId;
    });
    // 1 + 2: the sum was read before the record with sender 10 was added.
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // An absent sum reads as 0.
    qint64 none = -1;
    store->exclusive([&](Database &db) {
        auto stmt
            = db.prepare(QStringLiteral("SELECT sum(sender) FROM IMMESSAGE WHERE sender>1000"));
        // An aggregate gives one row even when no record matches; the value in that row is null.
        ASSERT_EQ(stmt->step(), Statement::Step::Row);
        none = stmt->int64At(0);
    });
    EXPECT_EQ(none, 0);
}

TEST_F(ModelDatabaseTest, InsertAllIsAllOrNothingAndThreadsShareTheStore)
{
    // The null in second place makes the batch fail after a valid first record, whose row must
    // then be taken back too.
    std::vector<ModelPtr> batch{makeMessage(QStringLiteral("a"), 1), nullptr};
    EXPECT_FALSE(store->insertAll(batch));
    EXPECT_EQ(store->count(Message::fields()), 0);

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 30; ++i) {
                // Ids such as "1-17" name the thread and the round, so all 90 differ.
                auto m = makeMessage(QStringLiteral("%1-%2").arg(t).arg(i), t);
                store->insert(*m);
            }
        });
    for (auto &t : threads)
        t.join();
    // Three threads with thirty inserts each; a lost or failed insert would show here, since the
    // threads do not check their results.
    EXPECT_EQ(store->count(Message::fields()), 90);
}

TEST_F(ModelDatabaseTest, KeptStatementsAreReusedSharedSafelyAndDroppedWhenColumnsAreAdded)
{
    insertIds({QStringLiteral("a"), QStringLiteral("b")});
    const QString sql
        = QStringLiteral("SELECT msgId FROM IMMESSAGE WHERE sender>=? ORDER BY sender");
    store->exclusive([&](Database &db) {
        // Kept only to compare addresses later, to see whether the same statement comes back.
        const Statement *first = nullptr;
        {
            // The inner braces matter: leaving them ends both uses and hands the statements back.
            auto stmt = db.cachedStatement(sql);
            first = stmt.get();
            ASSERT_TRUE(stmt->bindAll({1}));
            ASSERT_EQ(stmt->step(), Statement::Step::Row);
            // A second use while the first still steps gets a statement of its own.
            auto nested = db.cachedStatement(sql);
            EXPECT_NE(nested.get(), first);
            ASSERT_TRUE(nested->bindAll({2}));
            ASSERT_EQ(nested->step(), Statement::Step::Row);
            EXPECT_EQ(nested->textAt(0), "b");
            // The nested statement has moved to its own row, and the outer one must still stand on
            // "a".
            EXPECT_EQ(stmt->textAt(0), "a");
            ASSERT_EQ(stmt->step(), Statement::Step::Row);
            EXPECT_EQ(stmt->textAt(0), "b");
        }
        // Released: the kept one comes back, reset and unbound.
        auto again = db.cachedStatement(sql);
        EXPECT_EQ(again.get(), first);
        ASSERT_TRUE(again->bindAll({2}));
        // Starts from the first match for 2, which is "b"; a binding or position left from the
        // earlier use would give another answer.
        ASSERT_EQ(again->step(), Statement::Step::Row);
        EXPECT_EQ(again->textAt(0), "b");
    });

    // An older table gains its missing columns: statements kept from before see them too.
    const std::shared_ptr<ModelDatabase> older = ModelDatabase::open(dir, QStringLiteral("older"));
    ASSERT_TRUE(older->execute(QStringLiteral(
        "CREATE TABLE IMMESSAGE (\"rowid\" integer primary key autoincrement, msgId text)")));
    const QString all = QStringLiteral("SELECT * FROM IMMESSAGE");
    // Puts the statement into the cache while the table still has two columns.
    older->exclusive([&](Database &db) { EXPECT_EQ(db.cachedStatement(all)->columnCount(), 2); });
    auto m = makeMessage(QStringLiteral("new"), 7);
    ASSERT_TRUE(older->insert(*m));
    // The same text must now show eight columns: rowid and the seven declared ones, after the
    // insert added six to the old table.
    older->exclusive([&](Database &db) { EXPECT_EQ(db.cachedStatement(all)->columnCount(), 8); });
    const auto back = older->searchSingleOf<Message>({QStringLiteral("msgId=?"), {"new"}});
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sender, 7);
}

// The read-only view reads what the mapper stored, nested bodies included, as last committed:
// a transaction still open on the queue is unseen and the reader does not wait for it; a file
// or columns the writer has not made yet read as absent or as defaults.
TEST_F(ModelDatabaseTest, AReaderSeesCommittedRowsWithoutWaitingForTheQueue)
{
    // No store has been opened under this name. The reader answers with an empty list and does not
    // need the file.
    ModelDatabaseReader early(ModelDatabase::pathFor(dir, QStringLiteral("later")));
    EXPECT_TRUE(early.search(Message::fields()).empty());

    auto m = makeMessage(QStringLiteral("00000000001"), 7);
    m->createAt = 1700000000;
    auto body = std::make_shared<TextBody>();
    body->text = QStringLiteral("你好");
    m->messageBody = body;
    ASSERT_TRUE(store->insert(*m));
    // The reader is given only the path of the file, not the store or its queue.
    ModelDatabaseReader reader(store->path());
    auto read = reader.searchSingleOf<Message>({QStringLiteral("msgId=?"), {m->msgId}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rowid, m->rowid);
    EXPECT_DOUBLE_EQ(read->createAt, 1700000000);
    // The body lies in the folder's default database, so the reader has to follow the reference
    // into a second file.
    auto readBody = std::dynamic_pointer_cast<TextBody>(read->messageBody);
    ASSERT_TRUE(readBody);
    EXPECT_EQ(readBody->text, QStringLiteral("你好"));

    // The queue's thread holds a transaction open until the reader has answered.
    std::atomic<bool> inserted{false};
    std::atomic<bool> answered{false};
    qsizetype seen = -1;
    // The transaction call does not return until the reader has answered, so it needs a thread of
    // its own.
    std::thread writer([&] {
        store->transaction([&](Database &) {
            insertIds({QStringLiteral("00000000002")});
            inserted = true;
            // Keeps the transaction open. A reader that waited for it would block here for good,
            // since only its answer ends the loop.
            while (!answered)
                std::this_thread::yield();
            return true;
        });
    });
    // The result is only stored here. Asserting at once could leave the test with the writer still
    // looping and its thread not joined.
    const bool began = testsupport::waitUntil([&] { return inserted.load(); });
    seen = qsizetype(reader.search(Message::fields()).size());
    answered = true;
    writer.join();
    ASSERT_TRUE(began);
    // The second row is written but not committed, so the reader still counts one.
    EXPECT_EQ(seen, 1);
    // The block returned true, which commits; the same reader then sees the new row without being
    // opened again.
    EXPECT_EQ(reader.search(Message::fields()).size(), 2u);

    // A column the writer has not added yet keeps its default.
    ModelDatabaseReader older(ModelDatabase::pathFor(dir, QStringLiteral("older")));
    auto olderStore = ModelDatabase::open(dir, QStringLiteral("older"));
    ASSERT_TRUE(olderStore->execute(QStringLiteral(
        "CREATE TABLE IMMESSAGE (\"rowid\" integer primary key autoincrement, msgId text)")));
    ASSERT_TRUE(olderStore->execute(
        QStringLiteral("INSERT INTO IMMESSAGE (msgId) VALUES (?)"), {QStringLiteral("old")}));
    auto old = older.searchSingleOf<Message>({QStringLiteral("msgId=?"), {QStringLiteral("old")}});
    ASSERT_TRUE(old);
    // The table has no sender column at all. The reader cannot add one as an insert would, so it
    // leaves the default.
    EXPECT_EQ(old->sender, 0);
}
