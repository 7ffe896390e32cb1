// Turns a chat peer into the contact card of its details.
#pragma once

#include <QObject>

#include <memory>

class ContactItem;
class ZQChatInfo;

class ExchangeImModel {
public:
    ExchangeImModel() = delete;

    // A new card of the peer's id and type (1001 for a group peer), not yet refreshed; null
    // for no peer.
    static ContactItem *contactItemWithChatInfo(
        const std::shared_ptr<ZQChatInfo> &chatInfo, QObject *parent = nullptr);
};
