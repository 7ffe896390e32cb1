// A reminder the platform wants shown: title, text, the page behind it and whether to show it.
#pragma once

#include "sys/Model.h"

#include <QString>

class RemindModel final : public sys::Model {
public:
    static const sys::FieldTable &fields();
    const sys::FieldTable &fieldTable() const override { return fields(); }

    QString title;
    QString content;
    QString url;
    bool isRemind = false;
};
