// A teacher of lesson consumption: the round avatar, the name and how many orders have hours
// left.
#pragma once

#include "sys/Value.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

// setInfo overwrites the picture and both texts, so a reused cell keeps nothing of its former row.
class TeacherCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("TeacherCell");
    static inline const QString kCountFormat = QStringLiteral("%d个订单");
    // Serves as frame side, requested image size and, halved, corner radius, so the avatar stays a
    // circle when it changes.
    static constexpr double kAvatarSide = 60;

    explicit TeacherCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::ImageView *avatarView() const { return _avatarView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *countLabel() const { return _countLabel; }

    void setInfo(const sys::Value &info);
    void layoutSubviews() override;

private:
    // The content view owns the subviews; these pointers turn null when it deletes them.
    QPointer<ui::ImageView> _avatarView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _countLabel;
};
