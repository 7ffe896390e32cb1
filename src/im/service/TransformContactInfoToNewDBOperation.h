// One-time copy of the users, contacts, groups and memberships that an earlier layout kept in
// the message database into the info database. Nothing is deleted and nothing announced.
#pragma once

#include "im/service/IMBaseOperation.h"

#include <QString>
#include <QStringList>

class TransformContactInfoToNewDBOperation final : public IMBaseOperation {
public:
    TransformContactInfoToNewDBOperation()
        : IMBaseOperation(QStringLiteral("TransformContactInfoToNewDBOperation"))
    { }

    // The per-role contact table an owner of `ownerRole` kept, and the role its rows get.
    static QString contactTableForOwnerRole(qint64 ownerRole);
    static qint64 contactRoleOfTable(qint64 ownerRole);

protected:
    void doOperationOnBackground() override;
};
