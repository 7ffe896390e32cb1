// Gathers from the local store what the next pull must carry (the last single-chat id, the ids
// the server need not send again, every group's last id) and hands it to the engine.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "sys/ClockCondition.h"

#include <QString>

class PrePollingOperation final : public IMBaseOperation {
public:
    PrePollingOperation() : IMBaseOperation(QStringLiteral("PrePollingOperation")) { }
    // The pause before reading the store, so a burst of triggers is read once the store settled.
    static constexpr double kPauseSeconds = 0.3;

    QString max_msg_id;
    // JSON array text of {"group_id", "last_msg_id"}; null when the owner has no group.
    QString groups_last_msg_id;
    // "%lld," per id, or "".
    QString excludeUserMsgIds;

    // Also ends the pause at once: a stop, or the end of the service (which waits for its
    // queues), must not wait on a clock that in virtual time only the waiting thread moves.
    void cancel() override;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    sys::ClockCondition _pause;
    bool _prepared = false;
};
