/*
 * Copies people, groups, notices and messages between the platform's store and the IM server it
 * owns, in both directions. start() brings the server up, fills it from the store and then
 * connects the handlers that write IM changes back; after that a one-second timer carries new
 * store messages over. Messages are kept from travelling in circles by four members:
 * _lastStoreMessageId and _lastIMMessageId mark how far each side has been read, _writtenRecords
 * names records that came from the IM side, and _copyingFromStore is set while store data is put
 * in.
 */
#include "server/core/IMBridge.h"

#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"
#include "server/core/Store.h"

#include "sys/Json.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

namespace platformserver {

namespace {

const QString kMessages = QStringLiteral("messages");
const QString kConversations = QStringLiteral("conversations");
// One record of this kind holds how far one member has read one group; keepGroupRead writes it and
// seedGroupReads puts it back at the next start.
const QString kGroupReadKind = QStringLiteral("im_group_reads");
const QString kPortsSetting = QStringLiteral("imPorts");

// Text messages keep their words in the record's "text" as the seed writes them; every kind
// keeps the IM body it travelled with.
QString imBridgeTextBody(const QString &text)
{
    return QString::fromUtf8(
        sys::Json::serialize(sys::Dictionary::create({{QStringLiteral("content"), text}})));
}

// A group notice travels as a command message whose payload carries the notice as JSON text.
QString imBridgeNoticeBody(qint64 groupId, qint64 noticeId, const QString &content)
{
    // The notice is serialized on its own first and then placed in the payload as a string, so a
    // reader has to parse twice: the body, then its "notice".
    const QByteArray notice = sys::Json::serialize(sys::Dictionary::create({
        {QStringLiteral("group_id"), groupId},
        {QStringLiteral("id"), noticeId},
        {QStringLiteral("content"), content},
    }));
    return QString::fromUtf8(sys::Json::serialize(sys::Dictionary::create({
        {QStringLiteral("type"), 0},
        {QStringLiteral("payload"),
            sys::Dictionary::create({
                {QStringLiteral("action"), QStringLiteral("new_group_notice")},
                {QStringLiteral("notice"), QString::fromUtf8(notice)},
            })},
    })));
}

// What an off-line service turns away: logins and every request of the socket, and the REST
// routes that send, pull or upload.
const char *const kIMBridgeOfflineFrames[]
    = {"session_record", "heart_beat", "message_send_req", "message_pull_req"};
const char *const kIMBridgeOfflineRoutes[] = {"/tessel/sendMsg", "/tessel/polling",
    "/tessel/getMsg", "/storage/uploadImage", "/storage/uploadAudio", "/storage/uploadFile"};

}  // namespace

IMBridge::IMBridge(Store &store, QObject *parent)
    : QObject(parent), _store(store), _server(std::make_unique<IMServer>())
{ }

IMBridge::~IMBridge() = default;

// Returns false when the certificate cannot be read or the server cannot listen; error may be
// null. The order matters: the token checks are set before listening, the service is filled before
// the write-back handlers are connected, and the timer comes last.
bool IMBridge::start(const TlsFiles &tls, QString *error)
{
    QSslCertificate certificate;
    QSslKey key;
    if (!loadServerIdentity(tls, &certificate, &key)) {
        if (error)
            *error = QStringLiteral("cannot read the server certificate for the IM service");
        return false;
    }
    // The socket's login word is a setting of this run, handed to the app with the hosts.
    _tokenWord = QString::number(QRandomGenerator::system()->generate64(), 16);
    // The word is drawn anew in each run, so one an app got from deployEntries() in an earlier run
    // no longer matches.
    _server->setSocketTokenWord(_tokenWord);

    // The platform's sign-in issues the IM token under the negated account id; only the
    // newest one of an account is good.
    _server->store().setTokenResolver([this](const QString &token) -> std::optional<IMAccount> {
        // Account 12 has its IM token under -12, which is turned back into 12 for the lookup. An
        // active token with a positive id is an ordinary platform sign-in and is refused here, as
        // is one that leaves the id at 0.
        qint64 id = 0;
        if (_store.tokenState(token, &id) != Store::TokenState::Active || id >= 0)
            return std::nullopt;
        const std::optional<Account> account = _store.accountById(-id);
        if (!account)
            return std::nullopt;
        return IMAccount{account->userNumber, kAccountRole, token, account->name,
            withPlatformBase(account->avatar)};
    });
    // A signed-out account's socket logins are refused, and its open sockets close within a
    // second (the timer below).
    _server->store().setSignedInCheck([this](IMUserKey account) {
        // Users of other roles have no platform account to look up, so this check answers no for
        // them.
        const std::optional<Account> a = account.second == kAccountRole
            ? _store.accountByUserNumber(account.first)
            : std::nullopt;
        return a && !_store.activeTokenDigest(-a->id).isEmpty();
    });
    // Listening first: kept files are served at this run's address. Nothing is answered before
    // the event loop runs, so not before the service is filled. The ports of the last run while
    // they are free: the addresses apps keep (their chats' pictures, voice and files) stay good.
    const sys::Value ports = _store.institutionSetting(Store::kPlatform, kPortsSetting);
    if (!_server->start(
            certificate, key, quint16(ports["https"].toInt()), quint16(ports["socket"].toInt()))) {
        if (error)
            *error = QStringLiteral("cannot listen for the IM service");
        return false;
    }
    // Saves the ports actually in use, which may differ from those asked for, so that the next
    // start can ask for them again.
    _store.setInstitutionSetting(Store::kPlatform, kPortsSetting,
        sys::Dictionary::create(
            {{"https", qint64(_server->httpsPort())}, {"socket", qint64(_server->socketPort())}}));
    // Must come before the connections below: with the handlers already in place, filling the
    // service would write the store's own data back into it.
    seedFromStore();
    _server->setCardMaker([this](const IMStoredMessage &m) { return couponCard(m); });
    _server->setUploadKeeper([this](const IMUpload &upload) { return keepUpload(upload); });
    // The signal does not say what changed, so the keepers run one after another.
    // keepNewIMMessages, for one, compares message ids with its own mark.
    QObject::connect(_server.get(), &IMServer::storeChanged, this, [this] {
        keepNewIMMessages();
        keepReplies();
        keepContactLists();
        keepGroups();
        keepGroupFiles();
    });
    QObject::connect(_server.get(), &IMServer::groupNoticePublished, this,
        [this](const IMNotice &notice) { keepPublishedNotice(notice); });
    // The notice's id is enough, because _noticeRecords leads from it to the institution and the
    // record.
    QObject::connect(_server.get(), &IMServer::groupNoticeRemoved, this,
        [this](qint64 noticeId, qint64) { keepRemovedNotice(noticeId); });
    QObject::connect(&_server->store(), &IMStore::groupRead, this,
        [this](
            IMUserKey user, qint64 groupId, qint64 seen) { keepGroupRead(user, groupId, seen); });
    auto *timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this] {
        applyOfflineSetting();
        closeSignedOutSessions();
        deliverNewStoreMessages();
    });
    // The timer sets the delay of what reaches the service through the store: a message written
    // there by another part of the platform is delivered within about a second.
    timer->start(1000);
    // Applied once right away; otherwise a service that starts while set off line would take
    // logins until the first tick.
    applyOfflineSetting();
    return true;
}

sys::DictionaryPtr IMBridge::deployEntries() const
{
    const QString rest = _server->httpsBaseUrl();
    const QString socket = _server->webSocketUrl().toString();
    // The three environments get the same addresses, so an app reaches this service whichever one
    // it is set to.
    return sys::Dictionary::create({
        {"hostIMDevelopment", rest},
        {"hostIMBeta", rest},
        {"hostIMProduction", rest},
        {"imSocketDevelopment", socket},
        {"imSocketBeta", socket},
        {"imSocketProduction", socket},
        {"imSocketTokenWord", _tokenWord},
    });
}

QString IMBridge::withPlatformBase(QString text) const
{
    // While no base address is known the placeholder stays in the text instead of being replaced
    // with nothing, so it can still be resolved later.
    if (!_platformBaseUrl.isEmpty())
        text.replace(QLatin1String("orbilo-base:"), _platformBaseUrl);
    return text;
}

qint64 IMBridge::roleOf(qint64 userNumber) const
{
    const auto it = _roles.find(userNumber);
    return it == _roles.end() ? 0 : it->second;  // unknown people are teachers
}

qint64 IMBridge::institutionOfAccount(qint64 userNumber) const
{
    // Numbers that belong to no known account fall back to the seed institution, so a record
    // written for them still has a home.
    const auto it = _accountInstitutions.find(userNumber);
    return it == _accountInstitutions.end() ? Store::kSeedInstitution : it->second;
}

qint64 IMBridge::institutionOfGroup(qint64 groupId) const
{
    const auto it = _groupInstitutions.find(groupId);
    return it == _groupInstitutions.end() ? Store::kSeedInstitution : it->second;
}

// Fills the service in order of dependence: accounts and contacts first, since they set the roles
// that groups and messages look up through roleOf, then groups, and messages after that. Read
// marks go on last.
void IMBridge::seedFromStore()
{
    IMStore &im = _server->store();
    _copyingFromStore = true;
    // Before anything else takes an id: a kept upload keeps its own.
    restoreUploads();
    std::map<qint64, std::vector<qint64>> accountsOf;  // institution -> its accounts' numbers
    for (const Account &a : _store.accounts()) {
        // The token comes with the first request, through the resolver.
        im.addAccount({a.userNumber, kAccountRole, QString(), a.name, withPlatformBase(a.avatar)});
        // Plain assignment, before the contacts are read: the later emplace calls do not overwrite
        // it, so a number that is also a contact still counts as an account in roleOf.
        _roles[a.userNumber] = kAccountRole;
        _accountNumbers.insert(a.userNumber);
        _accountInstitutions[a.userNumber] = a.institution;
        accountsOf[a.institution].push_back(a.userNumber);
    }
    // A list the IM service kept for an account wins over the seed's flags.
    const IMBlacklists keptBlacklists = keptIMBlacklists(_store);
    for (const InstitutionRecord &record : _store.everyRecordAfter(QStringLiteral("contacts"))) {
        const sys::DictionaryPtr &c = record.data;
        const qint64 number = c->value("userNumber").toInt();
        // A contact without a role is a student.
        const qint64 role = c->contains(QStringLiteral("role")) ? c->value("role").toInt() : 2;
        _roles.emplace(number, role);
        im.addUser({number, role, c->value("name").toString(""),
            withPlatformBase(c->value("avatar").toString("")), c->value("header").toString(""),
            c->value("online").toInt()});
        // The store keeps contacts per institution, the service per owner. Three accounts and ten
        // contacts therefore make thirty entries; an institution without accounts makes none.
        for (const qint64 owner : accountsOf[record.institution]) {
            IMContact contact;
            contact.ownerNumber = owner;
            contact.ownerRole = kAccountRole;
            contact.number = number;
            contact.role = role;
            contact.remarkName = c->value("remarkName").toString("");
            contact.remarkHeader = c->value("remarkHeader").toString("");
            // A kept list replaces the flags as a whole: a contact flagged in the store but absent
            // from the owner's kept list is not blacklisted. The flag counts only for owners with
            // no kept list.
            const auto kept = keptBlacklists.find(owner);
            contact.blacklisted = kept == keptBlacklists.end()
                ? c->value("blacklisted").toBool()
                : kept->second.count({number, role}) > 0;
            im.addContact(contact);
        }
    }
    seedContactRows();
    for (const InstitutionRecord &record : _store.everyRecordAfter(QStringLiteral("groups"))) {
        seedGroup(record, accountsOf[record.institution]);
    }
    seedGroupFiles();
    seedReplies();
    // The snapshots are taken once people and groups are in, so they describe the state as loaded
    // and not a half-filled one.
    _keptBlacklists = blacklistSnapshot();
    _keptContactRows = contactRowsSnapshot();
    rememberGroupStates();
    _copyingFromStore = false;
    // With _lastStoreMessageId still at its starting value this goes through the message history,
    // while _seeded is false and the blacklist test is therefore skipped.
    deliverNewStoreMessages();
    seedGroupReads();
    // From here on private messages are held against the addressee's blacklist before they are
    // delivered.
    _seeded = true;
}

void IMBridge::seedGroupReads()
{
    // The groupRead handler is connected after this runs, so putting the marks back does not save
    // them a second time.
    for (const InstitutionRecord &record : _store.everyRecordAfter(kGroupReadKind)) {
        const sys::DictionaryPtr &r = record.data;
        _server->store().setGroupMessagesSeen({r->value("user").toInt(), r->value("role").toInt()},
            r->value("groupId").toInt(), r->value("seen").toInt());
    }
}

void IMBridge::keepGroupRead(IMUserKey user, qint64 groupId, qint64 seen)
{
    // One record per member and group, kept with the member's institution.
    const InstitutionData data = _store.of(institutionOfAccount(user.first));
    // User 7 with role 2 in group 31 gets the key "7/2/31". The role is part of it because a
    // number alone does not identify an IM user.
    const QString key = QStringLiteral("%1/%2/%3").arg(user.first).arg(user.second).arg(groupId);
    const sys::DictionaryPtr entry = sys::Dictionary::create({{"key", key}, {"user", user.first},
        {"role", user.second}, {"groupId", groupId}, {"seen", seen}});
    // Overwrites the member's earlier record when there is one, so reading a group again and again
    // does not pile up records.
    if (const sys::DictionaryPtr kept = data.recordWhere(kGroupReadKind, "key", key))
        data.saveRecord(kGroupReadKind, kept->value("id").toInt(), entry);
    else
        data.addRecord(kGroupReadKind, entry);
}

// Needs the accounts and contacts in _roles already, and adds the group's own people before it
// asks roleOf for the owner and the members; a number missing there would be taken for a teacher.
void IMBridge::seedGroup(const InstitutionRecord &record, const std::vector<qint64> &accounts)
{
    IMStore &im = _server->store();
    const sys::DictionaryPtr &g = record.data;
    // People of the group who are nobody's contact.
    const sys::ArrayPtr people = g->value("people").array();
    for (const sys::Value &p : people ? people->items() : sys::ElementView<sys::Value>()) {
        const qint64 number = p["userNumber"].toInt();
        const qint64 role = p["role"].toInt(2);
        // emplace leaves a role known from an account or a contact in place; the group's own entry
        // counts only for people not met before.
        _roles.emplace(number, role);
        im.addUser({number, role, p["name"].toString(""),
            withPlatformBase(p["avatar"].toString("")), QString(), 0});
    }
    // A group without a recorded owner belongs to the institution's first account.
    const qint64 owner = g->contains(QStringLiteral("owner"))
        ? g->value("owner").toInt()
        : (accounts.empty() ? 0 : accounts.front());
    std::set<qint64> admins;
    const sys::ArrayPtr adminList = g->value("admins").array();
    for (const sys::Value &a : adminList ? adminList->items() : sys::ElementView<sys::Value>())
        admins.insert(a.toInt());
    IMGroup group;
    group.id = g->value("groupId").toInt();
    group.name = g->value("name").toString("");
    group.avatar = withPlatformBase(g->value("avatar").toString(""));
    group.ownerNumber = owner;
    group.ownerRole = roleOf(owner);
    _groupInstitutions[group.id] = record.institution;
    // Remembers which store record the group came from, under the group's IM id, which is a
    // different number from the record's id.
    _groupRecords[group.id] = {record.institution, g->value("id").toInt()};
    const sys::ArrayPtr members = g->value("members").array();
    for (const sys::Value &m : members ? members->items() : sys::ElementView<sys::Value>()) {
        IMMember member;
        member.number = m.toInt();
        member.role = roleOf(member.number);
        member.isAdmin = admins.count(member.number) > 0;
        group.members.push_back(member);
    }
    // May still add main teachers to the members, so it has to run before addGroup hands the group
    // over.
    seedGroupDetail(record.institution, group);
    applyMemberSettings(g, group);
    im.addGroup(group);
    const sys::ArrayPtr notices = g->value("notices").array();
    for (const sys::Value &n : notices ? notices->items() : sys::ElementView<sys::Value>()) {
        IMNotice notice;
        notice.groupId = group.id;
        notice.content = n["content"].toString("");
        notice.creatorNumber = n["creator"].toInt();
        notice.creatorRole = roleOf(notice.creatorNumber);
        // The store counts milliseconds and the service seconds: 1700000000500 becomes 1700000000.
        notice.createTime = n["time"].toInt() / 1000;
        // Not entered in _noticeRecords, because these notices sit inside the group's record and
        // have no message record of their own.
        im.addNotice(notice);
    }
}

// Changes the group in place: fills in the course fields, marks main teachers among the members
// and adds those who are missing. A group without a detail record is left as it is.
void IMBridge::seedGroupDetail(qint64 institution, IMGroup &group)
{
    // A group made for a course names the course and its main teachers, who are members too.
    const sys::DictionaryPtr d
        = _store.of(institution).recordWhere(QStringLiteral("group_details"), "groupId", group.id);
    if (!d)
        return;
    group.course = d->value("course").toString("");
    group.courseArrange = d->value("courseArrange").toString("");
    group.orderUrl = withPlatformBase(d->value("orderUrl").toString(""));
    const sys::ArrayPtr teachers = d->value("majorTeachers").array();
    for (const sys::Value &t : teachers ? teachers->items() : sys::ElementView<sys::Value>()) {
        const qint64 number = t.toInt();
        IMMember *member = group.member(number, roleOf(number));
        if (!member) {
            IMMember added;
            added.number = number;
            added.role = roleOf(number);
            group.members.push_back(added);
            // The pointer is taken after push_back, which may move the vector's elements.
            member = &group.members.back();
        }
        member->isMajor = true;
    }
}

// Brings store messages newer than _lastStoreMessageId into the service. It runs once at start-up
// for the history and then on every timer tick for what has been added since.
void IMBridge::deliverNewStoreMessages()
{
    for (const InstitutionRecord &record :
        _store.everyRecordAfter(kMessages, _lastStoreMessageId)) {
        const sys::DictionaryPtr &r = record.data;
        // Moved on before any of the skips below, so a removed or refused record is not looked at
        // again in this run.
        _lastStoreMessageId = std::max(_lastStoreMessageId, r->value("id").toInt());
        // Erasing tests and forgets the id in one step; since the mark has passed the record, the
        // entry is not needed again.
        if (_writtenRecords.erase(r->value("id").toInt()))
            continue;  // written by this bridge from an IM message: already in the service
        IMStoredMessage m;
        m.sender = r->value("from").toInt();
        m.senderRole = roleOf(m.sender);
        // A record with a group id is a group message (chatType 1) and its "to" is ignored; 0 or a
        // missing id makes it a private one.
        const qint64 group = r->value("groupId").toInt();
        m.chatType = group ? 1 : 0;
        m.receiver = group ? group : r->value("to").toInt();
        m.receiverRole = group ? 0 : roleOf(m.receiver);
        m.msgType = r->value("msgType").toInt();
        // A record with a stored body is sent with it; one with words only is wrapped, so that
        // Hello becomes {"content":"Hello"}.
        m.body = r->contains(QStringLiteral("body"))
            ? r->value("body").toString("")
            : imBridgeTextBody(r->value("text").toString(""));
        if (group && m.msgType == 7 && r->contains(QStringLiteral("notice"))) {
            // Removed in the app: neither listed nor announced again.
            if (r->value("removed").toBool())
                continue;
            // A group notice: kept with the group and sent to its members as a command.
            IMNotice notice;
            notice.groupId = group;
            notice.content = r->value("notice").toString("");
            notice.creatorNumber = m.sender;
            notice.creatorRole = m.senderRole;
            notice.createTime = r->value("time").toInt() / 1000;
            _copyingFromStore = true;
            const IMNotice added = _server->store().addNotice(notice);
            _copyingFromStore = false;
            // Ties the id the service gave the notice to the store record, so that
            // keepRemovedNotice can mark the right one later.
            _noticeRecords[added.id] = {record.institution, r->value("id").toInt()};
            // The record's id orders notices across restarts, which the app relies on.
            m.body = imBridgeNoticeBody(group, r->value("id").toInt(), notice.content);
        }
        m.body = _server->currentFileAddresses(withPlatformBase(m.body));
        m.createAt = r->value("time").toInt() / 1000;
        // The service takes nothing new from a user its addressee has blacklisted; the record
        // is marked, so a later lifting of the blacklisting does not bring it back at a restart.
        // The history from before the blacklisting, filled in again at every start, stays.
        if (r->value("refused").toBool())
            continue;
        if (_seeded && !group
            && _server->store().blacklists(
                {m.receiver, m.receiverRole}, {m.sender, m.senderRole})) {
            serverLog(QStringLiteral("message %1 from %2 not delivered: %3 has blacklisted them")
                          .arg(r->value("id").toInt())
                          .arg(m.sender)
                          .arg(m.receiver));
            const sys::DictionaryPtr refused = r->mutableCopy();
            refused->set(QStringLiteral("refused"), true);
            // Saving keeps the record's id, which the mark has already passed, so the change does
            // not bring it round again.
            _store.of(record.institution).saveRecord(kMessages, r->value("id").toInt(), refused);
            continue;
        }
        // Stored at start-up before anyone can be online; later ones are pushed at once.
        _copyingFromStore = true;
        // The flag covers the injection because storeChanged may call keepNewIMMessages, which
        // would otherwise save the message as a second record.
        _server->injectMessage(m);
        _copyingFromStore = false;
        // Moves the IM mark past the injected message, so the next genuine IM message does not
        // sweep this one into the store with it.
        _lastIMMessageId = _server->store().lastMessageId();
    }
}

// Finds or creates the conversation with a peer. The search goes by the peer's number within the
// institution, so an existing one is reused whichever account writes; role and owner matter only
// for a new one.
qint64 IMBridge::conversationFor(
    qint64 institution, qint64 peerNumber, qint64 peerRole, qint64 owner)
{
    const InstitutionData data = _store.of(institution);
    if (const sys::DictionaryPtr c = data.recordWhere(kConversations, "userNumber", peerNumber))
        return c->value("id").toInt();
    const IMUser *user = _server->store().user(peerNumber, peerRole);
    return data.addRecord(kConversations,
        sys::Dictionary::create({
            {"userNumber", peerNumber},
            {"role", peerRole},
            {"name", user ? user->name : QString()},
            {"avatar", storedAddress(user ? user->avatar : QString())},
            {"owner", owner},
            {"lastMessageId", 0},
        }));
}

// Saves the notice before announcing it, since the command sent to the members carries the
// record's id. If saving fails, the failure is logged and no command goes out.
void IMBridge::keepPublishedNotice(const IMNotice &notice)
{
    const qint64 institution = institutionOfGroup(notice.groupId);
    const qint64 id = _store.of(institution)
                          .addRecord(kMessages,
                              sys::Dictionary::create({
                                  {"conversationId", 0},
                                  {"from", notice.creatorNumber},
                                  {"groupId", notice.groupId},
                                  {"msgType", 7},
                                  {"notice", notice.content},
                                  {"time", double(notice.createTime) * 1000},
                              }));
    if (!id) {
        serverLog(QStringLiteral("notice %1 of group %2 could not be kept")
                      .arg(notice.id)
                      .arg(notice.groupId));
        return;
    }
    // In the service already: the store's delivery leaves the record alone in this run.
    _writtenRecords.insert(id);
    _noticeRecords[notice.id] = {institution, id};
    IMStoredMessage m;
    m.sender = notice.creatorNumber;
    m.senderRole = notice.creatorRole;
    m.chatType = 1;
    m.receiver = notice.groupId;
    m.msgType = 7;
    m.body = withPlatformBase(imBridgeNoticeBody(notice.groupId, id, notice.content));
    m.createAt = notice.createTime;
    _copyingFromStore = true;
    _server->injectMessage(m);
    _copyingFromStore = false;
    _lastIMMessageId = _server->store().lastMessageId();
}

// Marks the record as removed instead of deleting it. At the next start deliverNewStoreMessages
// sees the mark and neither lists nor announces the notice.
void IMBridge::keepRemovedNotice(qint64 noticeId)
{
    const auto it = _noticeRecords.find(noticeId);
    if (it == _noticeRecords.end())
        return;  // a seeded notice of the group's record: gone until the next start
    // The pair is copied out, not bound by reference, because the erase on the next line destroys
    // the map's entry.
    const auto [institution, id] = it->second;
    _noticeRecords.erase(it);
    const InstitutionData data = _store.of(institution);
    const sys::DictionaryPtr kept = data.record(kMessages, id);
    if (!kept)
        return;
    const sys::DictionaryPtr removed = kept->mutableCopy();
    removed->set(QStringLiteral("removed"), true);
    data.saveRecord(kMessages, id, removed);
}

// Writes messages that began in the service into the store, each under the institution it belongs
// to, and moves the conversation's newest message along.
void IMBridge::keepNewIMMessages()
{
    const IMStore &im = _server->store();
    // During a copy from the store only the mark moves, as the message already has its record. The
    // signal also fires for changes other than messages, and then there is nothing to do.
    if (_copyingFromStore || im.lastMessageId() <= _lastIMMessageId) {
        if (_copyingFromStore)
            _lastIMMessageId = im.lastMessageId();
        return;
    }
    for (const IMStoredMessage &m : im.messages()) {
        // Relies on messages() running in ascending id order: the mark rises inside the loop, so a
        // lower id after a higher one would be passed over.
        if (m.id <= _lastIMMessageId)
            continue;
        // Set before the write, so a message that cannot be saved is logged once and not tried
        // again at each later change.
        _lastIMMessageId = m.id;
        // Number and role are both compared, because the same number can belong to a user of
        // another role.
        const bool fromAccount = _accountNumbers.count(m.sender) && m.senderRole == kAccountRole;
        sys::DictionaryPtr record = sys::Dictionary::create({
            {"from", m.sender},
            {"to", m.receiver},
            {"type", m.msgType == 0 ? 1 : 0},
            {"msgType", m.msgType},
            {"body", m.body},
            {"time", double(m.createAt) * 1000},
        });
        // Text messages also get their words in "text", next to the full body, so that readers of
        // the seed's records find them in the same place.
        if (m.msgType == 0) {
            const sys::Value body = sys::Json::parse(m.body.toUtf8());
            record->set(QStringLiteral("text"), body["content"].toString(""));
        }
        // The message and its conversation's newest message change together.
        qint64 id = 0;
        // Creating the conversation is part of the same transaction. Returning false from the
        // function reports the message as not kept.
        const bool kept = _store.transaction([&] {
            qint64 conversation = 0;
            qint64 institution = Store::kSeedInstitution;
            if (m.chatType == 1) {
                // Group messages have no conversation: the id stays 0 and the lastMessageId update
                // below is skipped.
                record->set(QStringLiteral("groupId"), m.receiver);
                institution = institutionOfGroup(m.receiver);
            } else {
                // The peer is the side that is not the account. If account 100 writes to student 7
                // and 7 answers, both messages give peer 7 and owner 100 and so share a
                // conversation.
                const qint64 peer = fromAccount ? m.receiver : m.sender;
                const qint64 peerRole = fromAccount ? m.receiverRole : m.senderRole;
                const qint64 owner = fromAccount ? m.sender : m.receiver;
                // The message belongs to the institution of the account that takes part.
                institution = institutionOfAccount(owner);
                conversation = conversationFor(institution, peer, peerRole, owner);
                record->set(QStringLiteral("conversationId"), conversation);
            }
            const InstitutionData data = _store.of(institution);
            id = data.addRecord(kMessages, record);
            if (!id)
                return false;
            if (!conversation)
                return true;
            return data.updateRecord(
                kConversations, conversation, sys::Dictionary::create({{"lastMessageId", id}}));
        });
        if (!kept) {
            serverLog(QStringLiteral("IM message %1 could not be kept").arg(m.id));
            continue;
        }
        // Tells the next timer tick to pass over this record; without it the message would be
        // injected a second time.
        _writtenRecords.insert(id);
    }
}

void IMBridge::closeSignedOutSessions()
{
    // The numbers are collected first, because closing sockets may change the session map while it
    // is being walked. The set also means that an account with several open sockets is handled
    // once.
    std::set<qint64> signedOut;
    for (const auto &[id, session] : _server->sessions()) {
        if (session.loggedIn && session.userRole == kAccountRole
            && !_server->store().isSignedIn({session.userNumber, session.userRole}))
            signedOut.insert(session.userNumber);
    }
    for (const qint64 number : signedOut) {
        const int closed = _server->kickSessions(
            IMUserKey(number, kAccountRole), kSignedOutCloseCode, QStringLiteral("signed out"));
        serverLog(QStringLiteral("account %1 signed out; its %2 IM sockets closed")
                      .arg(number)
                      .arg(closed));
    }
}

void IMBridge::applyOfflineSetting()
{
    const bool offline = isIMOffline(_store);
    // Called every second but acts only on a change; otherwise the same faults would be set again
    // at each tick.
    if (offline == _offline)
        return;
    _offline = offline;
    if (offline) {
        for (const char *frame : kIMBridgeOfflineFrames) {
            _server->scriptFault(QString::fromLatin1(frame), IMFault::close(1001, false));
        }
        for (const char *route : kIMBridgeOfflineRoutes) {
            _server->scriptFault(
                QString::fromLatin1(route), IMFault::of(IMFault::Kind::DropBeforeStore, false));
        }
        // Open sockets are closed after the faults are in place, so an app that reconnects at once
        // is already turned away. 1001 is the WebSocket code for an endpoint going away.
        _server->kickSessions(std::nullopt, 1001, QStringLiteral("IM service off line"));
        serverLog(QStringLiteral("IM service off line"));
    } else {
        // Walks the same two lists as the off-line branch, so a name added to either list is both
        // blocked and released.
        for (const char *frame : kIMBridgeOfflineFrames)
            _server->clearFaults(QString::fromLatin1(frame));
        for (const char *route : kIMBridgeOfflineRoutes)
            _server->clearFaults(QString::fromLatin1(route));
        serverLog(QStringLiteral("IM service on line again"));
    }
}

}  // namespace platformserver
