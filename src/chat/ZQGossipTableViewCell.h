// The row of notification and command messages: a small grey box centred across the chat,
// holding plain text wrapped to the box or notice markup flowed line by line with blue links
// whose taps go to the IM module's URL handler.
#pragma once

#include "chat/CustomLable.h"
#include "chat/ZQChatViewCellProtocol.h"
#include "ui/Font.h"
#include "ui/TableView.h"

#include <QList>
#include <QStringList>

class ZQGossipTableViewCell final : public ui::TableViewCell,
                                    public ZQChatViewCellProtocol,
                                    public CustomLableDelegate {
    Q_OBJECT
public:
    static inline const QString kEmptyText = QStringLiteral("空消息!");
    static constexpr double kLineStep = 17;
    static constexpr double kRunHeight = 12;

    // One item of notice markup in document order: a text run, or an element with its text
    // (a link when it is an "a" element with "href").
    struct MarkupItem {
        QString text;
        QString href;  // null unless a link
    };

    ZQGossipTableViewCell();
    ~ZQGossipTableViewCell() override;
    static const ZQChatCellClass &cellClass();

    void setCellInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath) override;
    IMMessagePtr getCellInfo() const override { return _message; }
    ui::IndexPath getIndexPath() const override { return _indexPath; }
    // Computed from the text and the font alone.
    static double cellHeightWithInfo(const IMMessagePtr &message, const ui::IndexPath &indexPath);

    ui::View *gossipView();
    ui::Label *contentLabel();
    const QList<CustomLable *> &lableArray() const { return _lableArray; }

    // Greedy wrapping one character at a time; a character too wide for an empty line ends
    // the text there.
    static QStringList splitMsg(const QString &text, const ui::Font &font, double maxWidth);
    static int getMsgLineCount(const QString &text, const ui::Font &font, double maxWidth);
    // The box size of flowed markup within `maxWidth`; with a cell, its labels are made.
    static ui::Size getRichTxtSize(ZQGossipTableViewCell *cell, const QList<MarkupItem> &items,
        const ui::Font &font, double maxWidth);

    // The markup items of a notification whose body type is 1 and whose content parses; none
    // for anything else.
    static std::optional<QList<MarkupItem>> markupWithMessage(const IMMessagePtr &message);
    // The plain text of the row: the notification's content, or the command's "text".
    static QString plainTextWithMessage(const IMMessagePtr &message);

    void userHitHrefLink(CustomLable *label) override;

    // The box's greatest text width: the screen width - 60.
    static double maxTextWidth();
    static ui::Font font() { return ui::Font::system(12); }

private:
    IMMessagePtr _message;
    ui::IndexPath _indexPath;
    ui::View *_gossipView = nullptr;
    ui::Label *_contentLabel = nullptr;
    QList<CustomLable *> _lableArray;
};
