// An unsent text of one chat, kept per chat peer and signed-in IM user in the app's store
// ("model.sqlite", table ZQChatDraft). Every write is committed before it returns, so a draft
// outlives the process being killed right after. Main thread only.
#pragma once

#include <QString>

#include <memory>

class ZQChatDraft;
using ZQChatDraftPtr = std::shared_ptr<ZQChatDraft>;

class ZQChatDraft final {
public:
    static inline const QString kTableName = QStringLiteral("ZQChatDraft");

    // The signed-in IM user's draft for the peer (group chats use role -1); none without a
    // store, an IM login or a draft.
    static ZQChatDraftPtr conversationDraftForUserId(qint64 userId, qint64 userRole);
    // Writes the text into the peer's draft, creating it when missing, stamped now. None when
    // there is no store or IM login, or the write failed.
    static ZQChatDraftPtr persistNewDraftForUserId(
        qint64 userId, qint64 userRole, const QString &content);

    // Sets the text and time (now) of this draft and writes it; false when the write failed
    // (the record keeps the new values).
    bool updateContent(const QString &content);
    // Removes this draft from the store; false when that failed.
    bool deleteDraft();

    qint64 userId = 0;
    qint64 userRole = 0;
    qint64 ownerUserId = 0;
    qint64 ownerUserRole = 0;
    QString content;
    double updateTime = 0;  // seconds since 1970
};
