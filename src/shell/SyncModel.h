// The reminder answer: the reminder to show and the platform-rule notice.
#pragma once

#include "shell/RemindModel.h"
#include "sys/Model.h"

#include <memory>

class SyncModel final : public sys::Model {
public:
    static const sys::FieldTable &fields();
    const sys::FieldTable &fieldTable() const override { return fields(); }

    // A one-row list for a settings-style table: the rule's title, text, page and the web
    // page screen as the row's next screen; missing values become empty texts.
    sys::ArrayPtr platfromRulePlistItem() const;

    std::shared_ptr<RemindModel> remind;
    std::shared_ptr<RemindModel> platformRule;
};
