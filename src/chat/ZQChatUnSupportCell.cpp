/*
 * Shows one fixed text whatever the message holds, and supplies the record with which such rows
 * are built and measured.
 */
#include "chat/ZQChatUnSupportCell.h"

#include "ui/Label.h"

ZQChatUnSupportCell::ZQChatUnSupportCell()
    : ui::TableViewCell(Style::Default, QStringLiteral("ZQChatUnSupportCell"))
{
    textLabel()->setFont(ui::Font::system(14));
    setSelectionStyle(SelectionStyle::None);
}

const ZQChatCellClass &ZQChatUnSupportCell::cellClass()
{
    // Built once, on the first call, and returned by reference; its name must stay equal to the
    // reuse identifier given in the constructor.
    static const ZQChatCellClass cls{QStringLiteral("ZQChatUnSupportCell"),
        [] { return static_cast<ui::TableViewCell *>(new ZQChatUnSupportCell); },
        &ZQChatUnSupportCell::cellHeightWithInfo};
    return cls;
}

void ZQChatUnSupportCell::setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath)
{
    _message = message;
    _indexPath = indexPath;
    textLabel()->setText(kUnsupportedText);
}

double ZQChatUnSupportCell::cellHeightWithInfo(const IMMessagePtr &, const ui::IndexPath &)
{
    return 44;
}
