/*
 * Ties a chat message to its three forms: the server's JSON, the database row and the copies
 * handed between threads. One field table drives reading and storing, with transformers that turn
 * the JSON texts of the extension and the body into objects, the body's class being picked by
 * msg_t. Copying is written out by hand and ends in copyExtrasTo, which carries what the table
 * does not know: the service reference and the send timing. Flag changes and lookups of users and
 * groups go through that service, held weakly.
 */
#include "im/core/IMMessage.h"

#include "im/core/IMModelConverters.h"

#include "sys/Clock.h"
#include "sys/Format.h"
#include "sys/Json.h"
#include "sys/TableMapping.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Milliseconds since 1970, moved past the last one handed out so that signs made within one
// millisecond still differ.
qint64 nextSignTime()
{
    static std::atomic<qint64> last{0};
    const qint64 now = qint64(std::floor(sys::Clock::now() * 1000));
    qint64 previous = last.load();
    qint64 next = 0;
    do {
        // With 1000 handed out last and the clock still at 1000, the result is 1001; a clock set
        // back also goes on counting from the last value. When another thread wins the exchange,
        // previous is reloaded with its value and the step is repeated.
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

// "ext" travels as a JSON text: a text that does not parse leaves the field empty; a value
// that is not a text, null included, fails the record.
sys::ValueTransformerPtr extTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              if (!v.isString())
                  return sys::TransformResult::invalidInput(v,
                      QStringLiteral("Could not convert ext"),
                      QStringLiteral("Expected a JSON text for ext."));
              const sys::Value parsed
                  = sys::Json::parse(v.toString().toUtf8(), {.mutableContainers = true});
              // Valid JSON that is not an object, such as an array, also leaves the field empty.
              return parsed.isDictionary() ? parsed : sys::Value();
          });
    return t;
}

// The body is read from "body" (a JSON text) and "msg_t"; see IMMessageBody::bodyWithType.
sys::ValueTransformerPtr bodyTransformer()
{
    static const sys::ValueTransformerPtr t
        = sys::ValueTransformer::create([](const sys::Value &v) -> sys::TransformResult {
              // The field is mapped to two keys, so the transformer receives a dictionary holding
              // both rather than the body text alone.
              const sys::Value body = v["body"];
              if (!body.isNothing() && !body.isString())
                  return sys::TransformResult::invalidInput(body,
                      QStringLiteral("Could not convert body"),
                      QStringLiteral("Expected a JSON text for body."));
              if (body.isNothing() || body.toString().isEmpty())
                  return sys::Value();
              IMMessageBodyPtr made
                  = IMMessageBody::bodyWithType(v["msg_t"].toInt(), body.toString());
              // An unknown msg_t yields no body but does not fail the record, so the message
              // itself is still read.
              return made ? sys::Value(sys::ObjectPtr(made)) : sys::Value();
          });
    return t;
}

}  // namespace

IMMessage::IMMessage(const IMMessage &other) : IMModel<IMMessage>(), IMCopyExtras()
{
    copyFrom(other);
}

IMMessage &IMMessage::operator=(const IMMessage &other)
{
    // Copying onto itself would lose data: copyFrom clears messageBody before it reads the
    // other's, and copyExtrasTo resets the timing record before it looks at the source.
    if (this != &other)
        copyFrom(other);
    return *this;
}

void IMMessage::copyFrom(const IMMessage &other)
{
    // Member by member, as the field table would copy them (texts as they are, the sign made
    // first when the original has none, extension and body deep), without a value made per
    // field: the store copies every message it writes. A field added to fields() needs its
    // line here as well.
    rowid = other.rowid;
    msgId = other.msgId;
    sender = other.sender;
    senderRole = other.senderRole;
    receiver = other.receiver;
    receiverRole = other.receiverRole;
    // The extension is a shared dictionary; copying the pointer alone would let a change in one
    // message show in the other.
    ext = IMModelSupport::deepCopyValue(sys::Value(other.ext)).dictionary();
    createAt = other.createAt;
    chat_t = other.chat_t;
    msg_t = other.msg_t;
    status = other.status;
    read = other.read;
    played = other.played;
    _sign = other.sign();
    conversationId = other.conversationId;
    messageBody = nullptr;
    if (other.messageBody) {
        const sys::ModelPtr body = IMModelSupport::deepCopy(*other.messageBody);
        // Made by the body's own class table, so of the body's class; a body that cannot be
        // copied stays shared, as a deep copy of its value leaves it.
        if (!body)
            messageBody = other.messageBody;
        else if (&body->fieldTable() == &other.messageBody->fieldTable())
            messageBody = std::static_pointer_cast<IMMessageBody>(body);
        else
            messageBody = std::dynamic_pointer_cast<IMMessageBody>(body);
    }
    other.copyExtrasTo(*this);
}

void IMMessage::copyExtrasTo(sys::Model &copy) const
{
    auto *to = dynamic_cast<IMMessage *>(&copy);
    if (!to)
        return;
    to->_imService = _imService;
    // Dropped first, so that a target assigned from a message without timing does not keep its old
    // record.
    to->_msgStatictis.reset();
    if (_msgStatictis) {
        // The record is built with a pointer to its message, so the copy makes its own through
        // msgStatictis() and takes over the values one by one instead of the whole record.
        IMMessageStatusSts &sts = to->msgStatictis();
        sts.msgStartSendTime = _msgStatictis->msgStartSendTime;
        sts.msgStartSendServerTime = _msgStatictis->msgStartSendServerTime;
        sts.msgFinishSendTime = _msgStatictis->msgFinishSendTime;
        sts.result = _msgStatictis->result;
    }
}

const sys::FieldTable &IMMessage::fields()
{
    using M = IMMessage;
    static const sys::FieldTable t = sys::FieldTable::of<M>("IMMessage",
        {
            sys::field("rowid", &M::rowid),
            sys::field("msgId", &M::msgId).json("msg_id").transform(IMModelConverters::messageId()),
            sys::field("sender", &M::sender).json("sender"),
            sys::field("senderRole", &M::senderRole).json("sender_r"),
            sys::field("receiver", &M::receiver).json("receiver"),
            sys::field("receiverRole", &M::receiverRole).json("receiver_r"),
            sys::field("ext", &M::ext).json("ext").transform(extTransformer()),
            sys::field("createAt", &M::createAt).json("create_at"),
            sys::field("chat_t", &M::chat_t).json("chat_t"),
            sys::field("msg_t", &M::msg_t).json("msg_t"),
            sys::field("status", &M::status).json("status"),
            sys::field("read", &M::read),
            sys::field("played", &M::played),
            sys::field(
                "sign", sys::FieldKind::String,
                [](const sys::Model &m) {
                    // Reading the field through the table makes a sign when there is none, so a
                    // message written out this way carries one.
                    return sys::Value(static_cast<const IMMessage &>(m).sign());
                },
                [](sys::Model &m, const sys::Value &v) {
                    // A missing value clears the sign, and the next sign() call makes a new one.
                    static_cast<IMMessage &>(m)._sign = v.isNothing() ? QString() : v.toString();
                })
                .json("sign"),
            sys::field("conversationId", &M::conversationId),
            sys::field("messageBody", &M::messageBody)
                .json(QStringList{QStringLiteral("body"), QStringLiteral("msg_t")})
                .transform(bodyTransformer()),
        },
        {.declaresTransformers = true});
    // Runs once, after the table is built, and ties it to its table name and columns before any
    // caller receives it.
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString IMMessage::getTableName()
{
    return QStringLiteral("IMMESSAGE");
}

// Holds the names used in fields() except rowid. A new field that is to be stored has to be named
// here as well as in fields() and copyFrom.
QStringList IMMessage::getTableMapping()
{
    return {QStringLiteral("msgId"), QStringLiteral("sender"), QStringLiteral("senderRole"),
        QStringLiteral("receiver"), QStringLiteral("receiverRole"), QStringLiteral("ext"),
        QStringLiteral("createAt"), QStringLiteral("chat_t"), QStringLiteral("msg_t"),
        QStringLiteral("status"), QStringLiteral("read"), QStringLiteral("played"),
        QStringLiteral("sign"), QStringLiteral("conversationId"), QStringLiteral("messageBody")};
}

QString IMMessage::sign() const
{
    // Sender 42 at 1700000000000 gives "421700000000000". The sender has to be set before the
    // first read: a sign made while it is 0 starts with 0 and stays so after the sender changes.
    // An empty sign set from outside counts as none and is replaced.
    if (_sign.isEmpty())
        _sign = sys::format("%lld%lld", sender, nextSignTime());
    return _sign;
}

IMMessageStatusSts &IMMessage::msgStatictis()
{
    if (!_msgStatictis)
        _msgStatictis = std::make_unique<IMMessageStatusSts>(this);
    return *_msgStatictis;
}

std::shared_ptr<User> IMMessage::getSenderUser() const
{
    auto service = imService();
    return service ? service->getUser(sender, senderRole) : nullptr;
}

std::shared_ptr<User> IMMessage::getReceiverUser() const
{
    auto service = imService();
    return service ? service->getUser(receiver, receiverRole) : nullptr;
}

std::shared_ptr<Group> IMMessage::getReceiverGroup() const
{
    // The receiver is taken as a group id without a look at chat_t, so the answer has meaning only
    // for a group chat.
    auto service = imService();
    return service ? service->getGroup(receiver) : nullptr;
}

void IMMessage::markRead()
{
    if (read == 1)
        return;
    // Set before the service call, so that the message handed over for storing already has the
    // flag; a repeated call returns above and causes no second write.
    read = 1;
    if (auto service = imService())
        service->updateMessage(*this);
}

void IMMessage::markPlayed()
{
    if (played == 1)
        return;
    played = 1;
    if (auto service = imService())
        service->updateMessage(*this);
}
