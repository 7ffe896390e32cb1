// What the command line does as the platform's other side, shared with the tests.
#pragma once

#include "server/core/Store.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace platformserver {

// Stores a new lead of the given kind (1 400 phone call, 2 trial booking, 3 gold opportunity)
// for the seed's institution, newest of the list, and announces it to the institution's master
// accounts with the IM command "new_opportunity_action"; answers its id, 0 when refused.
qint64 addLead(Store &store, const QString &name, const QString &mobile, qint64 type);

// Sends the seed institution's master accounts an IM command message (msgType 7) from the
// platform itself (number 0), stamped `timeMs`.
void tellMasters(Store &store, const QByteArray &command, qint64 timeMs);

// A student's new five-star review of the seed institution, announced to its master accounts
// by IM (the home screen's red dot of 机构管理). Answers the review's id, 0 for a blank name or
// text.
qint64 addReview(Store &store, const QString &name, const QString &text);

// Appends a student's text to the conversation with that student (by name or user number), to
// the conversation's owner (the institution's master account when it names none); answers the
// message id, 0 when there is no such conversation or the owner has the student on its IM
// blacklist (then `blacklisted` is set: nothing is stored, as the IM service refuses it).
qint64 studentSays(
    Store &store, const QString &student, const QString &text, bool *blacklisted = nullptr);

// The accounts' IM blacklists as the IM service keeps them across restarts: one record per
// account, "owner" and "contacts" (a list of {"userNumber", "role"}), written when one changes.
inline const QString kIMBlacklistKind = QStringLiteral("im_blacklists");
// Account number -> the (user number, role) pairs on its blacklist, for the accounts whose list
// the IM service has kept.
using IMBlacklists = std::map<qint64, std::set<std::pair<qint64, qint64>>>;
IMBlacklists keptIMBlacklists(Store &store);
// Whether the account has the user on its IM blacklist: its kept list once the IM service wrote
// one, else the "blacklisted" flag of the institution's contact record (the seed's).
bool isIMBlacklisted(Store &store, qint64 institution, qint64 owner, qint64 number, qint64 role);

// Dispatches a new pending recommended student (a student contact, by name or user number) to
// the institution and announces it to the master accounts with the IM command
// "new_lead_dispatch"; answers its dispatch id, 0 when there is no such student.
qint64 addRecommendOrder(Store &store, const QString &student);
// Stores a new notice of a group (by group id or name) as a command message from the group's
// first member; the IM service hands it to the members. Answers the message id, 0 when there is
// no such group or no text.
qint64 groupNotice(Store &store, const QString &group, const QString &text);

// Another institution takes a new grab lead (by purchase id or record id): its status becomes -1,
// so a bid for it answers false. False when there is no such lead or it is no longer new.
bool grabTaken(Store &store, const QString &lead);

// The setting that takes the IM service off line (it refuses connections and sends) or back.
inline const QString kIMOfflineSetting = QStringLiteral("imOffline");
bool setIMOffline(Store &store, bool offline);
bool isIMOffline(Store &store);

// The setting that makes the next "/fupload.do" fail once, so a failed upload can be tried by
// hand; take answers whether it was set and clears it.
inline const QString kFailNextUploadSetting = QStringLiteral("failNextUpload");
bool setFailNextUpload(Store &store, bool fail);
bool takeFailNextUpload(Store &store);
// Ends the review of the certification that has waited longest: certified, or failed with the
// reason the institution is shown; the seed institution's masters hear of it by the IM command
// "org_certificate". Answers a line naming the institution, nothing when no certification is in
// review or a failure has no reason.
std::optional<QString> auditCertification(Store &store, bool pass, const QString &reason);

// The demo institution's platform membership, over what its statistics seed says: the member
// analyses of the traffic statistics show only for a member.
inline const QString kMembershipSetting = QStringLiteral("statisticsMembership");
bool setMembership(Store &store, bool member);

}  // namespace platformserver
