// IM messages as the server sends them: the message record (its "body" a JSON text read by
// "msg_t", its "ext" a JSON text, its id), each body kind read from any text, the body's own
// JSON text read back to the same text, the shown text of notices (their markup) and commands,
// and the markup reader with its paths.
#include "chat/core/IMMessageChatDisplay.h"
#include "chat/core/MyXmlDomParser.h"
#include "common/IMJSONAdapter.h"
#include "fuzz/FuzzSupport.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "sys/Json.h"

namespace {

// A body's JSON text is what it sends; read back, the body writes the same text again.
void checkBodyRoundTrip(qint64 type, const IMMessageBodyPtr &body)
{
    if (!body)
        return;
    const QString text = body->description();
    const IMMessageBodyPtr again = IMMessageBody::bodyWithType(type, text);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(again->description() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const QString text = fuzzsupport::text(data, size);

    const sys::Value record = sys::Json::parse(bytes, {.mutableContainers = true});
    if (record.isDictionary()) {
        sys::Error error;
        const std::shared_ptr<IMMessage> message
            = IMJSONAdapter::modelOfClass<IMMessage>(record, &error);
        FUZZ_CHECK((message == nullptr) != error.isNull());
        if (message) {
            FUZZ_CHECK(!message->messageBody || IMMessageBody::bodyClassForType(message->msg_t));
            checkBodyRoundTrip(message->msg_t, message->messageBody);
            (void)IMMessageChatDisplay::content(*message);
            (void)IMMessageChatDisplay::gossipText(*message);
            (void)IMMessageChatDisplay::cardUrl(*message);
            (void)IMMessageChatDisplay::imageSize(*message);
            const IMMessage copy(*message);
            FUZZ_CHECK(copy.msgId == message->msgId);
        }
    }

    // Every body kind from the same text, and a kind outside 0 to 7.
    for (qint64 type = 0; type <= 8; ++type) {
        const IMMessageBodyPtr body = IMMessageBody::bodyWithType(type, text);
        FUZZ_CHECK((body != nullptr) == (type <= 7));
        checkBodyRoundTrip(type, body);
    }

    (void)IMMessageChatDisplay::noticeMarkupText(text);
    MyXmlDomParser parser;
    if (parser.parserData(bytes)) {
        FUZZ_CHECK(parser.getRootNode() != nullptr);
        const QString root = parser.getRootNode()->nodeName();
        (void)parser.getNodeValueByPath(root);
        for (const MyNode::Item &item : parser.getRootNode()->getSonArray())
            if (const auto *node = std::get_if<MyNodePtr>(&item))
                (void)parser.getNodeValueByPath(root + u'.' + (*node)->nodeName());
    }
    return 0;
}
