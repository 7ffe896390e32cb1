// The owner's automatic replies, and the online-status reply of one user.
#pragma once

#include "im/core/IMModel.h"

#include <QString>

#include <memory>
#include <vector>

class AutoResponseSetting final : public IMModel<AutoResponseSetting> {
public:
    static const sys::FieldTable &fields();
    bool enable = false;
    qint64 contentId = 0;  // the reply in use
};

class AutoResponseItem final : public IMModel<AutoResponseItem> {
public:
    static const sys::FieldTable &fields();
    qint64 contentId = 0;
    bool selected = false;
    QString content;
    QString createTime;
};

class AutoResponseList final : public IMModel<AutoResponseList> {
public:
    static const sys::FieldTable &fields();
    std::shared_ptr<AutoResponseSetting> setting;
    std::vector<std::shared_ptr<AutoResponseItem>> list;
    qint64 vipLevel = 0;
};

class IMUserOnlieStatusResult final : public IMModel<IMUserOnlieStatusResult> {
public:
    static const sys::FieldTable &fields();
    qint64 onlineStatus = 0;
};
