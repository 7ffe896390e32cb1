// The result of a poll, a message pull and a socket pull answer: messages, the users and
// groups they come from, unread counts per group and the conversation's first message id.
#pragma once

#include "im/core/Group.h"
#include "im/core/IMMessage.h"
#include "im/core/IMModel.h"
#include "im/core/User.h"

#include "sys/Value.h"

#include <QString>

#include <memory>
#include <vector>

// The server's unread count of one group.
class UnReadNum final : public IMModel<UnReadNum> {
public:
    static const sys::FieldTable &fields();
    qint64 group_id = 0;
    qint64 num = 0;
};

class Info final : public IMModel<Info> {
public:
    static const sys::FieldTable &fields();
    QString firstMsgId;  // "fid" read like a message id
};

class PollingResultModel final : public IMModel<PollingResultModel> {
public:
    static const sys::FieldTable &fields();

    // "msgs" element by element: a message that cannot be read is logged (without its
    // content) and skipped, so one bad message cannot block the receive path for good.
    static sys::ValueTransformerPtr messagesTransformer();

    std::vector<std::shared_ptr<IMMessage>> msgs;
    std::vector<std::shared_ptr<User>> users;
    std::vector<std::shared_ptr<Group>> groups;
    std::vector<std::shared_ptr<UnReadNum>> unread_number;
    sys::ArrayPtr ops;
    std::shared_ptr<Info> info;
};
