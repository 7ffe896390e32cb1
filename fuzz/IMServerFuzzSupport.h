// The platform's IM service as the IM server fuzz targets meet it: a fresh service per input
// (nothing a run changes leaks into the next), with two accounts and an outsider, a group of the
// institution and the student, one of the institution alone, and messages in both and between
// the accounts. Answers are checked against what each user may see.
#pragma once

#include "fuzz/FuzzSupport.h"
#include "server/im/IMServer.h"
#include "sys/Json.h"

#include <memory>

namespace imserverfuzz {

using platformserver::IMUserKey;

inline constexpr qint64 kOrg = 100;
inline constexpr qint64 kStudent = 200;
inline constexpr qint64 kOutsider = 300;
inline constexpr qint64 kSharedGroup = 900;
inline constexpr qint64 kOrgOnlyGroup = 901;

// The accounts by index (0 the institution, 1 the student, 2 the outsider).
inline IMUserKey account(int index)
{
    static const IMUserKey keys[] = {{kOrg, 6}, {kStudent, 2}, {kOutsider, 2}};
    return keys[index % 3];
}
inline QString imToken(int index)
{
    static const char *tokens[] = {"org-token", "stu-token", "out-token"};
    return QString::fromLatin1(tokens[index % 3]);
}

inline std::unique_ptr<platformserver::IMServer> makeServer()
{
    auto server = std::make_unique<platformserver::IMServer>();
    platformserver::IMStore &store = server->store();
    for (int i = 0; i < 3; ++i) {
        store.addAccount({account(i).first, account(i).second, imToken(i),
            QStringLiteral("用户%1").arg(i), QString()});
    }
    store.addContact({kOrg, 6, kStudent, 2, QStringLiteral("小明"), QString(), false, 0});
    for (const auto &[id, withStudent] : {std::pair{kSharedGroup, true}, {kOrgOnlyGroup, false}}) {
        platformserver::IMGroup group;
        group.id = id;
        group.name = QStringLiteral("钢琴班");
        group.ownerNumber = kOrg;
        group.ownerRole = 6;
        platformserver::IMMember org;
        org.number = kOrg;
        org.role = 6;
        group.members.push_back(org);
        if (withStudent) {
            platformserver::IMMember student;
            student.number = kStudent;
            student.role = 2;
            group.members.push_back(student);
        }
        store.addGroup(group);
        store.addNotice({0, id, QStringLiteral("周六照常上课"), kOrg, 6, 1700000000});
    }
    const auto says = [&store](IMUserKey from, qint64 to, qint64 toRole, qint64 chatType) {
        platformserver::IMStoredMessage m;
        m.sender = from.first;
        m.senderRole = from.second;
        m.receiver = to;
        m.receiverRole = toRole;
        m.chatType = chatType;
        m.body = QStringLiteral("{\"content\":\"你好\"}");
        m.sign = QStringLiteral("seed");
        store.storeMessage(m);
    };
    says(account(1), kOrg, 6, 0);
    says(account(0), kStudent, 2, 0);
    says(account(1), kSharedGroup, 0, 1);
    says(account(0), kOrgOnlyGroup, 0, 1);
    says(account(2), kOrg, 6, 0);
    return server;
}

// Every message of a pull or history answer is one the user may see, every unread count is a
// count, and every group named is one of the user's.
inline void checkMessagesAnswer(
    const platformserver::IMServer &server, IMUserKey user, const sys::Value &data)
{
    const platformserver::IMStore &store = server.store();
    if (const sys::ArrayPtr msgs = data[QStringLiteral("msgs")].array()) {
        for (const sys::Value &m : msgs->items()) {
            const platformserver::IMStoredMessage *stored
                = store.message(m[QStringLiteral("msg_id")].toInt());
            FUZZ_CHECK(stored && store.concerns(*stored, user));
        }
    }
    if (const sys::ArrayPtr counts = data[QStringLiteral("unread_number")].array()) {
        for (const sys::Value &c : counts->items()) {
            FUZZ_CHECK(c[QStringLiteral("num")].toInt() >= 0);
            const platformserver::IMGroup *g = store.group(c[QStringLiteral("group_id")].toInt());
            FUZZ_CHECK(g && g->member(user.first, user.second));
        }
    }
    if (const sys::ArrayPtr groups = data[QStringLiteral("groups")].array()) {
        for (const sys::Value &g : groups->items()) {
            const platformserver::IMGroup *group
                = store.group(g[QStringLiteral("group_id")].toInt());
            FUZZ_CHECK(group && group->member(user.first, user.second));
        }
    }
}

}  // namespace imserverfuzz
