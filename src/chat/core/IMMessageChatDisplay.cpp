/*
 * Reads what a bubble or list row shows from a message: its flags, its sender and its body. Field
 * readers cast the shared body pointer to the type they need and fall back to an empty or zero
 * value when the cast fails, so callers need not check the kind of message first. Picture and
 * voice addresses go through one helper that prefers the owner's cached copy. Playing state comes
 * from a query registered at run time, the one piece of changing state kept here.
 */
#include "chat/core/IMMessageChatDisplay.h"

#include "chat/core/MyXmlDomParser.h"
#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"
#include "ui/Color.h"

#include <QFileInfo>

namespace {

struct IMMessageChatDisplayTag {
    QString text;
    ui::Color color;
};

// A role without a tag returns false and leaves tag as it was, so the caller must look at the
// result before using it.
bool imMessageChatDisplayTag(qint64 role, IMMessageChatDisplayTag &tag)
{
    switch (role) {
    case 0:
        tag = {QStringLiteral("老师"), ui::Color::rgb(255, 181, 69)};
        return true;
    case 2:
        tag = {QStringLiteral("学生"), ui::Color::rgb(148, 172, 228)};
        return true;
    case 6:
        tag = {QStringLiteral("机构客服"), ui::Color::rgb(148, 198, 120)};
        return true;
    case 7:
        tag = {QStringLiteral("客服"), ui::Color::rgb(148, 198, 120)};
        return true;
    case -1:
        tag = {QStringLiteral("访客"), ui::Color::rgb(148, 172, 228)};
        return true;
    default:
        return false;
    }
}

std::function<bool(const IMMessage &)> &imMessageChatDisplayPlayingQuery()
{
    static std::function<bool(const IMMessage &)> query;
    return query;
}

// Only http and https addresses of a body count; anything else (file:, custom schemes) would
// let a received message point the app at a local file.
QUrl imMessageChatDisplayRemoteURL(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

// A local copy exists only for what the owner sent from this phone; a received body's `file`
// names a path on the sender's device and never selects a file here.
QUrl imMessageChatDisplayCachedOrRemote(const IMMessage &message, const QString &file,
    const QString &url, QString (*existing)(const QString &))
{
    if (!file.isEmpty() && IMMessageChatDisplay::isMySend(message)) {
        // Only the last part of the path is looked up, so "/old/place/a.jpg" asks the cache for
        // "a.jpg". With no cached copy the code falls through to the remote address.
        const QString local = existing(QFileInfo(file).fileName());
        if (!local.isEmpty())
            return QUrl::fromLocalFile(local);
    }
    return imMessageChatDisplayRemoteURL(url);
}

}  // namespace

namespace IMMessageChatDisplay {

bool isMySend(const IMMessage &message)
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    // Both parts must match, so the same user number under another role is somebody else; with no
    // owner signed in, no message counts as sent by me.
    return owner && message.sender == owner->userId && message.senderRole == owner->userRole;
}

bool isRead(const IMMessage &message)
{
    return message.read != 0;
}

qint64 deliveryStatus(const IMMessage &message)
{
    return message.status;
}

QUrl headImageURL(const IMMessage &message)
{
    const std::shared_ptr<User> sender = message.getSenderUser();
    if (!sender)
        return QUrl();
    const QString avatar = UserContactInfo::getContactAvatar(*sender);
    const bool builtIn = sender->userRole == UserContactInfo::kCustomerServiceRole
        || sender->userRole == UserContactInfo::kSecretaryRole;
    // getContactAvatar gives a bundled file's path for the two built-in roles, and that needs
    // fromLocalFile to become a file URL. Other roles have their avatar text read as a URL as it
    // stands.
    if (avatar.startsWith(QLatin1String("http")) || !builtIn)
        return avatar.isEmpty() ? QUrl() : QUrl(avatar);
    return avatar.isEmpty() ? QUrl() : QUrl::fromLocalFile(avatar);
}

QString nickName(const IMMessage &message)
{
    const std::shared_ptr<User> sender = message.getSenderUser();
    if (!sender)
        return QString();
    // Unlike UserContactInfo::getContactName, this puts no fixed name in place for the built-in
    // roles.
    return sender->remarkName.isEmpty() ? sender->name : sender->remarkName;
}

ui::AttributedString nickNameAttri(const IMMessage &message)
{
    const QString name = nickName(message);
    IMMessageChatDisplayTag tag;
    const bool tagged = imMessageChatDisplayTag(message.senderRole, tag);
    // Both values go into one arg call, so a "%1" inside a name is not replaced again. The tag
    // comes first, which is why its colours below start at 0 and run for its own length, 2 for 老师.
    ui::AttributedString text(
        QStringLiteral("%1 %2").arg(tagged ? tag.text : QString(), name.isNull() ? "" : name));
    if (tagged) {
        ui::TextAttributes attributes;
        attributes.color = ui::Color::whiteColor();
        attributes.backgroundColor = tag.color;
        text.addAttributes(0, int(tag.text.size()), attributes);
    }
    return text;
}

QString content(const IMMessage &message)
{
    if (!message.messageBody)
        return QStringLiteral("");
    if (const auto body = std::dynamic_pointer_cast<IMTxtMessageBody>(message.messageBody))
        return body->content;
    return QString();
}

std::shared_ptr<IMImgMessageBody> imgMessageBody(const IMMessage &message)
{
    // The cast gives null for a missing body as well as for another kind, which the field readers
    // below test before they read; the result shares ownership with the message.
    return std::dynamic_pointer_cast<IMImgMessageBody>(message.messageBody);
}

std::shared_ptr<IMEmojiMessageBody> emojiMessageBody(const IMMessage &message)
{
    return std::dynamic_pointer_cast<IMEmojiMessageBody>(message.messageBody);
}

std::shared_ptr<IMAudioMessageBody> audioMessageBody(const IMMessage &message)
{
    return std::dynamic_pointer_cast<IMAudioMessageBody>(message.messageBody);
}

std::shared_ptr<IMCardMessageBody> cardMessageBody(const IMMessage &message)
{
    return std::dynamic_pointer_cast<IMCardMessageBody>(message.messageBody);
}

ui::Size imageSize(const IMMessage &message)
{
    const auto body = imgMessageBody(message);
    return body ? ui::Size(double(body->width), double(body->height)) : ui::Size();
}

QUrl imageURL(const IMMessage &message)
{
    const auto body = imgMessageBody(message);
    if (!body)
        return QUrl();
    return imMessageChatDisplayCachedOrRemote(
        message, body->file, body->url, &ZQChatFileCacheManager::existingImageFileWithName);
}

ui::Size emojiSize(const IMMessage &)
{
    return ui::Size(60, 60);
}

QString emojiName(const IMMessage &message)
{
    const auto body = emojiMessageBody(message);
    return body ? body->name : QString();
}

QUrl emojiImageURL(const IMMessage &message)
{
    const auto body = emojiMessageBody(message);
    return body && !body->content.isEmpty() ? QUrl(body->content) : QUrl();
}

QUrl audioURL(const IMMessage &message)
{
    const auto body = audioMessageBody(message);
    if (!body)
        return QUrl();
    return imMessageChatDisplayCachedOrRemote(
        message, body->file, body->url, &ZQChatFileCacheManager::existingAudioFileWithName);
}

qint64 time(const IMMessage &message)
{
    const auto body = audioMessageBody(message);
    return body ? body->length : 0;
}

bool isPlayed(const IMMessage &message)
{
    return message.played != 0;
}

bool isPlaying(const IMMessage &message)
{
    const auto &query = imMessageChatDisplayPlayingQuery();
    return query ? query(message) : false;
}

void setPlayingQuery(std::function<bool(const IMMessage &)> query)
{
    // Replaces the earlier query, and an empty function removes it. The query is kept until then,
    // so whatever it captures must stay valid that long.
    imMessageChatDisplayPlayingQuery() = std::move(query);
}

QString cardTitle(const IMMessage &message)
{
    const auto body = cardMessageBody(message);
    return body ? body->title : QString();
}

QString cardContent(const IMMessage &message)
{
    const auto body = cardMessageBody(message);
    return body ? body->content : QString();
}

QString cardUrl(const IMMessage &message)
{
    const auto body = cardMessageBody(message);
    return body ? body->url : QString();
}

QString cardThumb(const IMMessage &message)
{
    const auto body = cardMessageBody(message);
    return body ? body->thumb : QString();
}

qint64 cardType(const IMMessage &message)
{
    const auto body = cardMessageBody(message);
    return body ? body->type : 0;
}

QString noticeMarkupText(const QString &markup)
{
    MyXmlDomParser parser;
    if (!parser.parserStr(markup))
        return QString();
    // Starts as an empty, non-null text, so markup that parses but holds no text differs from
    // markup that fails; gossipText relies on this to choose its fallback.
    QString text = QStringLiteral("");
    // getRootNode returns a temporary pointer; the tree stays alive through the loop because
    // parser holds it too. A child adds only its own runs, so text nested one level deeper is left
    // out.
    for (const MyNode::Item &item : parser.getRootNode()->getSonArray()) {
        if (const auto *run = std::get_if<QString>(&item))
            text += *run;
        else if (const auto *node = std::get_if<MyNodePtr>(&item))
            text += (*node)->getNodeValue();
    }
    return text;
}

QString gossipText(const IMMessage &message)
{
    if (message.msg_t == 4) {
        const auto body = std::dynamic_pointer_cast<IMNotificationMessageBody>(message.messageBody);
        if (!body)
            return QString();
        // Type 1 content is read as markup; when that does not parse, the raw content is returned
        // instead, as it is for other types.
        if (body->type == 1) {
            const QString text = noticeMarkupText(body->content);
            if (!text.isNull())
                return text;
        }
        return body->content;
    }
    if (message.msg_t == 7) {
        const auto body = std::dynamic_pointer_cast<IMCmdMessageBody>(message.messageBody);
        // A missing body, payload or text entry all end as nothing, and so as an empty text, not
        // as the unknown-message text.
        const sys::Value text
            = body && body->payload ? body->payload->value(QStringLiteral("text")) : sys::Value();
        return text.isNothing() ? QStringLiteral("") : text.toString();
    }
    return kUnknownMessageText;
}

std::shared_ptr<IMMessageBody> getNotificationBody(const IMMessage &message)
{
    return message.messageBody;
}

}  // namespace IMMessageChatDisplay
