// The outcome of the group-manager operations, told to every registered delegate. Each method
// takes the error first (a null error on success); a delegate overrides only what it cares for.
// A delegate is a QObject that also derives from this class. The three member-page methods
// carry their later keywords in their names, so overriding one hides none of the others.
#pragma once

#include "sys/Error.h"

#include <QtGlobal>

#include <memory>

class Group;
class GroupMemberListData;

class IMGroupManagerResultDelegate {
public:
    virtual ~IMGroupManagerResultDelegate() = default;

    virtual void onGetGroupProfileResult(
        const sys::Error &error, qint64 groupId, const std::shared_ptr<Group> &group)
    {
        Q_UNUSED(error);
        Q_UNUSED(groupId);
        Q_UNUSED(group);
    }
    // A page of every role (-1).
    virtual void onGetGroupMemberResult(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &members, qint64 page, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(members);
        Q_UNUSED(page);
        Q_UNUSED(groupId);
    }
    // A page asked for with a GetGroupMemberModel.
    virtual void onGetGroupMemberResultMembers(
        const sys::Error &error, const std::shared_ptr<GroupMemberListData> &members)
    {
        Q_UNUSED(error);
        Q_UNUSED(members);
    }
    // A page of one role.
    virtual void onGetGroupMemberResultMembersUserRolePageGroupId(const sys::Error &error,
        const std::shared_ptr<GroupMemberListData> &members, qint64 userRole, qint64 page,
        qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(members);
        Q_UNUSED(userRole);
        Q_UNUSED(page);
        Q_UNUSED(groupId);
    }
    virtual void onLeaveGroupResult(const sys::Error &error, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(groupId);
    }
    virtual void onDisbandGroupResult(const sys::Error &error, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(groupId);
    }
    virtual void onChangeGroupNameResult(
        const sys::Error &error, const QString &newName, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(newName);
        Q_UNUSED(groupId);
    }
    virtual void onChangeMsgStatusResult(const sys::Error &error, qint64 msgStatus, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(msgStatus);
        Q_UNUSED(groupId);
    }
    virtual void onChangePushStatusResult(
        const sys::Error &error, qint64 pushStatus, qint64 groupId)
    {
        Q_UNUSED(error);
        Q_UNUSED(pushStatus);
        Q_UNUSED(groupId);
    }
};
