// The server configuration fetched at start, and the owner's contacts as the server lists them.
#pragma once

#include "im/core/Group.h"
#include "im/core/IMModel.h"
#include "im/core/SimpleUserModel.h"
#include "im/core/User.h"

#include "sys/Value.h"

#include <memory>
#include <vector>

class SyncConfigModel final : public IMModel<SyncConfigModel> {
public:
    static const sys::FieldTable &fields();
    sys::ArrayPtr polling_delta;  // the HTTP engine's polling delays in seconds
    qint64 close_polling = 0;
    std::shared_ptr<SimpleUserModel> administrators;
    std::shared_ptr<SimpleUserModel> customWaiter;  // the customer-service account
    std::shared_ptr<SimpleUserModel> systemSecretary;
};

class MyContactsModel final : public IMModel<MyContactsModel> {
public:
    static const sys::FieldTable &fields();
    std::vector<std::shared_ptr<User>> teacherList;
    std::vector<std::shared_ptr<User>> organizationList;
    std::vector<std::shared_ptr<User>> studentList;
    std::vector<std::shared_ptr<Group>> groupList;
    std::vector<std::shared_ptr<User>> blackList;
};
