// The IM service of the local platform (server/im: socket and REST) beside the platform's HTTPS
// server. Its accounts are the platform's sign-ins (the "im_token" a sign-in issues), its first
// contents each institution's contacts, groups and conversations (an institution's contacts are
// its own accounts' contacts only), and every chat message it takes is kept in the platform's
// store under the institution it belongs to, so history survives a restart and messages that
// another process adds to the store (the student-says command) reach the app live. Lives on the
// thread that runs the Qt event loop; the store is shared with the server's threads under its
// lock.
#pragma once

#include "server/core/Certificates.h"
#include "server/im/IMServer.h"
#include "sys/Value.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace platformserver {

class Store;
struct InstitutionRecord;

class IMBridge : public QObject {
public:
    // Accounts sign in to the IM service as institutions.
    static constexpr qint64 kAccountRole = 6;
    // The close code of the sockets of an account that signed out (a policy's end).
    static constexpr int kSignedOutCloseCode = 1008;

    explicit IMBridge(Store &store, QObject *parent = nullptr);
    ~IMBridge() override;

    // Fills the IM service from the store and starts it on 127.0.0.1 with the platform's server
    // certificate; false with a message when a file or a port refuses.
    bool start(const TlsFiles &tls, QString *error);

    // The entries of the app's deployment configuration that point its IM client here: the
    // three IM hosts, the three socket addresses and the socket's login word.
    sys::DictionaryPtr deployEntries() const;

    IMServer &server() { return *_server; }
    // Stored message bodies name the platform's files by the "orbilo-base:" marker; it becomes
    // this address when a message goes into the IM service.
    void setPlatformBaseUrl(const QString &url) { _platformBaseUrl = url; }
    // The text with the marker made this address (an avatar, a link): the IM service's answers
    // do not pass through the platform's own replacement of it.
    QString withPlatformBase(QString text) const;

    // Delivers the messages another process has added to the store since the last look
    // (a timer calls it every second once started).
    void deliverNewStoreMessages();
    // Follows the store's off-line setting (the im-offline command): while it is on, the service
    // closes every connection and refuses logins, sends, pulls and uploads.
    void applyOfflineSetting();
    bool isOffline() const { return _offline; }

private:
    // The sockets of accounts that signed out close (their tokens are already refused).
    void closeSignedOutSessions();
    void seedFromStore();
    // A group record: its owner and administrators, people who are nobody's contact, and its
    // notices; a record without an owner is the first of `accounts`.
    void seedGroup(const InstitutionRecord &record, const std::vector<qint64> &accounts);
    // The course a group belongs to and its main teachers, from the group's detail record.
    void seedGroupDetail(qint64 institution, IMGroup &group);
    qint64 roleOf(qint64 userNumber) const;
    void keepNewIMMessages();
    // What each account has seen of its groups, kept in the store so that a restart does not
    // make every group message unread again.
    void seedGroupReads();
    void keepGroupRead(IMUserKey user, qint64 groupId, qint64 seen);
    // Quick and automatic replies (IMBridgeReplies.cpp): read from the store's records at start,
    // written back whenever the IM service changed them, so they survive a restart.
    void seedReplies();
    void keepReplies();
    // The accounts' blacklists: a change the IM service made is written to the store (with the
    // contact rows, keepContactLists), so it holds across a restart and the commands acting as
    // a student see it.
    QByteArray blacklistSnapshot() const;
    // A notice published in the app: kept in the store as the group-notice command keeps one
    // (so it comes back after a restart) and announced to the group's members by the same
    // command, under the same kind of id, the record's: a member's app keeps the newest by it.
    void keepPublishedNotice(const IMNotice &notice);
    // A removed notice stays removed across a restart.
    void keepRemovedNotice(qint64 noticeId);
    // The groups' files (IMBridgeGroupFiles.cpp): each record of the store a file of its group,
    // those kept from an earlier run under their ids, the seed's made and kept at their first
    // start; a file shared or deleted in the app adds or removes its record.
    void seedGroupFiles();
    void keepGroupFiles();
    // What accounts upload and change through the IM service, kept in the store
    // (IMBridgeKeeping.cpp). Uploads: the bytes among the platform's uploads, a record each with
    // the service's id and key, so the file answers at its address's path after a restart.
    void restoreUploads();
    bool keepUpload(const IMUpload &upload);
    // Groups: their records follow what the service changed (name, avatar, owner, administrators,
    // members and each member's own settings); a dissolved group's record goes.
    void applyMemberSettings(const sys::DictionaryPtr &record, IMGroup &group) const;
    sys::DictionaryPtr groupState(const IMGroup &group) const;
    void rememberGroupStates();
    void keepGroups();
    // Each account's contact rows (remark names, blacklisting, rows of people who are no
    // seeded contact): a record per account, over the seed's contacts at start.
    QByteArray contactRowsSnapshot() const;
    void seedContactRows();
    void keepContactLists();
    // An address as the store keeps it: this service's upload as the platform's copy, the
    // platform's own by its marker, both of which outlive this run's ports.
    QString storedAddress(const QString &address) const;
    // Every record of the kind replaced by `entries`, each with its "owner"'s institution, in
    // one transaction.
    bool replaceOwnersRecords(const QString &kind, const sys::ArrayPtr &entries);
    // The card a sent text becomes (IMBridgeCards.cpp): the coupon's, for one of the sender's
    // institution's coupon links; nothing for any other text.
    std::optional<QString> couponCard(const IMStoredMessage &message) const;
    qint64 conversationFor(qint64 institution, qint64 peerNumber, qint64 peerRole, qint64 owner);
    // The institution of an account (by user number) or of a group; the seed's when unknown.
    qint64 institutionOfAccount(qint64 userNumber) const;
    qint64 institutionOfGroup(qint64 groupId) const;

    Store &_store;
    std::unique_ptr<IMServer> _server;
    QString _tokenWord;
    QString _platformBaseUrl;
    std::map<qint64, qint64> _roles;  // user number -> role, from accounts and contacts
    std::set<qint64> _accountNumbers;
    std::map<qint64, qint64> _accountInstitutions;  // user number -> institution
    std::map<qint64, qint64> _groupInstitutions;  // group id -> institution
    qint64 _lastStoreMessageId = 0;  // the newest platform record delivered
    std::set<qint64> _writtenRecords;  // records this run wrote, not delivered again
    // The notices of this run by their IM id: the institution and record that keep them.
    std::map<qint64, std::pair<qint64, qint64>> _noticeRecords;
    qint64 _lastIMMessageId = 0;  // the newest IM message kept or taken from the store
    // While IM messages are made from store records, they are not written back.
    bool _copyingFromStore = false;
    bool _offline = false;
    // The store's messages so far are in the service: from now on a message is new.
    bool _seeded = false;
    QByteArray _keptReplies;  // the replies as last written, so unchanged ones are not rewritten
    QByteArray _keptBlacklists;  // the same for the blacklists
    QByteArray _keptContactRows;  // and for the contact rows
    std::map<QString, QString> _uploadStorage;  // upload key -> the platform's storage id
    // Group id -> the institution and record that keep the group, and its state as last kept.
    std::map<qint64, std::pair<qint64, qint64>> _groupRecords;
    std::map<qint64, QByteArray> _keptGroups;
    // Group file id -> the institution and record that keep it.
    std::map<qint64, std::pair<qint64, qint64>> _fileRecords;
};

}  // namespace platformserver
