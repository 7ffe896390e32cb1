// An order with hours left: its time over a block with the student's round avatar, name,
// course, lesson way and the hours left. Both parts turn grey while touched.
#pragma once

#include "sys/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

// Holds a fixed set of views that the constructor creates and the getters expose, while setInfo
// and layoutSubviews fill and place them. The pointers are weak: the views belong to their parent
// views, so a getter gives null once its view has been destroyed.
class CanConsumeOrderCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("CanConsumeOrder");
    // %g drops trailing zeros, so 2.0 reads as 2 and 1.5 stays 1.5.
    static inline const QString kHoursLeftFormat = QStringLiteral("剩余%g小时");
    // The strip sits under a 10-point gap, so a row must be taller than 46 points to leave room
    // for the main block.
    static constexpr double kTimeHeight = 36;
    static constexpr double kAvatarSide = 50;

    explicit CanConsumeOrderCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::View *timeView() const { return _timeView; }
    ui::View *mainView() const { return _mainView; }
    ui::Label *timeLabel() const { return _timeLabel; }
    ui::ImageView *avatarView() const { return _avatarView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *courseLabel() const { return _courseLabel; }
    ui::Label *lessonWayLabel() const { return _lessonWayLabel; }
    ui::Label *hoursLeftLabel() const { return _hoursLeftLabel; }

    // Reads create_time, user_avatar_url, user_name, lesson_way, subject_name and last_length from
    // the order.
    void setInfo(const sys::Value &info);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

private:
    QPointer<ui::View> _timeView;
    QPointer<ui::View> _mainView;
    QPointer<ui::Label> _timeLabel;
    QPointer<ui::ImageView> _avatarView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _courseLabel;
    QPointer<ui::Label> _lessonWayLabel;
    QPointer<ui::Label> _hoursLeftLabel;
};
