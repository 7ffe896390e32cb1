// One special account named in the server's configuration (customer service, secretary).
#pragma once

#include "im/core/IMModel.h"

class SimpleUserModel final : public IMModel<SimpleUserModel> {
public:
    static const sys::FieldTable &fields();
    qint64 number = 0;
    qint64 role = 0;
};
