// The one road by which the app's own screens send chat messages: builds the IMMessage for a
// chat peer, hands it to the IM facade and tells the observers (the chat screens) about it.
// Main thread only.
#pragma once

#include "sys/Error.h"
#include "ui/Geometry.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class IMMessage;
class ZQChatInfo;
class ZQIMManager;
struct CardSimpleItem;

// What an observer of outgoing messages answers.
class ZQSendMessageProtocol {
public:
    virtual ~ZQSendMessageProtocol() = default;
    virtual void willSendMessage(const std::shared_ptr<IMMessage> &message) { Q_UNUSED(message) }
};

class ZQSendMessageHelper final {
public:
    // The message handed to the facade, or none with the reason: "未登录" (the IM login error)
    // while signed out, or the voice file that could not be moved into the chat cache.
    struct Result {
        std::shared_ptr<IMMessage> message;
        sys::Error error;
        [[nodiscard]] bool isSent() const { return message != nullptr; }
    };

    static ZQSendMessageHelper *sharedInstance();

    // Text as given: callers check and trim it.
    static Result sendTextMessage(const QString &text, const std::shared_ptr<ZQChatInfo> &chatInfo);
    // A JPEG already written into the chat image folder; only its file name is used. The size
    // is sent in whole points.
    static Result sendImageMessage(const QString &path, const ui::Size &imageSize,
        const std::shared_ptr<ZQChatInfo> &chatInfo);
    // Moves the finished recording into the chat voice folder, then sends it.
    static Result sendAudioMessage(
        const QString &path, double duration, const std::shared_ptr<ZQChatInfo> &chatInfo);
    static Result sendEmojiMessage(
        const QString &name, const QString &content, const std::shared_ptr<ZQChatInfo> &chatInfo);
    // Only the card's url travels, as a text message.
    static Result sendCardMessage(
        const CardSimpleItem &card, const std::shared_ptr<ZQChatInfo> &chatInfo);
    // The common last step: while an IM session is signed in, hands the message to the facade
    // and then tells the observers; signed out nothing is sent and nobody is told.
    static Result sendMessage(const std::shared_ptr<IMMessage> &message);

    // Observers are held weakly (a destroyed one drops out); the same one is kept once. An
    // observer is told only when it implements ZQSendMessageProtocol.
    void addDelegate(QObject *observer);
    void notifySendMessage(const std::shared_ptr<IMMessage> &message);

    // The facade messages go to: ZQIMManager::shareInstance() unless a test sets its own
    // (nullptr returns to the shared one).
    static void setIMManager(ZQIMManager *manager);

private:
    ZQSendMessageHelper() = default;
    std::vector<QPointer<QObject>> _weakTable;
};
