// A group's members as the institution side lists them: students, teachers and the
// institution's own accounts, with the member count of every kind.
#include "server/core/PlatformServer.h"

#include <set>

namespace platformserver {

namespace {

const QString kGroupDetailGroups = QStringLiteral("groups");
const QString kGroupDetailDetails = QStringLiteral("group_details");
const QString kGroupDetailContacts = QStringLiteral("contacts");
// The two role numbers the split below relies on. Only 2 puts a person among the students; a role
// with another number lands with the teachers.
constexpr qint64 kGroupDetailTeacherRole = 0;
constexpr qint64 kGroupDetailStudentRole = 2;

sys::DictionaryPtr groupDetailMember(const QString &name, const QString &avatar)
{
    return sys::Dictionary::create({{"user_name", name}, {"avatar_url", avatar}});
}

}  // namespace

// The handler holds the store by reference and reads the accounts afresh on each call, so the
// server's store has to outlive the route.
void registerGroupDetailRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/im/getGroupDetail.do"), A::SignedIn, [&store](ApiRequest &r) {
        const qint64 id = r.integer("im_group_id", -1);
        const sys::DictionaryPtr group = r.data.recordWhere(kGroupDetailGroups, "groupId", id);
        if (!group)
            return ApiReply::error(kCodeNotFound, QStringLiteral("群组不存在"));
        // The members as the IM service has them: the group's list and its course's main
        // teachers, each once.
        std::vector<qint64> numbers;
        // Filters repeats while numbers keeps the order of first appearance. Members 5, 7, 5 and
        // main teachers 7, 9 give 5, 7, 9, so the count is 3.
        std::set<qint64> seen;
        const auto take = [&](const sys::ArrayPtr &list) {
            // A group without the list yields a null array, which is walked as an empty one.
            for (const sys::Value &m : list ? list->items() : sys::ElementView<sys::Value>()) {
                if (seen.insert(m.toInt()).second)
                    numbers.push_back(m.toInt());
            }
        };
        take(group->value("members").array());
        if (const sys::DictionaryPtr detail
            = r.data.recordWhere(kGroupDetailDetails, "groupId", id))
            take(detail->value("majorTeachers").array());

        // Only the signed-in institution's accounts are gathered. Another institution's account in
        // the group falls through to the people and contact lookups.
        std::map<qint64, Account> accounts;
        for (const Account &a : store.accounts()) {
            if (a.institution == r.data.id())
                accounts.emplace(a.userNumber, a);
        }
        std::map<qint64, sys::Value> people;
        const sys::ArrayPtr listed = group->value("people").array();
        // emplace keeps the first entry when a number is listed twice.
        for (const sys::Value &p : listed ? listed->items() : sys::ElementView<sys::Value>())
            people.emplace(p["userNumber"].toInt(), p);

        auto students = sys::Array::create();
        auto teachers = sys::Array::create();
        auto organization = sys::Array::create();
        for (const qint64 number : numbers) {
            // Accounts are tried first, so one that is also in the people list or a contact
            // appears once, under the organization.
            if (const auto a = accounts.find(number); a != accounts.end()) {
                organization->append(groupDetailMember(a->second.name, a->second.avatar));
                continue;
            }
            // Roles as the IM service reads them: a listed person's, a contact's (a student
            // when it names none), a teacher otherwise.
            qint64 role = kGroupDetailTeacherRole;
            // Name and avatar stay empty for a number found nowhere; the member is still listed,
            // as a teacher, so that the lists and the count agree.
            QString name;
            QString avatar;
            if (const auto p = people.find(number); p != people.end()) {
                // The fallback here is student, unlike the teacher role a wholly unknown number
                // keeps.
                role = p->second["role"].toInt(kGroupDetailStudentRole);
                name = p->second["name"].toString("");
                avatar = p->second["avatar"].toString("");
            } else if (const sys::DictionaryPtr c
                = r.data.recordWhere(kGroupDetailContacts, "userNumber", number)) {
                role = c->contains(QStringLiteral("role")) ? c->value("role").toInt()
                                                           : kGroupDetailStudentRole;
                name = c->value("name").toString("");
                avatar = c->value("avatar").toString("");
            }
            (role == kGroupDetailStudentRole ? students : teachers)
                ->append(groupDetailMember(name, avatar));
        }
        // Each number went into exactly one of the three lists, so member_count equals their sizes
        // added together.
        return ApiReply::ok(sys::Value(sys::Dictionary::create({
            {"im_group_members", students},
            {"im_group_teacher", teachers},
            {"im_group_org", organization},
            {"im_group_detail",
                sys::Dictionary::create({{"member_count", qint64(numbers.size())}})},
        })));
    });
}

}  // namespace platformserver
