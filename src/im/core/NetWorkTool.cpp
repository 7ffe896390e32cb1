// The request frame shared by every operation, and the message, user and contact endpoints.
#include "im/core/NetWorkTool.h"

#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/NetWorkToolFields.h"

#include "api/DeployConfig.h"
#include "common/ZQCFFileManagerTool.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

using namespace NetWorkToolFields;

namespace {

// The added "/" makes the prefix test stop at a folder boundary: for the folder "/a/Library",
// "/a/Library/x" is inside and "/a/Library-x" is not. The comparison is plain text, so both paths
// must be cleaned or canonical beforehand; a ".." left in either would not be resolved here.
bool netWorkToolIsInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Path, method, form fields in the order of the operation's values.
constexpr Endpoint kTesselSendMsg{"/tessel/sendMsg", kPost,
    {"sender", "sender_r", "receiver", "receiver_r", "body", "ext", "chat_t", "msg_t", "sign"}};
// Names and values are paired by position alone. callEndpoint notices too many values, but two
// swapped names would send both values under the wrong field without an error, so change a row
// together with the operation that uses it.
constexpr Endpoint kTesselPolling{"/tessel/polling", kPost,
    {"user_last_msg_id", "exclude_msg_ids", "groups_last_msg_id", "current_group_id"}};
constexpr Endpoint kTesselGetMsg{
    "/tessel/getMsg", kPost, {"eid", "group_id", "user_number", "user_role", "exclude_msgs"}};
constexpr Endpoint kTesselSetRemarkName{
    "/tessel/setRemarkName", kPost, {"user_number", "user_role", "remark_name"}};
constexpr Endpoint kTesselGetUserInfo{"/tessel/getUserInfo", kPost, {"user_number", "user_role"}};
constexpr Endpoint kTesselAddBlack{"/tessel/addBlack", kPost, {"user_number", "user_role"}};
constexpr Endpoint kTesselRemoveBlack{"/tessel/removeBlack", kPost, {"user_number", "user_role"}};
constexpr Endpoint kTesselAddRecentContact{
    "/tessel/addRecentContact", kPost, {"user_number", "user_role"}};
constexpr Endpoint kTesselSetUserInfo{"/tessel/setUserInfo", kPost, {"user_name", "user_avatar"}};
constexpr Endpoint kTesselGetUserOnlineStatus{
    "/tessel/getUserOnlineStatus", kPost, {"user_number", "user_role"}};

}  // namespace

QString NetWorkTool::baseUrlForDebugMode(qint64 debugMode)
{
    // The index is the debug mode itself, so the order of the keys and the range check below
    // belong together.
    static const char *const keys[] = {DeployConfig::kHostIMDevelopmentKey,
        DeployConfig::kHostIMBetaKey, DeployConfig::kHostIMProductionKey};
    if (debugMode < 0 || debugMode > 2)
        return QString();
    const QString base = DeployConfig::string(QString::fromLatin1(keys[debugMode]));
    // Strict mode makes a malformed setting invalid, where the tolerant default would try to
    // repair it and let it pass the test below.
    const QUrl url(base, QUrl::StrictMode);
    // The token travels in every body: never over plain HTTP, never to a malformed address.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return QString();
    // The setting is returned as written, not rebuilt from the parsed URL. openRequest appends the
    // path directly, and the paths bring their own leading "/".
    return base;
}

void NetWorkTool::insertCommonParams(const ZQCNRequestParamsPtr &params)
{
    params->appendPostParamValue(
        IMEnvironment::getCurrentVersion(), QString::fromLatin1(kVersionKey));
}

QString NetWorkTool::uploadFileName(const QString &extension)
{
    // The dot before the extension is part of the format, so callers pass "jpg" and not ".jpg": a
    // clock value of 1700000000.25 gives "tessel-1700000000.250000.jpg".
    return QString::asprintf("tessel-%lf.", sys::Clock::now()) + extension;
}

// The checks run in a fixed order, login first and host second, and the first one that fails is
// the one reported. The token is added only after both have passed, so a request description
// handed to the failure block never carries it.
ZQCNRequestParamsPtr NetWorkTool::openRequest(
    const QString &path, qint64 method, const Failure &failure)
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    // One snapshot: the gate and the token come from the same login.
    const IMEnvironment::SessionPtr session = environment->session();
    if (session->oAuthToken.isNull()) {
        // Blocks may be empty, as tesselSetUserName passes them, and calling an empty
        // std::function throws; hence the test before each call.
        if (failure)
            failure(sys::Error(), nullptr);
        return nullptr;
    }
    const QString base = baseUrlForDebugMode(environment->debugMode());
    // Built before the host is judged, because the refusal below hands this description to the
    // failure block. With a null base its URL is the bare path, and it is not sent.
    auto params = ZQCNRequestParams::initWithUrl(base + path, method);
    if (base.isNull()) {
        if (failure)
            failure(NSErrorZQIM::zqim_errorWithReason(kBadHostReason), params);
        return nullptr;
    }
    putText(params, kAuthTokenKey, session->oAuthToken);
    return params;
}

void NetWorkTool::sendRequest(
    const ZQCNRequestParamsPtr &params, Success succ, Failure failure, QObject *context)
{
    insertCommonParams(params);
    // The handle is not kept: these requests are never cancelled by their callers.
    ZQCNNetworkUtil::sharedInstance()->doNetworkRequest(
        params, std::move(succ), std::move(failure), nullptr, context);
}

void NetWorkTool::sendUpload(const ZQCNRequestParamsPtr &params, Success succ, Failure failure,
    Progress progress, QObject *context)
{
    insertCommonParams(params);
    ZQCNNetworkUtil::sharedInstance()->doUploadResource(
        params, std::move(succ), std::move(failure), std::move(progress), nullptr, context);
}

void NetWorkTool::simpleRequest(
    const QString &path, Success succ, Failure failure, QObject *context)
{
    // openRequest only borrows the failure block and has finished with it when it returns, so the
    // block can still be moved into sendRequest. On nullptr it has already reported the refusal,
    // and calling the block again here would report it twice.
    if (auto params = openRequest(path, kPost, failure))
        sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::callEndpoint(const Endpoint &endpoint, std::initializer_list<sys::Value> values,
    Success succ, Failure failure, QObject *context)
{
    // The field names end at the first null entry, or at the end of the array when there is none.
    // kTesselAddBlack names two fields, so a third value would throw.
    const auto named = std::find(endpoint.fields.begin(), endpoint.fields.end(), nullptr);
    // Tested before openRequest, so a mismatch between table and caller throws even when logged
    // out and before any block has run. Fewer values than names are accepted; the remaining fields
    // are then not sent.
    if (values.size() > std::size_t(named - endpoint.fields.begin()))
        throw std::logic_error("an IM endpoint got more values than it names fields");
    auto params = openRequest(QString::fromLatin1(endpoint.path), endpoint.method, failure);
    if (!params)
        return;
    auto field = endpoint.fields.begin();
    for (const sys::Value &value : values) {
        // A nil value leaves its field out of the body but still uses up the name. That is why the
        // increment stands outside this test: inside it, each later value would slip under an
        // earlier name.
        if (!value.isNil())
            params->appendPostParamValue(value, QString::fromLatin1(*field));
        ++field;
    }
    sendRequest(params, std::move(succ), std::move(failure), context);
}

QString NetWorkTool::libraryFilePath(const QString &relativePath)
{
    // Cleaning also drops a trailing "/", which netWorkToolIsInside needs, since it adds its own
    // separator.
    const QString library = QDir::cleanPath(ZQCFFileManagerTool::libraryDir());
    // The stored path starts with "/" and is appended as it is; "../" or a sibling folder
    // ("/../Documents", "Library-x") must not lead elsewhere.
    const QString full = QDir::cleanPath(library + relativePath);
    if (!netWorkToolIsInside(full, library))
        return QString();
    const QFileInfo info(full);
    // canonicalFilePath() gives an empty text for a file that does not exist, so a missing file
    // has to leave here, judged by its cleaned path alone.
    if (!info.exists())
        return full;  // sent without its file part, as an unreadable file is
    // A symbolic link inside may still point out of it.
    const QString real = info.canonicalFilePath();
    // The Library directory is resolved as well: if its own path runs through a link, a resolved
    // file path would otherwise never match it.
    const QString realLibrary = QFileInfo(library).canonicalFilePath();
    // The test for an empty realLibrary matters: with an empty folder the prefix would be just
    // "/", and every absolute path would count as inside.
    if (real.isEmpty() || realLibrary.isEmpty() || !netWorkToolIsInside(real, realLibrary))
        return QString();
    // The resolved path is returned instead of the link, so the path that was checked is the one
    // given to the upload.
    return real;
}

void NetWorkTool::uploadMessageFile(const QString &path, const IMMessage &message,
    const QString &mimeType, const QString &extension, Success succ, Failure failure,
    QObject *context)
{
    // Opened before the file is looked at, so a missing login or host is reported ahead of a bad
    // path, and the file refusal below has a request description to pass on.
    auto params = openRequest(path, kPost, failure);
    if (!params)
        return;
    QString file;
    qint64 length = 0;
    // The actual class of the body decides which file is read, not the message's msg_t or the
    // extension argument. A cast that does not fit gives null and falls through to the next.
    if (const auto image = std::dynamic_pointer_cast<IMImgMessageBody>(message.messageBody)) {
        file = image->file;
    } else if (const auto audio
        = std::dynamic_pointer_cast<IMAudioMessageBody>(message.messageBody)) {
        file = audio->file;
        length = audio->length;
    }
    const QString fullPath = libraryFilePath(file);
    // Null means a path that leads outside the Library directory. A file that is merely missing
    // comes back as a path and goes on to the upload.
    if (fullPath.isNull()) {
        if (failure)
            failure(NSErrorZQIM::zqim_errorWithReason(kBadFileReason), params);
        return;
    }
    // The extension doubles as the mark of an audio upload: with "mp3" the body's length is sent
    // as a field, with "jpg" it is not. Changing the text in tesselStorageUploadAudio would
    // silently drop the field.
    if (extension == QLatin1String("mp3"))
        putNumber(params, "length", length);
    params->appendFile(fullPath, mimeType, uploadFileName(extension), QStringLiteral("attachment"));
    sendUpload(params, std::move(succ), std::move(failure), nullptr, context);
}

// ---- messages, users and contacts ----

void NetWorkTool::tesselSyncConfig(Success succ, Failure failure, QObject *context)
{
    simpleRequest(
        QStringLiteral("/tessel/syncConfig"), std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSendMessage(
    const IMMessage &message, Success succ, Failure failure, QObject *context)
{
    // A missing body or ext is passed as a nil value rather than left out of the list. Without the
    // placeholder for ext, chat_t would be sent as "ext" and msg_t as "chat_t".
    callEndpoint(kTesselSendMsg,
        {message.sender, message.senderRole, message.receiver, message.receiverRole,
            message.messageBody ? fieldText(message.messageBody->description()) : sys::Value(),
            message.ext ? fieldText(NSDictionaryJson::jsonString(message.ext)) : sys::Value(),
            message.chat_t, message.msg_t, fieldText(message.sign())},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetContactSucc(Success succ, Failure failure, QObject *context)
{
    simpleRequest(
        QStringLiteral("/tessel/getMyContacts"), std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselPostPollingRequestUserLastMsgId(qint64 lastMsgId,
    const QString &excludeUserMsgIds, const QString &groupLastMsgIds, qint64 currentGroup,
    Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselPolling,
        {lastMsgId, fieldTextIfAny(excludeUserMsgIds), fieldTextIfAny(groupLastMsgIds),
            fieldIf(currentGroup > 0, currentGroup)},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetMsg(qint64 eid, qint64 groupId, qint64 uid, qint64 userRole,
    const QString &excludeMsgIds, Success succ, Failure failure, QObject *context)
{
    // A group's history, else the one-to-one history with the user.
    const bool group = groupId >= 1;
    // For group 7 the values are eid, 7, nil, nil and the exclude list, so "group_id" goes out
    // without "user_number" and "user_role". With groupId 0 it is the other way round.
    callEndpoint(kTesselGetMsg,
        {eid, fieldIf(group, groupId), fieldIf(!group, uid), fieldIf(!group, userRole),
            fieldTextIfAny(excludeMsgIds)},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselStorageUploadImage(
    const IMMessage &message, Success succ, Failure failure, QObject *context)
{
    uploadMessageFile(QStringLiteral("/storage/uploadImage"), message, QStringLiteral("image/*"),
        QStringLiteral("jpg"), std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselStorageUploadAudio(
    const IMMessage &message, Success succ, Failure failure, QObject *context)
{
    // Gated like every other request: logged out it would go without a token.
    uploadMessageFile(QStringLiteral("/storage/uploadAudio"), message, QStringLiteral("audio/mp3"),
        QStringLiteral("mp3"), std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselChangeRemarkNameUserId(qint64 userId, qint64 userRole,
    const QString &remarkName, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselSetRemarkName, {userId, userRole, fieldText(remarkName)}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselGetUserInfo(
    qint64 userId, qint64 role, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselGetUserInfo, {userId, role}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselAddBlacklist(
    qint64 userId, qint64 userRole, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselAddBlack, {userId, userRole}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselCancelBlacklist(
    qint64 userId, qint64 userRole, Success succ, Failure failure, QObject *context)
{
    callEndpoint(
        kTesselRemoveBlack, {userId, userRole}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselAddRecentContactId(
    qint64 userId, qint64 role, Success succ, Failure failure, QObject *context)
{
    callEndpoint(
        kTesselAddRecentContact, {userId, role}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetUserName(const QString &userName, const QString &userAvatar)
{
    // With both blocks null below, a refusal by openRequest or a failed transfer is not reported
    // to the caller either.
    if (!IMEnvironment::shareInstance()->isLogin())
        return;
    // Nobody reads the answer.
    callEndpoint(kTesselSetUserInfo, {fieldText(userName), fieldText(userAvatar)}, nullptr, nullptr,
        nullptr);
}

void NetWorkTool::tesselGetUserOnlineStatus(
    qint64 userId, qint64 role, Success succ, Failure failure, QObject *context)
{
    // Without this test openRequest would run the failure block for a logged-out caller. A login
    // that ends between this test and the one in openRequest still reaches that block.
    if (!IMEnvironment::shareInstance()->isLogin())
        return;
    callEndpoint(
        kTesselGetUserOnlineStatus, {userId, role}, std::move(succ), std::move(failure), context);
}
