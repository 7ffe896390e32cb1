// Runs at every start, ahead of the first pull: repairs what a pull cut off by an earlier build
// or by the end of the process could leave. The command-id floors in the user defaults take the
// values stored with the messages (never ahead of what is stored), messages stored without their
// conversation are attached to it and counted unread as a pull would have, and, when the commit
// marks call for it (ZQIMStorage::bodiesSweepDue), message bodies that no message refers to
// (their messages' commit never came) are deleted. After a clean run of the app nothing here
// reads more than a few rows, however many messages are stored.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/IMMessage.h"
#include "im/core/User.h"

#include <functional>

class ZQIMStorage;

class InterruptedPullRepairOperation final : public IMBaseOperation {
public:
    InterruptedPullRepairOperation()
        : IMBaseOperation(QStringLiteral("InterruptedPullRepairOperation"))
    { }

    // Messages attached by the last run, whether a floor in the user defaults changed, whether
    // the bodies were swept, and the bodies deleted (-1: not read).
    int attachedMessages = 0;
    bool floorsChanged = false;
    bool sweptBodies = false;
    qint64 deletedBodies = 0;

    // Makes the owner's command-id floors in the user defaults equal those stored with the
    // messages; a floor only the defaults hold (written by an earlier build) is stored as it
    // is. Answers whether the defaults changed.
    static bool restoreCommandFloors(ZQIMStorage &storage, const User &owner);
    // Attaches the owner's messages stored without a conversation, in one transaction; false
    // when `keepGoing` says stop (nothing is then kept). Answers how many were attached.
    static int attachOrphanMessages(
        ZQIMStorage &storage, const User &owner, const std::function<bool()> &keepGoing);

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    // Attaches one message (see attachOrphanMessages); false when it belongs to no
    // conversation of the owner's.
    static bool attachOrphan(ZQIMStorage &storage, const User &owner, IMMessage &message);
};
