// Every REST operation of the engine base against the fake IM server: a passing reply, a
// refusal (code 1), envelopes that do not build (an extra key; no "code"), a dropped connection
// and a logged-out client. What the delegate or callback received, the filter's calls (codes 1
// and 0 registered, so that both show) and the recorded durations.
#include "im/core/EngineTestSupport.h"

#include "common/ZQCFFileManagerTool.h"
#include "support/im/FakeIMServer.h"

#include <QDir>
#include <QFile>

#include <optional>

using imtest::EngineProbe;
using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using testsupport::FakeIMFault;

namespace {

using EngineLines = std::optional<QStringList>;
using EngineCall = std::function<void(ZQIMAbstractEngine &, EngineProbe &)>;

// Each value picks what runWay does before making the call: nothing, a fault scripted on the row's
// path, or a logout. ExtraKey and MissingCode are separate faults that share one expectation,
// `unbuilt`.
enum class EngineWay { Pass, Refused, ExtraKey, MissingCode, Transport, LoggedOut };

// One operation and the lines the probe should hold after each way. An empty optional skips that
// way, while an empty list still runs it and expects silence: syncContacts has the second for
// Transport, downloadGroupFile the first.
struct EngineRow {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char *name;
    // The route on which runWay scripts the faults. It has to be the one the call really requests,
    // or the fault is not met and the reply passes.
    QString path;
    EngineCall call;
    // True when the call should leave exactly one entry in the engine's duration queue. When
    // false, the queue must still be null afterwards.
    bool timed;
    EngineLines pass, refused, unbuilt, transport, loggedOut;
};

// The text a scripted refusal carries. Finding it again in the expected lines shows that the
// server's message reached the callback and the filter.
const QString kEngineNo = QStringLiteral("不行");
// Relative to the library directory and joined to it without a separator, so the leading slash is
// required. The message body carries this short form, while SetUp writes the file under the full
// one.
const QString kEngineImageFile = QStringLiteral("/im/engine-photo.jpg");
const QString kEngineAudioFile = QStringLiteral("/im/engine-voice.mp3");

// The failure lines of a callback whose error stands after `kind` and whose empty values
// follow as `rest`.
struct EngineFailures {
    EngineLines refused, unbuilt, transport, loggedOut;
};
// With kind "files" and rest " n=0" the lines are "files im 1 不行 n=0", "files unbuilt n=0", "files
// net n=0" and "files im -1 未登录 n=0". `rest` brings its own leading space, so an empty one leaves
// no trailing blank.
EngineFailures engineFailuresOf(const QString &kind, const QString &rest)
{
    return {QStringList{kind + QStringLiteral(" im 1 ") + kEngineNo + rest},
        QStringList{kind + QStringLiteral(" unbuilt") + rest},
        QStringList{kind + QStringLiteral(" net") + rest},
        QStringList{kind + QStringLiteral(" im -1 未登录") + rest}};
}

// Rows of the first table whose result or error is followed by the filter.
EngineRow engineFiltered(const char *name, const QString &path, EngineCall call, bool timed,
    QStringList pass, const QString &failedLine, const QString &unbuiltLine,
    const QString &transportLine, const QString &loggedOutLine)
{
    // The order in the two-line lists matters: the result is reported first and the filter after
    // it. An envelope that does not build reaches the filter as code 0 with a null message; a
    // dropped connection or a logged-out client does not reach it at all.
    return {name, path, std::move(call), timed, pass,
        QStringList{failedLine, QStringLiteral("filter 1 ") + kEngineNo},
        QStringList{unbuiltLine, QStringLiteral("filter 0 null")}, QStringList{transportLine},
        QStringList{loggedOutLine}};
}

// Each way gives a single line here. A filter call would add a second one and fail the row,
// although runWay registers the codes for these rows too.
EngineRow engineGroupRow(const char *name, const QString &path, EngineCall call,
    const QString &pass, const EngineFailures &f)
{
    return {name, path, std::move(call), false, QStringList{pass}, f.refused, f.unbuilt,
        f.transport, f.loggedOut};
}

// Only type 1 gets an image body; any other value falls through to audio. The body's class and
// `msg_t` have to agree, and the sender is the same owner that the seeded groups use.
std::shared_ptr<IMMessage> engineMediaMessage(qint64 msgType)
{
    auto m = std::make_shared<IMMessage>();
    m->sender = kOwnerNumber;
    m->senderRole = kOwnerRole;
    m->receiver = 200;
    m->receiverRole = 2;
    m->msg_t = msgType;
    if (msgType == 1) {
        auto body = std::make_shared<IMImgMessageBody>();
        body->file = kEngineImageFile;
        m->messageBody = body;
    } else {
        auto body = std::make_shared<IMAudioMessageBody>();
        body->file = kEngineAudioFile;
        body->length = 3;
        m->messageBody = body;
    }
    return m;
}

QString engineAppFile(const QString &name)
{
    return ZQCFFileManagerTool::docDir() + QLatin1Char('/') + name;
}

// ASSERT_TRUE needs a function returning void, and its failure leaves only this helper, not the
// caller. Truncating replaces what an earlier test left, and the file is flushed and closed when
// `file` goes out of scope.
void engineWriteBytes(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// Ids the seeded store gave.
struct EngineSeeds {
    // Static because the rows are built before any SetUp has run. The row lambdas read these when
    // they are called; copying a value while building the table would freeze it at 0.
    static inline qint64 upload = 0;
    static inline qint64 file = 0;
    static inline qint64 notice = 0;
    static inline QString uploadUrl;
};

// Builds the whole parameter table once, when the tests are registered. Nothing here may touch the
// server or the store; whatever depends on them belongs inside a row's lambda.
std::vector<EngineRow> engineRows()
{
    using E = ZQIMAbstractEngine;
    using P = EngineProbe;
    // The failure delegate receives no error, so all four failures give this same line. Only the
    // filter line that follows tells a refusal from a reply that did not build.
    const QString getMsgFail = QStringLiteral("msgfail 00000001234.001 200 2 0 true");
    const QString remarkFailed = QStringLiteral("remark 王老师 null 1 ") + kEngineNo;
    std::vector<EngineRow> t;
    // Contacts: a failed reply is logged and engineFiltered, nobody else is told.
    t.push_back({"syncContacts", "/tessel/getMyContacts", [](E &e, P &) { e.syncContacts(); }, true,
        QStringList{"contacts"}, QStringList{"filter 1 " + kEngineNo}, QStringList{"filter 0 null"},
        QStringList{}, QStringList{}});
    // The type selects the route, the message body and the number in the expected lines. The
    // lambda captures it by value because it runs long after this loop has ended.
    for (qint64 type : {1, 2}) {
        const QString n = QString::number(type);
        t.push_back(engineFiltered(
            type == 1 ? "uploadImageMessage" : "uploadAudioMessage",
            type == 1 ? "/storage/uploadImage" : "/storage/uploadAudio",
            [type](E &e, P &) { e.postMessageAchive(engineMediaMessage(type)); }, false,
            {"achive " + n + " url"}, "fail " + n + " url 1 " + kEngineNo,
            "fail " + n + " url 0 请求失败", "fail " + n + " net 网络异常,请检查网络连接",
            "fail " + n + " im -1 未登录"));
    }
    t.push_back(engineFiltered(
        "getMsg", "/tessel/getMsg",
        [](E &e, P &) { e.postGetMsgLastMsgId("00000001234.001", 0, 200, 2, QString(), true); },
        true, {"msgs 00000001234.001 200 2 0 true result"}, getMsgFail, getMsgFail, getMsgFail,
        getMsgFail));
    // The pass line ends in "*", so the header, code and message after the name are left open. The
    // failure lines are exact and require a null header.
    t.push_back(engineFiltered(
        "changeRemarkName", "/tessel/setRemarkName",
        [](E &e, P &p) { e.postChangeRemarkName("王老师", 200, 2, p.remark(), &p); }, true,
        {"remark 王老师 *"}, remarkFailed,
        "remark 王老师 null 1 Could not build the reply envelope",
        "remark 王老师 null net 网络异常,请检查网络连接", "remark 王老师 null -1 未登录"));
    // This callback gets only a pointer, so each failure reads "status null". The refused and
    // unbuilt runs still differ in the filter line.
    t.push_back(engineFiltered(
        "onlineStatus", "/tessel/getUserOnlineStatus",
        [](E &e, P &p) { e.postGetUserOnLineStatus(200, 2, p.status(), &p); }, false, {"status 1"},
        "status null", "status null", "status null", "status null"));
    t.push_back(engineFiltered(
        "userInfo", "/tessel/getUserInfo",
        [](E &e, P &p) { e.postGetUserInfo(200, 2, p.user(), &p); }, true, {"user 200"},
        "user null", "user null", "user null", "user null"));
    t.push_back(engineFiltered(
        "groupProfile", "/tessel/getGroupProfile",
        [](E &e, P &p) { e.postGetGroupProfile(42, p.group(), &p); }, true, {"group 42"},
        "group null", "group null", "group null", "group null"));
    const QString imFailed = "error im 1 " + kEngineNo;
    // For operations that answer with an error alone. All of them are timed and filtered; `t` and
    // `imFailed` are captured by reference, so the helper must not outlive this function.
    auto errorRow = [&](const char *name, const QString &path, EngineCall call) {
        t.push_back(engineFiltered(name, path, std::move(call), true, {"error ok"}, imFailed,
            "error unbuilt", "error net", "error im -1 未登录"));
    };
    // Group 43 is the one seeded with another owner, 300; the client is an ordinary member of it.
    // Groups 42, 44 and 45 belong to the client.
    errorRow(
        "leaveGroup", "/tessel/quitGroup", [](E &e, P &p) { e.postLeaveGroup(43, p.error(), &p); });
    errorRow("disbandGroup", "/tessel/dissolveGroup",
        [](E &e, P &p) { e.postDisBandGroup(44, p.error(), &p); });
    errorRow("changeGroupName", "/tessel/setGroupName",
        [](E &e, P &p) { e.postChangeGroupName(42, "新名字", p.error(), &p); });
    errorRow("setGroupMsg", "/tessel/setMsgStatus",
        [](E &e, P &p) { e.postSetGroupMsg(42, 1, p.error(), &p); });
    errorRow("setGroupPush", "/tessel/setPushStatus",
        [](E &e, P &p) { e.postSetGroupPush(42, 1, p.error(), &p); });
    // The model's role is left unset, which shows as role=-1 and returns all three members. The
    // next row asks for role 0 and gets two, 300 and 301, without the owner.
    t.push_back(engineFiltered(
        "membersWithModel", "/tessel/getGroupMembers",
        [](E &e, P &p) {
            GetGroupMemberModel model;
            model.groupId = 42;
            e.postGetGroupMembersWithModel(model, p.members(), &p);
        },
        true, {"members page=1 group=42 role=-1 n=3 ok"}, "members null im 1 " + kEngineNo,
        "members null unbuilt", "members null net", "members null im -1 未登录"));
    t.push_back(engineFiltered(
        "membersOfRole", "/tessel/getGroupMembers",
        [](E &e, P &p) { e.postGetGroupMembers(42, 0, 1, p.members(), &p); }, true,
        {"members page=1 group=42 role=0 n=2 ok"}, "members null im 1 " + kEngineNo,
        "members null unbuilt", "members null net", "members null im -1 未登录"));
    // The blacklist replies are not judged: a refusal comes back as its envelope.
    for (bool add : {true, false}) {
        // Error and envelope are checked apart. A refusal is "black ok env 1", and an envelope
        // that does not build is no error with a null envelope, so callers cannot rely on the
        // error alone. No filter line is expected for either.
        t.push_back({add ? "addBlacklist" : "cancelBlacklist",
            add ? "/tessel/addBlack" : "/tessel/removeBlack",
            [add](E &e, P &p) {
                if (add)
                    e.postAddBlacklist(200, 2, p.black(), &p);
                else
                    e.postCancelBlacklist(200, 2, p.black(), &p);
            },
            false, QStringList{"black ok env 0"}, QStringList{"black ok env 1"},
            QStringList{"black ok env null"}, QStringList{"black net env null"},
            QStringList{"black im -1 未登录 env null"}});
    }

    // Error-first group operations: no filter, no durations.
    const EngineFailures errorOnly = engineFailuresOf("error", "");
    t.push_back(engineGroupRow(
        "groupDetail", "/tessel/getGroupProfile2",
        [](E &e, P &p) { e.getGroupDetail(42, p.detail(), &p); }, "detail ok 42",
        engineFailuresOf("detail", " null")));
    // The three flags are more, admin and major. Three members fit within the 20 asked for, so
    // `more` is false, and the client owns group 42, so the other two are true.
    t.push_back(engineGroupRow(
        "groupMembers", "/tessel/getGroupMembers",
        [](E &e, P &p) { e.getGroupMembers(42, 1, 20, p.groupMembers(), &p); },
        "gmembers ok n=3 false true true", engineFailuresOf("gmembers", " n=0 false false false")));
    // Group 45 is used by this row alone, so the change of owner does not touch the group the
    // other rows share. The receiver, 301, is one of its seeded members.
    t.push_back(engineGroupRow(
        "transferGroup", "/tessel/transferGroup",
        [](E &e, P &p) { e.transferGroup(45, 301, 0, p.error(), &p); }, "error ok", errorOnly));
    t.push_back(engineGroupRow(
        "setGroupAvatar", "/tessel/setGroupAvatar",
        [](E &e, P &p) { e.setGroupAvatar(42, EngineSeeds::upload, p.error(), &p); }, "error ok",
        errorOnly));
    t.push_back(engineGroupRow(
        "setGroupNameAvatar", "/group/setNameAvatar",
        [](E &e, P &p) { e.setGroupNameAvatar(42, "新群名", EngineSeeds::upload, p.error(), &p); },
        "error ok", errorOnly));
    t.push_back(engineGroupRow(
        "setGroupAdmin", "/group/setAdmin",
        [](E &e, P &p) { e.setGroupAdmin(42, 300, 0, 1, p.error(), &p); }, "error ok", errorOnly));
    t.push_back(engineGroupRow(
        "removeGroupMember", "/group/removeMember",
        [](E &e, P &p) { e.removeGroupMember(42, 301, 0, p.error(), &p); }, "error ok", errorOnly));
    // Exactly one file is expected, which holds only because SetUp removes the files of earlier
    // tests before it adds its own.
    t.push_back(engineGroupRow(
        "groupFiles", "/group/listFile", [](E &e, P &p) { e.getGroupFiles(42, 0, p.files(), &p); },
        "files ok n=1", engineFailuresOf("files", " n=0")));
    // The id and address are chosen by the server, so the probe reduces them to the words "id" and
    // "url" instead of their values.
    t.push_back(engineGroupRow(
        "uploadGroupFile", "/storage/uploadFile",
        [](E &e, P &p) {
            e.uploadGroupFile(
                "txt", engineAppFile("engine-a.txt"), "a.txt", p.upload(), nullptr, &p);
        },
        "upload ok id url", engineFailuresOf("upload", " 0 null")));
    t.push_back(engineGroupRow(
        "uploadImageFile", "/storage/uploadImage",
        [](E &e, P &p) {
            e.uploadImageFile("face.jpg", engineAppFile("engine-a.txt"), p.upload(), &p);
        },
        "upload ok id url", engineFailuresOf("upload", " 0 null")));
    // The name differs from the seeded "a.txt", so the expected line shows that the new entry came
    // back and not the existing one.
    t.push_back(engineGroupRow(
        "addGroupFile", "/group/addFile",
        [](E &e, P &p) { e.addGroupFile(42, EngineSeeds::upload, "b.txt", p.file(), &p); },
        "file ok b.txt", engineFailuresOf("file", " null")));
    t.push_back(engineGroupRow(
        "previewGroupFile", "/group/previewFile",
        [](E &e, P &p) { e.previewGroupFile(42, EngineSeeds::file, p.preview(), &p); },
        "preview ok url", engineFailuresOf("preview", " null")));
    // Same route as setGroupMsg above, but this call takes the status before the group and expects
    // neither a filter line nor a duration.
    t.push_back(engineGroupRow(
        "setGroupMsgStatus", "/tessel/setMsgStatus",
        [](E &e, P &p) { e.setGroupMsgStatus(1, 42, p.error(), &p); }, "error ok", errorOnly));
    // The passing run comes first and uses up the seeded file. The later ways do not need it,
    // since their outcome comes from the fault or from being logged out.
    t.push_back(engineGroupRow(
        "deleteGroupFile", "/group/deleteFile",
        [](E &e, P &p) { e.deleteGroupFile(42, EngineSeeds::file, p.error(), &p); }, "error ok",
        errorOnly));
    t.push_back(engineGroupRow(
        "createGroupNotice", "/tessel/createGroupNotice",
        [](E &e, P &p) { e.createGroupNotice(42, "周六停课", p.error(), &p); }, "error ok",
        errorOnly));
    t.push_back(engineGroupRow(
        "groupNotice", "/tessel/getGroupNotice",
        [](E &e, P &p) { e.getGroupNotice(42, 0, 20, p.notices(), &p); },
        "notices ok true n=1 false", engineFailuresOf("notices", " false n=0 false")));
    // The notice id comes first and the group second, the reverse of the other group calls. Both
    // are integers, so the compiler would not catch a swap.
    t.push_back(engineGroupRow(
        "removeGroupNotice", "/tessel/removeGroupNotice",
        [](E &e, P &p) { e.removeGroupNotice(EngineSeeds::notice, 42, p.error(), &p); }, "error ok",
        errorOnly));
    // The stored file is served outside the scripted routes: only success and logged out.
    t.push_back({"downloadGroupFile", QString(),
        [](E &e, P &p) {
            e.downloadGroupFile(
                EngineSeeds::uploadUrl, engineAppFile("engine-down.txt"), p.error(), nullptr, &p);
        },
        false, QStringList{"error ok"}, std::nullopt, std::nullopt, std::nullopt,
        errorOnly.loggedOut});
    return t;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EngineRow. Without it a failure would print the row's raw bytes.
void PrintTo(const EngineRow &row, std::ostream *os)
{
    *os << row.name;
}

// An expected line ending in "*" matches by its beginning.
bool engineLinesMatch(const QStringList &got, const QStringList &expected)
{
    // Checked first so that one index is valid for both lists below. It also makes a surplus event
    // a failure, not just a missing one.
    if (got.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i) {
        const QString &e = expected[i];
        // For "remark 王老师 *" only the star is cut off, and the received line must begin with
        // "remark 王老师 ", blank included.
        if (e.endsWith(QLatin1Char('*')) ? !got[i].startsWith(e.chopped(1)) : got[i] != e)
            return false;
    }
    return true;
}

// One test per row, with all its ways run in turn. The store is seeded once for the row, while
// runWay makes a new engine and probe for each way.
class EngineRest : public imtest::RestTest, public ::testing::WithParamInterface<EngineRow> {
protected:
    // Order matters: the base fixture first, then leftovers removed, then new data seeded, and the
    // request records cleared last so that only the row's own requests are counted.
    void SetUp() override
    {
        RestTest::SetUp();
        testsupport::FakeIMStore &store = server->store();
        // The server lives for the whole suite: files and notices of earlier tests go.
        std::vector<std::pair<qint64, qint64>> files, notices;
        // The ids are copied out first, so nothing is removed while the store's lists are being
        // walked.
        for (const testsupport::FakeIMGroupFile &f : store.groupFiles())
            files.emplace_back(f.id, f.groupId);
        for (const testsupport::FakeIMNotice &n : store.notices())
            notices.emplace_back(n.id, n.groupId);
        for (const auto &[id, groupId] : files)
            store.removeGroupFile(id, groupId);
        for (const auto &[id, groupId] : notices)
            store.removeNotice(id, groupId);
        store.addUser({200, 2, QStringLiteral("严子墨"), QString(), QString(), 1});
        store.addUser({300, 0, QStringLiteral("王老师"), QString(), QString(), 0});
        store.addUser({301, 0, QStringLiteral("李老师"), QString(), QString(), 0});
        // The client, 300 and 301 are members of each group, so whichever of them is named as
        // owner is also a member.
        auto group = [](qint64 id, qint64 ownerNumber, qint64 ownerRole) {
            testsupport::FakeIMGroup g;
            g.id = id;
            g.name = QStringLiteral("周末班");
            g.ownerNumber = ownerNumber;
            g.ownerRole = ownerRole;
            g.members = {imtest::member(kOwnerNumber, kOwnerRole), imtest::member(300, 0),
                imtest::member(301, 0)};
            return g;
        };
        store.addGroup(group(42, kOwnerNumber, kOwnerRole));
        store.addGroup(group(43, 300, 0));
        store.addGroup(group(44, kOwnerNumber, kOwnerRole));
        store.addGroup(group(45, kOwnerNumber, kOwnerRole));
        testsupport::FakeIMUpload upload;
        upload.route = QStringLiteral("/storage/uploadFile");
        upload.fileName = QStringLiteral("a.txt");
        upload.data = "notes";
        upload.ownerNumber = kOwnerNumber;
        upload.ownerRole = kOwnerRole;
        // The store returns the upload with its id and address filled in. Assigning it back is
        // needed because the seeds and the group file below read them from here.
        upload = store.addUpload(upload, server->httpsBaseUrl() + QStringLiteral("/files/"));
        EngineSeeds::upload = upload.id;
        EngineSeeds::uploadUrl = upload.url;
        testsupport::FakeIMGroupFile file;
        file.groupId = 42;
        // Ties the group file to the upload above.
        file.storageId = upload.id;
        file.fileName = QStringLiteral("a.txt");
        file.ownerNumber = kOwnerNumber;
        file.ownerRole = kOwnerRole;
        EngineSeeds::file = store.addGroupFile(file).id;
        testsupport::FakeIMNotice notice;
        notice.groupId = 42;
        notice.content = QStringLiteral("周六停课");
        notice.creatorNumber = kOwnerNumber;
        notice.creatorRole = kOwnerRole;
        EngineSeeds::notice = store.addNotice(notice).id;
        const QString library = ZQCFFileManagerTool::libraryDir();
        engineWriteBytes(library + kEngineImageFile, "jpeg bytes");
        engineWriteBytes(library + kEngineAudioFile, "mp3 bytes");
        engineWriteBytes(engineAppFile("engine-a.txt"), "notes");
        server->clearRecords();
    }
    void TearDown() override
    {
        // The server outlives the test, so a fault left scripted here would strike the next row
        // that uses the same route.
        server->clearAllFaults();
        RestTest::TearDown();
    }

    // Sets up one way, makes the call, waits, compares, and restores the login and the records so
    // that the next way starts even.
    void runWay(const EngineRow &row, EngineWay way, const QStringList &expected)
    {
        // Failures show the way as a number: 0 is Pass, 1 Refused, up to 5 for LoggedOut.
        SCOPED_TRACE(int(way));
        server->clearAllFaults();
        switch (way) {
        case EngineWay::Pass:
            break;
        case EngineWay::Refused:
            server->scriptFault(row.path, FakeIMFault::refuse(1, kEngineNo));
            break;
        case EngineWay::ExtraKey:
            server->scriptFault(row.path, FakeIMFault::of(FakeIMFault::Kind::ExtraKey));
            break;
        case EngineWay::MissingCode:
            server->scriptFault(row.path, FakeIMFault::of(FakeIMFault::Kind::MissingCode));
            break;
        case EngineWay::Transport:
            // Qt sends a request again once when a kept-alive connection closes unanswered.
            server->scriptFault(
                row.path, FakeIMFault::of(FakeIMFault::Kind::DropBeforeStore, false));
            break;
        case EngineWay::LoggedOut:
            IMEnvironment::shareInstance()->logout();
            break;
        }
        auto engine = std::make_shared<ZQIMAbstractEngine>();
        EngineProbe probe;
        probe.attach(*engine);
        // Code 1 is the scripted refusal and 0 is what the filter gets for an unbuilt envelope.
        // Passing rows expect no filter line even with 0 registered.
        engine->registerErrorCode(1);
        engine->registerErrorCode(0);
        row.call(*engine, probe);
        // A logged-out call sends no request, so it has no duration to record.
        const bool timed = row.timed && way != EngineWay::LoggedOut;
        // Uses >= so that a surplus event ends the wait and then fails the comparison, instead of
        // timing out. With an empty list the first half is true at once; a timed row such as
        // syncContacts then waits on the queue alone.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            return probe.events.size() >= expected.size()
                && (!timed || engine->httpUsingTimeQueue());
        }));
        // Gives late events a chance to arrive before the lines are compared. This matters most
        // where silence is expected.
        testsupport::processEvents();
        testsupport::processEvents();
        EXPECT_TRUE(engineLinesMatch(probe.events, expected))
            << probe.events.join(" | ").toStdString();
        if (timed) {
            // Guards the dereference below. It leaves runWay early on failure, but cannot skip the
            // new login, because `timed` is false when logged out.
            ASSERT_TRUE(engine->httpUsingTimeQueue());
            EXPECT_EQ(engine->httpUsingTimeQueue()->toArray().size(), 1u);
        } else {
            EXPECT_FALSE(engine->httpUsingTimeQueue());
        }
        if (way == EngineWay::LoggedOut) {
            // The logout acted on the shared environment, so the client must be logged in again
            // before another way or test runs.
            imtest::loginIM();
            EXPECT_TRUE(server->requests().empty());
        }
        server->clearRecords();
    }
};

TEST_P(EngineRest, EachWayOfEveryOperation)
{
    // The seeds are not renewed between ways, so Pass goes first, while the groups, file and
    // notice are still as SetUp left them.
    const EngineRow &row = GetParam();
    // Tests whether a list is present, not whether it has lines.
    if (row.pass)
        runWay(row, EngineWay::Pass, *row.pass);
    if (row.refused)
        runWay(row, EngineWay::Refused, *row.refused);
    if (row.unbuilt) {
        // A reply without "code" fails the build like one with a key too many.
        runWay(row, EngineWay::ExtraKey, *row.unbuilt);
        runWay(row, EngineWay::MissingCode, *row.unbuilt);
    }
    if (row.transport)
        runWay(row, EngineWay::Transport, *row.transport);
    if (row.loggedOut)
        runWay(row, EngineWay::LoggedOut, *row.loggedOut);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, EngineRest, ::testing::ValuesIn(engineRows()),
    [](const ::testing::TestParamInfo<EngineRow> &info) { return std::string(info.param.name); });

}  // namespace
