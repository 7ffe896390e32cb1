// The IM command messages from the server (msg_t 7, the body a JSON text): the module's own
// (body type 0: a contact's new data, a group notice, a contact synchronisation) through
// IMInnerCMDMessageProcessor and HandleCmdMessageOperation on the service's queue, and the app's
// through QMIMCmdMessageDelegate. The first byte picks a single or a group chat; the rest is the
// body. A notice is kept only under the owner's key of the group it names by a whole number,
// as a JSON object saying whether it shows by itself; no other user default changes but the
// app's own lead flag, and that only for a dispatched lead; the app hears only the four
// notifications it knows, each only for its own action.
#include "account/QMIMCmdMessageDelegate.h"
#include "common/IMJSONAdapter.h"
#include "fuzz/FuzzSupport.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/HandleCmdMessageOperation.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "im/service/ZQIMService.h"
#include "sys/AppHome.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/OperationQueue.h"
#include "sys/UserDefaults.h"

#include <QCoreApplication>

#include <set>

namespace {

constexpr qint64 kOwner = 100;
constexpr qint64 kOwnerRole = 6;
constexpr qint64 kGroup = 900;

std::unique_ptr<QTemporaryDir> g_home;
std::shared_ptr<ZQIMService> g_service;
QStringList g_heard;
std::set<QString> g_keysAtStart;

QString actionOf(const IMCmdMessageBody &body)
{
    return body.payload ? body.payload->value(QStringLiteral("action")).toString() : QString();
}

// The group a notice names, when it names one by a whole number (as the module reads it).
std::optional<qint64> noticeGroup(const IMCmdMessageBody &body)
{
    const sys::Value notice = sys::Json::parse(body.payload
            ? body.payload->value(QStringLiteral("notice")).toString().toUtf8()
            : QByteArray());
    const sys::Value id = notice[QStringLiteral("group_id")];
    if (id.isInt() && !id.isLargeUnsigned())
        return id.toInt();
    bool ok = false;
    const qint64 number = id.isString() ? id.toString().toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    g_home = fuzzsupport::memoryFolder();
    sys::AppHome::setRoot(g_home->path());
    auto owner = std::make_shared<User>();
    owner->userId = kOwner;
    owner->userRole = kOwnerRole;
    IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("im-token"), owner);
    g_service = ZQIMService::create(g_home->filePath(QStringLiteral("db")));
    for (const char *name : {QMIMCmdMessageDelegate::kShowStudentRecommendingNotification,
             QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti,
             QMIMCmdMessageDelegate::kStudentSourceChangedNoti,
             QMIMCmdMessageDelegate::kStudentCommentChangedNoti}) {
        const QString heard = QString::fromLatin1(name);
        sys::NotificationCenter::defaultCenter().addObserver(QCoreApplication::instance(), heard,
            nullptr, [heard](const sys::Notification &) { g_heard << heard; });
    }
    for (const QString &key : sys::UserDefaults::standard().dictionaryRepresentation()->keys())
        g_keysAtStart.insert(key);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool group = data[0] % 2;
    auto message = std::make_shared<IMMessage>();
    message->msgId = QStringLiteral("00000000042");
    message->msg_t = 7;
    message->chat_t = group ? 1 : 0;
    message->sender = 200;
    message->senderRole = 2;
    message->receiver = group ? kGroup : kOwner;
    message->receiverRole = group ? 0 : kOwnerRole;
    message->messageBody = IMMessageBody::bodyWithType(7, fuzzsupport::text(data + 1, size - 1));
    const auto body = std::dynamic_pointer_cast<IMCmdMessageBody>(message->messageBody);
    FUZZ_CHECK(body);
    const QString action = actionOf(*body);
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setBool(
        false, QLatin1String(QMIMCmdMessageDelegate::kShouldShowStudentRecommendingKey));
    g_heard.clear();

    // The pull offers the command to the module first; what it does not take goes to the app.
    if (IMInnerCMDMessageProcessor::processMessage(message, g_service)) {
        FUZZ_CHECK(body->type == 0);
        g_service->syncContactsOperationQueue()->waitUntilAllOperationsAreFinished();
    } else {
        auto batch = sys::Array::create();
        batch->append(sys::Value(sys::ObjectPtr(message)));
        QMIMCmdMessageDelegate::shareInstance()->didReceiveCommand(batch);
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    const QString noticeKey = [&] {
        const std::optional<qint64> id = noticeGroup(*body);
        return body->type == 0 && action == HandleCmdMessageOperation::kNewGroupNotice && id
            ? IMInnerCMDMessageProcessor::newGroupNoticeKey(kOwner, kOwnerRole, *id)
            : QString();
    }();
    for (const QString &key : defaults.dictionaryRepresentation()->keys()) {
        if (g_keysAtStart.count(key)
            || key == QLatin1String(QMIMCmdMessageDelegate::kShouldShowStudentRecommendingKey))
            continue;
        FUZZ_CHECK(key == noticeKey);
        const sys::Value kept = sys::Json::parse(defaults.stringForKey(key).toUtf8());
        FUZZ_CHECK(kept.isDictionary());
        const QString shows = kept[HandleCmdMessageOperation::kIfAutoShowKey].toString();
        FUZZ_CHECK(shows == QLatin1String("YES") || shows == QLatin1String("NO"));
        defaults.removeObjectForKey(key);
    }
    const bool wantsLeads = body->type != 0
        && action == QLatin1String(QMIMCmdMessageDelegate::kNewLeadDispatchAction);
    FUZZ_CHECK(defaults.boolForKey(
                   QLatin1String(QMIMCmdMessageDelegate::kShouldShowStudentRecommendingKey))
        == wantsLeads);
    const std::pair<const char *, const char *> known[] = {
        {QMIMCmdMessageDelegate::kNewLeadDispatchAction,
            QMIMCmdMessageDelegate::kShowStudentRecommendingNotification},
        {QMIMCmdMessageDelegate::kNewOrderAction, QMIMCmdMessageDelegate::kShowHomeOrderBadgeNoti},
        {QMIMCmdMessageDelegate::kNewOpportunityAction,
            QMIMCmdMessageDelegate::kStudentSourceChangedNoti},
        {QMIMCmdMessageDelegate::kNewCommentAction,
            QMIMCmdMessageDelegate::kStudentCommentChangedNoti},
    };
    for (const QString &heard : g_heard) {
        bool expected = false;
        for (const auto &[act, notification] : known)
            expected |= body->type != 0 && action == QLatin1String(act)
                && heard == QLatin1String(notification);
        FUZZ_CHECK(expected);
    }
    // A contact's new data, when it is a user object, is stored as it came.
    if (body->type == 0 && action == HandleCmdMessageOperation::kContactInfoChange) {
        const sys::Value json
            = sys::Json::parse(body->payload->value(QStringLiteral("user")).toString().toUtf8());
        if (const std::shared_ptr<User> sent
            = json.isDictionary() ? IMJSONAdapter::modelOfClass<User>(json) : nullptr) {
            const std::shared_ptr<User> stored
                = g_service->imStorage()->userDao()->loadUser(sent->userId, sent->userRole);
            FUZZ_CHECK(stored && stored->name == sent->name);
        }
    }
    return 0;
}
