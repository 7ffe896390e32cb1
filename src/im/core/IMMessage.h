// One chat message throughout the IM module: read from server replies, stored in the table
// "IMMESSAGE", shown by the chat screens and sent. Its content is a body chosen by msg_t.
#pragma once

#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageStatusSts.h"
#include "im/core/IMModel.h"
#include "im/core/ZQIMServiceInterface.h"

#include <QString>
#include <QStringList>

#include <memory>

class Group;
class User;

class IMMessage final : public IMModel<IMMessage>, public IMCopyExtras {
public:
    IMMessage() = default;
    // Copies are deep: body, extension and timing are the copy's own.
    IMMessage(const IMMessage &other);
    IMMessage &operator=(const IMMessage &other);

    static const sys::FieldTable &fields();
    static QString getTableName();
    static QStringList getTableMapping();

    // The message's mark of one sent message, made on first read from the sender's number and
    // the time in milliseconds ("%lld%lld") and kept from then on. Two signs made in the same
    // millisecond get successive time parts, so no two signs of one process are alike.
    QString sign() const;
    void setSign(const QString &sign) { _sign = sign; }

    // The send timing record, made on first use.
    IMMessageStatusSts &msgStatictis();

    std::shared_ptr<ZQIMServiceInterface> imService() const { return _imService.lock(); }
    void setImService(const std::shared_ptr<ZQIMServiceInterface> &service)
    {
        _imService = service;
    }

    // Through the attached service; none without it.
    std::shared_ptr<User> getSenderUser() const;
    std::shared_ptr<User> getReceiverUser() const;
    std::shared_ptr<Group> getReceiverGroup() const;
    // Set the flag once and store the message through the service; without a service only the
    // flag changes.
    void markRead();
    void markPlayed();

    void copyExtrasTo(sys::Model &copy) const override;

    qint64 rowid = 0;
    QString msgId;
    qint64 sender = 0;
    qint64 senderRole = 0;
    qint64 receiver = 0;  // the group's id in a group chat
    qint64 receiverRole = 0;
    sys::DictionaryPtr ext;
    qint64 createAt = 0;  // seconds since 1970
    qint64 chat_t = 0;  // 0 one user, 1 a group
    qint64 msg_t = 0;
    qint64 status = 0;  // 1 sending, 2 sent, 3 failed
    qint64 read = 0;
    qint64 played = 0;
    qint64 conversationId = 0;
    IMMessageBodyPtr messageBody;

private:
    void copyFrom(const IMMessage &other);

    mutable QString _sign;
    std::unique_ptr<IMMessageStatusSts> _msgStatictis;
    ZQIMServiceRef _imService;
};
using IMMessagePtr = std::shared_ptr<IMMessage>;
