// The plain row of a message type the chat cannot show: "当前版本暂不支持查看此消息", 44 high.
#pragma once

#include "chat/ZQChatViewCellProtocol.h"
#include "ui/TableView.h"

// Keeps the message and index path of the latest setCellInfo for the getters to hand back; the
// text shown does not depend on them.
class ZQChatUnSupportCell final : public ui::TableViewCell, public ZQChatViewCellProtocol {
    Q_OBJECT
public:
    static inline const QString kUnsupportedText = QStringLiteral("当前版本暂不支持查看此消息");

    ZQChatUnSupportCell();
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    IMMessagePtr getCellInfo() const override { return _message; }
    ui::IndexPath getIndexPath() const override { return _indexPath; }
    // Static, so a row can be measured without making a cell; both arguments are ignored.
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

private:
    // Null until the first setCellInfo; a later call replaces it together with the index path.
    IMMessagePtr _message;
    ui::IndexPath _indexPath;
};
