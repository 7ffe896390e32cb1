// Every operation of the IM REST client on the wire (path, method, exact fields), the same
// operations logged out, and the host chosen by the debug mode.
#include "im/core/IMMessage.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/ZQIMListData.h"

#include "im/core/IMCoreTestSupport.h"
#include "im/core/NetWorkToolTestSupport.h"

#include "common/ZQCFFileManagerTool.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <vector>

using imtest::kImToken;
using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::Probe;
using imtest::RestTest;

namespace {

using Fields = std::map<QString, QString>;

// How an operation answers when nobody is logged in. The wire test uses it as well: LoginError
// marks the operations that read their reply, so their outcome depends on what the server knows.
enum class Gate {
    Yes,  // logged out: failure at once, no error, no request
    Silent,  // logged out: nothing at all
    LoginError,  // logged out: failure with the IM login error
};

// One operation described once for two tests: the wire test compares the request with every
// member, while the logged-out test makes the call and looks at the name and gate alone.
struct Row {
    const char *name;
    // Kept as a function so that each test starts the request itself, with its own probe.
    std::function<void(Probe &)> call;
    QString path;  // a path ending in "/" matches by prefix
    QByteArray method;
    // Also a function, so the expected values are worked out while the test runs and not when the
    // table is built.
    std::function<Fields()> fields;  // besides auth_token and im_version
    Gate gate = Gate::Yes;
    bool noBlocks = false;  // nothing to wait for but the request
    // Empty means that the request must not carry a file at all.
    QString fileContentType = {};  // of the part "attachment", when one is expected
    // A pattern rather than a name, because some upload names contain the current time.
    QString fileNamePattern = {};
};

// The leading "/" is needed: the path is appended directly to the Library folder, both by the
// suite's setup and for the upload.
const QString kImageFile = QStringLiteral("/im/photo.jpg");
const QString kAudioFile = QStringLiteral("/im/voice.mp3");

QString documentsFile(const QString &name)
{
    return ZQCFFileManagerTool::docDir() + QLatin1Char('/') + name;
}

// The folder may not exist yet, and QFile would not create it. The assertion needs a function
// returning void, and its failure ends only this helper.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The base for the other message builders. Two calls with the same argument give equal fields, so
// a row can build one message to send and another to compute the expected values.
IMMessage textMessage(bool withExt)
{
    IMMessage m;
    m.sender = kOwnerNumber;
    m.senderRole = kOwnerRole;
    m.receiver = 200;
    m.receiverRole = 2;
    m.chat_t = 0;
    m.msg_t = 0;
    auto body = std::make_shared<IMTxtMessageBody>();
    // The space, "&" and "=" have a meaning in form data, so the body arrives whole only if it is
    // encoded.
    body->content = QStringLiteral("明天 9:00 & 带书=好");
    m.messageBody = body;
    // Set by hand so that the expected sign field is a known constant.
    m.setSign(QStringLiteral("1000001101700000000000"));
    if (withExt)
        m.ext = sys::Dictionary::create({{QStringLiteral("card"), QStringLiteral("x")}});
    return m;
}

// Starts from the text message and replaces the type and the body together; changing just one
// would leave them contradicting each other.
IMMessage imageMessage()
{
    IMMessage m = textMessage(false);
    m.msg_t = 1;
    auto body = std::make_shared<IMImgMessageBody>();
    body->file = kImageFile;
    m.messageBody = body;
    return m;
}

IMMessage audioMessage()
{
    IMMessage m = textMessage(false);
    m.msg_t = 2;
    auto body = std::make_shared<IMAudioMessageBody>();
    body->file = kAudioFile;
    // Comes out as the field length = 12 in the UploadAudio row.
    body->length = 12;
    m.messageBody = body;
    return m;
}

// The server assigns the address when the suite's setup stores the upload, so it is looked up at
// call time. With nothing stored the result is a null text, which lets the logged-out test run the
// same row.
QString downloadUrl()
{
    const std::vector<testsupport::FakeIMUpload> &uploads = RestTest::server->store().uploads();
    return uploads.empty() ? QString() : uploads.front().url;
}

Fields none()
{
    return {};
}

// The table is built once when the tests are registered, before the server exists, and again by
// the logged-out test. Anything that needs the server or the files therefore belongs inside the
// lambdas. Each row's name becomes part of a test name, so names must be unique and made of
// letters, digits or underscores.
std::vector<Row> rows()
{
    using NT = NetWorkTool;
    const QByteArray post = "POST";
    // These point to string literals, which last for the whole program, so the lambdas can keep
    // copies of the pointers after this function has returned.
    const char *u = "user_number";
    const char *r = "user_role";
    std::vector<Row> t;
    auto add = [&t](Row row) { t.push_back(std::move(row)); };

    // Messages, users and contacts.
    add({"SyncConfig", [](Probe &p) { NT::tesselSyncConfig(p.succ(), p.fail()); },
        "/tessel/syncConfig", post, none});
    // Without an ext the field is absent, not empty. The body travels as the text that the message
    // body gives of itself.
    add({"SendMessageWithoutExt",
        [](Probe &p) { NT::tesselSendMessage(textMessage(false), p.succ(), p.fail()); },
        "/tessel/sendMsg", post,
        [] {
            return Fields{{"sender", "100000110"}, {"sender_r", "6"}, {"receiver", "200"},
                {"receiver_r", "2"}, {"body", textMessage(false).messageBody->description()},
                {"chat_t", "0"}, {"msg_t", "0"}, {"sign", "1000001101700000000000"}};
        }});
    // The ext dictionary travels as indented JSON, so its single entry takes three lines; the line
    // breaks and the spaces around the colon are part of the comparison.
    add({"SendMessageWithExt",
        [](Probe &p) { NT::tesselSendMessage(textMessage(true), p.succ(), p.fail()); },
        "/tessel/sendMsg", post,
        [] {
            return Fields{{"sender", "100000110"}, {"sender_r", "6"}, {"receiver", "200"},
                {"receiver_r", "2"}, {"body", textMessage(true).messageBody->description()},
                {"ext", "{\n  \"card\" : \"x\"\n}"}, {"chat_t", "0"}, {"msg_t", "0"},
                {"sign", "1000001101700000000000"}};
        }});
    add({"GetContacts", [](Probe &p) { NT::tesselGetContactSucc(p.succ(), p.fail()); },
        "/tessel/getMyContacts", post, none});
    // Empty texts and group 0 count as not given: their fields are left out and just the last
    // message id is sent.
    add({"PollingWithNothingOptional",
        [](Probe &p) {
            NT::tesselPostPollingRequestUserLastMsgId(40, "", "", 0, p.succ(), p.fail());
        },
        "/tessel/polling", post,
        [] {
            return Fields{{"user_last_msg_id", "40"}};
        }});
    // The same call with all values present. The lists arrive as the caller wrote them, including
    // the comma at the end of "41,42,".
    add({"PollingWithEverything",
        [](Probe &p) {
            NT::tesselPostPollingRequestUserLastMsgId(
                40, "41,42,", R"([{"group_id":9,"last_msg_id":30}])", 9, p.succ(), p.fail());
        },
        "/tessel/polling", post,
        [] {
            return Fields{{"user_last_msg_id", "40"}, {"exclude_msg_ids", "41,42,"},
                {"groups_last_msg_id", R"([{"group_id":9,"last_msg_id":30}])"},
                {"current_group_id", "9"}};
        }});
    // Group 0 selects a single chat, so the user's number and role are sent and no group id. The
    // empty exclusion list is left out.
    add({"HistoryOfASingleChat",
        [](Probe &p) { NT::tesselGetMsg(50, 0, 200, 2, "", p.succ(), p.fail()); }, "/tessel/getMsg",
        post,
        [] {
            return Fields{{"eid", "50"}, {"user_number", "200"}, {"user_role", "2"}};
        }});
    // With a group id the user's number and role are dropped, although the caller passes 200 and 2
    // here as well.
    add({"HistoryOfGroup7",
        [](Probe &p) { NT::tesselGetMsg(50, 7, 200, 2, "44,45", p.succ(), p.fail()); },
        "/tessel/getMsg", post,
        [] {
            return Fields{{"eid", "50"}, {"group_id", "7"}, {"exclude_msgs", "44,45"}};
        }});
    // The image has no fields of its own beyond the common ones. Its name is built from the time
    // and not from photo.jpg, so the pattern asks for digits, a dot and six decimals.
    add({"UploadImage",
        [](Probe &p) { NT::tesselStorageUploadImage(imageMessage(), p.succ(), p.fail()); },
        "/storage/uploadImage", post, none, Gate::Yes, false, "image/*",
        R"(\Atessel-\d+\.\d{6}\.jpg\z)"});
    // Unlike the image, the audio upload adds a field: the length taken from the message body.
    add({"UploadAudio",
        [](Probe &p) { NT::tesselStorageUploadAudio(audioMessage(), p.succ(), p.fail()); },
        "/storage/uploadAudio", post,
        [] {
            return Fields{{"length", "12"}};
        },
        Gate::Yes, false, "audio/mp3", R"(\Atessel-\d+\.\d{6}\.mp3\z)"});
    // A null remark name leaves the field out, in contrast to the next row, where the name is
    // sent.
    add({"RemarkNameAbsent",
        [](Probe &p) { NT::tesselChangeRemarkNameUserId(200, 2, QString(), p.succ(), p.fail()); },
        "/tessel/setRemarkName", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        }});
    add({"RemarkName",
        [](Probe &p) { NT::tesselChangeRemarkNameUserId(200, 2, "王老师", p.succ(), p.fail()); },
        "/tessel/setRemarkName", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}, {"remark_name", "王老师"}};
        }});
    add({"GetUserInfo", [](Probe &p) { NT::tesselGetUserInfo(200, 2, p.succ(), p.fail()); },
        "/tessel/getUserInfo", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        }});
    add({"AddBlacklist", [](Probe &p) { NT::tesselAddBlacklist(200, 2, p.succ(), p.fail()); },
        "/tessel/addBlack", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        }});
    add({"CancelBlacklist", [](Probe &p) { NT::tesselCancelBlacklist(200, 2, p.succ(), p.fail()); },
        "/tessel/removeBlack", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        }});
    add({"AddRecentContact",
        [](Probe &p) { NT::tesselAddRecentContactId(200, 2, p.succ(), p.fail()); },
        "/tessel/addRecentContact", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        }});
    // Takes no blocks, so the request itself is the only sign that the call worked, and logged out
    // there is nothing to report to.
    add({"SetUserName", [](Probe &) { NT::tesselSetUserName("机构", "https://img.example/b.png"); },
        "/tessel/setUserInfo", post,
        [] {
            return Fields{{"user_name", "机构"}, {"user_avatar", "https://img.example/b.png"}};
        },
        Gate::Silent, true});
    // This one does take blocks, yet calls neither of them when logged out; a caller waiting for
    // an answer would not get one.
    add({"GetUserOnlineStatus",
        [](Probe &p) { NT::tesselGetUserOnlineStatus(200, 2, p.succ(), p.fail()); },
        "/tessel/getUserOnlineStatus", post,
        [u, r] {
            return Fields{{u, "200"}, {r, "2"}};
        },
        Gate::Silent});

    // Groups.
    add({"GroupProfile", [](Probe &p) { NT::tesselGetGroupProfile(9, p.succ(), p.fail()); },
        "/tessel/getGroupProfile", post,
        [] {
            // The caller gives just the group id; group_auth is added by the client.
            return Fields{{"group_id", "9"}, {"group_auth", "1"}};
        }});
    // Asks a different path from GroupProfile and carries no group_auth, so the two are not
    // interchangeable.
    add({"GroupDetail", [](Probe &p) { NT::tesselGetGroupDetail(9, p.succ(), p.fail()); },
        "/tessel/getGroupProfile2", post,
        [] {
            return Fields{{"group_id", "9"}};
        }});
    add({"GroupMembersPage",
        [](Probe &p) { NT::tesselGetGroupMembers(9, 2, 50, p.succ(), p.fail()); },
        "/tessel/getGroupMembers", post,
        [] {
            return Fields{{"group_id", "9"}, {"page", "2"}, {"page_size", "50"}};
        }});
    // Only the group id is set, so page 1 and size 30 are the model's own defaults, and a role
    // that was not set is left out.
    add({"GroupMembersOfAFreshModel",
        [](Probe &p) {
            GetGroupMemberModel model;
            model.groupId = 9;
            NT::tesselGetGroupMemberWithModel(model, p.succ(), p.fail());
        },
        "/tessel/getGroupMembers", post,
        [] {
            return Fields{{"group_id", "9"}, {"page", "1"}, {"page_size", "30"}};
        }});
    // Role 0 is a real role and must be sent. A check that treated 0 as unset would widen the
    // answer to members of other roles.
    add({"GroupMembersModelWithRole",
        [](Probe &p) {
            GetGroupMemberModel model;
            model.groupId = 9;
            model.userRole = 0;
            model.page = 3;
            model.pageSize = 10;
            NT::tesselGetGroupMemberWithModel(model, p.succ(), p.fail());
        },
        "/tessel/getGroupMembers", post,
        [] {
            return Fields{
                {"group_id", "9"}, {"page", "3"}, {"page_size", "10"}, {"user_role", "0"}};
        }});
    // Here -1 stands for every role and drops the field. The page size is 20, not the 30 of a
    // fresh model, because this form fills it in itself.
    add({"GroupMembersEveryRolePage2",
        [](Probe &p) { NT::tesselGetGroupMemberWithGroupId(9, -1, 2, p.succ(), p.fail()); },
        "/tessel/getGroupMembers", post,
        [] {
            return Fields{{"group_id", "9"}, {"page", "2"}, {"page_size", "20"}};
        }});
    // The arguments are group, role, page: 2 is the role and 1 the page. The values differ, so
    // swapping them would change the fields.
    add({"GroupMembersOfRole2",
        [](Probe &p) { NT::tesselGetGroupMemberWithGroupId(9, 2, 1, p.succ(), p.fail()); },
        "/tessel/getGroupMembers", post,
        [] {
            return Fields{
                {"group_id", "9"}, {"page", "1"}, {"page_size", "20"}, {"user_role", "2"}};
        }});
    // The new owner's role 0 is sent like any other value.
    add({"TransferGroup", [](Probe &p) { NT::tesselTransferGroup(9, 300, 0, p.succ(), p.fail()); },
        "/tessel/transferGroup", post,
        [] {
            return Fields{{"group_id", "9"}, {"transfer_number", "300"}, {"transfer_role", "0"}};
        }});
    add({"SetGroupAvatar", [](Probe &p) { NT::tesselSetGroupAvatar(9, 77, p.succ(), p.fail()); },
        "/tessel/setGroupAvatar", post,
        [] {
            return Fields{{"group_id", "9"}, {"avatar", "77"}};
        }});
    // Sets both at once under /group, while the separate name and avatar operations use paths
    // under /tessel.
    add({"SetGroupNameAvatar",
        [](Probe &p) { NT::tesselSetGroupNameAvatar(9, "周末班", 77, p.succ(), p.fail()); },
        "/group/setNameAvatar", post,
        [] {
            return Fields{{"group_id", "9"}, {"group_name", "周末班"}, {"avatar", "77"}};
        }});
    // The last two arguments are the member's role and the new status; 0 and 1 keep them
    // distinguishable on the wire.
    add({"SetGroupAdmin",
        [](Probe &p) { NT::tesselSetGroupAdmin(9, 300, 0, 1, p.succ(), p.fail()); },
        "/group/setAdmin", post,
        [u, r] {
            return Fields{{"group_id", "9"}, {u, "300"}, {r, "0"}, {"status", "1"}};
        }});
    add({"RemoveGroupMember",
        [](Probe &p) { NT::tesselRemoveGroupMember(9, 300, 0, p.succ(), p.fail()); },
        "/group/removeMember", post,
        [u, r] {
            return Fields{{"group_id", "9"}, {u, "300"}, {r, "0"}};
        }});
    add({"LeaveGroup", [](Probe &p) { NT::tesselLeaveGroupWithGroupId(9, p.succ(), p.fail()); },
        "/tessel/quitGroup", post,
        [] {
            return Fields{{"group_id", "9"}};
        }});
    add({"DisbandGroup", [](Probe &p) { NT::tesselDisbandGroupWithGroupId(9, p.succ(), p.fail()); },
        "/tessel/dissolveGroup", post,
        [] {
            return Fields{{"group_id", "9"}};
        }});
    add({"ChangeGroupName",
        [](Probe &p) { NT::tesselChangeGroupNameWithGroupId(9, "周末班", p.succ(), p.fail()); },
        "/tessel/setGroupName", post,
        [] {
            return Fields{{"group_id", "9"}, {"group_name", "周末班"}};
        }});
    // Differs from the push status below in both path and field name, msg_status against
    // push_status, though the arguments are the same.
    add({"SetGroupMsgStatus",
        [](Probe &p) { NT::tesselSetGroupMsgWithGroupId(9, 1, p.succ(), p.fail()); },
        "/tessel/setMsgStatus", post,
        [] {
            return Fields{{"group_id", "9"}, {"msg_status", "1"}};
        }});
    add({"SetGroupPushStatus",
        [](Probe &p) { NT::tesselSetGroupPushStatusWithGroupId(9, 1, p.succ(), p.fail()); },
        "/tessel/setPushStatus", post,
        [] {
            return Fields{{"group_id", "9"}, {"push_status", "1"}};
        }});

    // Group notices.
    add({"CreateGroupNotice",
        [](Probe &p) { NT::tesselCreateGroupNotice(9, "周六停课", p.succ(), p.fail()); },
        "/tessel/createGroupNotice", post,
        [] {
            return Fields{{"group_id", "9"}, {"content", "周六停课"}};
        }});
    // A last id of 0 is sent, unlike the group id 0 that polling leaves out.
    add({"GetGroupNotice", [](Probe &p) { NT::tesselGetGroupNotice(9, 0, 20, p.succ(), p.fail()); },
        "/tessel/getGroupNotice", post,
        [] {
            return Fields{{"group_id", "9"}, {"last_id", "0"}, {"page_size", "20"}};
        }});
    // The notice id comes before the group id, the reverse of most group calls, so the row uses 5
    // and 9 to expose a swap.
    add({"RemoveNotice5OfGroup9",
        [](Probe &p) { NT::tesselRemoveGroupNotice(5, 9, p.succ(), p.fail()); },
        "/tessel/removeGroupNotice", post,
        [] {
            return Fields{{"notice_id", "5"}, {"group_id", "9"}};
        }});

    // Group files and the group avatar image.
    add({"GroupFiles", [](Probe &p) { NT::tesselGetGroupFiles(9, 0, p.succ(), p.fail()); },
        "/group/listFile", post,
        [] {
            return Fields{{"group_id", "9"}, {"last_file_id", "0"}};
        }});
    // The type "pdf" is used twice: as the value of the form field attachment and as the content
    // type of the file part. The file keeps the name given by the caller, without a time.
    add({"UploadReportPdf",
        [](Probe &p) {
            NT::tesselUploadGroupFile(
                "pdf", documentsFile("report.pdf"), "report.pdf", p.succ(), p.fail(), nullptr);
        },
        "/storage/uploadFile", post,
        [] {
            return Fields{{"attachment", "pdf"}};
        },
        Gate::Yes, false, "pdf", R"(\Areport\.pdf\z)"});
    // Uses the same path as a message image, but is read from the Documents folder in this row and
    // keeps the caller's file name.
    add({"UploadFaceImage",
        [](Probe &p) {
            NT::tesselUploadFaceImage("face.jpg", documentsFile("face.jpg"), p.succ(), p.fail());
        },
        "/storage/uploadImage", post, none, Gate::Yes, false, "image/*", R"(\Aface\.jpg\z)"});
    // Registers a file by its storage id; no bytes travel here, so no file part is expected.
    add({"AddGroupFile",
        [](Probe &p) { NT::tesselAddGroupFile(9, 77, "report.pdf", p.succ(), p.fail()); },
        "/group/addFile", post,
        [] {
            return Fields{{"group_id", "9"}, {"storage_id", "77"}, {"filename", "report.pdf"}};
        }});
    add({"PreviewGroupFile", [](Probe &p) { NT::tesselPreviewGroupFile(9, 3, p.succ(), p.fail()); },
        "/group/previewFile", post,
        [] {
            return Fields{{"group_id", "9"}, {"file_id", "3"}};
        }});
    add({"DeleteGroupFile", [](Probe &p) { NT::tesselDeleteGroupFile(9, 3, p.succ(), p.fail()); },
        "/group/deleteFile", post,
        [] {
            return Fields{{"group_id", "9"}, {"file_id", "3"}};
        }});
    // The server decides the rest of the address, so the path is matched by its prefix. This is
    // the one row that uses GET.
    add({"DownloadGroupFile",
        [](Probe &p) {
            NT::tesselDownloadGroupFile(
                downloadUrl(), documentsFile("downloaded.bin"), p.succ(), p.fail(), nullptr);
        },
        "/files/", "GET", none});

    // Automatic replies.
    add({"AddAutoResponse",
        [](Probe &p) {
            NT::tesselAddAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, "稍后回复您", p.idSucc(), p.autoFail());
        },
        "/tessel/addAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"content", "稍后回复您"}};
        },
        Gate::LoginError});
    // Reply 5 need not exist on the server, so either block may run; what matters here is the
    // request.
    add({"EditAutoResponse",
        [](Probe &p) {
            NT::tesselEditAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, 5, "马上回复", p.idSucc(), p.autoFail());
        },
        "/tessel/updateAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"content", "马上回复"}, {"content_id", "5"}};
        },
        Gate::LoginError});
    // The flag travels as "0" or "1", and this row and the next cover both values.
    add({"SwitchAutoResponseOff",
        [](Probe &p) {
            NT::tesselSetAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, false, p.done(), p.autoFail());
        },
        "/tessel/setAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"enable", "0"}};
        },
        Gate::LoginError});
    add({"SwitchAutoResponseOn",
        [](Probe &p) {
            NT::tesselSetAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, true, p.done(), p.autoFail());
        },
        "/tessel/setAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"enable", "1"}};
        },
        Gate::LoginError});
    // Shares its path with the on/off switch. The server can tell them apart only by the field,
    // content_id here and enable there, so sending both would blur the two.
    add({"ChooseAutoResponse",
        [](Probe &p) {
            NT::tesselSetAutoResponseWithUserIdContentId(
                kOwnerNumber, kOwnerRole, 5, p.done(), p.autoFail());
        },
        "/tessel/setAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"content_id", "5"}};
        },
        Gate::LoginError});
    add({"DeleteAutoResponse",
        [](Probe &p) {
            NT::tesselDelAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, 5, p.done(), p.autoFail());
        },
        "/tessel/deleteAutoResponse", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}, {"content_id", "5"}};
        },
        Gate::LoginError});
    // Has its own success block, which receives the list already read into its model.
    add({"AllAutoResponses",
        [](Probe &p) {
            NT::tesselGetAllAutoResponseWithUserId(
                kOwnerNumber, kOwnerRole, p.listSucc(), p.autoFail());
        },
        "/tessel/getAutoResponseList", post,
        [u, r] {
            return Fields{{u, "100000110"}, {r, "6"}};
        },
        Gate::LoginError});
    return t;
}

// Exact comparison matters for ordinary paths: "/tessel/getGroupProfile" is also the beginning of
// "/tessel/getGroupProfile2". The result holds copies, so it does not change when more requests
// arrive.
std::vector<testsupport::RecordedRequest> requestsMatching(const QString &path)
{
    std::vector<testsupport::RecordedRequest> found;
    for (const testsupport::RecordedRequest &request : RestTest::server->requests()) {
        if (path.endsWith(QLatin1Char('/')) ? request.path.startsWith(path) : request.path == path)
            found.push_back(request);
    }
    return found;
}

// Runs the test below once for each row, on the server that RestTest provides.
class NetWorkToolWire : public RestTest, public ::testing::WithParamInterface<Row> {
protected:
    // This hides the base class's function of the same name, so it has to call it explicitly, and
    // first, because the upload below needs the running server. The files are written once for all
    // rows.
    static void SetUpTestSuite()
    {
        RestTest::SetUpTestSuite();
        const QString library = ZQCFFileManagerTool::libraryDir();
        // The paths in the rows must exist on disk, or the image and audio uploads would lack the
        // file that the test looks for.
        writeFile(library + kImageFile, "jpeg bytes");
        writeFile(library + kAudioFile, "mp3 bytes");
        writeFile(documentsFile("report.pdf"), "%PDF-1.4 report");
        writeFile(documentsFile("face.jpg"), "face bytes");
        testsupport::FakeIMUpload upload;
        upload.fileName = QStringLiteral("notes.txt");
        upload.data = "stored file";
        // Gives downloadUrl() the address that the download row fetches.
        server->store().addUpload(upload, server->httpsBaseUrl() + QStringLiteral("/files/"));
    }
};

TEST_P(NetWorkToolWire, SendsItsPathMethodAndExactFields)
{
    const Row &row = GetParam();
    Probe probe;
    row.call(probe);
    // Waits for the request and for the block, since the server sees the request before the client
    // has its answer. Rows without blocks can wait for the request alone.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !requestsMatching(row.path).empty() && (row.noBlocks || probe.finished()); }));
    if (row.gate == Gate::LoginError) {
        // These read the reply; whether the fake server knows reply 5 decides which block.
        EXPECT_EQ(probe.successes + probe.failures, 1);
    } else if (!row.noBlocks) {
        // Pass-through operations hand over whatever envelope came back.
        EXPECT_EQ(probe.successes, 1) << probe.error.description().toStdString();
        EXPECT_EQ(probe.failures, 0);
    }
    const std::vector<testsupport::RecordedRequest> sent = requestsMatching(row.path);
    // Exactly one request also rules out a repeated send.
    ASSERT_EQ(sent.size(), 1u);
    const testsupport::RecordedRequest &request = sent.front();
    EXPECT_EQ(request.method, row.method);

    // The rows list just what is special to an operation; the version and, for a POST, the token
    // are added here.
    Fields expected = row.fields();
    expected[QStringLiteral("im_version")] = QStringLiteral("4.3.0");
    if (row.method == "GET") {
        // The download: a plain GET with the version in its query and no token anywhere.
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_EQ(request.queryItem(QStringLiteral("im_version")), QStringLiteral("4.3.0"));
    } else {
        expected[QStringLiteral("auth_token")] = kImToken;
    }
    // Whole maps are compared, so an extra field fails the test just as a missing or changed one
    // does.
    EXPECT_EQ(imtest::wireFields(request), expected);

    const testsupport::MultipartPart *file = imtest::filePart(request);
    // A row without a content type states that no file may be sent, which catches an upload part
    // added by mistake.
    if (row.fileContentType.isEmpty()) {
        EXPECT_EQ(file, nullptr);
    } else {
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(QString::fromUtf8(file->contentType), row.fileContentType);
        // The patterns are anchored at both ends, so hasMatch() accepts no extra text around the
        // name.
        EXPECT_TRUE(QRegularExpression(row.fileNamePattern).match(file->fileName).hasMatch())
            << file->fileName.toStdString();
        // An empty part would otherwise pass the checks on type and name.
        EXPECT_FALSE(file->data.isEmpty());
    }
}

// Names each case after its row, so a failure reads as .../SyncConfig and not as a number.
INSTANTIATE_TEST_SUITE_P(EveryOperation, NetWorkToolWire, ::testing::ValuesIn(rows()),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

// Logged out, nothing is built or sent; each kind of operation answers as its gate says.
TEST_F(RestTest, LoggedOutEveryOperationIsRefusedWithoutARequest)
{
    // Done before the table is walked, so no row has a token to send.
    IMEnvironment::shareInstance()->logout();
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.name);
        Probe probe;
        row.call(probe);
        // The results are read straight after the call because the refusals come before it
        // returns.
        switch (row.gate) {
        case Gate::Yes:
            EXPECT_EQ(probe.failures, 1);
            // The failure block runs with neither an error nor a request, so callers of these
            // operations must accept both as null.
            EXPECT_TRUE(probe.error.isNull());
            EXPECT_FALSE(probe.failureHadRequest);
            break;
        case Gate::Silent:
            // No block may run. For SetUserName this holds anyway, as it is given none; the online
            // status row is the one that tests it.
            EXPECT_EQ(probe.failures, 0);
            break;
        case Gate::LoginError:
            EXPECT_EQ(probe.failures, 1);
            EXPECT_TRUE(probe.error.is(NSErrorZQIM::kErrorDomain, -1));
            EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), QStringLiteral("未登录"));
            break;
        }
        EXPECT_EQ(probe.successes, 0);
    }
    // Lets queued work run, so that a request started late would still be seen.
    testsupport::processEvents();
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(RestTest, TheDebugModeChoosesTheHostOfTheNextRequest)
{
    // A second server with the same account, so that each request can be traced to the host that
    // received it and the token is known on both.
    testsupport::FakeIMServer production;
    ASSERT_TRUE(production.start());
    production.store().addAccount(
        {kOwnerNumber, kOwnerRole, kImToken, QStringLiteral("机构"), QString()});
    // The hosts are given in the order of modes 0, 1 and 2. The first uses the reserved .invalid
    // name, which does not resolve, so a request sent there could not succeed.
    DeployConfig::setOverridesForTesting(imtest::imHosts(QStringLiteral("https://im-dev.invalid"),
        server->httpsBaseUrl(), production.httpsBaseUrl()));

    // The mode is changed on the running environment, with no reset or new login, and must apply
    // to the next call.
    IMEnvironment::shareInstance()->setDebugMode(1);
    Probe beta;
    NetWorkTool::tesselSyncConfig(beta.succ(), beta.fail());
    ASSERT_TRUE(waitFor(beta));
    EXPECT_EQ(beta.successes, 1);
    EXPECT_EQ(beta.request->url(), server->httpsBaseUrl() + QStringLiteral("/tessel/syncConfig"));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/tessel/syncConfig")).size(), 1u);
    // The default of -1 makes a reply without a code fail instead of passing as 0.
    EXPECT_EQ(beta.reply[QStringLiteral("code")].toInt(-1), 0);

    IMEnvironment::shareInstance()->setDebugMode(2);
    Probe live;
    NetWorkTool::tesselSyncConfig(live.succ(), live.fail());
    ASSERT_TRUE(waitFor(live));
    EXPECT_EQ(live.successes, 1);
    EXPECT_EQ(production.requestsTo(QStringLiteral("/tessel/syncConfig")).size(), 1u);
    // Still 1 from the first call: the second request went to the production server and not to
    // both.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/tessel/syncConfig")).size(), 1u);
}

// Without a usable https host nothing goes out: the token would travel in the clear.
TEST_F(RestTest, NoRequestWithoutAnHttpsHostForTheDebugMode)
{
    const QString plain = server->httpsBaseUrl().replace(QStringLiteral("https:"), "http:");
    // None of the three is an https address: one is plain HTTP to a server that exists, the others
    // are not addresses at all.
    DeployConfig::setOverridesForTesting(imtest::imHosts(plain, QString(""), QStringLiteral("x")));
    // Modes 3 and -1 lie outside the three hosts; they too must end in a refusal.
    for (qint64 mode : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(mode);
        IMEnvironment::shareInstance()->setDebugMode(mode);
        Probe probe;
        NetWorkTool::tesselGetUserInfo(200, 2, probe.succ(), probe.fail());
        // The refusal comes before the call returns and, unlike the logged-out one, carries an
        // error with a reason.
        EXPECT_EQ(probe.failures, 1);
        EXPECT_TRUE(probe.error.is(NSErrorZQIM::kErrorDomain, -3));
        EXPECT_EQ(NSErrorZQIM::zqim_Reason(probe.error), NetWorkTool::kBadHostReason);

        // The automatic replies report through a different kind of failure block, so the same
        // refusal is checked there too.
        Probe reply;
        NetWorkTool::tesselGetAllAutoResponseWithUserId(
            kOwnerNumber, kOwnerRole, reply.listSucc(), reply.autoFail());
        EXPECT_EQ(reply.failures, 1);
        EXPECT_TRUE(reply.error.is(NSErrorZQIM::kErrorDomain, -3));
    }
    testsupport::processEvents();
    EXPECT_TRUE(server->requests().empty());
}

// A caller that is gone (a closed screen, a stopped engine) never gets a late block.
TEST_F(RestTest, BlocksAreDroppedWithTheirContext)
{
    Probe dropped;
    auto context = std::make_unique<QObject>();
    NetWorkTool::tesselGetUserInfo(200, 2, dropped.succ(), dropped.fail(), context.get());
    // Destroyed before the event loop has run again, so the answer cannot have been delivered yet.
    context.reset();

    // A second request with a living context shows that passing one does not itself suppress the
    // blocks, and waiting for it gives the first answer time to arrive.
    QObject alive;
    Probe kept;
    NetWorkTool::tesselGetContactSucc(kept.succ(), kept.fail(), &alive);
    ASSERT_TRUE(waitFor(kept));
    testsupport::processEvents();
    EXPECT_EQ(kept.successes, 1);
    EXPECT_FALSE(dropped.finished());
}

// The executor percent-encodes every form value, so a text cannot add or change a field; the
// request description the engines log keeps the token masked.
TEST_F(RestTest, FormValuesArriveIntactAndTheLoggedRequestMasksTheToken)
{
    // Unencoded, the "&auth_token=stolen" in the middle would become a second token field. The
    // ready-made "%26" must arrive as those three characters, which fails if the value is decoded
    // twice or left unescaped.
    const QString tricky = QStringLiteral("王 老师&auth_token=stolen;+%26=中\n");
    Probe probe;
    NetWorkTool::tesselChangeRemarkNameUserId(200, 2, tricky, probe.succ(), probe.fail());
    ASSERT_TRUE(waitFor(probe));
    const auto sent = server->requestsTo(QStringLiteral("/tessel/setRemarkName"));
    ASSERT_EQ(sent.size(), 1u);
    const Fields fields = imtest::wireFields(sent.front());
    EXPECT_EQ(fields.at(QStringLiteral("remark_name")), tricky);
    EXPECT_EQ(fields.at(QStringLiteral("auth_token")), kImToken);
    // The five are the user's number, role and remark name plus the token and the version; a sixth
    // would mean that the text had split.
    EXPECT_EQ(fields.size(), 5u);

    // Capturing starts after the request is done, leaving the line written below as the one to
    // find.
    imtest::LoggedLines logged;
    ASSERT_TRUE(probe.request);
    // Logs the address and the form values together, as the token could show up in either.
    sys::logWarning("im", "请求失败 url:%@ params:%@", probe.request->url(),
        sys::Value(probe.request->urlPostParams()));
    const QStringList lines = logged.lines().filter(QStringLiteral("请求失败"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains(kImToken)) << lines[0].toStdString();
    // The path has to stay readable, so masking cannot simply drop the whole description.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("/tessel/setRemarkName")));
}

}  // namespace
