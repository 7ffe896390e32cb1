// The contact cards of the IM peers: the platform's customer service with its hot line, a group
// with the caller's standing in it, and a user (teacher, student or institution) by number.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

const QString kContactCardContacts = QStringLiteral("contacts");
const QString kContactCardGroups = QStringLiteral("groups");
constexpr qint64 kContactCardServiceRole = 7;

// The contact record of a number with one of the roles (any role for an empty list).
sys::DictionaryPtr contactCardRecord(const ApiRequest &r, qint64 number, qint64 role)
{
    const sys::DictionaryPtr c = r.data.recordWhere(kContactCardContacts, "userNumber", number);
    // A contact without a role is a student.
    const qint64 stored = c && c->contains(QStringLiteral("role")) ? c->value("role").toInt() : 2;
    return c && (role < 0 || stored == role) ? c : nullptr;
}

}  // namespace

void registerContactCardRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    server.route(QStringLiteral("/app/user/custom.do"), A::SignedIn, [](ApiRequest &r) {
        const sys::DictionaryPtr service
            = r.data.recordWhere(kContactCardContacts, "role", kContactCardServiceRole);
        if (!service)
            return ApiReply::error(kCodeNotFound, QStringLiteral("暂无客服"));
        const sys::DictionaryPtr card = sys::Dictionary::create({
            {"user_number", service->value("userNumber").toInt()},
            {"name", service->value("name").toString("")},
            {"avatar", service->value("avatar").toString("")},
            {"easemob_name", QStringLiteral("im_%1").arg(service->value("userNumber").toInt())},
        });
        // A service without a hot line answers without the key, as the platform does.
        if (service->contains(QStringLiteral("hotLine")))
            card->set(QStringLiteral("hot_line"), service->value("hotLine").toString(""));
        return ApiReply::ok(sys::Value(card));
    });
    server.route(QStringLiteral("/app/im/groupInfo"), A::SignedIn, [](ApiRequest &r) {
        const qint64 id = r.integer("im_group_id", -1);
        const sys::DictionaryPtr group = r.data.recordWhere(kContactCardGroups, "groupId", id);
        if (!group)
            return ApiReply::error(kCodeNotFound, QStringLiteral("群组不存在"));
        bool joined = false;
        const sys::ArrayPtr members = group->value("members").array();
        for (const sys::Value &m : members ? members->items() : sys::ElementView<sys::Value>())
            joined = joined || m.toInt() == r.account->userNumber;
        return ApiReply::ok(sys::Value(sys::Dictionary::create({
            {"im_group_id", QString::number(id)},
            {"EasemobGroup",
                sys::Dictionary::create({
                    {"groupname", group->value("name").toString("")},
                    {"avatar_url", group->value("avatar").toString("")},
                    {"msg_status", 0},
                })},
            {"group_auth", sys::Dictionary::create({{"is_group_joined", joined}})},
        })));
    });
    server.route(QStringLiteral("/app/user/infoByNumber.do"), A::SignedIn, [](ApiRequest &r) {
        const qint64 number = r.integer("number", -1);
        const sys::DictionaryPtr c = contactCardRecord(r, number, r.integer("user_type", -1));
        if (!c)
            return ApiReply::error(kCodeNotFound, QStringLiteral("用户不存在"));
        const sys::DictionaryPtr card = sys::Dictionary::create({
            {"user_number", number},
            {"user_role", c->contains(QStringLiteral("role")) ? c->value("role").toInt() : 2},
            {"user_name", c->value("name").toString("")},
            {"remark_name", c->value("remarkName").toString("")},
            {"avatar", c->value("avatar").toString("")},
            {"easemob_name", QStringLiteral("im_%1").arg(number)},
            {"hasOrder", c->value("hasOrder").toBool() ? 1 : 0},
        });
        // Only people who gave a number or a home page carry those keys.
        if (c->contains(QStringLiteral("mobile")))
            card->set(QStringLiteral("ori_mobile"), c->value("mobile").toString(""));
        if (c->contains(QStringLiteral("homePage")))
            card->set(QStringLiteral("home_page"), c->value("homePage").toString(""));
        return ApiReply::ok(sys::Value(card));
    });
}

}  // namespace platformserver
