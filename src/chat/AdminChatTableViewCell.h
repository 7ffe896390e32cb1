// One platform notice in the system-message conversation: the kind's icon and title, the time
// in a rounded grey box above, and the text in a speech bubble.
#pragma once

#include "framework/ZQUILabel.h"
#include "sys/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class AdminChatTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("AdminChatTableViewCell");
    static inline const QString kBubbleImage = QStringLiteral("bg_speech_nor");
    static inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

    explicit AdminChatTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    // The title and icon of a notice kind ("ext_type" as text).
    static QString nameWithType(const QString &type);
    static QString phoneImageName(const QString &type);
    // "ext_type" as text, whether the server sent a word or a number.
    static QString typeText(const sys::Value &info);
    // The time shown for "ext_date"; the text as it came when it is not a readable date.
    static QString timeText(const QString &extDate);

    void setInfos(const sys::Value &info);
    // The height the row needs for its content at the cell's current width.
    double fittingHeight() const;

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::View *timeBgView() const { return _timeBgView; }
    ui::ImageView *bubbleImageView() const { return _bubbleImageView; }
    ZQUILabel *contentLabel() const { return _contentLabel; }

    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _photoImageView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::View> _timeBgView;
    QPointer<ui::ImageView> _bubbleImageView;
    QPointer<ZQUILabel> _contentLabel;
};
