#include "server/im/IMStore.h"

#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QFileInfo>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace platformserver {

namespace {

// Message types no chat counts as unread: notifications, and commands (never shown).
constexpr qint64 kNotificationType = 4;
constexpr qint64 kCommandType = 7;

qint64 nowSeconds()
{
    return qint64(sys::Clock::now());
}

QString dateText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

sys::Value defaultConfig()
{
    return sys::Dictionary::create({
        {QStringLiteral("polling_delta"), sys::Array::create({2, 4, 6, 8, 10})},
        {QStringLiteral("close_polling"), 0},
        {QStringLiteral("sys_user"), sys::Dictionary::create()},
    });
}

}  // namespace

QString IMStore::indexHeader(const QString &name)
{
    if (name.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> romaniser(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    QString latin = name.left(1);
    if (U_SUCCESS(status) && romaniser) {
        icu::UnicodeString text(reinterpret_cast<const UChar *>(latin.utf16()), int(latin.size()));
        romaniser->transliterate(text);
        latin = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    }
    const QChar first = latin.isEmpty() ? QChar() : latin.at(0).toUpper();
    return first >= QLatin1Char('A') && first <= QLatin1Char('Z') ? QString(first)
                                                                  : QStringLiteral("#");
}

const IMMember *IMGroup::member(qint64 number, qint64 role) const
{
    for (const IMMember &m : members) {
        if (m.number == number && m.role == role)
            return &m;
    }
    return nullptr;
}

IMMember *IMGroup::member(qint64 number, qint64 role)
{
    return const_cast<IMMember *>(std::as_const(*this).member(number, role));
}

IMStore::IMStore(QObject *parent) : QObject(parent), _config(defaultConfig()) { }

void IMStore::addAccount(const IMAccount &account)
{
    std::erase_if(_accounts, [&account](const IMAccount &a) {
        return a.number == account.number && a.role == account.role;
    });
    _accounts.push_back(account);
    IMUser &u = _users[{account.number, account.role}];
    u.number = account.number;
    u.role = account.role;
    u.name = account.name;
    u.avatar = account.avatar;
    Q_EMIT changed();
}

void IMStore::addUser(const IMUser &user)
{
    _users[{user.number, user.role}] = user;
    Q_EMIT changed();
}

void IMStore::addGroup(const IMGroup &group)
{
    _groups[group.id] = group;
    Q_EMIT changed();
}

bool IMStore::addMember(qint64 groupId, const IMMember &member)
{
    auto it = _groups.find(groupId);
    if (it == _groups.end())
        return false;
    if (IMMember *m = it->second.member(member.number, member.role))
        *m = member;
    else
        it->second.members.push_back(member);
    Q_EMIT changed();
    return true;
}

void IMStore::addContact(const IMContact &contact)
{
    contactRow({contact.ownerNumber, contact.ownerRole}, {contact.number, contact.role}) = contact;
    Q_EMIT changed();
}

void IMStore::removeContacts(IMUserKey owner)
{
    std::erase_if(_contacts, [&owner](const IMContact &c) {
        return c.ownerNumber == owner.first && c.ownerRole == owner.second;
    });
    Q_EMIT changed();
}

void IMStore::setGroupMessagesSeen(IMUserKey user, qint64 groupId, qint64 seen)
{
    _groupSeen[{user, groupId}] = seen;
    Q_EMIT changed();
}

void IMStore::markGroupRead(IMUserKey user, qint64 groupId)
{
    const qint64 seen = qint64(std::count_if(_messages.begin(), _messages.end(),
        [groupId](const IMStoredMessage &m) { return m.chatType == 1 && m.receiver == groupId; }));
    qint64 &kept = _groupSeen[{user, groupId}];
    if (kept == seen)
        return;
    kept = seen;
    Q_EMIT groupRead(user, groupId, seen);
    Q_EMIT changed();
}

void IMStore::setConfig(const sys::Value &config)
{
    _config = config.deepCopy(true);
    Q_EMIT changed();
}

void IMStore::setPollingDelta(const std::vector<qint64> &seconds)
{
    auto list = sys::Array::create();
    for (qint64 s : seconds)
        list->append(s);
    _config.dictionary()->set(QStringLiteral("polling_delta"), list);
    Q_EMIT changed();
}

void IMStore::setSysUser(const QString &name, qint64 number, qint64 role)
{
    sys::DictionaryPtr sysUser = _config[QStringLiteral("sys_user")].dictionary();
    if (!sysUser) {
        sysUser = sys::Dictionary::create();
        _config.dictionary()->set(QStringLiteral("sys_user"), sysUser);
    }
    sysUser->set(name,
        sys::Dictionary::create(
            {{QStringLiteral("number"), number}, {QStringLiteral("role"), role}}));
    Q_EMIT changed();
}

void IMStore::setAutoReplyVipLevel(IMUserKey owner, qint64 level)
{
    _autoReplySettings[owner].vipLevel = level;
    Q_EMIT changed();
}

IMStoredMessage IMStore::storeMessage(IMStoredMessage message)
{
    message.id = ++_lastMessageId;
    if (message.createAt == 0)
        message.createAt = nowSeconds();
    _messages.push_back(message);
    Q_EMIT changed();
    return message;
}

const IMAccount *IMStore::account(qint64 number, qint64 role) const
{
    for (const IMAccount &a : _accounts) {
        if (a.number == number && a.role == role)
            return &a;
    }
    return nullptr;
}

const IMAccount *IMStore::authenticate(const QString &imToken)
{
    if (!_tokenResolver)
        return accountByToken(imToken);
    if (imToken.isEmpty())
        return nullptr;
    const std::optional<IMAccount> resolved = _tokenResolver(imToken);
    if (!resolved)
        return nullptr;
    const IMAccount *known = account(resolved->number, resolved->role);
    if (!known || known->imToken != resolved->imToken || known->name != resolved->name
        || known->avatar != resolved->avatar)
        addAccount(*resolved);
    return account(resolved->number, resolved->role);
}

const IMAccount *IMStore::accountByToken(const QString &imToken) const
{
    if (imToken.isEmpty())
        return nullptr;
    for (const IMAccount &a : _accounts) {
        if (a.imToken == imToken)
            return &a;
    }
    return nullptr;
}

const IMUser *IMStore::user(qint64 number, qint64 role) const
{
    auto it = _users.find({number, role});
    return it == _users.end() ? nullptr : &it->second;
}

const IMGroup *IMStore::group(qint64 id) const
{
    auto it = _groups.find(id);
    return it == _groups.end() ? nullptr : &it->second;
}

IMGroup *IMStore::editGroup(qint64 id)
{
    auto it = _groups.find(id);
    return it == _groups.end() ? nullptr : &it->second;
}

bool IMStore::removeGroup(qint64 id)
{
    const bool removed = _groups.erase(id) > 0;
    if (removed)
        Q_EMIT changed();
    return removed;
}

const IMContact *IMStore::contact(IMUserKey owner, IMUserKey other) const
{
    for (const IMContact &c : _contacts) {
        if (c.ownerNumber == owner.first && c.ownerRole == owner.second && c.number == other.first
            && c.role == other.second)
            return &c;
    }
    return nullptr;
}

bool IMStore::blacklists(IMUserKey owner, IMUserKey other) const
{
    const IMContact *c = contact(owner, other);
    return c && c->blacklisted;
}

IMContact &IMStore::contactRow(IMUserKey owner, IMUserKey other)
{
    if (const IMContact *c = contact(owner, other))
        return const_cast<IMContact &>(*c);
    IMContact c;
    c.ownerNumber = owner.first;
    c.ownerRole = owner.second;
    c.number = other.first;
    c.role = other.second;
    c.createTime = nowSeconds();
    _contacts.push_back(c);
    return _contacts.back();
}

const IMStoredMessage *IMStore::message(qint64 id) const
{
    auto it = std::lower_bound(_messages.begin(), _messages.end(), id,
        [](const IMStoredMessage &m, qint64 value) { return m.id < value; });
    return it != _messages.end() && it->id == id ? &*it : nullptr;
}

const IMUpload *IMStore::upload(qint64 id) const
{
    for (const IMUpload &u : _uploads) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

const IMUpload *IMStore::uploadOf(IMUserKey owner, qint64 id) const
{
    const IMUpload *u = upload(id);
    return u && u->ownerNumber == owner.first && u->ownerRole == owner.second ? u : nullptr;
}

const IMUpload *IMStore::uploadByKey(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (const IMUpload &u : _uploads) {
        if (u.key == key)
            return &u;
    }
    return nullptr;
}

IMAutoReplySetting IMStore::autoReplySetting(IMUserKey owner) const
{
    auto it = _autoReplySettings.find(owner);
    return it == _autoReplySettings.end() ? IMAutoReplySetting{} : it->second;
}

qint64 IMStore::groupMessagesSeen(IMUserKey user, qint64 groupId) const
{
    const auto it = _groupSeen.find({user, groupId});
    return it == _groupSeen.end() ? 0 : it->second;
}

qint64 IMStore::unreadCount(IMUserKey user, qint64 groupId) const
{
    // The count does not depend on what the client says it holds: a pull stores messages
    // without reading them, so the next pull's last id is past them while they are unread.
    qint64 position = 0;
    qint64 unread = 0;
    const qint64 seen = groupMessagesSeen(user, groupId);
    for (const IMStoredMessage &m : _messages) {
        if (m.chatType != 1 || m.receiver != groupId)
            continue;
        if (position++ < seen)
            continue;
        if (m.msgType != kCommandType && m.msgType != kNotificationType
            && !(m.sender == user.first && m.senderRole == user.second))
            ++unread;
    }
    return unread;
}

std::vector<IMUserKey> IMStore::recipients(const IMStoredMessage &message) const
{
    std::vector<IMUserKey> result;
    if (message.chatType == 1) {
        if (const IMGroup *g = group(message.receiver)) {
            for (const IMMember &m : g->members)
                result.push_back({m.number, m.role});
        }
    } else {
        result.push_back({message.receiver, message.receiverRole});
    }
    return result;
}

bool IMStore::concerns(const IMStoredMessage &message, IMUserKey user) const
{
    if (message.sender == user.first && message.senderRole == user.second)
        return true;
    const auto to = recipients(message);
    return std::find(to.begin(), to.end(), user) != to.end();
}

sys::Value IMStore::messageJson(const IMStoredMessage &m) const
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
    if (!m.ext.isEmpty())
        d->set(QStringLiteral("ext"), m.ext);
    return d;
}

sys::Value IMStore::userJson(IMUserKey key, IMUserKey viewer) const
{
    auto d = sys::Dictionary::create({
        {QStringLiteral("user_number"), key.first},
        {QStringLiteral("user_role"), key.second},
    });
    if (const IMUser *u = user(key.first, key.second)) {
        d->set(QStringLiteral("user_name"), u->name);
        d->set(QStringLiteral("avatar"), u->avatar);
        d->set(QStringLiteral("name_header"), u->nameHeader);
        d->set(QStringLiteral("online_status"), u->onlineStatus);
    }
    if (const IMContact *c = contact(viewer, key)) {
        d->set(QStringLiteral("remark_name"), c->remarkName);
        d->set(QStringLiteral("remark_header"), c->remarkHeader);
        d->set(QStringLiteral("create_time"), c->createTime);
    }
    return d;
}

sys::Value IMStore::groupJson(const IMGroup &g, IMUserKey viewer) const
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
        // The letter the contact lists file the group under, from its name as it is now.
        {QStringLiteral("name_header"), indexHeader(g.name)},
    });
    if (const IMMember *m = g.member(viewer.first, viewer.second)) {
        const bool owner = g.ownerNumber == viewer.first && g.ownerRole == viewer.second;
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

sys::Value IMStore::memberJson(const IMGroup &g, const IMMember &m) const
{
    const IMUser *u = user(m.number, m.role);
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
        {QStringLiteral("is_major"), owner ? 1 : 0},
        {QStringLiteral("msg_status"), m.msgStatus},
        {QStringLiteral("push_status"), m.pushStatus},
    });
}

sys::Value IMStore::noticeJson(const IMNotice &n) const
{
    const IMUser *u = user(n.creatorNumber, n.creatorRole);
    return sys::Dictionary::create({
        {QStringLiteral("id"), n.id},
        {QStringLiteral("content"), n.content},
        {QStringLiteral("creator"), u ? u->name : QString()},
        {QStringLiteral("user_id"), n.creatorNumber},
        {QStringLiteral("user_role"), n.creatorRole},
        {QStringLiteral("create_date"), dateText(n.createTime)},
    });
}

sys::Value IMStore::groupFileJson(const IMGroupFile &f, IMUserKey viewer) const
{
    const IMUpload *up = upload(f.storageId);
    const IMUser *u = user(f.ownerNumber, f.ownerRole);
    const IMGroup *g = group(f.groupId);
    const IMMember *m = g ? g->member(viewer.first, viewer.second) : nullptr;
    const bool mayDelete = !f.locked
        && ((f.ownerNumber == viewer.first && f.ownerRole == viewer.second)
            || (g && g->ownerNumber == viewer.first && g->ownerRole == viewer.second)
            || (m && m->isAdmin));
    // The name's extension, else the type the uploader declared (a name typed without one).
    QString type = QFileInfo(f.fileName).suffix().toLower();
    if (type.isEmpty() && up)
        type = up->declaredType;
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

void IMStore::updateAccountProfile(IMUserKey account, const QString &name, const QString &avatar)
{
    IMUser &u = _users[account];
    u.number = account.first;
    u.role = account.second;
    u.name = name;
    u.avatar = avatar;
    for (IMAccount &a : _accounts) {
        if (a.number == account.first && a.role == account.second) {
            a.name = name;
            a.avatar = avatar;
        }
    }
    Q_EMIT changed();
}

void IMStore::addRecentContact(IMUserKey owner, IMUserKey other)
{
    std::erase_if(_recent, [&](const auto &r) { return r.first == owner && r.second == other; });
    _recent.push_back({owner, other});
    Q_EMIT changed();
}

IMNotice IMStore::addNotice(IMNotice notice)
{
    notice.id = _nextId++;
    if (notice.createTime == 0)
        notice.createTime = nowSeconds();
    _notices.push_back(notice);
    Q_EMIT changed();
    return notice;
}

bool IMStore::removeNotice(qint64 noticeId, qint64 groupId)
{
    const auto removed = std::erase_if(
        _notices, [&](const IMNotice &n) { return n.id == noticeId && n.groupId == groupId; });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

qint64 IMStore::takeId(qint64 kept)
{
    if (kept <= 0)
        return _nextId++;
    _nextId = std::max(_nextId, kept + 1);
    return kept;
}

IMUpload IMStore::addUpload(IMUpload upload, const QString &urlPrefix)
{
    // The address is all a file's reader needs: it must not be guessable from the id.
    if (upload.id <= 0 || upload.key.isEmpty()) {
        upload.id = 0;
        upload.key = QString::fromLatin1(sys::Crypto::randomBytes(16).toHex());
    }
    upload.id = takeId(upload.id);
    upload.url = urlPrefix + upload.key;
    _uploads.push_back(upload);
    Q_EMIT changed();
    return upload;
}

bool IMStore::removeUpload(qint64 id)
{
    const auto removed = std::erase_if(_uploads, [id](const IMUpload &u) { return u.id == id; });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

IMGroupFile IMStore::addGroupFile(IMGroupFile file)
{
    file.id = takeId(file.id);
    if (file.createTime == 0)
        file.createTime = nowSeconds();
    _files.push_back(file);
    Q_EMIT changed();
    return file;
}

bool IMStore::removeGroupFile(qint64 fileId, qint64 groupId)
{
    const auto removed = std::erase_if(
        _files, [&](const IMGroupFile &f) { return f.id == fileId && f.groupId == groupId; });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

IMAutoReply IMStore::addAutoReply(IMAutoReply reply)
{
    reply.id = _nextId++;
    if (reply.createTime == 0)
        reply.createTime = nowSeconds();
    _autoReplies.push_back(reply);
    Q_EMIT changed();
    return reply;
}

IMAutoReply *IMStore::editAutoReply(IMUserKey owner, qint64 id)
{
    for (IMAutoReply &r : _autoReplies) {
        if (r.id == id && r.ownerNumber == owner.first && r.ownerRole == owner.second)
            return &r;
    }
    return nullptr;
}

bool IMStore::removeAutoReply(IMUserKey owner, qint64 id)
{
    const auto removed = std::erase_if(_autoReplies, [&](const IMAutoReply &r) {
        return r.id == id && r.ownerNumber == owner.first && r.ownerRole == owner.second;
    });
    if (removed)
        Q_EMIT changed();
    return removed > 0;
}

void IMStore::setAutoReplySetting(IMUserKey owner, const IMAutoReplySetting &setting)
{
    _autoReplySettings[owner] = setting;
    Q_EMIT changed();
}

}  // namespace platformserver
