// The engine base's group operations with an error-first callback: no duration, no filter, and
// handlers that do not refer to the engine. A failure gives the error and empty values.
#include "im/core/ZQIMAbstractEngine.h"

#include "im/core/GroupDetail.h"
#include "im/core/ZQIMAbstractEngineSupport.h"

#include "common/ValueReading.h"

using namespace IMEngineSupport;

namespace {

// Says which check a finished request must meet before it counts as success. Code asks passesCode,
// Object asks passesObject, and None accepts the reply without reading it.
enum class GroupTest { Code, Object, None };

using GroupStart = std::function<void(NetWorkTool::Success, NetWorkTool::Failure)>;

// Runs one request and splits its outcome into onPass or onFail. `start` is called at once with
// two handlers, which it must forward to a single NetWorkTool call. Neither handler holds the
// engine, so they capture all they need by value and work on after the engine is gone. A reply
// that arrives but fails its test ends in onFail, just like a transport failure.
void groupRun(const GroupStart &start, GroupTest test,
    std::function<void(const EngineReply &reply)> onPass,
    std::function<void(const sys::Error &error)> onFail)
{
    start(
        [test, onPass, onFail](
            const sys::Value &value, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            // Must come before readReply: the value is not interpreted at all here. onPass gets a
            // default EngineReply, so an operation using None must not look for a payload in it.
            if (test == GroupTest::None) {
                onPass(EngineReply());
                return;
            }
            const EngineReply reply = readReply(value);
            // None has already returned, so whatever is not Code is Object here. A further
            // GroupTest value would silently be tested as Object unless this choice is extended.
            if (test == GroupTest::Code ? reply.passesCode() : reply.passesObject())
                onPass(reply);
            else
                onFail(reply.imError());
        },
        onMainLater([onFail](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            // The raw transport error is converted first, so callbacks see the form made by
            // failureError and never the raw one.
            onFail(failureError(error));
        }));
}

// Operations whose callback takes the error only.
void groupErrorOnly(
    const GroupStart &start, GroupTest test, const ZQIMAbstractEngine::ErrorCallback &callback)
{
    // Calling an empty std::function throws, so an absent callback is replaced by handlers that do
    // nothing. The request is still sent, because the change on the server is wanted even if
    // nobody listens for the result.
    if (!callback) {
        groupRun(
            start, test, [](const EngineReply &) {}, [](const sys::Error &) {});
        return;
    }
    // A default sys::Error is the sign of success. The reply itself is dropped, so whatever
    // payload the server returned with it does not reach the caller.
    groupRun(
        start, test, [callback](const EngineReply &) { callback(sys::Error()); },
        [callback](const sys::Error &error) { callback(error); });
}

// Turns a JSON array into typed models, in array order. T has to offer a static fields()
// description and derive from the type behind sys::ModelPtr, or the cast will not compile.
template <class T> std::vector<std::shared_ptr<T>> groupModels(const sys::Value &array)
{
    std::vector<std::shared_ptr<T>> out;
    // A missing key arrives as an empty value and ends here. The caller then gets an empty list
    // together with a success error, the same as for a group that really has no entries.
    if (!array.isArray())
        return out;
    const auto models = IMJSONAdapter::modelsOfClass(T::fields(), array);
    // A null result from the adapter also becomes an empty list and is not reported as an error.
    if (!models)
        return out;
    // The cast has no runtime check. It holds because the models were built from T::fields() just
    // above, so the two uses of T must stay the same type.
    for (const sys::ModelPtr &model : *models)
        out.push_back(std::static_pointer_cast<T>(model));
    return out;
}

// Reads one entry of the reply's data dictionary. With no dictionary it returns an empty value
// instead of dereferencing null, so callers can convert the result directly. Keys are taken as
// Latin-1, which suits the plain ASCII literals used here.
sys::Value groupPayloadValue(const EngineReply &reply, const char *key)
{
    const sys::DictionaryPtr data = reply.dictionaryData();
    return data ? data->value(QString::fromLatin1(key)) : sys::Value();
}

// Shared ending of both uploads: the stored file's id and URL are lifted out of the payload. The
// error is empty because groupRun has already applied the Object test.
void groupUploadResult(const EngineReply &reply, const ZQIMAbstractEngine::UploadCallback &cb)
{
    if (cb)
        cb(sys::Error(), ValueReading::toInt64(groupPayloadValue(reply, "id")),
            groupPayloadValue(reply, "url").toString());
}

}  // namespace

// The error tells only how the request and its Object test went. modelFromData is called without
// an error argument, so a problem in building the model is not passed on through the callback's
// error.
void ZQIMAbstractEngine::getGroupDetail(
    qint64 groupId, GroupDetailCallback callback, QObject *context)
{
    // Guarded once and then copied into both handlers, since either one may be the one that runs.
    // The original callback is moved from and must not be used below.
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupDetail(groupId, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            if (cb)
                cb(sys::Error(), modelFromData<GroupDetail>(reply.dictionaryData()));
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, nullptr);
        });
}

// Fetches one page of members along with flags about the page and the caller's request. The flags
// sit beside the list in the payload, so each is read separately by its key.
void ZQIMAbstractEngine::getGroupMembers(
    qint64 groupId, qint64 page, qint64 pageSize, GroupMembersCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId, page, pageSize](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupMembers(groupId, page, pageSize, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            if (!cb)
                return;
            // The three flags are all bool, so swapping them compiles without warning. Their order
            // is has_more, is_admin, is_major, and the failure branch fills the same places with
            // false.
            cb(sys::Error(), groupModels<GroupDetailMember>(groupPayloadValue(reply, "list")),
                ValueReading::toBool(groupPayloadValue(reply, "has_more")),
                ValueReading::toBool(groupPayloadValue(reply, "is_admin")),
                ValueReading::toBool(groupPayloadValue(reply, "is_major")));
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, {}, false, false, false);
        });
}

// Needs only the Code test, as nothing from the payload is used. Both transfer_id and
// transfer_role are passed through unchanged.
void ZQIMAbstractEngine::transferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
    ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, transfer_id, transfer_role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselTransferGroup(
                groupId, transfer_id, transfer_role, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

// Uses the stricter-looking Object choice though the callback gets no payload: the reply is judged
// by passesObject, not passesCode, and changing the constant changes which replies count as
// success.
void ZQIMAbstractEngine::setGroupAvatar(
    qint64 groupId, qint64 avatar, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, avatar](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupAvatar(groupId, avatar, std::move(s), std::move(f));
        },
        GroupTest::Object, guarded(context, std::move(callback)));
}

// Changes name and avatar in one request, so there is one result for both. Like setGroupAvatar it
// is judged by passesObject.
void ZQIMAbstractEngine::setGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
    ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, groupName, avatar](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupNameAvatar(
                groupId, groupName, avatar, std::move(s), std::move(f));
        },
        GroupTest::Object, guarded(context, std::move(callback)));
}

// One call serves both directions, with `status` carrying the wanted state to the server. No value
// is checked here.
void ZQIMAbstractEngine::setGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role,
    qint64 status, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, user_number, user_role, status](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupAdmin(
                groupId, user_number, user_role, status, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::removeGroupMember(
    qint64 groupId, qint64 user_number, qint64 user_role, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, user_number, user_role](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselRemoveGroupMember(
                groupId, user_number, user_role, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::getGroupFiles(
    qint64 groupId, qint64 last_file_id, GroupFilesCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId, last_file_id](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupFiles(groupId, last_file_id, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            // The list is wrapped in a GroupListFile model, so the whole data dictionary is parsed
            // and the list taken from it. If the model is null an empty vector stands in; its type
            // is spelled out because a bare {} cannot be an operand of the conditional operator.
            const auto files = modelFromData<GroupListFile>(reply.dictionaryData());
            if (cb)
                cb(sys::Error(), files ? files->list : std::vector<std::shared_ptr<GroupFile>>());
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, {});
        });
}

// Progress and result are separate callbacks tied to the same context. Progress goes straight to
// the network call and takes no part in the Object test; id and URL come from groupUploadResult.
void ZQIMAbstractEngine::uploadGroupFile(const QString &attachmentType, const QString &filePath,
    const QString &fileName, UploadCallback callback, Progress progress, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    auto onProgress = guarded(context, std::move(progress));
    groupRun(
        [attachmentType, filePath, fileName, onProgress](
            NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselUploadGroupFile(
                attachmentType, filePath, fileName, std::move(s), std::move(f), onProgress);
        },
        GroupTest::Object, [cb](const EngineReply &reply) { groupUploadResult(reply, cb); },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, 0, QString());
        });
}

// Takes fileName before filePath, the reverse of uploadGroupFile. Both are QString, so a mix-up
// compiles. No progress is offered here.
void ZQIMAbstractEngine::uploadImageFile(
    const QString &fileName, const QString &filePath, UploadCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [fileName, filePath](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselUploadFaceImage(fileName, filePath, std::move(s), std::move(f));
        },
        GroupTest::Object, [cb](const EngineReply &reply) { groupUploadResult(reply, cb); },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, 0, QString());
        });
}

// Registers a file in a group by storage_id and yields the resulting entry.
void ZQIMAbstractEngine::addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
    GroupFileCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId, storage_id, fileName](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselAddGroupFile(
                groupId, storage_id, fileName, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            // The entry lies one level down, under "file", so modelFrom gets that nested value
            // where getGroupDetail parses the whole dictionary.
            if (cb)
                cb(sys::Error(), modelFrom<GroupFile>(groupPayloadValue(reply, "file")));
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, nullptr);
        });
}

void ZQIMAbstractEngine::downloadGroupFile(const QString &url, const QString &filePath,
    ErrorCallback callback, Progress progress, QObject *context)
{
    auto onProgress = guarded(context, std::move(progress));
    // The outcome is simply which handler the network call invokes. GroupTest::None keeps the
    // success value from being read as a reply envelope.
    groupErrorOnly(
        [url, filePath, onProgress](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselDownloadGroupFile(
                url, filePath, std::move(s), std::move(f), onProgress);
        },
        GroupTest::None, guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::previewGroupFile(
    qint64 groupId, qint64 file_id, UrlCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId, file_id](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselPreviewGroupFile(groupId, file_id, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            // Only the URL string is taken from the payload; an entry that is absent goes through
            // toString as an empty value, still with an empty error.
            if (cb)
                cb(sys::Error(), groupPayloadValue(reply, "url").toString());
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, QString());
        });
}

// Takes msgStatus first, while the network call wants groupId first. Both are qint64, so only the
// order protects them. postSetGroupMsg sends the same request with the parameters the other way
// round, and adds the duration and the error-code filter.
void ZQIMAbstractEngine::setGroupMsgStatus(
    qint64 msgStatus, qint64 groupId, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [msgStatus, groupId](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselSetGroupMsgWithGroupId(
                groupId, msgStatus, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::deleteGroupFile(
    qint64 groupId, qint64 file_id, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, file_id](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselDeleteGroupFile(groupId, file_id, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

void ZQIMAbstractEngine::createGroupNotice(
    qint64 groupId, const QString &content, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [groupId, content](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselCreateGroupNotice(groupId, content, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}

// Pages through notices starting from last_id. Unlike in getGroupMembers, the callback takes
// is_admin before the list and has_more after it, so the two result layouts cannot be copied from
// each other.
void ZQIMAbstractEngine::getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
    GroupNoticeCallback callback, QObject *context)
{
    auto cb = guarded(context, std::move(callback));
    groupRun(
        [groupId, last_id, page_size](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselGetGroupNotice(
                groupId, last_id, page_size, std::move(s), std::move(f));
        },
        GroupTest::Object,
        [cb](const EngineReply &reply) {
            if (!cb)
                return;
            cb(sys::Error(), ValueReading::toBool(groupPayloadValue(reply, "is_admin")),
                groupModels<GroupNotice>(groupPayloadValue(reply, "notice_list")),
                ValueReading::toBool(groupPayloadValue(reply, "has_more")));
        },
        [cb](const sys::Error &error) {
            if (cb)
                cb(error, false, {}, false);
        });
}

// The notice comes first and the group second, in the signature as in the network call. Both are
// qint64, so a swapped call would compile and name the wrong notice.
void ZQIMAbstractEngine::removeGroupNotice(
    qint64 noticeId, qint64 group_id, ErrorCallback callback, QObject *context)
{
    groupErrorOnly(
        [noticeId, group_id](NetWorkTool::Success s, NetWorkTool::Failure f) {
            NetWorkTool::tesselRemoveGroupNotice(noticeId, group_id, std::move(s), std::move(f));
        },
        GroupTest::Code, guarded(context, std::move(callback)));
}
