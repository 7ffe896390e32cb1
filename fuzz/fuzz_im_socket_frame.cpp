// The IM socket's messages from the server: a binary message read as strict UTF-8 (exactly the
// well-formed texts, read back byte for byte), then the frame as the socket engine takes it:
// login and send answers, pull answers with their messages, heartbeats and "message_new". The
// delegates read every model the engine hands over.
#include "fuzz/FuzzSupport.h"
#include "im/core/IMEngineDelegates.h"
#include "im/core/IMMessage.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQWebSocketBase.h"
#include "sys/Json.h"

#include <QCoreApplication>

namespace {

// Well-formed UTF-8 by the standard's table: shortest forms, no surrogates, nothing past
// U+10FFFF.
bool isWellFormedUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += more + 1;
    }
    return true;
}

// Reads everything a pull hands over, as the service would store and show it.
void readPull(const std::shared_ptr<PollingResultModel> &pull)
{
    if (!pull)
        return;
    for (const std::shared_ptr<IMMessage> &message : pull->msgs) {
        FUZZ_CHECK(message != nullptr);
        (void)message->sign();
        if (message->messageBody)
            (void)message->messageBody->description();
    }
    for (const auto &user : pull->users)
        FUZZ_CHECK(user != nullptr);
    for (const auto &group : pull->groups)
        FUZZ_CHECK(group != nullptr);
}

class FrameProbe final : public QObject,
                         public IMEnginePollingDelegate,
                         public IMEnginePostMessageDelegate {
public:
    void onShouldStartPolling() override { }
    void onPollingFinish(std::shared_ptr<PollingResultModel> result) override { readPull(result); }
    void onPostMessageSucc(
        const std::shared_ptr<IMMessage> &, const std::shared_ptr<SendMsgModel> &) override
    { }
    void onPostMessageFail(const std::shared_ptr<IMMessage> &, const sys::Error &) override { }
    void onPostMessageAchiveSucc(
        const std::shared_ptr<IMMessage> &, const std::shared_ptr<PostAchiveModel> &) override
    { }
};

QCoreApplication *g_app = nullptr;
std::shared_ptr<ZQIMSocketEngine> g_engine;
FrameProbe *g_probe = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    g_engine = std::make_shared<ZQIMSocketEngine>();
    g_probe = new FrameProbe;
    g_engine->setPollingDelegate(g_probe);
    g_engine->setPostMessageDelegate(g_probe);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    const std::optional<QString> text = ZQWebSocketBase::decodeUtf8(bytes);
    FUZZ_CHECK(text.has_value() == isWellFormedUtf8(bytes));
    if (text) {
        // A leading byte order mark is read as no character.
        const QByteArray bom("\xEF\xBB\xBF");
        const QByteArray expected = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
        FUZZ_CHECK(text->toUtf8() == expected);
    }

    // As the engine's connection hands a message over: JSON with editable containers, objects
    // only.
    const sys::Value frame = sys::Json::parse(bytes, {.mutableContainers = true});
    if (const sys::DictionaryPtr dictionary = frame.dictionary()) {
        g_engine->setEngineActive(true);
        g_engine->didReciveMessage(dictionary);
        // A pull answer's envelope travels as a JSON text inside the frame; the frame read as
        // an envelope itself reaches the pull's models without that nesting.
        g_engine->dealPullMessage(frame, QString());
    }
    QCoreApplication::processEvents();
    return 0;
}
