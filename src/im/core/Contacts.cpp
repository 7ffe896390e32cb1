/*
 * Binds five contact record classes to their SQL tables by listing, for each class, which member
 * holds which column. Each fields() builds its list on the first call and declares it under the
 * class's getTableName(), and later calls return the same object. The three per-role classes share
 * one column list through a template, while Contacts and RecentContacts spell out their own.
 * Column names are the link between stored rows and members, so renaming one changes what is read
 * and written.
 */
#include "im/core/Contacts.h"

#include "sys/TableMapping.h"

namespace {

// A 16-bit field: the model layer carries it as a 32-bit integer column.
template <class C> sys::Field int16Field(const QString &name, qint16 C::*member)
{
    // The getter widens the member to int and the setter narrows it back, so only -32768 to 32767
    // survive a round trip; a stored 70000 would arrive as 4464. The casts are unchecked: the
    // model handed in must really be a C.
    return sys::field(
        name, sys::FieldKind::Int32,
        [member](
            const sys::Model &m) { return sys::Value(int(static_cast<const C &>(m).*member)); },
        [member](sys::Model &m, const sys::Value &v) {
            static_cast<C &>(m).*member = qint16(v.toInt());
        });
}

template <class M> const sys::FieldTable &perRoleTable(const char *className)
{
    using B = PerRoleContacts<M>;
    // A static inside a template exists once per M, so each per-role class gets its own table
    // although the column list is shared.
    static const sys::FieldTable t = sys::FieldTable::of<M>(className,
        {
            sys::field("rowid", &B::rowid),
            sys::field("userId", &B::userId),
            sys::field("contactId", &B::contactId),
            sys::field("contactRole", &B::contactRole),
            int16Field<B>("createTime", &B::createTime),
            sys::field("remarkName", &B::remarkName),
            sys::field("remarkHeader", &B::remarkHeader),
        });
    // The static bool makes the declaration run once, and it has to follow t because it hands t
    // over.
    static const bool mapped = sys::TableMapping::declare(t, M::getTableName());
    Q_UNUSED(mapped);
    return t;
}

}  // namespace

const sys::FieldTable &Contacts::fields()
{
    using M = Contacts;
    static const sys::FieldTable t = sys::FieldTable::of<M>("Contacts",
        {
            sys::field("rowid", &M::rowid),
            sys::field("userId", &M::userId),
            sys::field("userRole", &M::userRole),
            sys::field("contactId", &M::contactId),
            sys::field("contactRole", &M::contactRole),
            sys::field("createTime", &M::createTime).asDate(),
            sys::field("remarkName", &M::remarkName),
            sys::field("remarkHeader", &M::remarkHeader),
            sys::field("relation", &M::relation),
        });
    static const bool mapped = sys::TableMapping::declare(t, getTableName(), getTableMapping());
    Q_UNUSED(mapped);
    return t;
}

QString Contacts::getTableName()
{
    return QStringLiteral("IMContacts");
}

QStringList Contacts::getTableMapping()
{
    // Same columns and order as in fields(), without rowid. A column added to one list has to be
    // added to the other to keep them alike.
    return {QStringLiteral("userId"), QStringLiteral("userRole"), QStringLiteral("contactId"),
        QStringLiteral("contactRole"), QStringLiteral("createTime"), QStringLiteral("remarkName"),
        QStringLiteral("remarkHeader"), QStringLiteral("relation")};
}

const sys::FieldTable &InstitutionContacts::fields()
{
    return perRoleTable<InstitutionContacts>("InstitutionContacts");
}

QString InstitutionContacts::getTableName()
{
    return QStringLiteral("INSTITUTIONCONTACTS");
}

const sys::FieldTable &StudentContacts::fields()
{
    return perRoleTable<StudentContacts>("StudentContacts");
}

QString StudentContacts::getTableName()
{
    return QStringLiteral("STUDENTCONTACTS");
}

const sys::FieldTable &TeacherContacts::fields()
{
    return perRoleTable<TeacherContacts>("TeacherContacts");
}

QString TeacherContacts::getTableName()
{
    return QStringLiteral("TEACHERCONTACTS");
}

const sys::FieldTable &RecentContacts::fields()
{
    using M = RecentContacts;
    // Unlike the per-role rows these carry the owner's role, and unlike Contacts they have no
    // relation.
    static const sys::FieldTable t = sys::FieldTable::of<M>("RecentContacts",
        {
            sys::field("rowid", &M::rowid),
            sys::field("userId", &M::userId),
            sys::field("userRole", &M::userRole),
            sys::field("contactId", &M::contactId),
            sys::field("contactRole", &M::contactRole),
            int16Field<M>("updateTime", &M::updateTime),
            sys::field("remarkName", &M::remarkName),
            sys::field("remarkHeader", &M::remarkHeader),
        });
    static const bool mapped = sys::TableMapping::declare(t, getTableName());
    Q_UNUSED(mapped);
    return t;
}

QString RecentContacts::getTableName()
{
    return QStringLiteral("RECENTCONTACTS");
}
