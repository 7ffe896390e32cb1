// The row between chat messages that shows when the next message was written: a small rounded
// grey tag centred in a 46-point row.
#pragma once

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class ZQChatTimeCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("MessageCellTime");
    static constexpr double kRowHeight = 46;

    explicit ZQChatTimeCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Label *timeLabel() const { return _timeLabel; }
    // Sets the text and lays the tag out at once.
    void updateTime(const QString &text);
    void layoutSubviews() override;

private:
    ui::Label *_timeLabel = nullptr;
};
