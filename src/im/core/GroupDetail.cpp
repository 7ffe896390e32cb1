/*
 * Maps the JSON behind the group screens onto objects, with one field table per class. GroupDetail
 * and GroupListFile are the outer objects; their converters use the tables of the nested classes,
 * so one JSON object yields a whole tree: a detail with its course source, teachers, members and
 * notice, or a page of files. Each table is a function-local static, built on the first call and
 * shared afterwards. No table name or columns are declared here, unlike in Group and GroupMember.
 */
#include "im/core/GroupDetail.h"

#include "im/core/IMModelConverters.h"

// Every class here declares its converters: fields without one take their JSON values as
// they are.

const sys::FieldTable &GroupTeacher::fields()
{
    using M = GroupTeacher;
    // GroupDetailMember builds on this table, so a field changed here alters how members are read
    // as well as teachers.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupTeacher",
        {
            sys::field("avatar", &M::avatar).json("avatar"),
            sys::field("is_admin", &M::is_admin).json("is_admin"),
            sys::field("is_major", &M::is_major).json("is_major"),
            sys::field("msg_status", &M::msg_status).json("msg_status"),
            sys::field("push_status", &M::push_status).json("push_status"),
            sys::field("user_id", &M::user_id).json("user_id"),
            sys::field("user_role", &M::user_role).json("user_role"),
            sys::field("user_name", &M::user_name).json("user_name"),
            sys::field("user_number", &M::user_number).json("user_number"),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupDetailMember::fields()
{
    using M = GroupDetailMember;
    // Only the online status is added; the other nine fields come through the parent table. The
    // parent is a static inside GroupTeacher::fields(), so the pointer kept here does not dangle
    // once that call returns.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupDetailMember",
        {sys::field("onlineStatus", &M::onlineStatus).json("online_status")},
        {.parent = &GroupTeacher::fields()});
    return t;
}

const sys::FieldTable &GroupSource::fields()
{
    using M = GroupSource;
    // The teacher list needs a converter because its entries are objects, each read with
    // GroupTeacher's table. The converter is handed the function itself, not the table it returns.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupSource",
        {
            sys::field("course", &M::course).json("course"),
            sys::field("course_arrange", &M::course_arrange).json("course_arrange"),
            sys::field("order_url", &M::order_url).json("order_url"),
            sys::field("major_teacher_list", &M::major_teacher_list)
                .json("major_teacher_list")
                .transform(IMModelConverters::toModelList(&GroupTeacher::fields)),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupNotice::fields()
{
    using M = GroupNotice;
    // The JSON key "id" fills noticeId, so member and key differ in name here. create_date is kept
    // as text, whereas GroupDetail's create_time is a number.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupNotice",
        {
            sys::field("content", &M::content).json("content"),
            sys::field("creator", &M::creator).json("creator"),
            sys::field("noticeId", &M::noticeId).json("id"),
            sys::field("user_id", &M::user_id).json("user_id"),
            sys::field("user_role", &M::user_role).json("user_role"),
            sys::field("create_date", &M::create_date).json("create_date"),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupDetail::fields()
{
    using M = GroupDetail;
    using IMModelConverters::toModel;
    using IMModelConverters::toModelList;
    // Plain values go across as they come. is_admin has no converter, so 1 gives true here, while
    // Group's converter turns 1 into false; a flag must not be copied between the two classes
    // unchecked. group_source and notice are single objects behind pointers that start out null,
    // so their users have to test them first. member_list goes through the list converter with
    // GroupDetailMember's table, which brings in the teacher fields too.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupDetail",
        {
            sys::field("group_id", &M::group_id).json("group_id"),
            sys::field("group_name", &M::group_name).json("group_name"),
            sys::field("avatar", &M::avatar).json("avatar"),
            sys::field("create_time", &M::create_time).json("create_time"),
            sys::field("detailDescription", &M::detailDescription).json("description"),
            sys::field("maxusers", &M::maxusers).json("maxusers"),
            sys::field("membercount", &M::membercount).json("membercount"),
            sys::field("origin_avatar", &M::origin_avatar).json("origin_avatar"),
            sys::field("status", &M::status).json("status"),
            sys::field("user_id", &M::user_id).json("user_id"),
            sys::field("user_number", &M::user_number).json("user_number"),
            sys::field("user_role", &M::user_role).json("user_role"),
            sys::field("msg_status", &M::msg_status).json("msg_status"),
            sys::field("is_admin", &M::is_admin).json("is_admin"),
            sys::field("group_source", &M::group_source)
                .json("group_source")
                .transform(toModel(&GroupSource::fields)),
            sys::field("member_list", &M::member_list)
                .json("member_list")
                .transform(toModelList(&GroupDetailMember::fields)),
            sys::field("notice", &M::notice)
                .json("notice")
                .transform(toModel(&GroupNotice::fields)),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupFile::fields()
{
    using M = GroupFile;
    // The JSON key "id" fills fileId, separate from storage_id and user_id. create_time is text in
    // this class, so it cannot be compared directly with the numeric create_time of GroupDetail.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupFile",
        {
            sys::field("fileId", &M::fileId).json("id"),
            sys::field("storage_id", &M::storage_id).json("storage_id"),
            sys::field("user_role", &M::user_role).json("user_role"),
            sys::field("user_id", &M::user_id).json("user_id"),
            sys::field("filesize", &M::filesize).json("filesize"),
            sys::field("user_name", &M::user_name).json("user_name"),
            sys::field("file_url", &M::file_url).json("file_url"),
            sys::field("file_type", &M::file_type).json("file_type"),
            sys::field("filename", &M::filename).json("filename"),
            sys::field("info", &M::info).json("info"),
            sys::field("create_time", &M::create_time).json("create_time"),
            sys::field("show_delete", &M::show_delete).json("show_delete"),
            sys::field("support_preview", &M::support_preview).json("support_preview"),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &GroupListFile::fields()
{
    using M = GroupListFile;
    // total is read from the JSON and not counted from the list, so the two may differ, for
    // instance a total of 45 beside 20 entries. Loops over the files have to go by the size of the
    // list.
    static const sys::FieldTable t = sys::FieldTable::of<M>("GroupListFile",
        {
            sys::field("page_size", &M::page_size).json("page_size"),
            sys::field("total", &M::total).json("total"),
            sys::field("list", &M::list)
                .json("list")
                .transform(IMModelConverters::toModelList(&GroupFile::fields)),
        },
        {.declaresTransformers = true});
    return t;
}
