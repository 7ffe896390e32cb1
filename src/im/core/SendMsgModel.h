// The data of the reply to a sent message, and of the media upload made before sending an
// image or audio message.
#pragma once

#include "im/core/IMModel.h"

#include <QString>

class SendMsgModel final : public IMModel<SendMsgModel> {
public:
    static const sys::FieldTable &fields();
    QString msgId;
    qint64 createAt = 0;  // seconds since 1970
    // Non-empty: the JSON text of a card body the sent message turns into.
    QString body;
};

class PostAchiveModel final : public IMModel<PostAchiveModel> {
public:
    static const sys::FieldTable &fields();
    QString resId;
    QString url;  // becomes the body's url
};
