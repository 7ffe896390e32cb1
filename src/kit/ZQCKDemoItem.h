// One row of the UI kit's demo screen: a name, a description and what a tap does.
#pragma once

#include <QString>

#include <functional>

struct ZQCKDemoItem {
    QString name;
    QString desc;
    std::function<void()> block;
};
