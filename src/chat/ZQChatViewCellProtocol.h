// The contract of every chat message row, and the class record the cell registry keeps of a row
// class (its name, how to make one, how it measures a row).
#pragma once

#include "im/core/IMMessage.h"
#include "ui/IndexPath.h"

#include <QMetaType>
#include <QString>

#include <functional>

namespace ui {
class TableViewCell;
}

class ZQChatViewCellProtocol {
public:
    virtual ~ZQChatViewCellProtocol() = default;
    virtual void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) = 0;
    virtual IMMessagePtr getCellInfo() const { return nullptr; }
    virtual ui::IndexPath getIndexPath() const { return {}; }
};

// A row class as the registry sees it. `init` makes a ready cell whose reuse identifier is
// `name`; `cellHeightWithInfo` is the class's row height of a message.
struct ZQChatCellClass {
    QString name;
    std::function<ui::TableViewCell *()> init;
    std::function<double(const IMMessagePtr &, const ui::IndexPath &)> cellHeightWithInfo;
};

// Router events carry messages in their information dictionaries.
Q_DECLARE_METATYPE(IMMessagePtr)
