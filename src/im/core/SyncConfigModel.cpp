/*
 * Describes how the server configuration and the contact lists are read from JSON. Both tables
 * build on those of other models: accounts become SimpleUserModel, people become User and groups
 * become Group. Each table is built on the first call of its fields() and shared from then on.
 */
#include "im/core/SyncConfigModel.h"

#include "im/core/IMModelConverters.h"

const sys::FieldTable &SyncConfigModel::fields()
{
    using M = SyncConfigModel;
    using IMModelConverters::toModel;
    // The three accounts are read under dotted keys starting with sys_user, and the member names
    // differ from the keys: customWaiter is "kefu" and systemSecretary is "sys". The two polling
    // settings are taken without a transformer.
    static const sys::FieldTable t = sys::FieldTable::of<M>("SyncConfigModel",
        {
            sys::field("polling_delta", &M::polling_delta).json("polling_delta"),
            sys::field("close_polling", &M::close_polling).json("close_polling"),
            sys::field("administrators", &M::administrators)
                .json("sys_user.administrators")
                .transform(toModel(&SimpleUserModel::fields)),
            sys::field("customWaiter", &M::customWaiter)
                .json("sys_user.kefu")
                .transform(toModel(&SimpleUserModel::fields)),
            sys::field("systemSecretary", &M::systemSecretary)
                .json("sys_user.sys")
                .transform(toModel(&SimpleUserModel::fields)),
        },
        {.declaresTransformers = true});
    return t;
}

const sys::FieldTable &MyContactsModel::fields()
{
    using M = MyContactsModel;
    using IMModelConverters::toModelList;
    // Four lists hold users and only groupList holds groups, so the element table given to
    // toModelList has to match the member's vector type.
    static const sys::FieldTable t = sys::FieldTable::of<M>("MyContactsModel",
        {
            sys::field("teacherList", &M::teacherList)
                .json("teacher_list")
                .transform(toModelList(&User::fields)),
            sys::field("organizationList", &M::organizationList)
                .json("organization_list")
                .transform(toModelList(&User::fields)),
            sys::field("studentList", &M::studentList)
                .json("student_list")
                .transform(toModelList(&User::fields)),
            sys::field("groupList", &M::groupList)
                .json("group_list")
                .transform(toModelList(&Group::fields)),
            sys::field("blackList", &M::blackList)
                .json("black_list")
                .transform(toModelList(&User::fields)),
        },
        {.declaresTransformers = true});
    return t;
}
