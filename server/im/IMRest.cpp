// The REST side of the platform's IM service: every IM path over the store, behind the token check
// and the fault scripted for its path.
#include "server/http/MediaType.h"
#include "server/im/IMPreviewPage.h"
#include "server/im/IMServer.h"
#include "server/im/IMWire.h"
#include "sys/Logger.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <set>

namespace platformserver {

using namespace imwire;
using Kind = IMFault::Kind;

namespace {

// Both prefixes are used twice: answerRest recognises requests by them and routeGroupFiles builds
// addresses with them. The expression in currentFileAddresses spells the same words itself, so a
// change here must be made there too.
const QString kFilesPrefix = QStringLiteral("/files/");
const QString kPreviewPrefix = QStringLiteral("/preview/");

// Form fields, plain multipart fields and query items, the body winning over the query.
std::map<QString, QString> requestParams(const HttpRequest &request)
{
    // Later writes replace earlier ones, so the order of the loops is the precedence: id=1 in the
    // query and id=2 in the form give 2, and a plain multipart field would win over both.
    std::map<QString, QString> params;
    for (const auto &item : request.query)
        params[item.first] = item.second;
    for (const auto &item : request.form)
        params[item.first] = item.second;
    for (const MultipartPart &part : request.parts) {
        // File parts are left out, or the bytes of the file "attachment" would replace the plain
        // field of that name. The test is for null: a part with an empty but non-null file name
        // counts as a file, here and in filePart.
        if (part.fileName.isNull())
            params[part.name] = QString::fromUtf8(part.data);
    }
    return params;
}

// The file part of that name. A form may also carry a plain field of the same name: the group
// file upload sends its type as the field "attachment" beside the file part "attachment".
const MultipartPart *filePart(const HttpRequest &request, const QString &name)
{
    // The first match wins. The pointer leads into the request's own parts and is good only as
    // long as the request is.
    for (const MultipartPart &part : request.parts) {
        if (part.name == name && !part.fileName.isNull())
            return &part;
    }
    return nullptr;
}

HttpReply jsonReply(const sys::Value &envelope)
{
    return HttpReply::json(jsonText(envelope));
}

// The pointers lead into the store's own notices, so the list must be used up before a notice is
// added or removed.
std::vector<const IMNotice *> groupNoticesNewestFirst(const IMStore &store, qint64 groupId)
{
    std::vector<const IMNotice *> notices;
    for (const IMNotice &n : store.notices()) {
        if (n.groupId == groupId)
            notices.push_back(&n);
    }
    std::stable_sort(notices.begin(), notices.end(), [](const IMNotice *a, const IMNotice *b) {
        // Equal times fall back to the higher id. Notices 5 and 9 published at time 100 and notice
        // 7 at time 200 come out as 7, 9, 5.
        return a->createTime != b->createTime ? a->createTime > b->createTime : a->id > b->id;
    });
    return notices;
}

bool isOwner(const IMGroup &g, IMUserKey who)
{
    return g.ownerNumber == who.first && g.ownerRole == who.second;
}

// The owner counts as an administrator even when the flag in its member row is not set, so callers
// need not test for both.
bool isAdmin(const IMGroup &g, IMUserKey who)
{
    const IMMember *m = g.member(who.first, who.second);
    return isOwner(g, who) || (m && m->isAdmin);
}

}  // namespace

HttpReply IMServer::serveFile(const HttpRequest &request) const
{
    // A picture loader asks for its size by a suffix ("@90w_90h.png"); the file serves every size.
    const QString key = request.path.mid(kFilesPrefix.size())
                            .section(QLatin1Char('/'), 0, 0)
                            .section(QLatin1Char('@'), 0, 0);
    const IMUpload *upload = _store->uploadByKey(key);
    if (!upload)
        return HttpReply::text("not found", 404);
    return fileReply(upload->data);
}

// Puts the port the server has now into file and preview addresses inside a text, so an address
// written under port 5001 works again once the server listens on 6002. An address whose key the
// store does not know is left alone, as is everything else in the text.
QString IMServer::currentFileAddresses(const QString &text) const
{
    // JSON may write the slashes escaped; only the port changes.
    static const QRegularExpression address(QStringLiteral(
        R"(https:(?:\\?/){2}127\.0\.0\.1:([0-9]{1,5})\\?/(?:files|preview)\\?/([0-9a-f]{32}))"));
    const QString port = QString::number(_http->port());
    QString result = text;
    // From the end, so the positions of earlier matches stay right.
    std::vector<QRegularExpressionMatch> matches;
    for (auto it = address.globalMatch(text); it.hasNext();)
        matches.push_back(it.next());
    // Ports can differ in length: putting 50123 in place of 8443 moves everything behind it by one
    // character.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (it->captured(1) != port && _store->uploadByKey(it->captured(2)))
            result.replace(it->capturedStart(1), it->capturedLength(1), port);
    }
    return result;
}

// A key is enough for serveFile, but a preview also needs a group file that refers to the upload;
// an upload never shared in a group gets 404.
HttpReply IMServer::servePreview(const HttpRequest &request) const
{
    const QString key = request.path.mid(kPreviewPrefix.size()).section(QLatin1Char('/'), 0, 0);
    const IMUpload *upload = _store->uploadByKey(key);
    const IMGroupFile *file = nullptr;
    // The loop runs to the end, so when several group files share one upload, the last one gives
    // the page its name. A file is only ever set when the upload exists, which is why `upload` is
    // used below without another check.
    for (const IMGroupFile &f : _store->groupFiles()) {
        if (upload && f.storageId == upload->id)
            file = &f;
    }
    if (!file)
        return HttpReply::text("not found", 404);
    return HttpReply::text(previewPage(file->fileName, upload->contentType, upload->data), 200,
        "text/html; charset=utf-8");
}

// The request is answered in full before any delay starts: a Delay fault holds back the reply,
// while the change to the store has already been made.
void IMServer::handleRest(const HttpRequest &request, const HttpServer::Responder &respond)
{
    Q_EMIT requestReceived(request);
    // Stored files and the preview pages of group files are served by their random key, with
    // no fault of their own.
    const bool file
        = request.path.startsWith(kFilesPrefix) || request.path.startsWith(kPreviewPrefix);
    const std::optional<IMFault> fault = file ? std::nullopt : takeFault(request.path);
    const HttpReply reply = answerRest(request, fault);
    if (fault && fault->kind == Kind::Delay) {
        // The lambda keeps copies of the responder and the reply because it runs after this
        // function has returned. With `this` as the timer's context, nothing is sent once the
        // server object is gone.
        QTimer::singleShot(fault->delayMs, this, [respond, reply] { respond.send(reply); });
        return;
    }
    respond.send(reply);
}

// Gives the answer directly, with no responder and no scripted fault. requestReceived is not
// emitted on this way, but requestHandled still is.
HttpReply IMServer::handle(const HttpRequest &request)
{
    return answerRest(request, std::nullopt);
}

// The place of each fault in the sequence is its meaning. DropBeforeStore and Refuse end the
// request before the route runs, so the store stays as it was; DropAfterStore comes after the
// route, so the change is kept though the client gets no answer.
HttpReply IMServer::answerRest(const HttpRequest &request, const std::optional<IMFault> &fault)
{
    const QString path = request.path;
    if (path.startsWith(kFilesPrefix))
        return serveFile(request);
    if (path.startsWith(kPreviewPrefix))
        return servePreview(request);
    if (fault && fault->kind == Kind::DropBeforeStore)
        return HttpReply::dropped();
    if (fault && fault->kind == Kind::Refuse)
        return jsonReply(envelope(fault->code, fault->msg));

    const Params params = requestParams(request);
    sys::Value env;
    const IMAccount *account = _store->authenticate(text(params, QStringLiteral("auth_token")));
    // A missing im_version is reported even when the token is bad as well. The number and role
    // that the routes act for come from the account found by the token, not from user_number or
    // user_role, which name somebody else or are checked against it.
    if (!has(params, QStringLiteral("im_version")))
        env = refused(QStringLiteral("im_version is required"));
    else if (!account)
        env = refused(kBadTokenMsg);
    else
        env = route(path, {account->number, account->role}, params, request);
    // Only a path that no route knows leaves the value nil. A refusal is an answer too, so it
    // passes this point and requestHandled is emitted for it.
    if (env.isNil())
        return HttpReply::text("not found", 404);
    Q_EMIT requestHandled(path);

    if (fault && fault->kind == Kind::DropAfterStore)
        return HttpReply::dropped();
    // These faults change only the finished envelope; the route has already done its work on the
    // store.
    if (fault
        && (fault->kind == Kind::MissingCode || fault->kind == Kind::ExtraKey
            || fault->kind == Kind::TextPayload))
        env = corrupted(env, fault->kind);
    return jsonReply(env);
}

// Exact paths are matched first, then groups of paths by prefix or suffix, and whatever is left
// goes to routeGroup. The file test has to come before that: "/group/addFile" belongs to
// routeGroupFiles, "/group/setAdmin" to routeGroup. A nil result from any of them means an unknown
// path.
sys::Value IMServer::route(
    const QString &path, IMUserKey me, const Params &params, const HttpRequest &request)
{
    // The fallback is -1 and not 0 because 0 is a real role: contactLists files it under teachers.
    const IMUserKey other(number(params, QStringLiteral("user_number"), -1),
        number(params, QStringLiteral("user_role"), -1));
    const bool hasOther = other.first >= 0 && other.second >= 0;

    if (path == QLatin1String("/tessel/syncConfig"))
        return ok(_store->config());
    if (path == QLatin1String("/tessel/sendMsg"))
        return sendMessage(me, params, 0);
    if (path == QLatin1String("/tessel/polling"))
        return pullMessages(me, params);
    if (path == QLatin1String("/tessel/getMsg"))
        return historyPage(me, params);
    if (path == QLatin1String("/tessel/getMyContacts"))
        return ok(contactLists(me));
    if (path == QLatin1String("/tessel/setUserInfo")) {
        _store->updateAccountProfile(me, text(params, QStringLiteral("user_name")),
            text(params, QStringLiteral("user_avatar")));
        return ok();
    }
    // These paths all act on another user, so the checks that one is named and exists are made
    // once for all of them.
    if (path == QLatin1String("/tessel/getUserInfo")
        || path == QLatin1String("/tessel/getUserOnlineStatus")
        || path == QLatin1String("/tessel/setRemarkName")
        || path == QLatin1String("/tessel/addBlack") || path == QLatin1String("/tessel/removeBlack")
        || path == QLatin1String("/tessel/addRecentContact")) {
        if (!hasOther)
            return refused(QStringLiteral("user_number and user_role are required"));
        const IMUser *user = _store->user(other.first, other.second);
        if (!user)
            return refused(QStringLiteral("no such user"));
        if (path == QLatin1String("/tessel/getUserInfo"))
            return ok(_store->userJson(other, me));
        if (path == QLatin1String("/tessel/getUserOnlineStatus"))
            return ok(
                sys::Dictionary::create({{QStringLiteral("online_status"), user->onlineStatus}}));
        if (path == QLatin1String("/tessel/addRecentContact")) {
            _store->addRecentContact(me, other);
            return ok();
        }
        // Only setRemarkName, addBlack and removeBlack get this far. The row is a reference into
        // the store: it is changed in place, and touch() follows each change.
        IMContact &row = _store->contactRow(me, other);
        if (path == QLatin1String("/tessel/setRemarkName")) {
            row.remarkName = text(params, QStringLiteral("remark_name"));
            row.remarkHeader = IMStore::indexHeader(row.remarkName);
            // The reply is built from copies taken before touch(), so it does not depend on the
            // row still being in place afterwards.
            const QString header = row.remarkHeader;
            const QString name = row.remarkName;
            _store->touch();
            return ok(sys::Dictionary::create({{QStringLiteral("remark_name"), name},
                {QStringLiteral("remark_header"), header}}));
        }
        // Only two paths are left here, so the comparison is the new value itself: true for
        // addBlack, false for removeBlack.
        row.blacklisted = path == QLatin1String("/tessel/addBlack");
        _store->touch();
        return ok();
    }
    if (path.startsWith(QLatin1String("/storage/"))
        || (path.startsWith(QLatin1String("/group/")) && path.endsWith(QLatin1String("File"))))
        return routeGroupFiles(path, me, params, request);
    if (path.endsWith(QLatin1String("AutoResponse"))
        || path == QLatin1String("/tessel/getAutoResponseList"))
        return routeAutoReply(path, me, params);
    if (path.endsWith(QLatin1String("QuickResponse"))
        || path == QLatin1String("/tessel/getQuickResponseList"))
        return routeQuickReply(path, me, params);
    return routeGroup(path, me, params);
}

// A contact lands in one list at most. The blacklist is tested first, so a blocked teacher appears
// in black_list and not in teacher_list; a contact of any role other than 0, 6 and 2 is listed
// only when blocked.
sys::Value IMServer::contactLists(IMUserKey me) const
{
    auto teachers = sys::Array::create();
    auto organisations = sys::Array::create();
    auto students = sys::Array::create();
    auto black = sys::Array::create();
    auto groups = sys::Array::create();
    for (const IMContact &c : _store->contacts()) {
        if (c.ownerNumber != me.first || c.ownerRole != me.second)
            continue;
        const sys::Value user = _store->userJson({c.number, c.role}, me);
        if (c.blacklisted)
            black->append(user);
        else if (c.role == 0)
            teachers->append(user);
        else if (c.role == 6)
            organisations->append(user);
        else if (c.role == 2)
            students->append(user);
    }
    // Groups are found by membership and need no contact row, so joining or leaving a group shows
    // here without further bookkeeping.
    for (const auto &[id, g] : _store->groups()) {
        if (g.member(me.first, me.second))
            groups->append(_store->groupJson(g, me));
    }
    return sys::Dictionary::create({
        {QStringLiteral("teacher_list"), teachers},
        {QStringLiteral("organization_list"), organisations},
        {QStringLiteral("student_list"), students},
        {QStringLiteral("group_list"), groups},
        {QStringLiteral("black_list"), black},
    });
}

// Walks the store's messages once, picks those of one conversation, and returns the last 30 that
// qualify with the users and the group they mention. Both the page and "fid" count on messages()
// running from oldest to newest.
sys::Value IMServer::historyPage(IMUserKey me, const Params &params)
{
    constexpr int kPageSize = 30;
    const qint64 eid = number(params, QStringLiteral("eid"));
    const qint64 groupId = number(params, QStringLiteral("group_id"));
    const IMUserKey peer(number(params, QStringLiteral("user_number"), -1),
        number(params, QStringLiteral("user_role"), -1));
    // A positive group_id decides the kind of conversation, and a peer sent along with it is then
    // ignored.
    if (groupId > 0) {
        const IMGroup *g = _store->group(groupId);
        if (!g || !g->member(me.first, me.second))
            return refused(QStringLiteral("not a member of the group"));
        // Its history is asked for when the group chat opens: what it holds has been read.
        _store->markGroupRead(me, groupId);
    } else if (peer.first < 0 || peer.second < 0) {
        return refused(QStringLiteral("group_id or user_number and user_role are required"));
    }
    const auto excludedList = idList(text(params, QStringLiteral("exclude_msgs")));
    const std::set<qint64> excluded(excludedList.begin(), excludedList.end());
    // In a group message the receiver is the group's id. A private conversation is matched in both
    // directions, and by number and role together, since the same number in another role is
    // another user.
    auto inConversation = [&](const IMStoredMessage &m) {
        if (groupId > 0)
            return m.chatType == 1 && m.receiver == groupId;
        const IMUserKey from(m.sender, m.senderRole);
        const IMUserKey to(m.receiver, m.receiverRole);
        return m.chatType == 0 && ((from == me && to == peer) || (from == peer && to == me));
    };
    std::vector<const IMStoredMessage *> page;
    qint64 firstId = 0;
    for (const IMStoredMessage &m : _store->messages()) {
        if (!inConversation(m))
            continue;
        // Taken before the filters below, so "fid" is the conversation's very first message
        // whichever page is asked for; a client that holds it has nothing older left to load.
        if (firstId == 0)
            firstId = m.id;
        // The bound is exclusive: eid 100 allows ids up to 99, and 0 or less sets no bound.
        // Excluded messages are dropped before the page is cut, so they take up none of its
        // places.
        if ((eid <= 0 || m.id < eid) && !excluded.count(m.id))
            page.push_back(&m);
    }
    // Keeps the newest end: of 45 matches the first 15 go, and the other 30 stay in order from old
    // to new.
    if (page.size() > size_t(kPageSize))
        page.erase(page.begin(), page.end() - kPageSize);
    auto msgs = sys::Array::create();
    // A set, so each user is described once however many messages it wrote. The receiver is added
    // for private messages only, as in a group message it is no user.
    std::set<IMUserKey> named;
    for (const IMStoredMessage *m : page) {
        msgs->append(_store->messageJson(*m));
        named.insert({m->sender, m->senderRole});
        if (m->chatType == 0)
            named.insert({m->receiver, m->receiverRole});
    }
    auto users = sys::Array::create();
    for (const IMUserKey &key : named)
        users->append(_store->userJson(key, me));
    auto groups = sys::Array::create();
    // The group may be used without a check because the membership test at the top has already
    // found it.
    if (groupId > 0)
        groups->append(_store->groupJson(*_store->group(groupId), me));
    auto data = sys::Dictionary::create({
        {QStringLiteral("msgs"), msgs},
        {QStringLiteral("users"), users},
        {QStringLiteral("groups"), groups},
    });
    // A conversation without messages leaves firstId at 0, and "info" is then missing altogether.
    if (firstId > 0)
        data->set(
            QStringLiteral("info"), sys::Dictionary::create({{QStringLiteral("fid"), firstId}}));
    return ok(data);
}

// The checks form a ladder: known path, existing group, member, administrator, owner. A branch's
// place on it decides who may use it, so moving one up opens it to more people. Changes are made
// through `g` in place and followed by touch().
sys::Value IMServer::routeGroup(const QString &path, IMUserKey me, const Params &params)
{
    // This list and the branches below must agree. A branch whose path is not listed is never
    // reached, and a listed path without a branch of its own would, for the owner, run on to the
    // last step, which dissolves the group.
    static const QStringList paths
        = {QStringLiteral("/tessel/getGroupProfile"), QStringLiteral("/tessel/getGroupProfile2"),
            QStringLiteral("/tessel/getGroupMembers"), QStringLiteral("/tessel/transferGroup"),
            QStringLiteral("/tessel/setGroupAvatar"), QStringLiteral("/group/setNameAvatar"),
            QStringLiteral("/group/setAdmin"), QStringLiteral("/group/removeMember"),
            QStringLiteral("/tessel/quitGroup"), QStringLiteral("/tessel/dissolveGroup"),
            QStringLiteral("/tessel/setGroupName"), QStringLiteral("/tessel/setMsgStatus"),
            QStringLiteral("/tessel/setPushStatus"), QStringLiteral("/tessel/createGroupNotice"),
            QStringLiteral("/tessel/getGroupNotice"), QStringLiteral("/tessel/removeGroupNotice")};
    if (!paths.contains(path))
        return {};
    const qint64 groupId = number(params, QStringLiteral("group_id"));
    IMGroup *g = _store->editGroup(groupId);
    if (!g)
        return refused(QStringLiteral("no such group"));
    // A group is its members' business, profile included: another institution's account learns
    // nothing of it.
    IMMember *mine = g->member(me.first, me.second);
    if (!mine)
        return refused(QStringLiteral("not a member of the group"));
    if (path == QLatin1String("/tessel/getGroupProfile"))
        return ok(_store->groupJson(*g, me));
    const bool admin = isAdmin(*g, me);
    const bool owner = isOwner(*g, me);
    const IMUserKey other(number(params, QStringLiteral("user_number"), -1),
        number(params, QStringLiteral("user_role"), -1));

    if (path == QLatin1String("/tessel/getGroupProfile2")) {
        auto members = sys::Array::create();
        auto majors = sys::Array::create();
        for (const IMMember &m : g->members) {
            members->append(_store->memberJson(*g, m));
            if (m.isMajor) {
                // In the course's teacher list the flag names a main teacher, not the owner.
                const sys::Value teacher = _store->memberJson(*g, m);
                // The flag is set on a value of its own, from a second memberJson call, so the
                // entry already appended to member_list is not the one being changed.
                teacher.dictionary()->set(QStringLiteral("is_major"), 1);
                majors->append(teacher);
            }
        }
        auto data = sys::Dictionary::create({
            {QStringLiteral("group_id"), g->id},
            {QStringLiteral("group_name"), g->name},
            {QStringLiteral("avatar"), g->avatar},
            {QStringLiteral("create_time"), g->createTime},
            {QStringLiteral("description"), g->description},
            {QStringLiteral("maxusers"), g->maxUsers},
            {QStringLiteral("membercount"), qint64(g->members.size())},
            {QStringLiteral("origin_avatar"), 0},
            {QStringLiteral("status"), g->status},
            {QStringLiteral("user_id"), g->ownerNumber},
            {QStringLiteral("user_number"), g->ownerNumber},
            {QStringLiteral("user_role"), g->ownerRole},
            {QStringLiteral("msg_status"), mine->msgStatus},
            {QStringLiteral("is_admin"), admin ? 1 : 0},
            {QStringLiteral("member_list"), members},
        });
        // A group made outside a course has no source at all.
        if (g->hasSource()) {
            data->set(QStringLiteral("group_source"),
                sys::Dictionary::create({
                    {QStringLiteral("course"), g->course},
                    {QStringLiteral("course_arrange"), g->courseArrange},
                    {QStringLiteral("order_url"), g->orderUrl},
                    {QStringLiteral("major_teacher_list"), majors},
                }));
        }
        // Only the newest notice goes into the profile; a group without notices has no "notice"
        // key. The full list is read through getGroupNotice.
        const std::vector<const IMNotice *> notices = groupNoticesNewestFirst(*_store, g->id);
        if (!notices.empty())
            data->set(QStringLiteral("notice"), _store->noticeJson(*notices.front()));
        return ok(data);
    }
    if (path == QLatin1String("/tessel/getGroupMembers")) {
        // Bounded so that no product or sum below can overflow.
        const qint64 page
            = std::clamp<qint64>(number(params, QStringLiteral("page"), 1), 1, 1000000);
        const qint64 pageSize
            = std::clamp<qint64>(number(params, QStringLiteral("page_size"), 20), 1, 500);
        // Here user_role is a filter on the list and not half of a user's key; -1 lets every role
        // through.
        const qint64 role = number(params, QStringLiteral("user_role"), -1);
        std::vector<const IMMember *> matching;
        for (const IMMember &m : g->members) {
            if (role == -1 || m.role == role)
                matching.push_back(&m);
        }
        auto list = sys::Array::create();
        // With 45 matches and a page size of 20, page 2 covers indexes 20 to 39 and has_more is 1,
        // since 40 < 45; page 3 holds the last five and has_more is 0. A page past the end is an
        // empty list, not an error.
        const qint64 from = (page - 1) * pageSize;
        for (qint64 i = from; i < qint64(matching.size()) && i < from + pageSize; ++i)
            list->append(_store->memberJson(*g, *matching[size_t(i)]));
        // total_number counts the members after the role filter. Both flags describe the account
        // that asks, and is_major stands here for being the owner.
        return ok(sys::Dictionary::create({
            {QStringLiteral("list"), list},
            {QStringLiteral("has_more"), from + pageSize < qint64(matching.size()) ? 1 : 0},
            {QStringLiteral("total_number"), qint64(matching.size())},
            {QStringLiteral("is_admin"), admin ? 1 : 0},
            {QStringLiteral("is_major"), owner ? 1 : 0},
        }));
    }
    if (path == QLatin1String("/tessel/setMsgStatus")
        || path == QLatin1String("/tessel/setPushStatus")) {
        // One branch serves both settings: the path picks the parameter's name and the field, and
        // the value goes into the asker's own member row, so nobody else's setting changes.
        const bool msg = path == QLatin1String("/tessel/setMsgStatus");
        const QString key = msg ? QStringLiteral("msg_status") : QStringLiteral("push_status");
        if (!has(params, key))
            return refused(key + QStringLiteral(" is required"));
        (msg ? mine->msgStatus : mine->pushStatus) = number(params, key);
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/tessel/quitGroup")) {
        // If the owner could leave, the group would name an owner who is no member, and nobody
        // could pass both the member and the owner check any more.
        if (owner)
            return refused(QStringLiteral("the owner cannot quit; transfer or dissolve"));
        // `mine` points into these members, so it must not be used after the erase.
        std::erase_if(g->members,
            [&](const IMMember &m) { return m.number == me.first && m.role == me.second; });
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/tessel/getGroupNotice")) {
        const qint64 lastId = number(params, QStringLiteral("last_id"));
        const qint64 pageSize
            = std::max<qint64>(1, number(params, QStringLiteral("page_size"), 20));
        // Newest first by the time it was published (a notice kept from before a restart may
        // come in after younger ones); a page goes on after the notice named by last_id.
        std::vector<const IMNotice *> older = groupNoticesNewestFirst(*_store, g->id);
        if (lastId > 0) {
            const auto at = std::find_if(older.begin(), older.end(),
                [lastId](const IMNotice *n) { return n->id == lastId; });
            // The named notice goes along with all before it: with the order 7, 9, 5 and last_id
            // 9, only 5 is left. An id not found in this group empties the list, so the answer is
            // an empty page with has_more 0.
            older.erase(older.begin(), at == older.end() ? at : at + 1);
        }
        auto list = sys::Array::create();
        for (qint64 i = 0; i < qint64(older.size()) && i < pageSize; ++i)
            list->append(_store->noticeJson(*older[size_t(i)]));
        // has_more compares what was left after last_id with the page size: 25 left and a page of
        // 20 give 1, exactly 20 left give 0.
        return ok(sys::Dictionary::create({
            {QStringLiteral("is_admin"), admin ? 1 : 0},
            {QStringLiteral("notice_list"), list},
            {QStringLiteral("has_more"), qint64(older.size()) > pageSize ? 1 : 0},
        }));
    }

    // Everything below changes the group: administrators only, some the owner only.
    if (!admin)
        return refused(QStringLiteral("only an administrator may do this"));
    if (path == QLatin1String("/tessel/createGroupNotice")) {
        const QString content = text(params, QStringLiteral("content"));
        if (content.isEmpty())
            return refused(QStringLiteral("content is required"));
        IMNotice n;
        n.groupId = g->id;
        n.content = content;
        n.creatorNumber = me.first;
        n.creatorRole = me.second;
        // The signal and the reply use the notice that addNotice returns, since `n` itself has not
        // been given an id.
        const IMNotice added = _store->addNotice(n);
        Q_EMIT groupNoticePublished(added);
        return ok(sys::Dictionary::create({{QStringLiteral("id"), added.id}}));
    }
    if (path == QLatin1String("/tessel/removeGroupNotice")) {
        const qint64 noticeId = number(params, QStringLiteral("notice_id"));
        // The group's id is passed as well, so an administrator cannot remove a notice of another
        // group by its number. The signal goes out only after a removal that succeeded.
        if (!_store->removeNotice(noticeId, g->id))
            return refused(QStringLiteral("no such notice"));
        Q_EMIT groupNoticeRemoved(noticeId, g->id);
        return ok();
    }
    if (path == QLatin1String("/tessel/setGroupName")
        || path == QLatin1String("/group/setNameAvatar")) {
        const QString name = text(params, QStringLiteral("group_name"));
        if (name.isEmpty())
            return refused(QStringLiteral("group_name is required"));
        // Avatar 0 renames only: the picture stays.
        const qint64 avatar = number(params, QStringLiteral("avatar"));
        // Only setNameAvatar looks at the avatar; setGroupName ignores it. The upload is checked
        // before anything is written, so a refusal leaves both name and picture as they were.
        if (path == QLatin1String("/group/setNameAvatar") && avatar != 0) {
            const IMUpload *up = _store->uploadOf(me, avatar);
            if (!up)
                return refused(QStringLiteral("no such upload"));
            g->avatar = up->url;
        }
        g->name = name;
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/tessel/setGroupAvatar")) {
        // Unlike in setNameAvatar, 0 has no special meaning here: it is looked up as an upload id
        // like any other number.
        const IMUpload *up = _store->uploadOf(me, number(params, QStringLiteral("avatar")));
        if (!up)
            return refused(QStringLiteral("no such upload"));
        g->avatar = up->url;
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/group/removeMember")) {
        // An administrator may remove ordinary members only; the owner anybody but the owner.
        const IMMember *target = g->member(other.first, other.second);
        // The order matters: a missing target is caught before it is dereferenced. The owner
        // cannot be removed even by itself, and an administrator who is not the owner cannot
        // remove itself here but can use quitGroup.
        if (!target || isOwner(*g, other) || (target->isAdmin && !owner))
            return refused(QStringLiteral("cannot remove this member"));
        std::erase_if(g->members,
            [&](const IMMember &m) { return m.number == other.first && m.role == other.second; });
        _store->touch();
        return ok();
    }
    if (!owner)
        return refused(QStringLiteral("only the owner may do this"));
    if (path == QLatin1String("/group/setAdmin")) {
        IMMember *m = g->member(other.first, other.second);
        if (!m)
            return refused(QStringLiteral("not a member of the group"));
        if (isOwner(*g, other))
            return refused(QStringLiteral("the owner's standing cannot change"));
        // Status 1 grants the standing and any other number takes it away, so repeating a request
        // changes nothing more.
        m->isAdmin = number(params, QStringLiteral("status")) == 1;
        _store->touch();
        return ok();
    }
    if (path == QLatin1String("/tessel/transferGroup")) {
        const IMUserKey to(number(params, QStringLiteral("transfer_number"), -1),
            number(params, QStringLiteral("transfer_role"), -1));
        // The member check at the top of this method comes before the owner check, so an owner
        // from outside the group could never manage it.
        if (!g->member(to.first, to.second))
            return refused(QStringLiteral("the new owner must be a member"));
        // Ownership is only this pair of fields. The former owner stays a member, and remains an
        // administrator only if its own isAdmin flag is set.
        g->ownerNumber = to.first;
        g->ownerRole = to.second;
        _store->touch();
        return ok();
    }
    // "/tessel/dissolveGroup"
    _store->removeGroup(g->id);
    // The group has been removed, so neither `g` nor `mine` may be used from here on.
    return ok();
}

// Sharing a file takes two requests: an upload returns an id, and addFile enters that id in a
// group as storage_id. Uploads therefore need no group, while everything after them needs
// membership.
sys::Value IMServer::routeGroupFiles(
    const QString &path, IMUserKey me, const Params &params, const HttpRequest &request)
{
    if (path == QLatin1String("/storage/uploadImage")
        || path == QLatin1String("/storage/uploadAudio")
        || path == QLatin1String("/storage/uploadFile")) {
        const MultipartPart *part = filePart(request, QStringLiteral("attachment"));
        if (!part)
            return refused(QStringLiteral("the file part \"attachment\" is missing"));
        IMUpload up;
        up.route = path;
        up.fileName = part->fileName;
        // The type comes from the bytes, whatever the client claims in the part.
        up.contentType = sniffedMediaType(part->data);
        // The group file upload names its type beside the file: a name typed without an
        // extension still has one. Only a short word of letters and digits is kept.
        const QString declared = text(params, QStringLiteral("attachment")).toLower();
        static const QRegularExpression typeWord(QStringLiteral("^[a-z0-9]{1,10}$"));
        // "docx" or "PDF" (lowered to "pdf") is kept; "tar.gz", an empty word or one of eleven
        // letters leaves declaredType unset, and the upload is still accepted.
        if (typeWord.match(declared).hasMatch())
            up.declaredType = declared;
        up.data = part->data;
        up.length = number(params, QStringLiteral("length"));
        up.ownerNumber = me.first;
        up.ownerRole = me.second;
        // The result replaces `up` because the id and url used below, and by the keeper, are those
        // of the stored upload.
        up = _store->addUpload(up, httpsBaseUrl() + kFilesPrefix);
        // The keeper is optional. When it reports failure the upload is taken out of the store
        // again, so no client is given the id of a file that was not kept.
        if (_uploadKeeper && !_uploadKeeper(up)) {
            _store->removeUpload(up.id);
            return refused(QStringLiteral("the file could not be kept"));
        }
        return ok(sys::Dictionary::create(
            {{QStringLiteral("id"), up.id}, {QStringLiteral("url"), up.url}}));
    }
    const qint64 groupId = number(params, QStringLiteral("group_id"));
    const IMGroup *g = _store->group(groupId);
    if (!g)
        return refused(QStringLiteral("no such group"));
    if (!g->member(me.first, me.second))
        return refused(QStringLiteral("not a member of the group"));
    if (path == QLatin1String("/group/listFile")) {
        constexpr qint64 kPage = 20;
        const qint64 lastId = number(params, QStringLiteral("last_file_id"));
        std::vector<const IMGroupFile *> files;
        for (const IMGroupFile &f : _store->groupFiles()) {
            if (f.groupId == groupId)
                files.push_back(&f);
        }
        // Counted before last_file_id is applied, so the total is the same on every page.
        const qint64 total = qint64(files.size());
        std::reverse(files.begin(), files.end());  // newest first
        auto list = sys::Array::create();
        for (const IMGroupFile *f : files) {
            // The bound is exclusive, so a client passes the last id it has. With files 1 to 50,
            // the first page holds 50 down to 31, and last_file_id 31 gives 30 down to 11.
            if ((lastId <= 0 || f->id < lastId) && list->count() < kPage)
                list->append(_store->groupFileJson(*f, me));
        }
        return ok(sys::Dictionary::create({{QStringLiteral("page_size"), kPage},
            {QStringLiteral("total"), total}, {QStringLiteral("list"), list}}));
    }
    if (path == QLatin1String("/group/addFile")) {
        const qint64 storageId = number(params, QStringLiteral("storage_id"));
        // Only one's own upload: a storage id names a file, not the right to share it.
        if (!_store->uploadOf(me, storageId))
            return refused(QStringLiteral("no such upload"));
        IMGroupFile f;
        f.groupId = groupId;
        f.storageId = storageId;
        // The name shown in the group, and on the preview page, is the one sent with this request,
        // not the file name of the upload.
        f.fileName = text(params, QStringLiteral("filename"));
        f.ownerNumber = me.first;
        f.ownerRole = me.second;
        f = _store->addGroupFile(f);
        return ok(
            sys::Dictionary::create({{QStringLiteral("file"), _store->groupFileJson(f, me)}}));
    }
    // The remaining paths work on a file already in the group. Id and group must both match, so a
    // file of another group is reported as missing.
    const qint64 fileId = number(params, QStringLiteral("file_id"));
    const IMGroupFile *file = nullptr;
    for (const IMGroupFile &f : _store->groupFiles()) {
        if (f.id == fileId && f.groupId == groupId)
            file = &f;
    }
    if (!file)
        return refused(QStringLiteral("no such file"));
    if (path == QLatin1String("/group/previewFile")) {
        const IMUpload *up = _store->upload(file->storageId);
        if (!up)
            return refused(QStringLiteral("the file has no stored bytes"));
        // Only the address is made here; servePreview builds the page when it is opened. It looks
        // for the group file again then, so the address stops working once no group file refers to
        // the upload.
        return ok(sys::Dictionary::create(
            {{QStringLiteral("url"), httpsBaseUrl() + kPreviewPrefix + up->key}}));
    }
    if (path == QLatin1String("/group/deleteFile")) {
        // The lock is tested before the rights, so it holds against the uploader, the
        // administrators and the owner alike.
        if (file->locked)
            return refused(QStringLiteral("the file is pinned by the institution"));
        if (!(file->ownerNumber == me.first && file->ownerRole == me.second) && !isAdmin(*g, me))
            return refused(QStringLiteral("only the uploader or an administrator may delete"));
        _store->removeGroupFile(fileId, groupId);
        return ok();
    }
    // An unknown path gets here, and so to a 404, only if it names a group of the caller and a
    // file in it; otherwise one of the refusals above answers first.
    return {};
}

sys::Value IMServer::routeAutoReply(const QString &path, IMUserKey me, const Params &params)
{
    // The replies belong to the signed-in account; naming anyone else is refused.
    if (number(params, QStringLiteral("user_number"), -1) != me.first
        || number(params, QStringLiteral("user_role"), -1) != me.second)
        return refused(QStringLiteral("user_number and user_role must be the signed-in user"));
    const qint64 contentId = number(params, QStringLiteral("content_id"));
    const QString content = text(params, QStringLiteral("content"));
    if (path == QLatin1String("/tessel/addAutoResponse")) {
        if (content.isEmpty())
            return refused(QStringLiteral("content is required"));
        IMAutoReply r;
        r.ownerNumber = me.first;
        r.ownerRole = me.second;
        r.content = content;
        return ok(sys::Dictionary::create({{QStringLiteral("id"), _store->addAutoReply(r).id}}));
    }
    if (path == QLatin1String("/tessel/updateAutoResponse")) {
        // The lookup is limited to the caller's own replies. The pointer leads to the stored
        // reply, so the text is changed in place and touch() follows.
        IMAutoReply *r = _store->editAutoReply(me, contentId);
        if (!r)
            return refused(QStringLiteral("no such reply"));
        if (content.isEmpty())
            return refused(QStringLiteral("content is required"));
        r->content = content;
        _store->touch();
        return ok(sys::Dictionary::create({{QStringLiteral("id"), contentId}}));
    }
    if (path == QLatin1String("/tessel/setAutoResponse")) {
        // The whole setting is read, one field changed and the whole written back, so the fields
        // not mentioned keep their values. If both parameters are sent, enable is applied and
        // content_id ignored.
        IMAutoReplySetting setting = _store->autoReplySetting(me);
        if (has(params, QStringLiteral("enable"))) {
            setting.enable = number(params, QStringLiteral("enable")) != 0;
        } else if (has(params, QStringLiteral("content_id"))) {
            // Nothing is edited here: the call only proves that the reply exists and is the
            // caller's, so the setting cannot point at somebody else's.
            if (!_store->editAutoReply(me, contentId))
                return refused(QStringLiteral("no such reply"));
            setting.contentId = contentId;
        } else {
            return refused(QStringLiteral("enable or content_id is required"));
        }
        _store->setAutoReplySetting(me, setting);
        return ok();
    }
    if (path == QLatin1String("/tessel/deleteAutoResponse")) {
        if (!_store->removeAutoReply(me, contentId))
            return refused(QStringLiteral("no such reply"));
        IMAutoReplySetting setting = _store->autoReplySetting(me);
        // Without this the setting would go on naming a reply that no longer exists. Only the
        // choice is reset to 0; enable stays as it was.
        if (setting.contentId == contentId) {
            setting.contentId = 0;
            _store->setAutoReplySetting(me, setting);
        }
        return ok();
    }
    if (path == QLatin1String("/tessel/getAutoResponseList")) {
        // Read once for the whole answer, so the "selected" marks in the list agree with the
        // content_id in "setting".
        const IMAutoReplySetting setting = _store->autoReplySetting(me);
        auto list = sys::Array::create();
        for (const IMAutoReply &r : _store->autoReplies()) {
            if (r.ownerNumber != me.first || r.ownerRole != me.second)
                continue;
            list->append(sys::Dictionary::create({
                {QStringLiteral("id"), r.id},
                {QStringLiteral("selected"), r.id == setting.contentId ? 1 : 0},
                {QStringLiteral("content"), r.content},
                {QStringLiteral("create_time"),
                    QDateTime::fromSecsSinceEpoch(r.createTime)
                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            }));
        }
        return ok(sys::Dictionary::create({
            {QStringLiteral("setting"),
                sys::Dictionary::create({{QStringLiteral("enable"), setting.enable ? 1 : 0},
                    {QStringLiteral("content_id"), setting.contentId}})},
            {QStringLiteral("list"), list},
            {QStringLiteral("vip_level"), setting.vipLevel},
        }));
    }
    // Reached by any other path ending in "AutoResponse", provided the request names the signed-in
    // user; otherwise the refusal at the top comes first.
    return {};
}

}  // namespace platformserver
