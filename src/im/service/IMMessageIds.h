// Small shared rules of the message operations: how message ids compare and are written, and
// the group's message ids that sending moves.
#pragma once

#include <QString>

class IMMessage;
class ZQIMStorage;

namespace IMMessageIds {

inline constexpr qint64 kSingleChat = 0;
inline constexpr qint64 kGroupChat = 1;
// Message types the operations single out.
inline constexpr qint64 kImageMessage = 1;
inline constexpr qint64 kAudioMessage = 2;
inline constexpr qint64 kNotificationMessage = 4;
inline constexpr qint64 kCardMessage = 5;
inline constexpr qint64 kCommandMessage = 7;
// Message states.
inline constexpr qint64 kStatusReceived = 0;
inline constexpr qint64 kStatusSending = 1;
inline constexpr qint64 kStatusSent = 2;
inline constexpr qint64 kStatusFailed = 3;

// A local id (drawn before the server accepted the message) contains a point.
bool isLocalId(const QString &msgId);
// The id as a number, fractional part included ("" is 0).
double asNumber(const QString &msgId);
// The id's leading digits as a 64-bit integer ("00000000123.001" is 123; "" is 0).
qint64 asInteger(const QString &msgId);
// Whether `msgId` is greater than `current` as numbers (an empty current is smaller than any).
bool isGreater(const QString &msgId, const QString &current);
// Image and voice messages travel through the upload first.
bool isMediaMessage(const IMMessage &message);
// The body's upload address of an image or voice message; empty for other bodies.
QString mediaUrl(const IMMessage &message);
// Sets the stored group's lastMessageId and endMessageId; nothing when it is not stored.
void moveGroupMessageIds(ZQIMStorage &storage, qint64 groupId, const QString &msgId);

}  // namespace IMMessageIds
