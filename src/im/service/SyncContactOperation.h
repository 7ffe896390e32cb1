// Replaces the owner's local contacts, memberships and black list with the lists the server
// sent, refreshes the stored users and groups, and tells the contacts delegates.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/SyncConfigModel.h"
#include "im/core/User.h"

#include "sys/ClockCondition.h"

#include <QString>

#include <memory>
#include <vector>

class ZQIMStorage;

class SyncContactOperation final : public IMBaseOperation {
public:
    SyncContactOperation() : IMBaseOperation(QStringLiteral("SyncContactOperation")) { }

    // Contacts are written in pages of this many, with a pause after each.
    static constexpr int kPageSize = 30;
    static constexpr double kPagePauseSeconds = 0.2;
    // A student list of at least this many pages tells the delegates while it is written.
    static constexpr int kProgressiveMinPages = 21;
    static constexpr qint64 kRelationNormal = 0;
    static constexpr qint64 kRelationBlack = 2;

    MyContactsModel model;

    // Replaces the owner's contacts of one role.
    void batchWriteContacts(const std::vector<UserPtr> &list, qint64 contactRole, bool needRefresh);
    // Writes the users and their contact rows with one relation value.
    void executorContacts(const std::vector<UserPtr> &list, qint64 relation);
    static QString generatorContactSql(const User &user, const QString &table, const User &owner);
    static QString generatorGroupMmeberSql();

    // Also ends a pause between pages at once: a stopping service waits for its operations,
    // and on virtual time nothing else would move the clock past the pause.
    void cancel() override;

    // Seconds since 1970 of a reply's createTime: a number as seconds, a
    // "yyyy-MM-dd HH:mm:ss" text parsed, anything else the current time.
    static double contactCreateTime(const sys::Value &createTime);

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    // Stores the groups and makes the owner a member of exactly these. Answers whether the
    // owner is now in a group it was not in before.
    bool writeGroups(ZQIMStorage &storage, const User &owner);
    // Puts relation 2 on the group conversations whose pushes the owner switched off, 0 on
    // the others, from the fresh memberships.
    void restoreHiddenGroupConversations(ZQIMStorage &storage, const User &owner);
    // True also when the count cannot be read.
    bool ownerHasStudents(ZQIMStorage &storage, const User &owner);
    // The progressive event: the main step runs on the main thread while this thread waits.
    void notifyOnMainAndWait();

    // Set for the run of the background step.
    std::shared_ptr<const User> _owner;
    std::shared_ptr<ZQIMStorage> _storage;
    sys::ClockCondition _pause;
};
