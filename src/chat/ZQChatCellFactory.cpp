/*
 * A table maps message types to row classes, and row creation, identifiers and heights all go
 * through one lookup that falls back to the class for unsupported types. Because they share that
 * lookup, the identifier, the row and the height for a type come from the same class. Registration
 * happens in the constructor and may be extended or overridden later.
 */
#include "chat/ZQChatCellFactory.h"

#include "chat/ZQAudioChatCell.h"
#include "chat/ZQCardChatCell.h"
#include "chat/ZQChatUnSupportCell.h"
#include "chat/ZQEmojiChatCell.h"
#include "chat/ZQGossipTableViewCell.h"
#include "chat/ZQImageChatCell.h"
#include "chat/ZQTextChatCell.h"
#include "ui/TableView.h"

ZQChatCellFactory::ZQChatCellFactory()
{
    // The rows' own registrations, in the order the row classes claim their types: the text
    // row's claim on -100 is overwritten by the unsupported row.
    const std::pair<qint64, const ZQChatCellClass *> table[] = {
        {2, &ZQAudioChatCell::cellClass()},
        {7, &ZQGossipTableViewCell::cellClass()},
        {4, &ZQGossipTableViewCell::cellClass()},
        {5, &ZQCardChatCell::cellClass()},
        {0, &ZQTextChatCell::cellClass()},
        {kUnsupportedMessageType, &ZQTextChatCell::cellClass()},
        {kUnsupportedMessageType, &ZQChatUnSupportCell::cellClass()},
        {1, &ZQImageChatCell::cellClass()},
        {6, &ZQEmojiChatCell::cellClass()},
    };
    // Order matters: inserting a type again replaces its class, so the last entry for a type wins.
    for (const auto &[type, cls] : table)
        registerClass(cls, type);
}

ZQChatCellFactory *ZQChatCellFactory::sharedInstance()
{
    // Never released: rows and measuring rows refer to the classes for the process's life.
    static ZQChatCellFactory *const instance = new ZQChatCellFactory;
    return instance;
}

void ZQChatCellFactory::registerClass(const ZQChatCellClass *cellClass, qint64 type)
{
    // Refusing such classes here lets cellWithMessageType call init without checking it. A missing
    // height function is accepted, which is why cellHeightWithMessage tests for it.
    if (!cellClass || !cellClass->init || cellClass->name.isEmpty())
        return;
    _registerCellDic.insert(type, cellClass);
}

bool ZQChatCellFactory::canHandleMessageType(qint64 type) const
{
    // This asks about the exact type, without the fallback: an unregistered type 99 answers false
    // although classWithMessageType still finds a class for it.
    return _registerCellDic.contains(type);
}

const ZQChatCellClass *ZQChatCellFactory::classWithMessageType(qint64 type) const
{
    if (const ZQChatCellClass *cls = _registerCellDic.value(type))
        return cls;
    return _registerCellDic.value(kUnsupportedMessageType);
}

ui::TableViewCell *ZQChatCellFactory::cellWithMessageType(qint64 type) const
{
    const ZQChatCellClass *cls = classWithMessageType(type);
    if (!cls)
        return nullptr;
    ui::TableViewCell *cell = cls->init();
    // The cast also fails for a null row, and deleting null does nothing, so both cases end in
    // null.
    if (!dynamic_cast<ZQChatViewCellProtocol *>(cell)) {
        delete cell;
        return nullptr;
    }
    return cell;
}

QString ZQChatCellFactory::cellIdentifierWithMessageType(qint64 type) const
{
    const ZQChatCellClass *cls = classWithMessageType(type);
    // Types 4 and 7 share a class and therefore an identifier, so their rows can be reused for one
    // another.
    return cls ? cls->name : QString();
}

double ZQChatCellFactory::cellHeightWithMessage(
    const IMMessagePtr &message, const ui::IndexPath &indexPath) const
{
    if (!message)
        return 0;
    const ZQChatCellClass *cls = classWithMessageType(message->msg_t);
    if (!cls || !cls->cellHeightWithInfo)
        return 0;
    return cls->cellHeightWithInfo(message, indexPath);
}
