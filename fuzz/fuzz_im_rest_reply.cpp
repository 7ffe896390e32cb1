// Replies of the IM service's REST side: the envelope (code, msg, data, ts) and every model the
// engine reads from an accepted reply's data, the pull result with its messages above all. An
// accepted envelope really has code 0, and a model is read or refused with an error, never
// half.
#include "fuzz/FuzzSupport.h"
#include "im/core/AutoResponseList.h"
#include "im/core/Group.h"
#include "im/core/GroupDetail.h"
#include "im/core/IMMessage.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngineSupport.h"
#include "im/core/ZQIMListData.h"
#include "sys/Json.h"

namespace {

using namespace IMEngineSupport;

template <class T> std::shared_ptr<T> readModel(const sys::Value &data)
{
    sys::Error error;
    std::shared_ptr<T> model = modelFrom<T>(data, &error);
    FUZZ_CHECK((model == nullptr) != error.isNull());
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzzsupport::bytes(data, size);
    // As the REST client reads a reply: editable containers.
    const sys::Value reply = sys::Json::parse(body, {.mutableContainers = true});
    if (reply.isNil())
        return 0;
    const EngineReply read = readReply(reply);
    FUZZ_CHECK((read.envelope == nullptr) != read.buildError.isNull());
    if (read.passesCode())
        FUZZ_CHECK(read.envelope->code == 0);
    if (read.passesObject())
        FUZZ_CHECK(read.dictionaryData() != nullptr);
    (void)read.imError();

    // The models the engine reads from data, and from the whole reply (which the fuzzer can
    // shape directly).
    for (const sys::Value &payload :
        {read.envelope ? read.envelope->data() : sys::Value(), reply}) {
        if (const auto pull = readModel<PollingResultModel>(payload)) {
            for (const std::shared_ptr<IMMessage> &message : pull->msgs) {
                FUZZ_CHECK(message != nullptr);
                if (message->messageBody)
                    (void)message->messageBody->description();
            }
        }
        (void)readModel<SendMsgModel>(payload);
        (void)readModel<PostAchiveModel>(payload);
        (void)readModel<SyncConfigModel>(payload);
        (void)readModel<MyContactsModel>(payload);
        (void)readModel<User>(payload);
        (void)readModel<Group>(payload);
        (void)readModel<GroupDetail>(payload);
        (void)readModel<GroupFile>(payload);
        (void)readModel<GroupListFile>(payload);
        (void)readModel<GroupMemberListData>(payload);
        (void)readModel<AutoResponseList>(payload);
        (void)readModel<IMUserOnlieStatusResult>(payload);
    }
    return 0;
}
