// A card that a screen shares into a chat (a coupon, group, contact or web page); only its
// url travels, as a text message.
#pragma once

#include <QString>

struct CardSimpleItem {
    QString title;
    QString content;
    QString url;
    QString thumb;
    qint64 money = 0;
};
