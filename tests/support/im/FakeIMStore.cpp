/*
 * Holds the IM service's data in memory and turns it into the JSON that clients read. Users are
 * identified by number and role together, so one number may stand for several users. The add, set
 * and remove methods emit changed() when they alter something, while editGroup, editAutoReply and
 * contactRow hand out the stored row and leave the signal to the caller. The JSON builders look up
 * names, contacts and uploads when called, so a renamed user shows up in member, notice and file
 * rows without those being rewritten.
 */
#include "support/im/FakeIMStore.h"

#include "sys/Clock.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace testsupport {

namespace {

// Default timestamps in the store come from here, so they follow sys::Clock and not the system
// time Qt would give.
qint64 nowSeconds()
{
    return qint64(sys::Clock::now());
}

// Formats in the local time zone: 0 reads 1970-01-01 00:00:00 in UTC but 08:00:00 at UTC+8.
QString dateText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a new dictionary on each call, because setPollingDelta and setSysUser change the store's
// configuration in place.
sys::Value defaultConfig()
{
    return sys::Dictionary::create({
        {QStringLiteral("polling_delta"), sys::Array::create({2, 4, 6, 8, 10})},
        {QStringLiteral("close_polling"), 0},
        {QStringLiteral("sys_user"), sys::Dictionary::create()},
    });
}

}  // namespace

const FakeIMMember *FakeIMGroup::member(qint64 number, qint64 role) const
{
    for (const FakeIMMember &m : members) {
        if (m.number == number && m.role == role)
            return &m;
    }
    return nullptr;
}

FakeIMMember *FakeIMGroup::member(qint64 number, qint64 role)
{
    // Shares the const search. Casting const away is sound because this overload is called on a
    // non-const group.
    return const_cast<FakeIMMember *>(std::as_const(*this).member(number, role));
}

FakeIMStore::FakeIMStore(QObject *parent) : QObject(parent), _config(defaultConfig()) { }

void FakeIMStore::addAccount(const FakeIMAccount &account)
{
    // Drops the old row first, so a number and role has at most one account. The new row goes to
    // the end, which matters to accountByToken, where the first match wins.
    std::erase_if(_accounts, [&account](const FakeIMAccount &a) {
        return a.number == account.number && a.role == account.role;
    });
    _accounts.push_back(account);
    // Updates the user row or creates it. The name header and online status of an existing user
    // are kept, as an account does not carry them.
    FakeIMUser &u = _users[{account.number, account.role}];
    u.number = account.number;
    u.role = account.role;
    u.name = account.name;
    u.avatar = account.avatar;
    Q_EMIT changed();
}

void FakeIMStore::addUser(const FakeIMUser &user)
{
    // Replaces the whole user row and leaves a matching account alone; updateAccountProfile is the
    // one that changes both.
    _users[{user.number, user.role}] = user;
    Q_EMIT changed();
}

void FakeIMStore::addGroup(const FakeIMGroup &group)
{
    _groups[group.id] = group;
    Q_EMIT changed();
}

bool FakeIMStore::addMember(qint64 groupId, const FakeIMMember &member)
{
    auto it = _groups.find(groupId);
    if (it == _groups.end())
        return false;
    // A member already in the group is overwritten, not added again, so the member count in
    // groupJson stays right.
    if (FakeIMMember *m = it->second.member(member.number, member.role))
        *m = member;
    else
        it->second.members.push_back(member);
    Q_EMIT changed();
    return true;
}

void FakeIMStore::addContact(const FakeIMContact &contact)
{
    // The assignment covers the whole row, so the caller's create time replaces the one contactRow
    // stamps on a new row, even when it is 0.
    contactRow({contact.ownerNumber, contact.ownerRole}, {contact.number, contact.role}) = contact;
    Q_EMIT changed();
}

void FakeIMStore::setUnreadCount(FakeIMUserKey user, qint64 groupId, qint64 count)
{
    // A count set here overrides the counting in unreadCount, whatever messages arrive later,
    // until clearUnreadCount removes it.
    _unread[{user, groupId}] = count;
    Q_EMIT changed();
}

void FakeIMStore::clearUnreadCount(FakeIMUserKey user, qint64 groupId)
{
    _unread.erase({user, groupId});
    Q_EMIT changed();
}

void FakeIMStore::setConfig(const sys::Value &config)
{
    // A deep copy, so later in-place changes here do not reach the caller's value.
    _config = config.deepCopy(true);
    Q_EMIT changed();
}

void FakeIMStore::setPollingDelta(const std::vector<qint64> &seconds)
{
    auto list = sys::Array::create();
    for (qint64 s : seconds)
        list->append(s);
    // Needs the configuration to be a dictionary, which the default is and a value given to
    // setConfig has to be.
    _config.dictionary()->set(QStringLiteral("polling_delta"), list);
    Q_EMIT changed();
}

void FakeIMStore::setSysUser(const QString &name, qint64 number, qint64 role)
{
    sys::DictionaryPtr sysUser = _config[QStringLiteral("sys_user")].dictionary();
    // A configuration from setConfig may lack this entry, so it is made on demand. Names set
    // earlier stay in it.
    if (!sysUser) {
        sysUser = sys::Dictionary::create();
        _config.dictionary()->set(QStringLiteral("sys_user"), sysUser);
    }
    sysUser->set(name,
        sys::Dictionary::create(
            {{QStringLiteral("number"), number}, {QStringLiteral("role"), role}}));
    Q_EMIT changed();
}

void FakeIMStore::setAutoReplyVipLevel(FakeIMUserKey owner, qint64 level)
{
    // Changes the level alone and creates a default setting if the owner has none, whereas
    // setAutoReplySetting replaces the whole setting, level included.
    _autoReplySettings[owner].vipLevel = level;
    Q_EMIT changed();
}

FakeIMMessage FakeIMStore::storeMessage(FakeIMMessage message)
{
    // Ids only rise and messages are only appended here, which keeps the list sorted by id;
    // message() relies on that for its binary search. The caller's own id is overwritten, so use
    // the returned copy to learn the new one.
    message.id = ++_lastMessageId;
    if (message.createAt == 0)
        message.createAt = nowSeconds();
    _messages.push_back(message);
    Q_EMIT changed();
    return message;
}

const FakeIMAccount *FakeIMStore::account(qint64 number, qint64 role) const
{
    for (const FakeIMAccount &a : _accounts) {
        if (a.number == number && a.role == role)
            return &a;
    }
    return nullptr;
}

// Without a resolver the token is looked up among the stored accounts. With one, the resolver
// decides, and its account is copied into the store so that the rest of the store knows the user.
const FakeIMAccount *FakeIMStore::authenticate(const QString &imToken)
{
    if (!_tokenResolver)
        return accountByToken(imToken);
    if (imToken.isEmpty())
        return nullptr;
    const std::optional<FakeIMAccount> resolved = _tokenResolver(imToken);
    if (!resolved)
        return nullptr;
    const FakeIMAccount *known = account(resolved->number, resolved->role);
    // Adds the account only when it is new or its token, name or avatar differs, so repeated
    // requests with the same token do not emit changed() each time.
    if (!known || known->imToken != resolved->imToken || known->name != resolved->name
        || known->avatar != resolved->avatar)
        addAccount(*resolved);
    // Looked up again because addAccount may have replaced the row, and because a pointer to the
    // local result would dangle after the return.
    return account(resolved->number, resolved->role);
}

const FakeIMAccount *FakeIMStore::accountByToken(const QString &imToken) const
{
    // Without this check an empty token would match the first account that has none.
    if (imToken.isEmpty())
        return nullptr;
    for (const FakeIMAccount &a : _accounts) {
        if (a.imToken == imToken)
            return &a;
    }
    return nullptr;
}

const FakeIMUser *FakeIMStore::user(qint64 number, qint64 role) const
{
    auto it = _users.find({number, role});
    return it == _users.end() ? nullptr : &it->second;
}

const FakeIMGroup *FakeIMStore::group(qint64 id) const
{
    auto it = _groups.find(id);
    return it == _groups.end() ? nullptr : &it->second;
}

FakeIMGroup *FakeIMStore::editGroup(qint64 id)
{
    // The caller edits the stored group directly and is the one to announce the change.
    auto it = _groups.find(id);
    return it == _groups.end() ? nullptr : &it->second;
}

bool FakeIMStore::removeGroup(qint64 id)
{
    // Only the group's own entry goes. Messages sent to it stay in the list but have no recipients
    // from then on, since recipients() no longer finds the group.
    const bool removed = _groups.erase(id) > 0;
    if (removed)
        Q_EMIT changed();
    return removed;
}

// Contacts run one way: the row in which A keeps B says nothing about whether B keeps A.
const FakeIMContact *FakeIMStore::contact(FakeIMUserKey owner, FakeIMUserKey other) const
{
    for (const FakeIMContact &c : _contacts) {
        if (c.ownerNumber == owner.first && c.ownerRole == owner.second && c.number == other.first
            && c.role == other.second)
            return &c;
    }
    return nullptr;
}

// Finds the owner's row for the other user or creates it, without emitting changed(). Use the
// reference at once, as adding another contact may move the rows.
FakeIMContact &FakeIMStore::contactRow(FakeIMUserKey owner, FakeIMUserKey other)
{
    if (const FakeIMContact *c = contact(owner, other))
        return const_cast<FakeIMContact &>(*c);
    FakeIMContact c;
    c.ownerNumber = owner.first;
    c.ownerRole = owner.second;
    c.number = other.first;
    c.role = other.second;
    c.createTime = nowSeconds();
    _contacts.push_back(c);
    return _contacts.back();
}

const FakeIMMessage *FakeIMStore::message(qint64 id) const
{
    auto it = std::lower_bound(_messages.begin(), _messages.end(), id,
        [](const FakeIMMessage &m, qint64 value) { return m.id < value; });
    // Both tests are needed. With ids 1, 2 and 3, a search for 5 stops at end(), while a search
    // for 0 stops at message 1, which is not the one asked for.
    return it != _messages.end() && it->id == id ? &*it : nullptr;
}

const FakeIMUpload *FakeIMStore::upload(qint64 id) const
{
    for (const FakeIMUpload &u : _uploads) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

FakeIMAutoReplySetting FakeIMStore::autoReplySetting(FakeIMUserKey owner) const
{
    auto it = _autoReplySettings.find(owner);
    // Returns defaults without inserting a row, so reading a setting does not change the store.
    return it == _autoReplySettings.end() ? FakeIMAutoReplySetting{} : it->second;
}

// A count set by hand wins and afterId is then ignored. Otherwise it counts the group's messages
// after afterId that others sent: with messages 5, 6 and 7, afterId 5 and 7 sent by the user, the
// result is 1.
qint64 FakeIMStore::unreadCount(FakeIMUserKey user, qint64 groupId, qint64 afterId) const
{
    auto it = _unread.find({user, groupId});
    if (it != _unread.end())
        return it->second;
    return qint64(std::count_if(_messages.begin(), _messages.end(), [&](const FakeIMMessage &m) {
        return m.chatType == 1 && m.receiver == groupId && m.id > afterId
            && !(m.sender == user.first && m.senderRole == user.second);
    }));
}

std::vector<FakeIMUserKey> FakeIMStore::recipients(const FakeIMMessage &message) const
{
    std::vector<FakeIMUserKey> result;
    // Chat type 1 is a group chat, where receiver holds a group id; otherwise it holds a user
    // number. Members are read as they are now, the sender among them if still a member, and an
    // unknown group gives an empty list.
    if (message.chatType == 1) {
        if (const FakeIMGroup *g = group(message.receiver)) {
            for (const FakeIMMember &m : g->members)
                result.push_back({m.number, m.role});
        }
    } else {
        result.push_back({message.receiver, message.receiverRole});
    }
    return result;
}

bool FakeIMStore::concerns(const FakeIMMessage &message, FakeIMUserKey user) const
{
    // Tested first because recipients() does not list the sender of a one-to-one message, nor one
    // who has since left the group.
    if (message.sender == user.first && message.senderRole == user.second)
        return true;
    const auto to = recipients(message);
    return std::find(to.begin(), to.end(), user) != to.end();
}

sys::Value FakeIMStore::messageJson(const FakeIMMessage &m) const
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("msg_id"), m.id},
        {QStringLiteral("sender"), m.sender},
        {QStringLiteral("sender_r"), m.senderRole},
        {QStringLiteral("receiver"), m.receiver},
        {QStringLiteral("receiver_r"), m.receiverRole},
        {QStringLiteral("chat_t"), m.chatType},
        {QStringLiteral("msg_t"), m.msgType},
        {QStringLiteral("body"), m.body},
        {QStringLiteral("sign"), m.sign},
        {QStringLiteral("create_at"), m.createAt},
    });
    // The key is left out when there is nothing in it, unlike the others, which are present even
    // if empty.
    if (!m.ext.isEmpty())
        d->set(QStringLiteral("ext"), m.ext);
    return d;
}

// Describes one user as another sees them: the remark comes from the viewer's own contact row. An
// unknown user still gives number and role, with the profile keys missing.
sys::Value FakeIMStore::userJson(FakeIMUserKey key, FakeIMUserKey viewer) const
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("user_number"), key.first},
        {QStringLiteral("user_role"), key.second},
    });
    if (const FakeIMUser *u = user(key.first, key.second)) {
        d->set(QStringLiteral("user_name"), u->name);
        d->set(QStringLiteral("avatar"), u->avatar);
        d->set(QStringLiteral("name_header"), u->nameHeader);
        d->set(QStringLiteral("online_status"), u->onlineStatus);
    }
    if (const FakeIMContact *c = contact(viewer, key)) {
        d->set(QStringLiteral("remark_name"), c->remarkName);
        d->set(QStringLiteral("remark_header"), c->remarkHeader);
        d->set(QStringLiteral("create_time"), c->createTime);
    }
    return d;
}

sys::Value FakeIMStore::groupJson(const FakeIMGroup &g, FakeIMUserKey viewer) const
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("group_id"), g.id},
        {QStringLiteral("group_name"), g.name},
        {QStringLiteral("avatar"), g.avatar},
        {QStringLiteral("description"), g.description},
        {QStringLiteral("is_public"), g.isPublic},
        {QStringLiteral("maxusers"), g.maxUsers},
        {QStringLiteral("approval"), g.approval},
        {QStringLiteral("owner_id"), g.ownerNumber},
        {QStringLiteral("owner_role"), g.ownerRole},
        {QStringLiteral("membercount"), qint64(g.members.size())},
        {QStringLiteral("status"), g.status},
        {QStringLiteral("create_time"), g.createTime},
        {QStringLiteral("name_header"), g.nameHeader},
    });
    // These keys depend on the viewer and are present only if the viewer is a member.
    if (const FakeIMMember *m = g.member(viewer.first, viewer.second)) {
        const bool owner = g.ownerNumber == viewer.first && g.ownerRole == viewer.second;
        // The owner counts as admin even without the flag, and may dismiss the group but not quit
        // it; for other members it is the reverse.
        d->set(QStringLiteral("is_admin"), m->isAdmin || owner ? 1 : 0);
        d->set(QStringLiteral("remark_name"), m->remarkName);
        d->set(QStringLiteral("can_quit"), owner ? 0 : 1);
        d->set(QStringLiteral("can_dismiss"), owner ? 1 : 0);
        d->set(QStringLiteral("msg_status"), m->msgStatus);
        d->set(QStringLiteral("push_status"), m->pushStatus);
        d->set(QStringLiteral("join_time"), m->joinTime);
    }
    return d;
}

// Keeps the same keys for each member: one without a user row gets empty texts and status 0, where
// userJson would leave the keys out.
sys::Value FakeIMStore::memberJson(const FakeIMGroup &g, const FakeIMMember &m) const
{
    const FakeIMUser *u = user(m.number, m.role);
    const bool owner = g.ownerNumber == m.number && g.ownerRole == m.role;
    return sys::Dictionary::create({
        {QStringLiteral("user_number"), m.number},
        {QStringLiteral("user_id"), m.number},
        {QStringLiteral("user_role"), m.role},
        {QStringLiteral("user_name"), u ? u->name : QString()},
        {QStringLiteral("avatar"), u ? u->avatar : QString()},
        {QStringLiteral("name_header"), u ? u->nameHeader : QString()},
        {QStringLiteral("online_status"), u ? u->onlineStatus : 0},
        {QStringLiteral("is_admin"), m.isAdmin || owner ? 1 : 0},
        {QStringLiteral("is_major"), m.isMajor ? 1 : 0},
        {QStringLiteral("msg_status"), m.msgStatus},
        {QStringLiteral("push_status"), m.pushStatus},
    });
}

sys::Value FakeIMStore::noticeJson(const FakeIMNotice &n) const
{
    const FakeIMUser *u = user(n.creatorNumber, n.creatorRole);
    return sys::Dictionary::create({
        {QStringLiteral("id"), n.id},
        {QStringLiteral("content"), n.content},
        {QStringLiteral("creator"), u ? u->name : QString()},
        {QStringLiteral("user_id"), n.creatorNumber},
        {QStringLiteral("user_role"), n.creatorRole},
        {QStringLiteral("create_date"), dateText(n.createTime)},
    });
}

sys::Value FakeIMStore::groupFileJson(const FakeIMGroupFile &f, FakeIMUserKey viewer) const
{
    const FakeIMUpload *up = upload(f.storageId);
    const FakeIMUser *u = user(f.ownerNumber, f.ownerRole);
    const FakeIMGroup *g = group(f.groupId);
    const FakeIMMember *m = g ? g->member(viewer.first, viewer.second) : nullptr;
    // The file's owner, the group's owner and the group's admins may delete. The group's owner is
    // tested apart from the member flag, since that flag need not be set for them.
    const bool mayDelete = (f.ownerNumber == viewer.first && f.ownerRole == viewer.second)
        || (g && g->ownerNumber == viewer.first && g->ownerRole == viewer.second)
        || (m && m->isAdmin);
    // Takes the part after the last dot in lower case, so "Plan.PDF" gives "pdf" and can be
    // previewed, while "a.tar.gz" gives "gz" and cannot.
    const QString type = QFileInfo(f.fileName).suffix().toLower();
    static const QStringList previewable = {QStringLiteral("pdf"), QStringLiteral("doc"),
        QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx"),
        QStringLiteral("ppt"), QStringLiteral("pptx"), QStringLiteral("txt")};
    return sys::Dictionary::create({
        {QStringLiteral("id"), f.id},
        {QStringLiteral("storage_id"), f.storageId},
        {QStringLiteral("user_id"), f.ownerNumber},
        {QStringLiteral("user_role"), f.ownerRole},
        {QStringLiteral("user_name"), u ? u->name : QString()},
        {QStringLiteral("filesize"), up ? qint64(up->data.size()) : 0},
        {QStringLiteral("file_url"), up ? up->url : QString()},
        {QStringLiteral("file_type"), type},
        {QStringLiteral("filename"), f.fileName},
        {QStringLiteral("info"), QString()},
        {QStringLiteral("create_time"), dateText(f.createTime)},
        {QStringLiteral("show_delete"), mayDelete ? 1 : 0},
        {QStringLiteral("support_preview"), previewable.contains(type) ? 1 : 0},
    });
}

void FakeIMStore::updateAccountProfile(
    FakeIMUserKey account, const QString &name, const QString &avatar)
{
    FakeIMUser &u = _users[account];
    u.number = account.first;
    u.role = account.second;
    u.name = name;
    u.avatar = avatar;
    // Name and avatar are held in both the user and the account row, so both are written. If there
    // is no such account, only the user row changes.
    for (FakeIMAccount &a : _accounts) {
        if (a.number == account.first && a.role == account.second) {
            a.name = name;
            a.avatar = avatar;
        }
    }
    Q_EMIT changed();
}

void FakeIMStore::addRecentContact(FakeIMUserKey owner, FakeIMUserKey other)
{
    // Removing the pair before appending it keeps it unique and puts the latest contact last.
    std::erase_if(_recent, [&](const auto &r) { return r.first == owner && r.second == other; });
    _recent.push_back({owner, other});
    Q_EMIT changed();
}

FakeIMNotice FakeIMStore::addNotice(FakeIMNotice notice)
{
    // Notices, uploads, group files and auto replies draw on one counter, so a notice with id 7
    // may be followed by an upload with id 8. Messages have their own.
    notice.id = _nextId++;
    if (notice.createTime == 0)
        notice.createTime = nowSeconds();
    _notices.push_back(notice);
    Q_EMIT changed();
    return notice;
}

bool FakeIMStore::removeNotice(qint64 noticeId, qint64 groupId)
{
    const auto removed = std::erase_if(
        _notices, [&](const FakeIMNotice &n) { return n.id == noticeId && n.groupId == groupId; });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

FakeIMUpload FakeIMStore::addUpload(FakeIMUpload upload, const QString &urlPrefix)
{
    upload.id = _nextId++;
    // The id is appended as it is: prefix "files/" and id 7 give "files/7", so the prefix has to
    // bring its own separator.
    upload.url = urlPrefix + QString::number(upload.id);
    _uploads.push_back(upload);
    Q_EMIT changed();
    return upload;
}

FakeIMGroupFile FakeIMStore::addGroupFile(FakeIMGroupFile file)
{
    // This id is the group entry's own and differs from storageId, which points to the upload with
    // the size and URL.
    file.id = _nextId++;
    if (file.createTime == 0)
        file.createTime = nowSeconds();
    _files.push_back(file);
    Q_EMIT changed();
    return file;
}

bool FakeIMStore::removeGroupFile(qint64 fileId, qint64 groupId)
{
    // Removes the entry in the group; the upload behind it stays in the store.
    const auto removed = std::erase_if(
        _files, [&](const FakeIMGroupFile &f) { return f.id == fileId && f.groupId == groupId; });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

FakeIMAutoReply FakeIMStore::addAutoReply(FakeIMAutoReply reply)
{
    reply.id = _nextId++;
    if (reply.createTime == 0)
        reply.createTime = nowSeconds();
    _autoReplies.push_back(reply);
    Q_EMIT changed();
    return reply;
}

// Returns null for a reply that belongs to someone else, just as for an unknown id. The caller
// edits the stored row, and no changed() is emitted here.
FakeIMAutoReply *FakeIMStore::editAutoReply(FakeIMUserKey owner, qint64 id)
{
    for (FakeIMAutoReply &r : _autoReplies) {
        if (r.id == id && r.ownerNumber == owner.first && r.ownerRole == owner.second)
            return &r;
    }
    return nullptr;
}

bool FakeIMStore::removeAutoReply(FakeIMUserKey owner, qint64 id)
{
    const auto removed = std::erase_if(_autoReplies, [&](const FakeIMAutoReply &r) {
        return r.id == id && r.ownerNumber == owner.first && r.ownerRole == owner.second;
    });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

void FakeIMStore::setAutoReplySetting(FakeIMUserKey owner, const FakeIMAutoReplySetting &setting)
{
    _autoReplySettings[owner] = setting;
    Q_EMIT changed();
}

}  // namespace testsupport
