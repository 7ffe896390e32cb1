// Stores one page of a group's members: a membership row for each listed member, the stored
// users refreshed with the page's avatar, name and initial (new ones stored as listed), and
// the page's list replaced by these users in the server's order.
#pragma once

#include "im/service/IMBaseOperation.h"

#include "im/core/ZQIMListData.h"

#include <memory>
#include <optional>

class HandleGetGroupMemberOperation final : public IMBaseOperation {
public:
    HandleGetGroupMemberOperation()
        : IMBaseOperation(QStringLiteral("HandleGetGroupMemberOperation"))
    { }
    static std::shared_ptr<HandleGetGroupMemberOperation> initWithService(
        const std::shared_ptr<ZQIMService> &service,
        const std::shared_ptr<GroupMemberListData> &listData);

    // Only for a page asked for with a model; it decides how the page is reported.
    std::optional<GetGroupMemberModel> model;
    std::shared_ptr<GroupMemberListData> listData;

protected:
    void doOperationOnBackground() override;
    void doAfterOperationOnMain() override;

private:
    bool _stored = false;
};
