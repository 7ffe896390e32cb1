// Push payloads as they reach the app on the desktop: the launch argument and the local
// socket's lines, each a JSON object of at most 4 KB, then the action URL ("s") the routing
// reads from a payload of the push service. A payload is taken exactly when it is an object
// within the limit, by either way in.
#include "fuzz/FuzzSupport.h"
#include "shell/URLActionRouter.h"
#include "vendor/PushInbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    QString error;
    const std::optional<sys::Value> payload = vendor::PushInbox::parsePayload(bytes, &error);
    FUZZ_CHECK(payload.has_value() == error.isEmpty());
    if (payload) {
        FUZZ_CHECK(payload->isDictionary());
        FUZZ_CHECK(bytes.size() <= vendor::PushInbox::kMaxPayloadBytes);
        const sys::Value action = (*payload)[URLActionRouter::kActionUrlKey];
        if (const sys::DictionaryPtr read
            = URLActionRouter::parseSchema(action.isString() ? action.toString() : QString()))
            (void)read->value(URLActionRouter::kActionKey).toString();
    }

    // The same text as the launch argument, in both spellings.
    const QString text = fuzzsupport::text(data, size);
    const QString argument = vendor::PushInbox::kPushArgument;
    const std::optional<sys::Value> separate
        = vendor::PushInbox::launchPayload({QStringLiteral("orbilo"), argument, text});
    const std::optional<sys::Value> joined
        = vendor::PushInbox::launchPayload({QStringLiteral("orbilo"), argument + u'=' + text});
    FUZZ_CHECK(separate.has_value() == joined.has_value());
    if (separate)
        FUZZ_CHECK(*separate == *joined);
    (void)vendor::PushInbox::launchOptions({argument, text});
    return 0;
}
