/*
 * Translates command messages into local notifications: didReceiveCommand unpacks a batch, and
 * handleAction compares each action text with the known names, so an unknown one has no effect.
 * Order, opportunity and comment commands post every time they arrive. The lead command is gated
 * by a flag kept in the user defaults, which therefore also holds across restarts.
 */
#include "account/QMIMCmdMessageDelegate.h"

#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "sys/Dispatch.h"
#include "sys/NotificationCenter.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"

QMIMCmdMessageDelegate *QMIMCmdMessageDelegate::shareInstance()
{
    return sys::Singleton<QMIMCmdMessageDelegate>::instance();
}

QMIMCmdMessageDelegate::QMIMCmdMessageDelegate() = default;
QMIMCmdMessageDelegate::~QMIMCmdMessageDelegate() = default;

bool QMIMCmdMessageDelegate::shouldShowStudentRecommending() const
{
    return sys::UserDefaults::standard().boolForKey(
        QLatin1String(kShouldShowStudentRecommendingKey));
}

void QMIMCmdMessageDelegate::setShouldShowStudentRecommending(bool value)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setBool(value, QLatin1String(kShouldShowStudentRecommendingKey));
    defaults.synchronize();
}

void QMIMCmdMessageDelegate::didReceiveCommand(const sys::ArrayPtr &messages)
{
    if (!messages)
        return;
    // Every command counts: a new order and a new review arriving in one batch both matter.
    for (const sys::Value &element : messages->items()) {
        const auto message = element.objectAs<IMMessage>();
        if (!message)
            continue;
        // The cast gives null both for a message without a body and for a body of another kind, so
        // one test skips either.
        const auto body = std::dynamic_pointer_cast<IMCmdMessageBody>(message->messageBody);
        if (!body || !body->payload)
            continue;
        const sys::Value action = body->payload->value(QStringLiteral("action"));
        if (action.isString())
            handleAction(action.toString());
    }
}

void QMIMCmdMessageDelegate::handleAction(const QString &action)
{
    // The flag turns repeated lead commands into one notification: the first sets it, and later
    // ones do nothing until it is set back to false. With a batch of lead, order, lead, the order
    // notification is posted inside the loop and a single lead notification follows after the
    // batch.
    if (action == QLatin1String(kNewLeadDispatchAction) && !shouldShowStudentRecommending()) {
        setShouldShowStudentRecommending(true);
        // Observers hear of it once the whole batch has been handled.
        sys::dispatchMain(this, [] {
            sys::NotificationCenter::defaultCenter().post(
                QLatin1String(kShowStudentRecommendingNotification));
        });
    }
    if (action == QLatin1String(kNewOrderAction))
        handleHomeOrder();
    if (action == QLatin1String(kNewOpportunityAction))
        handleStudentSourceChangedNoti();
    if (action == QLatin1String(kNewCommentAction))
        handleCommentChangedNoti();
}

void QMIMCmdMessageDelegate::handleHomeOrder()
{
    sys::NotificationCenter::defaultCenter().post(QLatin1String(kShowHomeOrderBadgeNoti));
}

void QMIMCmdMessageDelegate::handleStudentSourceChangedNoti()
{
    sys::NotificationCenter::defaultCenter().post(QLatin1String(kStudentSourceChangedNoti));
}

void QMIMCmdMessageDelegate::handleCommentChangedNoti()
{
    sys::NotificationCenter::defaultCenter().post(QLatin1String(kStudentCommentChangedNoti));
}
