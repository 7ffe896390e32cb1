// The registry from a message type (msg_t) to the row class that shows it: reuse identifiers,
// new rows and row heights for the chat screen.
#pragma once

#include "chat/ZQChatViewCellProtocol.h"

#include <QHash>

class ZQChatCellFactory final {
public:
    // The type whose class shows every type without one of its own.
    static constexpr qint64 kUnsupportedMessageType = -100;

    // Filled with the rows of the chat on first use, before any chat can open.
    static ZQChatCellFactory *sharedInstance();

    // Ignores a null class (or one that makes no cell); a later class replaces an earlier one.
    void registerClass(const ZQChatCellClass *cellClass, qint64 type);
    [[nodiscard]] bool canHandleMessageType(qint64 type) const;
    // The class of the type, else the class of -100, else null.
    [[nodiscard]] const ZQChatCellClass *classWithMessageType(qint64 type) const;
    // A new row, or null when there is no class or its row breaks the row contract. The caller
    // owns it.
    [[nodiscard]] ui::TableViewCell *cellWithMessageType(qint64 type) const;
    [[nodiscard]] QString cellIdentifierWithMessageType(qint64 type) const;
    // 0 when no class shows the message's type.
    [[nodiscard]] double cellHeightWithMessage(
        const IMMessagePtr &message, const ui::IndexPath &indexPath) const;

    // The whole table, for the tests.
    [[nodiscard]] const QHash<qint64, const ZQChatCellClass *> &registerCellDic() const
    {
        return _registerCellDic;
    }

private:
    ZQChatCellFactory();
    QHash<qint64, const ZQChatCellClass *> _registerCellDic;
};
