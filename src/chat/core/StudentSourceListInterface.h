// What the conversation list asks of the lead list it shows as its 生源 half. The lead list lives
// in a layer above the chat screens, so the conversation list makes it by its registered name
// (kScreenName) and reaches it only through this interface.
#pragma once

#include "sys/Value.h"

#include <QString>

class StudentSourceListInterface {
public:
    // The name the lead list screen is registered under.
    static constexpr const char *kScreenName = "ZQStudentSourceListViewController";
    // The stored flag that a lead is unread: the lead list writes it, the conversation list's
    // 生源 switch shows its dot from it.
    static inline const QString kSourceOfStudentKey = QStringLiteral("SourceOfStudent");

    virtual ~StudentSourceListInterface() = default;

    // true: reload from the first page the next time the list appears (the embedding screen
    // sets it when it starts on the lead half or is switched to it by a route).
    virtual void setIsNeedRefresh(bool needRefresh) = 0;
    [[nodiscard]] virtual bool isNeedRefresh() const = 0;

    // Whether the "list" of a lead page's data object holds a lead that is neither read on this
    // phone nor a history lead: the rule of the unread-lead flag "SourceOfStudent".
    [[nodiscard]] virtual bool hasUnreadLeadInData(const sys::Value &data) const = 0;
};
