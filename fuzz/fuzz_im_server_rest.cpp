// The platform's IM service, REST side: its routes with fuzzed parameters ("groups_last_msg_id",
// "exclude_msg_ids", "exclude_msgs", ids, pages, names) and uploads, as one account, another or
// no one. The first byte picks the route, the second the account; the rest is the query, a
// newline, the form, a newline, then a multipart body (boundary "B"). No route throws or answers
// anything but an envelope; pulls and history pages hand out only what the account may see; an
// upload is served back byte for byte at its address, and only there.
#include "fuzz/IMServerFuzzSupport.h"
#include "server/http/HttpMessage.h"

#include <QCoreApplication>
#include <QUrl>

using namespace imserverfuzz;

namespace {

const char *const kPaths[] = {"/tessel/syncConfig", "/tessel/sendMsg", "/tessel/polling",
    "/tessel/getMsg", "/tessel/getMyContacts", "/tessel/setUserInfo", "/tessel/getUserInfo",
    "/tessel/getUserOnlineStatus", "/tessel/setRemarkName", "/tessel/addBlack",
    "/tessel/removeBlack", "/tessel/addRecentContact", "/storage/uploadImage",
    "/storage/uploadAudio", "/storage/uploadFile", "/group/listFile", "/group/addFile",
    "/group/deleteFile", "/group/previewFile", "/tessel/getAutoResponseList",
    "/tessel/addAutoResponse", "/tessel/updateAutoResponse", "/tessel/deleteAutoResponse",
    "/tessel/setAutoResponse", "/tessel/getQuickResponseList", "/tessel/addQuickResponse",
    "/tessel/updateQuickResponse", "/tessel/deleteQuickResponse", "/tessel/getGroupProfile",
    "/tessel/getGroupProfile2", "/tessel/getGroupMembers", "/tessel/transferGroup",
    "/tessel/setGroupAvatar", "/group/setNameAvatar", "/group/setAdmin", "/group/removeMember",
    "/tessel/quitGroup", "/tessel/dissolveGroup", "/tessel/setGroupName", "/tessel/setMsgStatus",
    "/tessel/setPushStatus", "/tessel/createGroupNotice", "/tessel/getGroupNotice",
    "/tessel/removeGroupNotice", "/files/", "/preview/"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const std::unique_ptr<platformserver::IMServer> server = makeServer();
    const QString path = QString::fromLatin1(kPaths[data[0] % std::size(kPaths)]);
    const int who = data[1] % 4;
    const QList<QByteArray> pieces = fuzzsupport::bytes(data + 2, size - 2).split('\n');
    const QByteArray query = pieces.value(0);
    const QByteArray form = pieces.value(1);
    const QByteArray multipart = pieces.size() > 2
        ? fuzzsupport::bytes(data + 2, size - 2).mid(query.size() + form.size() + 2)
        : QByteArray();

    platformserver::HttpRequest request;
    request.method = "POST";
    request.path = path;
    // A file route takes the rest of its path from the query line.
    if (path.endsWith(u'/'))
        request.path += QString::fromUtf8(query);
    else
        request.query = platformserver::parseUrlEncoded(query);
    request.rawTarget = request.path.toUtf8();
    request.peerAddress = QStringLiteral("127.0.0.1");
    request.form = platformserver::parseUrlEncoded(form);
    request.parts = platformserver::parseMultipart("multipart/form-data; boundary=B", multipart);
    if (who < 3) {
        request.form.prepend({QStringLiteral("auth_token"), imToken(who)});
        request.form.append({QStringLiteral("im_version"), QStringLiteral("4.3.0")});
    }

    const size_t uploadsBefore = server->store().uploads().size();
    const platformserver::HttpReply reply = server->handle(request);
    FUZZ_CHECK(!reply.drop);
    if (path.endsWith(u'/')) {
        // Nothing is uploaded in this service, so no key finds a file.
        FUZZ_CHECK(reply.status == 404);
        return 0;
    }
    FUZZ_CHECK(reply.status == 200 || reply.status == 404);
    if (reply.status == 404)
        return 0;
    const sys::Value envelope = sys::Json::parse(reply.body);
    FUZZ_CHECK(envelope.isDictionary() && envelope[QStringLiteral("code")].isInt());
    const bool ok = envelope[QStringLiteral("code")].toInt() == 0;
    FUZZ_CHECK(!ok || who < 3);
    const sys::Value answer = envelope[QStringLiteral("data")];
    if (ok && (path == QLatin1String("/tessel/polling") || path == QLatin1String("/tessel/getMsg")))
        checkMessagesAnswer(*server, account(who), answer);

    if (server->store().uploads().size() == uploadsBefore)
        return 0;
    FUZZ_CHECK(ok && path.startsWith(QLatin1String("/storage/")));
    const platformserver::IMUpload &upload = server->store().uploads().back();
    // The first file part of that name is the upload; later ones are ignored.
    const platformserver::MultipartPart *part = nullptr;
    for (const platformserver::MultipartPart &p : request.parts) {
        if (p.name == QLatin1String("attachment") && !p.fileName.isNull()) {
            part = &p;
            break;
        }
    }
    FUZZ_CHECK(part && upload.data == part->data && upload.fileName == part->fileName);
    FUZZ_CHECK(answer[QStringLiteral("url")].toString() == upload.url);
    // Served back at its address, by its key alone.
    platformserver::HttpRequest fetch;
    fetch.method = "GET";
    fetch.path = QUrl(upload.url).path();
    const platformserver::HttpReply served = server->handle(fetch);
    FUZZ_CHECK(served.status == 200 && served.body == upload.data);
    fetch.path = QStringLiteral("/files/") + upload.key.left(upload.key.size() - 1);
    FUZZ_CHECK(upload.key.isEmpty() || server->handle(fetch).status == 404);
    return 0;
}
