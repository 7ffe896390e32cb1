/*
 * Keeps a table of delegates for each kind of event and tells them about it on the main thread.
 * Each notify method packs its arguments into a closure and gives it to onMainThread, which runs
 * it at once or posts it. A posted event is dropped when the service is gone or its session
 * generation has changed by the time of delivery. The closures use the service's own tables, so
 * they rely on onMainThread to keep the service alive while they run.
 */
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"

#include "sys/Dispatch.h"

// No lock is taken here while delivery walks the tables on the main thread, so delegates should be
// registered from there. The outcome of add is not passed on to the caller; this goes for the
// other add methods too.
void ZQIMService::addConversationChangedDelegate(IMConversationChangedDelegate *delegate)
{
    _conversationDelegates.add(delegate);
}

void ZQIMService::addReceiveNewMessageDelegate(IMReceiveNewMessageDelegate *delegate)
{
    _receiveNewMessageDelegates.add(delegate);
}

void ZQIMService::addDeliveryMessageDelegate(IMDeliveredMessageDelegate *delegate)
{
    _deliveredMessageDelegates.add(delegate);
}

void ZQIMService::addCmdMessageDelegate(IMCmdMessageDelegate *delegate)
{
    _cmdMessageDelegates.add(delegate);
}

void ZQIMService::addContactChangedDelegate(IMContactsChangedDelegate *delegate)
{
    _contactChangedDelegates.add(delegate);
}

void ZQIMService::addNewGroupNoticeDelegate(IMNewGRoupNoticeDelegate *delegate)
{
    _groupNoticeDelegates.add(delegate);
}

void ZQIMService::addRecentContactsDelegate(IMRecentContactsDelegate *delegate)
{
    _recentContactsDelegates.add(delegate);
}

void ZQIMService::addUserInfoChangedDelegate(IMUserInfoChangedDelegate *delegate)
{
    _userInfoDelegates.add(delegate);
}

void ZQIMService::addGroupProfileChangedDelegate(IMGroupProfileChangedDelegate *delegate)
{
    _groupInfoDelegates.add(delegate);
}

void ZQIMService::addDisconnectionDelegate(IMDisconnectionDelegate *delegate)
{
    _disconnectionStateDelegates.add(delegate);
}

void ZQIMService::addLoginLogoutDelegate(IMLoginLogoutDelegate *delegate)
{
    _imLoginLogoutDelegates.add(delegate);
}

void ZQIMService::addUnReadNumChangedDelegate(IMUnReadNumChangedDelegate *delegate)
{
    _imUnReadNumChangedDelegates.add(delegate);
}

void ZQIMService::addUserAvatarInvalidDelegate(IMUserAvatarInvalidDelegate *delegate)
{
    _imUserAvatarInvalidDelegates.add(delegate);
}

void ZQIMService::addLoadMoreMessagesDelegate(IMLoadMessageDelegate *delegate)
{
    // The chat screen shown last takes the pages; a refused one leaves them where they went.
    IMDelegateTable<IMLoadMessageDelegate> latest;
    // The new table replaces the old one, so at most one delegate is left: after adding A and then
    // B, pages go to B only.
    if (latest.add(delegate))
        _loadMoreMessagesDelegates = std::move(latest);
}

// On the main thread the delegates have finished when this returns; from another thread the caller
// carries on before they are told. Callers must not rely on either timing.
void ZQIMService::onMainThread(std::function<void()> fn)
{
    if (sys::isMainThread()) {
        fn();
        return;
    }
    // Posting holds the service weakly, so an event still waiting does not delay its destruction.
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    // Told from a queue before a stop: no one is to hear it after the stop.
    const quint64 generation = _sessionGeneration.load();
    sys::dispatchMain(nullptr, [weakSelf, generation, fn = std::move(fn)] {
        // The strong pointer lives until fn has returned. That matters because the closures passed
        // in capture a plain this.
        const std::shared_ptr<ZQIMService> self = weakSelf.lock();
        // An event posted under generation 4 is dropped if the service is at 5 by now. The direct
        // call above needs no such test, as no time passes in between.
        if (self && self->sessionGeneration() == generation)
            fn();
    });
}

void ZQIMService::notifyConversationChanged()
{
    onMainThread([this] {
        // Taken on the main thread, when the event is delivered: rows written by then are
        // committed or being committed, and delegates read them through the queue after it.
        const std::vector<qint64> rowIds = takeChangedConversations();
        // The row ids are taken once, before the loop, so each delegate receives the same list.
        _conversationDelegates.forEach(
            [&](IMConversationChangedDelegate *d) { d->didConversationsChanged(rowIds); });
    });
}

// The list is copied for the delivery but the messages in it are shared, so a change one delegate
// makes is seen by the others and by the sender.
void ZQIMService::notifyReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages)
{
    onMainThread([this, messages] {
        _receiveNewMessageDelegates.forEach(
            [&](IMReceiveNewMessageDelegate *d) { d->didReceiveNewMessages(messages); });
    });
}

void ZQIMService::notifyWillDeliveryMessage(const std::shared_ptr<IMMessage> &message)
{
    onMainThread([this, message] {
        _deliveredMessageDelegates.forEach(
            [&](IMDeliveredMessageDelegate *d) { d->willDeliveryMessage(message); });
    });
}

// The arguments are captured by value, since the caller's references may be gone when the event is
// delivered from the main thread's queue.
void ZQIMService::notifyDeliverMessage(
    const std::shared_ptr<IMMessage> &message, qint64 errorCode, const QString &error)
{
    onMainThread([this, message, errorCode, error] {
        _deliveredMessageDelegates.forEach([&](IMDeliveredMessageDelegate *d) {
            d->didDeliveredMessage(message, errorCode, error);
        });
    });
}

// Commands have a table of their own; delegates for ordinary new messages do not hear them from
// here.
void ZQIMService::notifyCmdMessages(const std::vector<std::shared_ptr<IMMessage>> &messages)
{
    onMainThread([this, messages] {
        _cmdMessageDelegates.forEach(
            [&](IMCmdMessageDelegate *d) { d->didReceiveCommand(messages); });
    });
}

// Carries no data: delegates have to read the contacts again themselves.
void ZQIMService::notifyContactChanged()
{
    onMainThread([this] {
        _contactChangedDelegates.forEach(
            [&](IMContactsChangedDelegate *d) { d->didMyContactsChanged(); });
    });
}

void ZQIMService::notifyNewGroupNotice()
{
    onMainThread([this] {
        _groupNoticeDelegates.forEach([&](IMNewGRoupNoticeDelegate *d) { d->didNewGroupNotice(); });
    });
}

// Goes to the same single delegate as notifyLoadMoreMessages, but without telling whether more
// pages follow.
void ZQIMService::notifyPreLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
    const std::shared_ptr<Conversation> &conversation)
{
    onMainThread([this, messages, conversation] {
        _loadMoreMessagesDelegates.forEach(
            [&](IMLoadMessageDelegate *d) { d->didPreLoadMessages(messages, conversation); });
    });
}

void ZQIMService::notifyLoadMoreMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
    const std::shared_ptr<Conversation> &conversation, bool hasMore)
{
    onMainThread([this, messages, conversation, hasMore] {
        _loadMoreMessagesDelegates.forEach(
            [&](IMLoadMessageDelegate *d) { d->didLoadMessages(messages, conversation, hasMore); });
    });
}

// The contacts travel as a plain QObject, so a delegate must know the concrete type to use them;
// the shared pointer keeps the object alive until delivery.
void ZQIMService::notifyRecentContactsChanged(const std::shared_ptr<QObject> &contacts)
{
    onMainThread([this, contacts] {
        _recentContactsDelegates.forEach(
            [&](IMRecentContactsDelegate *d) { d->didLoadRecentContacts(contacts); });
    });
}

void ZQIMService::notifyUserInfoChanged(const std::shared_ptr<User> &user)
{
    onMainThread([this, user] {
        _userInfoDelegates.forEach(
            [&](IMUserInfoChangedDelegate *d) { d->didUserInfoChanged(user); });
    });
}

// The delegates share this one record. The group manager code therefore passes in a copy, which
// keeps their changes away from its own.
void ZQIMService::notifyGroupProfileChanged(const std::shared_ptr<Group> &group)
{
    onMainThread([this, group] {
        _groupInfoDelegates.forEach(
            [&](IMGroupProfileChangedDelegate *d) { d->didGroupProfileChanged(group); });
    });
}

void ZQIMService::notifyErrorCode(qint64 code, const QString &msg)
{
    onMainThread([this, code, msg] {
        _disconnectionStateDelegates.forEach(
            [&](IMDisconnectionDelegate *d) { d->didDisconnectionServer(code, msg); });
    });
}

void ZQIMService::notifyIMLoginFinish()
{
    onMainThread([this] {
        _imLoginLogoutDelegates.forEach(
            [&](IMLoginLogoutDelegate *d) { d->didIMManagerLoginFinish(); });
    });
}

// Sent from another thread, this is dropped like any other event if the session generation changes
// before delivery, so the order of logout notice and generation change matters.
void ZQIMService::notifyIMLogoutFinish()
{
    onMainThread([this] {
        _imLoginLogoutDelegates.forEach(
            [&](IMLoginLogoutDelegate *d) { d->didIMManagerLogoutFinish(); });
    });
}

// Both totals are worked out by the caller and are as old as the call. When conversations are
// cleared, the second one is the unread sum of the hidden conversations.
void ZQIMService::notifyUnReadNumChanged(qint64 unReadNum, qint64 other)
{
    onMainThread([this, unReadNum, other] {
        _imUnReadNumChangedDelegates.forEach(
            [&](IMUnReadNumChangedDelegate *d) { d->didUnReadNumChanged(unReadNum, other); });
    });
}

void ZQIMService::notifyUserAvatarInvalid(const std::shared_ptr<User> &user)
{
    onMainThread([this, user] {
        _imUserAvatarInvalidDelegates.forEach(
            [&](IMUserAvatarInvalidDelegate *d) { d->onUserAvatarInvalid(user); });
    });
}
