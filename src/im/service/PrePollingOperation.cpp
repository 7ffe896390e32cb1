#include "im/service/PrePollingOperation.h"

#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/Group.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

#include "sys/ClockCondition.h"
#include "sys/Json.h"
#include "sys/UserDefaults.h"

#include <mutex>

namespace {

void prePollingAppendExclusions(QString &text, const std::vector<IMMessagePtr> &messages)
{
    for (const IMMessagePtr &m : messages)
        text += QString::number(IMMessageIds::asInteger(m->msgId)) + QLatin1Char(',');
}

}  // namespace

void PrePollingOperation::cancel()
{
    IMBaseOperation::cancel();
    std::lock_guard lock(_pause);
    _pause.broadcast();
}

void PrePollingOperation::doOperationOnBackground()
{
    {
        // Follows the clock, so tests in virtual time move past it with the clock. The flag is
        // read under the lock the cancellation signals under, so no cancellation is missed.
        std::unique_lock lock(_pause);
        if (!isStopped())
            (void)_pause.waitFor(kPauseSeconds);
    }
    if (isStopped())
        return;
    const std::shared_ptr<ZQIMService> service = imService();
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!service || !owner)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();
    IMMessageDao *messages = storage->messageDao();
    sys::UserDefaults &defaults = sys::UserDefaults::standard();

    max_msg_id = messages->queryChatLastMsgIdOwnerId(owner->userId, owner->userRole);
    if (max_msg_id.isNull())
        max_msg_id = QStringLiteral("");
    // Command messages are not stored: their recorded ids stand in as the floor.
    const QString cmdMaxId = defaults.stringForKey(
        IMInnerCMDMessageProcessor::cmdMessageMaxIdKey(owner->userId, owner->userRole));
    if (IMMessageIds::asInteger(cmdMaxId) > IMMessageIds::asInteger(max_msg_id))
        max_msg_id = cmdMaxId;

    QString exclusions = QStringLiteral("");
    prePollingAppendExclusions(exclusions, messages->queryChatExludeMessagesMaxMsgId(max_msg_id));

    auto groups = sys::Array::create();
    for (const GroupPtr &group : storage->groupMemberDao()->loadAllGroups(*owner)) {
        QString lastId
            = messages->queryGroupChatLastMsgId(group->groupId, owner->userId, owner->userRole);
        prePollingAppendExclusions(exclusions,
            messages->queryGroupChatExcludeMsgs(group->groupId,
                lastId.isNull() ? QStringLiteral("") : lastId, owner->userId, owner->userRole));
        QString lastText = QStringLiteral("0");
        if (!lastId.isEmpty()) {
            qint64 last = IMMessageIds::asInteger(lastId);
            const qint64 cmdLast = IMMessageIds::asInteger(
                defaults.stringForKey(IMInnerCMDMessageProcessor::groupCmdMessageMaxIdKey(
                    owner->userId, owner->userRole, group->groupId)));
            if (cmdLast > last)
                last = cmdLast;
            lastText = QString::number(last);
        }
        groups->append(sys::Value(
            sys::Dictionary::create({{QStringLiteral("group_id"), QString::number(group->groupId)},
                {QStringLiteral("last_msg_id"), lastText}})));
    }
    if (groups->count() > 0)
        groups_last_msg_id = QString::fromUtf8(sys::Json::serialize(sys::Value(groups)));
    excludeUserMsgIds = exclusions;
    _prepared = true;
}

void PrePollingOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service || !_prepared)
        return;
    if (const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine())
        engine->postPullRequest(IMMessageIds::asInteger(max_msg_id), excludeUserMsgIds,
            groups_last_msg_id, IMEnvironment::shareInstance()->currentChatToGroupId());
}
