// Server-side state of the platform's IM service: accounts, users, groups, contacts, messages and
// the rest, with the queries its socket frames and REST routes answer from. No transport here.
#pragma once

#include "sys/Value.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace platformserver {

// A person as (user number, role); roles: 0 teacher, 2 student, 6 institution, 7 customer
// service, 100 system secretary.
using IMUserKey = QPair<qint64, qint64>;

// Someone who can sign in: a socket login and every REST call name this account.
struct IMAccount {
    qint64 number = 0;
    qint64 role = 6;
    QString imToken;  // the "auth_token" its requests must carry
    QString name;
    QString avatar;
};

struct IMUser {
    qint64 number = 0;
    qint64 role = 0;
    QString name;
    QString avatar;
    QString nameHeader;
    qint64 onlineStatus = 0;
};

struct IMMember {
    qint64 number = 0;
    qint64 role = 0;
    bool isAdmin = false;
    bool isMajor = false;  // a major teacher of the group's course
    qint64 msgStatus = 0;
    qint64 pushStatus = 0;  // 1: pushes off
    qint64 joinTime = 0;
    QString remarkName;  // the member's own remark name for the group
};

struct IMGroup {
    qint64 id = 0;
    QString name;
    QString avatar;
    QString description;
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    qint64 maxUsers = 500;
    qint64 createTime = 0;
    qint64 status = 0;
    qint64 isPublic = 0;
    qint64 approval = 0;
    QString course;
    QString courseArrange;
    QString orderUrl;
    std::vector<IMMember> members;

    // The group belongs to a course: its detail carries the course and its main teachers.
    bool hasSource() const
    {
        return !course.isEmpty() || !courseArrange.isEmpty() || !orderUrl.isEmpty();
    }
    const IMMember *member(qint64 number, qint64 role) const;
    IMMember *member(qint64 number, qint64 role);
};

// One entry of an owner's contact list; `blacklisted` puts it on the owner's black list.
struct IMContact {
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    qint64 number = 0;
    qint64 role = 0;
    QString remarkName;
    QString remarkHeader;
    bool blacklisted = false;
    qint64 createTime = 0;
};

// A stored chat message. `id` is given by the store and only grows; body and ext are JSON texts
// as the client sent them.
struct IMStoredMessage {
    qint64 id = 0;
    qint64 sender = 0;
    qint64 senderRole = 0;
    qint64 receiver = 0;  // the group id in a group chat
    qint64 receiverRole = 0;
    qint64 chatType = 0;  // 0 single, 1 group
    qint64 msgType = 0;  // 0 text, 1 image, 2 audio, 3 location, 4 notification, 5 card, ...
    QString body;
    QString ext;  // empty: none
    QString sign;
    qint64 createAt = 0;  // set from sys::Clock when stored with 0
};

struct IMNotice {
    qint64 id = 0;
    qint64 groupId = 0;
    QString content;
    qint64 creatorNumber = 0;
    qint64 creatorRole = 0;
    qint64 createTime = 0;
};

// Bytes kept by an upload route; served back at `url`.
struct IMUpload {
    qint64 id = 0;
    QString route;  // the upload path it came through
    QString fileName;
    QByteArray contentType;  // what the bytes are, not what the client called them
    QString declaredType;  // the type word the client gave ("attachment": "jpg"), lower case
    QByteArray data;
    qint64 length = 0;  // audio: the announced length in seconds
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    QString key;  // random; the last segment of `url`
    QString url;
};

// A file registered in a group from an upload.
struct IMGroupFile {
    qint64 id = 0;
    qint64 groupId = 0;
    qint64 storageId = 0;
    QString fileName;
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    qint64 createTime = 0;
    // A file the institution pinned: no one may delete it (its rows offer no delete area).
    bool locked = false;
};

struct IMAutoReply {
    qint64 id = 0;
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    QString content;
    qint64 createTime = 0;
};

struct IMAutoReplySetting {
    bool enable = false;
    qint64 contentId = 0;
    qint64 vipLevel = 0;
};

// One quick reply of an owner; ids come from the store's shared counter and only grow.
struct IMQuickReply {
    qint64 id = 0;
    qint64 ownerNumber = 0;
    qint64 ownerRole = 0;
    QString content;
    qint64 createTime = 0;
};

class IMStore : public QObject {
    Q_OBJECT
public:
    explicit IMStore(QObject *parent = nullptr);

    // --- Filling (each call emits changed()) ---
    // An account is also a user; adding one again replaces it.
    void addAccount(const IMAccount &account);
    void addUser(const IMUser &user);
    // Adding a group again replaces it; members listed in it are kept as given.
    void addGroup(const IMGroup &group);
    bool addMember(qint64 groupId, const IMMember &member);
    void addContact(const IMContact &contact);
    // Every contact row of the owner, black list included.
    void removeContacts(IMUserKey owner);
    // How many of the group's messages, oldest first, the member has seen, as kept across a
    // restart (groupRead() is not emitted).
    void setGroupMessagesSeen(IMUserKey user, qint64 groupId, qint64 seen);
    // The configuration "data" of "/tessel/syncConfig"; by default polling_delta [2,4,6,8,10],
    // close_polling 0 and an empty sys_user.
    void setConfig(const sys::Value &config);
    void setPollingDelta(const std::vector<qint64> &seconds);
    void setSysUser(
        const QString &name, qint64 number, qint64 role);  // "administrators", "kefu", "sys"
    void setAutoReplyVipLevel(IMUserKey owner, qint64 level);
    // Stores a message under the next id (and the current time when createAt is 0).
    IMStoredMessage storeMessage(IMStoredMessage message);

    // --- Reading ---
    const std::vector<IMAccount> &accounts() const { return _accounts; }
    const IMAccount *account(qint64 number, qint64 role) const;
    const IMAccount *accountByToken(const QString &imToken) const;
    // Where another service issues the tokens (the local platform server's sign-in), it is
    // asked for every token a request brings; its answer is authoritative: an account it
    // answers is stored (replacing the one of that number and role), a token it does not know
    // is refused even if an earlier answer stored it.
    using TokenResolver = std::function<std::optional<IMAccount>(const QString &imToken)>;
    void setTokenResolver(TokenResolver resolver) { _tokenResolver = std::move(resolver); }
    // The account a request's "auth_token" speaks for: through the resolver when there is one,
    // else accountByToken. Null when none.
    const IMAccount *authenticate(const QString &imToken);
    // Where another service signs accounts in, it also says whether one is signed in now: a
    // socket login of an account that is not is refused. Without it every account is.
    using SignedInCheck = std::function<bool(IMUserKey account)>;
    void setSignedInCheck(SignedInCheck check) { _signedInCheck = std::move(check); }
    bool isSignedIn(IMUserKey account) const { return !_signedInCheck || _signedInCheck(account); }
    const IMUser *user(qint64 number, qint64 role) const;
    const std::map<IMUserKey, IMUser> &users() const { return _users; }
    const IMGroup *group(qint64 id) const;
    const std::map<qint64, IMGroup> &groups() const { return _groups; }
    const std::vector<IMContact> &contacts() const { return _contacts; }
    const IMContact *contact(IMUserKey owner, IMUserKey other) const;
    // Whether `owner` has `other` on its black list.
    bool blacklists(IMUserKey owner, IMUserKey other) const;
    const std::vector<IMStoredMessage> &messages() const { return _messages; }
    const IMStoredMessage *message(qint64 id) const;
    qint64 lastMessageId() const { return _lastMessageId; }
    const std::vector<IMNotice> &notices() const { return _notices; }
    const std::vector<IMUpload> &uploads() const { return _uploads; }
    const IMUpload *upload(qint64 id) const;
    // The upload of that id when `owner` made it.
    const IMUpload *uploadOf(IMUserKey owner, qint64 id) const;
    const IMUpload *uploadByKey(const QString &key) const;
    const std::vector<IMGroupFile> &groupFiles() const { return _files; }
    const std::vector<IMAutoReply> &autoReplies() const { return _autoReplies; }
    IMAutoReplySetting autoReplySetting(IMUserKey owner) const;
    const std::vector<QPair<IMUserKey, IMUserKey>> &recentContacts() const { return _recent; }
    sys::Value config() const { return _config; }
    // How many of the group's messages, oldest first, the member has seen (0 until the member
    // first read the group).
    qint64 groupMessagesSeen(IMUserKey user, qint64 groupId) const;
    // The member's unread messages of the group: those after the ones seen, not sent by the
    // member, that a chat shows (commands are never shown, notifications never count).
    qint64 unreadCount(IMUserKey user, qint64 groupId) const;

    // The people a message goes to: the receiver of a single chat, every member of a group.
    std::vector<IMUserKey> recipients(const IMStoredMessage &message) const;
    // Whether the message is one the user may see (sender, receiver or group member).
    bool concerns(const IMStoredMessage &message, IMUserKey user) const;

    // The index letter of a name: its first Latin letter after romanising Chinese, else "#";
    // empty for an empty name.
    static QString indexHeader(const QString &name);

    // --- JSON forms the routes answer with ---
    sys::Value messageJson(const IMStoredMessage &message) const;
    // A user as seen by `viewer` (remark name and header from the viewer's contact row).
    sys::Value userJson(IMUserKey user, IMUserKey viewer) const;
    // A group with the viewer's own membership (is_admin 1 for an administrator, msg and push
    // status, join time, can_quit, can_dismiss).
    sys::Value groupJson(const IMGroup &group, IMUserKey viewer) const;
    // A member record: is_major 1 for the group's owner, is_admin 1 for the owner and the
    // administrators.
    sys::Value memberJson(const IMGroup &group, const IMMember &member) const;
    sys::Value noticeJson(const IMNotice &notice) const;
    sys::Value groupFileJson(const IMGroupFile &file, IMUserKey viewer) const;

    // --- Changes made by the routes (each emits changed()) ---
    IMContact &contactRow(IMUserKey owner, IMUserKey other);
    IMGroup *editGroup(qint64 id);
    bool removeGroup(qint64 id);
    void updateAccountProfile(IMUserKey account, const QString &name, const QString &avatar);
    void addRecentContact(IMUserKey owner, IMUserKey other);
    IMNotice addNotice(IMNotice notice);
    bool removeNotice(qint64 noticeId, qint64 groupId);
    // Its url becomes `urlPrefix` followed by its key: a new random one, and a new id, unless
    // it comes with both (one kept from an earlier run).
    IMUpload addUpload(IMUpload upload, const QString &urlPrefix);
    bool removeUpload(qint64 id);
    // A new id unless it comes with one (kept from an earlier run).
    IMGroupFile addGroupFile(IMGroupFile file);
    bool removeGroupFile(qint64 fileId, qint64 groupId);
    IMAutoReply addAutoReply(IMAutoReply reply);
    IMAutoReply *editAutoReply(IMUserKey owner, qint64 id);
    bool removeAutoReply(IMUserKey owner, qint64 id);
    void setAutoReplySetting(IMUserKey owner, const IMAutoReplySetting &setting);
    // The member has seen every message of the group so far: the group chat is open (its
    // history is asked for, or a pull names it as the chat on screen).
    void markGroupRead(IMUserKey user, qint64 groupId);
    // Quick replies (IMQuickReply.cpp); an owner's list reads newest first.
    IMQuickReply addQuickReply(IMQuickReply reply);
    IMQuickReply *editQuickReply(IMUserKey owner, qint64 id);
    bool removeQuickReply(IMUserKey owner, qint64 id);
    std::vector<IMQuickReply> quickRepliesOf(IMUserKey owner) const;
    // Tells listeners after a route edited a record through a pointer it was given.
    void touch() { Q_EMIT changed(); }

Q_SIGNALS:
    // Emitted after every change of the store, so tests wait on it instead of sleeping.
    void changed();
    // A member has seen more of a group (markGroupRead): `seen` of its messages, oldest first.
    void groupRead(platformserver::IMUserKey user, qint64 groupId, qint64 seen);

private:
    // `kept` when it is one (and no later id repeats it), else the next id.
    qint64 takeId(qint64 kept);

    std::vector<IMAccount> _accounts;
    std::map<IMUserKey, IMUser> _users;
    std::map<qint64, IMGroup> _groups;
    std::vector<IMContact> _contacts;
    std::vector<IMStoredMessage> _messages;
    qint64 _lastMessageId = 0;
    std::map<std::pair<IMUserKey, qint64>, qint64> _groupSeen;  // (member, group) -> seen
    sys::Value _config;
    std::vector<IMNotice> _notices;
    std::vector<IMUpload> _uploads;
    std::vector<IMGroupFile> _files;
    std::vector<IMAutoReply> _autoReplies;
    std::map<IMUserKey, IMAutoReplySetting> _autoReplySettings;
    std::vector<IMQuickReply> _quickReplies;
    std::vector<QPair<IMUserKey, IMUserKey>> _recent;
    TokenResolver _tokenResolver;
    SignedInCheck _signedInCheck;
    qint64 _nextId = 1;  // notices, uploads, files and automatic replies
};

}  // namespace platformserver
