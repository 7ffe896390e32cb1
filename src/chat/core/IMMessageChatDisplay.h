// Display values of an IM message for the bubble rows, the chat screen and the conversation
// list: who sent it, the sender's name and avatar, the body's fields, cached files and the plain
// text of notices and commands.
#pragma once

#include "ui/Geometry.h"
#include "ui/Text.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class IMMessage;
class IMMessageBody;
class IMImgMessageBody;
class IMEmojiMessageBody;
class IMAudioMessageBody;
class IMCardMessageBody;

namespace IMMessageChatDisplay {

inline const QString kUnknownMessageText = QStringLiteral("未知消息");

// Sent by the signed-in IM owner (same user number and role).
bool isMySend(const IMMessage &message);
bool isRead(const IMMessage &message);
qint64 deliveryStatus(const IMMessage &message);  // 0 received, 1 sending, 2 sent, 3 failed
// The sender's avatar; a file URL of the built-in picture for roles 7 and 100; empty when none.
QUrl headImageURL(const IMMessage &message);
// Remark name, else name; null without a known sender.
QString nickName(const IMMessage &message);
// "<tag> <name>": the role tag white on its colour; a leading blank when the role has no tag.
ui::AttributedString nickNameAttri(const IMMessage &message);
// "" without a body; the text of a text body; null for any other body.
QString content(const IMMessage &message);

std::shared_ptr<IMImgMessageBody> imgMessageBody(const IMMessage &message);
std::shared_ptr<IMEmojiMessageBody> emojiMessageBody(const IMMessage &message);
std::shared_ptr<IMAudioMessageBody> audioMessageBody(const IMMessage &message);
std::shared_ptr<IMCardMessageBody> cardMessageBody(const IMMessage &message);

ui::Size imageSize(const IMMessage &message);
// The owner's own message shows its copy in the chat cache; otherwise the body's http(s) url.
// Empty when neither applies.
QUrl imageURL(const IMMessage &message);
ui::Size emojiSize(const IMMessage &message);  // 60 x 60
QString emojiName(const IMMessage &message);
QUrl emojiImageURL(const IMMessage &message);
// As imageURL, in the voice folder.
QUrl audioURL(const IMMessage &message);
qint64 time(const IMMessage &message);  // seconds of a voice message
bool isPlayed(const IMMessage &message);
// Asks the voice player of the chat screens, which registers itself with setPlayingQuery;
// false while none is registered.
bool isPlaying(const IMMessage &message);
void setPlayingQuery(std::function<bool(const IMMessage &)> query);

QString cardTitle(const IMMessage &message);
QString cardContent(const IMMessage &message);
QString cardUrl(const IMMessage &message);
QString cardThumb(const IMMessage &message);
qint64 cardType(const IMMessage &message);

// Notice markup reduced to text, the "text" of a command, else "未知消息".
QString gossipText(const IMMessage &message);
std::shared_ptr<IMMessageBody> getNotificationBody(const IMMessage &message);

// The text of a notice's markup: the root's own runs and each child element's own text in
// document order; a null text when the markup does not parse.
QString noticeMarkupText(const QString &markup);

}  // namespace IMMessageChatDisplay
