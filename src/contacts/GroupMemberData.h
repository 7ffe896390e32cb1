// A group's members as the institution API lists them ("/im/getGroupDetail.do"): students,
// teachers, the institution's own accounts and the member count, cached per group.
#pragma once

#include "api/ZQSimpleData.h"

class GroupMemberData final : public ZQSimpleData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("GroupMemberData");
    static inline const QString kDetailPath = QStringLiteral("/im/getGroupDetail.do");
    static inline const QString kCacheKeyFormat = QStringLiteral("%@_%@");

    // Loads the group's cache.
    explicit GroupMemberData(qint64 groupId, QObject *parent = nullptr);

    [[nodiscard]] const QString &groupId() const { return _groupId; }
    [[nodiscard]] QString getCacheKey() const override;

    [[nodiscard]] sys::ArrayPtr studentList();
    [[nodiscard]] sys::ArrayPtr teacherList();
    [[nodiscard]] sys::ArrayPtr organizationList();
    [[nodiscard]] sys::DictionaryPtr groupDetail();
    // The group's members of every kind less its teachers and institution accounts.
    [[nodiscard]] qint64 studentCount();

protected:
    void doRefreshOperation(TaskQueue *queue) override;

private:
    QString _groupId;
};
