/*
 * Covers reading an IMMessage from a JSON reply, copying it, writing its bodies as text, timing a
 * send and storing a message. Replies go through readMessage, which gives a null pointer when the
 * record is refused, so tests tell a refused record from one read with an empty field. The body
 * and ext arrive as JSON texts inside the JSON record, and msg_t picks the body's class. Tests
 * whose results depend on time hold a virtual clock, and the log test swaps in its own sink and
 * takes it out again.
 */
#include "im/core/IMMessage.h"

#include "im/core/IMCoreTestSupport.h"

#include "common/IMJSONAdapter.h"
#include "sys/Clock.h"
#include "sys/ModelDatabase.h"
#include "sys/TableMapping.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <set>

using imtest::json;

namespace {

// Null means the whole record was refused. The error pointer may be left out when only the outcome
// matters.
std::shared_ptr<IMMessage> readMessage(const char *text, sys::Error *error = nullptr)
{
    return IMJSONAdapter::modelOfClass<IMMessage>(json(text), error);
}

}  // namespace

TEST(IMMessage, MessageIdIsElevenZeroPaddedDigits)
{
    // The id is cut to an integer and padded to eleven digits: 123.9 becomes 123, then eight zeros
    // are put in front. A null that is present counts as 0 and gives eleven zeros, while a missing
    // key leaves the id empty.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"msg_id":123})", "00000000123"},
        {R"({"msg_id":"123"})", "00000000123"},
        {R"({"msg_id":123.9})", "00000000123"},
        {R"({"msg_id":null})", "00000000000"},
        {R"({})", ""},
    };
    for (const auto &[text, expected] : cases) {
        auto m = readMessage(text);
        ASSERT_TRUE(m) << text;
        EXPECT_EQ(m->msgId, QString::fromUtf8(expected)) << text;
    }
    // An object has neither digits nor a number to pad, so the record itself fails instead of
    // getting an empty id.
    EXPECT_FALSE(readMessage(R"({"msg_id":{"a":1}})"));
}

TEST(IMMessage, BodyIsChosenByTypeAndFilledKeyByKey)
{
    // No body: absent, null, empty text, or a type outside 0 to 7; the message is still read.
    for (const char *text :
        {R"({"msg_t":0})", R"({"msg_t":0,"body":null})", R"({"msg_t":0,"body":""})",
            R"({"msg_t":8,"body":"{\"content\":\"hi\"}"})", R"({"msg_t":-1,"body":"{}"})"}) {
        auto m = readMessage(text);
        ASSERT_TRUE(m) << text;
        EXPECT_FALSE(m->messageBody) << text;
    }

    // A body text that is not JSON still yields a body of the class for msg_t 1, with its fields
    // at their defaults. Only an empty or absent text gives no body at all.
    auto img = readMessage(R"({"msg_t":1,"body":"x"})");
    ASSERT_TRUE(img);
    auto imgBody = std::dynamic_pointer_cast<IMImgMessageBody>(img->messageBody);
    ASSERT_TRUE(imgBody);
    // isNull rather than isEmpty: a field that was never filled must stay distinct from one filled
    // with an empty text.
    EXPECT_TRUE(imgBody->file.isNull());
    EXPECT_TRUE(imgBody->url.isNull());
    EXPECT_EQ(imgBody->width, 0);

    // An extra member is ignored; numbers read texts; a text field takes a number's digits.
    auto txt = readMessage(
        R"({"msg_t":"0","body":"{\"type\":\"3\",\"content\":\"hello\",\"extra\":[1,2]}"})");
    ASSERT_TRUE(txt);
    auto txtBody = std::dynamic_pointer_cast<IMTxtMessageBody>(txt->messageBody);
    ASSERT_TRUE(txtBody);
    EXPECT_EQ(txtBody->type, 3);
    EXPECT_EQ(txtBody->content, QStringLiteral("hello"));
    // Equality with a body built by hand shows that the extra member left no trace in the one that
    // was read.
    IMTxtMessageBody plain;
    plain.type = 3;
    plain.content = QStringLiteral("hello");
    EXPECT_TRUE(txtBody->isEqualTo(plain));

    auto card = readMessage(R"({"msg_t":5,"body":"{\"number\":42,\"title\":null,\"type\":1}"})");
    ASSERT_TRUE(card);
    auto cardBody = std::dynamic_pointer_cast<IMCardMessageBody>(card->messageBody);
    ASSERT_TRUE(cardBody);
    // The JSON number 42 arrives as the text "42", while the null title leaves its field null
    // instead of making it an empty text.
    EXPECT_EQ(cardBody->number, QStringLiteral("42"));
    EXPECT_TRUE(cardBody->title.isNull());

    // A body that is present and not a text fails the record.
    for (const char *text : {R"({"msg_t":0,"body":{"content":"hi"}})", R"({"msg_t":0,"body":5})",
             R"({"msg_t":0,"body":[]})"}) {
        // A fresh error for each text, so that one left by an earlier case cannot satisfy the
        // check below.
        sys::Error error;
        EXPECT_FALSE(readMessage(text, &error)) << text;
        EXPECT_FALSE(error.isNull()) << text;
    }
}

TEST(IMMessage, ExtIsAJsonTextOrTheRecordFails)
{
    // An empty text and broken JSON both leave ext null without failing the record. The texts at
    // the end of this test do fail it, because their ext is present but is not a text; a null ext
    // is refused too, unlike a null body.
    auto empty = readMessage(R"({"ext":""})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->ext);

    auto broken = readMessage(R"({"ext":"{not json"})");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->ext);

    auto object = readMessage(R"({"ext":"{\"k\":1}"})");
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->ext);
    // Wrapping ext in a sys::Value compares it by content with the parsed dictionary, not by
    // pointer.
    EXPECT_EQ(sys::Value(object->ext), json(R"({"k":1})"));

    for (const char *text : {R"({"ext":null})", R"({"ext":{"k":1}})", R"({"ext":1})"})
        EXPECT_FALSE(readMessage(text)) << text;
}

TEST(IMMessage, OtherFieldsAreTakenAsTheyCome)
{
    // Numbers and digit texts are mixed on purpose: "100" and 200 must both end up as integers.
    // The last three keys are sent with values other than 0 so that the zeros checked below prove
    // they were ignored.
    auto m = readMessage(R"({"msg_id":9,"sender":"100","sender_r":6,"receiver":200,
        "receiver_r":"2","create_at":1700000000,"chat_t":1,"msg_t":0,"status":2,"sign":"s1",
        "read":1,"played":1,"conversationId":5})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sender, 100);
    EXPECT_EQ(m->senderRole, 6);
    EXPECT_EQ(m->receiver, 200);
    EXPECT_EQ(m->receiverRole, 2);
    EXPECT_EQ(m->createAt, 1700000000);
    EXPECT_EQ(m->chat_t, 1);
    EXPECT_EQ(m->status, 2);
    EXPECT_EQ(m->sign(), QStringLiteral("s1"));
    // Not mapped: the reply cannot set them.
    EXPECT_EQ(m->read, 0);
    EXPECT_EQ(m->played, 0);
    EXPECT_EQ(m->conversationId, 0);
    // A number where a number belongs; an object there fails the record.
    EXPECT_FALSE(readMessage(R"({"sender":{"a":1}})"));
}

TEST(IMMessageBody, DescriptionWritesTheBodysJson)
{
    // Descriptions are parsed again before they are compared, so the checks do not depend on
    // spacing or line breaks.
    IMTxtMessageBody txt;
    txt.content = QStringLiteral("你好 \"x\"");
    EXPECT_EQ(
        json(txt.description().toUtf8().constData()), json(R"({"type":0,"content":"你好 \"x\""})"));
    EXPECT_TRUE(txt.description().contains(u'\n'));  // one member a line

    // A null text is left out of the JSON, but an empty one is written as "". Code that sets a
    // text field must keep the two apart.
    IMTxtMessageBody noContent;
    EXPECT_EQ(json(noContent.description().toUtf8().constData()), json(R"({"type":0})"));
    noContent.content = QStringLiteral("");
    EXPECT_EQ(
        json(noContent.description().toUtf8().constData()), json(R"({"type":0,"content":""})"));

    // The url was never set and so is missing from the result, while the height is written even
    // though it is 0.
    IMImgMessageBody img;
    img.file = QStringLiteral("/tmp/a.jpg");
    img.width = 640;
    EXPECT_EQ(json(img.description().toUtf8().constData()),
        json(R"({"file":"/tmp/a.jpg","width":640,"height":0})"));

    IMCardMessageBody card;
    card.title = QStringLiteral("t");
    card.content = QStringLiteral("c");
    card.url = QStringLiteral("https://example.org/x");
    card.thumb = QStringLiteral("https://example.org/t.png");
    card.number = QStringLiteral("100");
    card.type = 2;
    EXPECT_EQ(json(card.description().toUtf8().constData()),
        json(R"({"title":"t","content":"c","url":"https://example.org/x",
            "thumb":"https://example.org/t.png","number":"100","type":2})"));

    // An unset payload is written as null, unlike an unset text, which is left out.
    IMCmdMessageBody cmd;
    cmd.type = 4;
    EXPECT_EQ(json(cmd.description().toUtf8().constData()), json(R"({"type":4,"payload":null})"));
}

TEST(IMMessageBody, WrittenAndReadBackIsEqual)
{
    // The negative longitude, the decimals, the non-ASCII address and the nested payload below are
    // values that a careless trip through text would change.
    IMLocationMessageBody location;
    location.lat = 39.9042;
    location.lng = -116.4074;
    location.address = QStringLiteral("北京");
    IMCmdMessageBody cmd;
    cmd.type = 3;
    cmd.payload = json(R"({"group_id":42,"names":["a","b"]})").dictionary();
    IMEmojiMessageBody emoji;
    emoji.type = 1;
    emoji.content = QStringLiteral("[smile]");
    emoji.name = QStringLiteral("smile");
    IMAudioMessageBody audio;
    audio.url = QStringLiteral("https://example.org/a.mp3");
    audio.length = 12;
    IMNotificationMessageBody note;
    note.type = 2;
    note.content = QStringLiteral("joined");
    note.action = QStringLiteral("orbilo://group?id=1");

    // Each number must be the msg_t of the body beside it: bodyWithType chooses the class from the
    // number alone, and the description does not name the class.
    const std::pair<qint64, const IMMessageBody *> bodies[]
        = {{3, &location}, {7, &cmd}, {6, &emoji}, {2, &audio}, {4, &note}};
    for (const auto &[type, body] : bodies) {
        IMMessageBodyPtr back = IMMessageBody::bodyWithType(type, body->description());
        ASSERT_TRUE(back) << type;
        EXPECT_TRUE(back->isEqualTo(*body)) << body->description().toStdString();
    }
}

TEST(IMMessage, SignIsStableAndUnique)
{
    // With the clock held still, the time part cannot tell two signs apart, so uniqueness has to
    // come from the way signs are made.
    testsupport::VirtualClockScope clock(1700000000.5);
    IMMessage first;
    first.sender = 100000110;
    // The sender is set before the first call because the sign begins with it. That call fixes the
    // sign, and later calls return the same text. Here it has 9 sender digits and 13 for
    // 1700000000500 ms, 22 in all.
    const QString sign = first.sign();
    EXPECT_TRUE(sign.startsWith(QStringLiteral("100000110"))) << sign.toStdString();
    EXPECT_EQ(first.sign(), sign);
    // The time part is in milliseconds.
    EXPECT_EQ(sign.size(), QStringLiteral("100000110").size() + 13);

    // Many messages of one sender made while the clock stands still: every sign differs.
    std::set<QString> signs{sign};
    for (int i = 0; i < 100; ++i) {
        IMMessage m;
        m.sender = 100000110;
        EXPECT_TRUE(signs.insert(m.sign()).second) << m.sign().toStdString();
    }

    // A sign read from the reply is kept; a copy keeps the original's sign.
    IMMessage copy(first);
    EXPECT_EQ(copy.sign(), sign);
}

TEST(IMMessage, CopiesAreDeep)
{
    auto m = readMessage(R"({"msg_id":7,"msg_t":7,"body":"{\"type\":1,\"payload\":{\"a\":[1]}}",
        "ext":"{\"k\":{\"n\":1}}"})");
    ASSERT_TRUE(m);
    m->msgStatictis().msgStartSendTime = 10;
    // The message holds its service weakly, so this local pointer must stay alive for the copy to
    // find the same service.
    auto service = std::make_shared<imtest::RecordingService>();
    m->setImService(service);

    auto copy = m->deepCopy();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqualTo(*m));
    // The content is equal, yet the body and ext must be separate objects. The service is the
    // exception: both messages share it.
    EXPECT_NE(copy->messageBody, m->messageBody);
    EXPECT_NE(copy->ext, m->ext);
    EXPECT_EQ(copy->imService(), service);
    EXPECT_EQ(copy->msgStatictis().msgStartSendTime, 10);
    // The timing block points back to its message. In a copy it must point to the copy, or its
    // report would describe the original and could outlive it.
    EXPECT_EQ(copy->msgStatictis().message(), copy.get());

    // Editing the copy's nested containers leaves the original alone.
    auto cmd = std::static_pointer_cast<IMCmdMessageBody>(copy->messageBody);
    cmd->payload->value(QStringLiteral("a")).array()->append(2);
    copy->ext->value(QStringLiteral("k")).dictionary()->set(QStringLiteral("n"), 2);
    // The copy now holds [1, 2] and n = 2. The original must still count one element and read 1,
    // which a copy of only the outer containers would not give.
    auto original = std::static_pointer_cast<IMCmdMessageBody>(m->messageBody);
    EXPECT_EQ(original->payload->value(QStringLiteral("a")).array()->count(), 1);
    EXPECT_EQ(m->ext->value(QStringLiteral("k"))["n"].toInt(), 1);

    // The copy constructor has to separate the body just as deepCopy does.
    IMMessage plain(*m);
    EXPECT_NE(plain.messageBody, m->messageBody);
    EXPECT_TRUE(plain.isEqualTo(*m));
}

// Every field of the table, each given a value of its own, comes through a copy: a field added
// to the table but not to the copy fails here.
TEST(IMMessage, ACopyCarriesEveryField)
{
    IMMessage original;
    // The counter makes each value differ: a third field gets 1003 if it is an integer and "text
    // 3" if it is a text. A copy that mixed up two fields of one kind would therefore show.
    qint64 n = 0;
    for (const sys::Field &f : IMMessage::fields().fields()) {
        ++n;
        switch (f.kind) {
        case sys::FieldKind::Int32:
        case sys::FieldKind::Int64:
            f.set(original, sys::Value(1000 + n));
            break;
        case sys::FieldKind::String:
            f.set(original, sys::Value(QStringLiteral("text %1").arg(n)));
            break;
        case sys::FieldKind::Dictionary:
            f.set(original, sys::Value(sys::Dictionary::create({{QStringLiteral("n"), n}})));
            break;
        case sys::FieldKind::Model: {
            auto body = std::make_shared<IMTxtMessageBody>();
            body->rowid = 70 + n;
            body->type = 1;
            body->content = QStringLiteral("content %1").arg(n);
            f.set(original, sys::Value(sys::ObjectPtr(body)));
            break;
        }
        // A field of a kind not listed above fails the test, so a new kind needs a value here
        // before its copying can be checked.
        default:
            ADD_FAILURE() << "no test value for the kind of " << f.name.toStdString();
        }
    }
    const IMMessage copy(original);
    for (const sys::Field &f : IMMessage::fields().fields()) {
        SCOPED_TRACE(f.name.toStdString());
        const sys::Value mine = f.get(original);
        const sys::Value copied = f.get(copy);
        // Without this check, a field that was nothing on both sides could pass as equal.
        EXPECT_FALSE(copied.isNothing());
        // A nested model must be a different object with equal content. Other kinds are compared
        // by value, which is why the ext pointers are checked apart after the loop.
        if (const auto model = mine.objectAs<sys::Model>()) {
            const auto copiedModel = copied.objectAs<sys::Model>();
            ASSERT_TRUE(copiedModel);
            EXPECT_NE(copiedModel, model);
            EXPECT_TRUE(copiedModel->isEqualTo(*model));
        } else {
            EXPECT_EQ(copied, mine);
        }
    }
    EXPECT_NE(copy.ext, original.ext);

    // A message without a sign gets one as it is copied, the same on both.
    IMMessage withoutSign;
    withoutSign.sender = 5;
    // The sign made during the copy must also be kept by the source. Otherwise each message would
    // make its own later, and the two would differ.
    const IMMessage signedCopy(withoutSign);
    EXPECT_FALSE(signedCopy.sign().isEmpty());
    EXPECT_EQ(withoutSign.sign(), signedCopy.sign());
}

TEST(IMMessage, ServiceOperationsGoThroughTheAttachedService)
{
    // One receiver id serves both lookups below: user 2 with role 0, and group 2, which takes no
    // role.
    IMMessage m;
    m.sender = 1;
    m.senderRole = 6;
    m.receiver = 2;
    m.receiverRole = 0;
    // Without a service: no answers, only the flags change.
    EXPECT_FALSE(m.getSenderUser());
    EXPECT_FALSE(m.getReceiverGroup());
    m.markRead();
    EXPECT_EQ(m.read, 1);

    auto service = std::make_shared<imtest::RecordingService>();
    m.setImService(service);
    EXPECT_EQ(m.getSenderUser()->userId, 1);
    EXPECT_EQ(m.getReceiverUser()->userRole, 0);
    EXPECT_EQ(m.getReceiverGroup()->groupId, 2);
    // The record keeps the order of the calls, so the three getters above must each reach the
    // service once, in this order.
    EXPECT_EQ(service->lookups,
        (std::vector<QString>{
            QStringLiteral("user 1/6"), QStringLiteral("user 2/0"), QStringLiteral("group 2")}));

    m.markRead();  // already read: nothing stored
    EXPECT_TRUE(service->updates.empty());
    // The first call sets the flag and stores the message. The second finds it already set, so one
    // update is expected.
    m.markPlayed();
    m.markPlayed();
    ASSERT_EQ(service->updates.size(), 1u);
    EXPECT_EQ(service->updates[0]->played, 1);

    // Held weakly: once the service is gone the message answers none.
    service.reset();
    EXPECT_FALSE(m.imService());
    EXPECT_FALSE(m.getSenderUser());
}

TEST(IMMessageStatusSts, PrintsTheTimingBlockWithoutTheContent)
{
    // The sink is shared by the whole class, so it is put back to null before the first ASSERT on
    // the log; a failing check then cannot leave this sink in place for later tests.
    auto sink = std::make_shared<testsupport::LogCapture>();
    IMMessageStatusSts::setSystemLogSinkForTesting(sink);
    testsupport::VirtualClockScope clock(1700000000.0);

    IMMessage m;
    m.sender = 100000110;
    m.senderRole = 6;
    m.receiver = 200;
    m.receiverRole = 2;
    auto body = std::make_shared<IMTxtMessageBody>();
    // Text that must not reach the log: the block names only the body's class.
    body->content = QStringLiteral("secret chat text");
    m.messageBody = body;

    IMMessageStatusSts &sts = m.msgStatictis();
    EXPECT_EQ(&m.msgStatictis(), &sts);
    EXPECT_EQ(sts.message(), &m);
    sts.markStartSend();
    // Spans are cut to whole milliseconds, not rounded: 12.9 gives 12 and 250.8 gives 250. The
    // total is taken from start to finish, 263.7 cut to 263, so it is not the sum of the two
    // printed parts, 262.
    sys::Clock::advance(0.0129);
    sts.markStartSendServer();
    sys::Clock::advance(0.2508);
    sts.markFinishSendWithResult(true);
    sts.printMessageStatictis();
    IMMessageStatusSts::setSystemLogSinkForTesting(nullptr);

    ASSERT_EQ(sink->lines().size(), 1);
    const QString block = sink->lines().first();
    EXPECT_EQ(block,
        QStringLiteral("\n---------------------消息发送统计-------------------------\n"
                       "发送者 userNumber:100000110, role:6\n"
                       "接受者 userNumber:200, role:2\n"
                       "内容:\n IMTxtMessageBody\n"
                       "~~~~~~~~~~~~~~~~~ 耗时如下: ~~~~~~~~~~~~~~~~~~~~~~~~\n"
                       "消息发送本地消耗:12 ms\n"
                       "消息发送远程消耗:250 ms\n"
                       "消息发送总消耗:263 ms\n"
                       "发送结果 :成功\n"
                       "---------------------消息发送统计  end-------------------------\n"));
    EXPECT_FALSE(block.contains(QStringLiteral("secret")));

    // Marking the finish again replaces the earlier result, and the text is built from the current
    // state.
    sts.markFinishSendWithResult(false);
    EXPECT_TRUE(sts.statictisText().contains(QStringLiteral("发送结果 :失败\n")));
}

// A time never marked is 0: the spans to it are held at the int's limits instead of being
// converted out of range.
TEST(IMMessageStatusSts, SpansFromAnUnmarkedTimeStayWithinAnInt)
{
    IMMessage m;
    IMMessageStatusSts &sts = m.msgStatictis();
    // msgStartSendTime stays 0, so the local and total spans come to about 1.797e12 ms, far above
    // 2147483647. The remote span has both ends, and 0.25 s gives 250 ms.
    sts.msgStartSendServerTime = 1797000000.5;
    sts.msgFinishSendTime = 1797000000.75;
    const QString text = sts.statictisText();
    EXPECT_TRUE(text.contains(QStringLiteral("消息发送本地消耗:2147483647 ms\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("消息发送远程消耗:250 ms\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("消息发送总消耗:2147483647 ms\n")));
    // Now the start is set and the finish is 0, so the span is negative and stops at the lower
    // limit.
    sts.msgStartSendTime = sts.msgFinishSendTime;
    sts.msgFinishSendTime = 0;
    EXPECT_TRUE(sts.statictisText().contains(QStringLiteral("消息发送总消耗:-2147483648 ms\n")));
}

TEST(IMMessage, StoresAndReadsBackWithItsBody)
{
    auto store = sys::ModelDatabase::open(
        testsupport::appHome() + QStringLiteral("/Documents/db"), QStringLiteral("im-models"));
    auto m = readMessage(R"({"msg_id":12,"sender":1,"msg_t":0,"body":"{\"content\":\"hi\"}",
        "ext":"{\"k\":1}","status":2})");
    ASSERT_TRUE(m);
    // Taken before the insert, so the stored row must carry this very sign instead of getting a
    // new one when it is read.
    const QString sign = m->sign();
    ASSERT_TRUE(store->insert(*m));
    EXPECT_GT(m->rowid, 0);

    // The query uses the padded form, since msg_id 12 is held as an eleven-digit text.
    auto back = store->searchSingleOf<IMMessage>(
        sys::ModelQuery(QStringLiteral("msgId=?"), {QStringLiteral("00000000012")}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sign(), sign);
    EXPECT_EQ(back->msgId, QStringLiteral("00000000012"));
    ASSERT_TRUE(back->messageBody);
    EXPECT_EQ(std::static_pointer_cast<IMTxtMessageBody>(back->messageBody)->content,
        QStringLiteral("hi"));
    // These two checks pin the stored layout: a renamed table or a change in the number of columns
    // fails here and needs a matching change.
    EXPECT_EQ(sys::TableMapping::of(IMMessage::fields()).tableName(), QStringLiteral("IMMESSAGE"));
    EXPECT_EQ(sys::TableMapping::of(IMMessage::fields()).columns().size(), 15u);
}
