/*
 * Turns text, images, recordings, emoji and cards into messages and passes them on. The typed
 * sends fill a body and wrap it with the peer's data, or, for a card, go through the text send.
 * They end in sendMessage, which checks the login, hands the message to the facade and then
 * notifies the observers kept by the shared instance. The audio send also checks the login at its
 * start, because it has to move a file before the message exists.
 */
#include "chat/core/ZQSendMessageHelper.h"

#include "chat/core/CardSimpleItem.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/NSErrorZQIM.h"
#include "im/service/ZQIMManager.h"
#include "sys/Clock.h"
#include "sys/Logger.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QPointer<ZQIMManager> &zqSendMessageHelperFacadeOverride()
{
    // A QPointer turns null when the manager it watches is destroyed, so a replaced facade that
    // dies gives way to the shared one instead of leaving a dangling pointer.
    static QPointer<ZQIMManager> facade;
    return facade;
}

ZQIMManager *zqSendMessageHelperFacade()
{
    ZQIMManager *facade = zqSendMessageHelperFacadeOverride().data();
    return facade ? facade : ZQIMManager::shareInstance();
}

std::shared_ptr<IMMessage> zqSendMessageHelperMessage(const std::shared_ptr<ZQChatInfo> &chatInfo,
    qint64 msgType, const std::shared_ptr<IMMessageBody> &body)
{
    auto message = std::make_shared<IMMessage>();
    message->messageBody = body;
    message->msg_t = msgType;
    // The fraction of the clock reading is dropped: 1000.9 is stored as 1000.
    message->createAt = qint64(std::floor(sys::Clock::now()));
    // Without a chatInfo the three peer fields keep the defaults IMMessage gives them.
    if (chatInfo) {
        message->chat_t = chatInfo->chat_t();
        message->receiver = chatInfo->getToId();
        message->receiverRole = chatInfo->getToRole();
    }
    return message;
}

ZQSendMessageHelper::Result zqSendMessageHelperFailure(const sys::Error &error)
{
    return {nullptr, error};
}

}  // namespace

ZQSendMessageHelper *ZQSendMessageHelper::sharedInstance()
{
    // Function-local statics are made once even when first asked from two threads.
    static ZQSendMessageHelper *const instance = new ZQSendMessageHelper();
    return instance;
}

void ZQSendMessageHelper::setIMManager(ZQIMManager *manager)
{
    zqSendMessageHelperFacadeOverride() = manager;
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendTextMessage(
    const QString &text, const std::shared_ptr<ZQChatInfo> &chatInfo)
{
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = text;
    return sendMessage(zqSendMessageHelperMessage(chatInfo, 0, body));
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendImageMessage(
    const QString &path, const ui::Size &imageSize, const std::shared_ptr<ZQChatInfo> &chatInfo)
{
    auto body = std::make_shared<IMImgMessageBody>();
    // The folder part of path is ignored: "/tmp/a.jpg" contributes only "a.jpg", from which the
    // cache-relative path is built. Nothing here tests that the file is there.
    body->file = ZQChatFileCacheManager::imageCacheRelativePathWithName(QFileInfo(path).fileName());
    // The casts cut rather than round, so a width of 120.9 is sent as 120.
    body->width = qint64(imageSize.width());
    body->height = qint64(imageSize.height());
    return sendMessage(zqSendMessageHelperMessage(chatInfo, 1, body));
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendAudioMessage(
    const QString &path, double duration, const std::shared_ptr<ZQChatInfo> &chatInfo)
{
    // Signed out the recording stays where it is, so nothing is moved for a message that
    // cannot go out.
    if (!IMEnvironment::shareInstance()->isLogin())
        return zqSendMessageHelperFailure(NSErrorZQIM::zqim_loginError());
    const QString name = QFileInfo(path).fileName();
    const QString target = ZQChatFileCacheManager::audioCachePathWithName(name);
    // The tests run left to right and stop at the first failure, so the move is tried only for a
    // usable target that is still free. An existing recording of the same name is never replaced.
    // After a successful move the caller's path no longer names the file.
    if (target.isEmpty() || QFileInfo::exists(target) || !QFile::rename(path, target)) {
        sys::logWarning("chat", "Voice file %@ could not be moved into the chat cache", name);
        return zqSendMessageHelperFailure(
            NSErrorZQIM::zqim_errorWithReason(QStringLiteral("语音文件保存失败")));
    }
    auto body = std::make_shared<IMAudioMessageBody>();
    // Built from the same name as target, so the body refers to the recording by its place in the
    // cache and not by the path the caller gave.
    body->file = ZQChatFileCacheManager::audioCacheRelativePathWithName(name);
    // Part units are cut off: a duration of 3.9 is sent as 3.
    body->length = qint64(duration);
    return sendMessage(zqSendMessageHelperMessage(chatInfo, 2, body));
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendEmojiMessage(
    const QString &name, const QString &content, const std::shared_ptr<ZQChatInfo> &chatInfo)
{
    auto body = std::make_shared<IMEmojiMessageBody>();
    body->name = name;
    body->content = content;
    body->type = 1;
    return sendMessage(zqSendMessageHelperMessage(chatInfo, 6, body));
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendCardMessage(
    const CardSimpleItem &card, const std::shared_ptr<ZQChatInfo> &chatInfo)
{
    return sendTextMessage(card.url, chatInfo);
}

ZQSendMessageHelper::Result ZQSendMessageHelper::sendMessage(
    const std::shared_ptr<IMMessage> &message)
{
    // The facade drops a message silently while signed out; observers must not then show it
    // as going out, so the login is checked here, right before the hand-over.
    if (!message || !IMEnvironment::shareInstance()->isLogin())
        return zqSendMessageHelperFailure(NSErrorZQIM::zqim_loginError());
    // The facade comes first, so observers hear of a message only after the hand-over. Facade,
    // observers and the returned Result share one message object, not copies of it.
    zqSendMessageHelperFacade()->sendMessage(message);
    sharedInstance()->notifySendMessage(message);
    return {message, sys::Error()};
}

void ZQSendMessageHelper::addDelegate(QObject *observer)
{
    if (!observer)
        return;
    // Entries of destroyed observers are swept only when another is added; until then
    // notifySendMessage steps over them. A new object at a dead observer's old address is still
    // added, since the old entry is null and cannot match it.
    std::erase_if(_weakTable, [](const QPointer<QObject> &o) { return o.isNull(); });
    if (std::find(_weakTable.begin(), _weakTable.end(), observer) == _weakTable.end())
        _weakTable.emplace_back(observer);
}

void ZQSendMessageHelper::notifySendMessage(const std::shared_ptr<IMMessage> &message)
{
    // A copy: an observer may add another while being told.
    const std::vector<QPointer<QObject>> observers = _weakTable;
    for (const QPointer<QObject> &observer : observers) {
        // The pointer is read afresh for each observer, so one destroyed by an earlier observer's
        // reaction is skipped. The cast goes sideways from QObject to the protocol, and gives null
        // both for a dead observer and for one that does not implement it.
        if (auto *receiver = dynamic_cast<ZQSendMessageProtocol *>(observer.data()))
            receiver->willSendMessage(message);
    }
}
