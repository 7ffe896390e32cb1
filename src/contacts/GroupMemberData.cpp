/*
 * Keeps the detail record of one group as cached data and answers questions from it. The getters
 * read the stored dictionary each time they are called, so they show whatever the cache or the
 * last refresh put there.
 */
#include "contacts/GroupMemberData.h"

#include "api/APITask.h"
#include "api/ZQDeployEnv.h"
#include "sys/Format.h"

namespace {

// A missing list counts as zero members, so studentCount() subtracts nothing for it.
qint64 groupMemberCount(const sys::ArrayPtr &list)
{
    return list ? list->count() : 0;
}

}  // namespace

GroupMemberData::GroupMemberData(qint64 groupId, QObject *parent)
    : ZQSimpleData(parent), _groupId(sys::format(QStringLiteral("%lld"), groupId))
{
    loadCache();
}

QString GroupMemberData::getCacheKey() const
{
    // Group 42 gets the key "42_GroupMemberData", so groups do not share an entry.
    return sys::format(kCacheKeyFormat, _groupId, kClassName);
}

sys::ArrayPtr GroupMemberData::studentList()
{
    return data()->value("im_group_members").array();
}

sys::ArrayPtr GroupMemberData::teacherList()
{
    return data()->value("im_group_teacher").array();
}

sys::ArrayPtr GroupMemberData::organizationList()
{
    return data()->value("im_group_org").array();
}

sys::DictionaryPtr GroupMemberData::groupDetail()
{
    return data()->value("im_group_detail").dictionary();
}

qint64 GroupMemberData::studentCount()
{
    const sys::DictionaryPtr detail = groupDetail();
    const qint64 all = detail ? detail->value("member_count").toInt() : 0;
    // With a member_count of 30, two teachers and one institution account, this gives 27.
    return all - groupMemberCount(teacherList()) - groupMemberCount(organizationList());
}

void GroupMemberData::doRefreshOperation(TaskQueue *queue)
{
    queue->addTaskItem(
        APITask::initWithAPI(ZQDeployEnv::sharedInstance()->hostOrgApi() + kDetailPath,
            sys::Dictionary::create({{"im_group_id", _groupId}})));
}
