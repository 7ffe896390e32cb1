/*
 * Carries one command message from its payload to the service in two steps. The background step
 * reads the "action" text, hands the body to the matching deal function and keeps the answered
 * ResultSelector; the main step turns that selector into a service notification. The selector and
 * _syncContacts are all that passes between the steps, so the background step has to run first. A
 * user goes to the storage's user table, while a group notice is kept as JSON text in the user
 * defaults, under a key made of the owner and the group.
 */
#include "im/service/HandleCmdMessageOperation.h"

#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/ZQIMService.h"

#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageBody.h"
#include "im/core/NSDictionaryJson.h"
#include "im/core/NSStringJson.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

#include "common/IMJSONAdapter.h"
#include "sys/UserDefaults.h"

namespace {

QString handleCmdText(const IMCmdMessageBody &body, const char *key)
{
    // A body without a payload reads as an empty text, which equals none of the three action
    // names.
    return body.payload ? body.payload->value(QString::fromLatin1(key)).toString() : QString();
}

// The notice's group: only a whole 64-bit number (or a text that is exactly one) names it, so
// nothing else can shape the key it is kept under.
bool handleCmdGroupId(const sys::Value &value, qint64 *groupId)
{
    // An unsigned value too large for qint64 is turned away here, since converting it could give
    // another group's number.
    if (value.isInt() && !value.isLargeUnsigned()) {
        *groupId = value.toInt();
        return true;
    }
    if (value.isString()) {
        // The whole text must convert: "42" gives 42, while "42a" leaves ok false and the notice
        // is dropped by the caller.
        bool ok = false;
        *groupId = value.toString().toLongLong(&ok);
        return ok;
    }
    return false;
}

}  // namespace

HandleCmdMessageOperation::ResultSelector HandleCmdMessageOperation::dealContactInfoChange(
    const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service)
{
    if (!service)
        return ResultSelector::None;
    // The text is read as data only: a user object or nothing.
    const sys::Value json = NSStringJson::jsonValue(handleCmdText(body, "user"));
    if (json.isDictionary()) {
        if (const std::shared_ptr<User> user = IMJSONAdapter::modelOfClass<User>(json))
            service->imStorage()->userDao()->insertOrUpdateUser(*user);
    }
    // Answered even when the text held no usable user, so a contact command that got past the
    // service check is announced either way.
    return ResultSelector::NotifyContactChanged;
}

HandleCmdMessageOperation::ResultSelector HandleCmdMessageOperation::dealNewGRoupNotice(
    const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service)
{
    Q_UNUSED(service);
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    const sys::Value json = NSStringJson::jsonValue(handleCmdText(body, "notice"));
    const sys::DictionaryPtr notice = json.dictionary();
    qint64 groupId = 0;
    // The key needs the owner and a valid group id, so without them the kept notices are left
    // untouched.
    if (!owner || !notice || !handleCmdGroupId(notice->value(QStringLiteral("group_id")), &groupId))
        return ResultSelector::None;
    const QString key
        = IMInnerCMDMessageProcessor::newGroupNoticeKey(owner->userId, owner->userRole, groupId);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // An empty content withdraws the group's notice: the kept one is removed and nothing is
    // announced.
    if (notice->value(QStringLiteral("content")).toString().isEmpty()) {
        defaults.removeObjectForKey(key);
        defaults.synchronize();
        return ResultSelector::None;
    }
    const sys::Value kept = NSStringJson::jsonValue(defaults.stringForKey(key));
    // Only a higher id counts as newer: with 7 kept, an incoming 7 gives "NO" and 8 gives "YES".
    // With no readable notice kept, the incoming one is newer whatever its id.
    const bool newer = !kept.isDictionary()
        || kept[QStringLiteral("id")].toInt() < notice->value(QStringLiteral("id")).toInt();
    notice->set(kIfAutoShowKey, newer ? QStringLiteral("YES") : QStringLiteral("NO"));
    // Saved even when it is not newer, and only after the flag is set, so the kept text carries
    // the flag of the latest arrival.
    defaults.setValue(key, sys::Value(NSDictionaryJson::jsonString(notice)));
    defaults.synchronize();
    return newer ? ResultSelector::NotifyNewGroupNotice : ResultSelector::None;
}

HandleCmdMessageOperation::ResultSelector HandleCmdMessageOperation::dealUpdateContact(
    const IMCmdMessageBody &body, const std::shared_ptr<ZQIMService> &service)
{
    Q_UNUSED(body);
    Q_UNUSED(service);
    return ResultSelector::None;
}

void HandleCmdMessageOperation::doOperationOnBackground()
{
    const auto body
        = message ? std::dynamic_pointer_cast<IMCmdMessageBody>(message->messageBody) : nullptr;
    const std::shared_ptr<ZQIMService> service = imService();
    // A notice is kept without a service too; with one, its stop ends the writes.
    const StorageWrites writing = beginStorageWrites();
    // A refused gate matters only when there is a service. The gate object lives until the
    // function returns, so it covers the writes of the deal functions below.
    if (!body || (service && !writing))
        return;
    const QString action = handleCmdText(*body, "action");
    if (action == kContactInfoChange) {
        resultSelector = dealContactInfoChange(*body, service);
    } else if (action == kNewGroupNotice) {
        resultSelector = dealNewGRoupNotice(*body, service);
    } else if (action == kUpdateContact) {
        resultSelector = dealUpdateContact(*body, service);
        // Kept apart from the selector because dealUpdateContact answers None; the main step reads
        // this flag to start the synchronisation.
        _syncContacts = service != nullptr;
    }
    // Any other action is taken and dropped: it never reaches the command delegates.
}

void HandleCmdMessageOperation::doAfterOperationOnMain()
{
    const std::shared_ptr<ZQIMService> service = imService();
    if (!service)
        return;
    if (_syncContacts) {
        if (const std::shared_ptr<ZQIMAbstractEngine> engine = service->imEngine())
            engine->syncContacts();
    }
    switch (resultSelector) {
    case ResultSelector::NotifyContactChanged:
        service->notifyContactChanged();
        break;
    case ResultSelector::NotifyNewGroupNotice:
        service->notifyNewGroupNotice();
        break;
    case ResultSelector::None:
        break;
    }
}
