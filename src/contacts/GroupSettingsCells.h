// The tiles, rows and header of the group settings grid: a member tile, the do-not-disturb row,
// the leave row, the (registered, never shown) history row and the section header.
#pragma once

#include "ui/CollectionView.h"

namespace ui {
class Button;
class ImageView;
class Label;
class Switch;
}  // namespace ui

// One teacher or student. Both sections use this class, so the controller resets name and picture
// on each dequeue.
class GroupMemberCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    // The key for both registering and dequeuing; a cell class that is dequeued under a key must
    // be registered under the same one first.
    static inline const QString kIdentifier = QStringLiteral("GroupMemberCollectionViewCell");
    GroupMemberCollectionViewCell();
    [[nodiscard]] ui::ImageView *photoImageView() const { return _photoImageView; }
    [[nodiscard]] ui::Label *nameLabel() const { return _nameLabel; }

private:
    // Created in the constructor with the cell as parent, so the accessors return a view from then
    // on.
    ui::ImageView *_photoImageView = nullptr;
    ui::Label *_nameLabel = nullptr;
};

// Holds no setting itself: the controller sets the switch from the group's msgStatus and listens
// for its changes.
class GroupSettingCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("GroupSettingCollectionViewCell");
    static inline const QString kTitle = QStringLiteral("消息免打扰");
    GroupSettingCollectionViewCell();
    [[nodiscard]] ui::Switch *switchValue() const { return _switchValue; }
    [[nodiscard]] ui::Label *titleLabel() const { return _titleLabel; }

private:
    ui::Switch *_switchValue = nullptr;
    ui::Label *_titleLabel = nullptr;
};

// The button carries no action of its own; the controller attaches one on each dequeue.
class GroupLeaveCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("GroupLeaveCollectionViewCell");
    static inline const QString kTitle = QStringLiteral("退出该群");
    GroupLeaveCollectionViewCell();
    [[nodiscard]] ui::Button *leaveButton() const { return _leaveButton; }

private:
    ui::Button *_leaveButton = nullptr;
};

// Has no content views, just a background for the normal and one for the selected state.
class GroupHistoryCollectionViewCell final : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("GroupHistoryCollectionViewCell");
    GroupHistoryCollectionViewCell();
};

// Serves all sections, so the label, the button, the background and the borders must be reset
// whenever it is reused.
class GroupSettingCollectionReusableView final : public ui::CollectionReusableView {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("GroupSettingCollectionReusableView");
    GroupSettingCollectionReusableView();
    [[nodiscard]] ui::Label *nameLabel() const { return _nameLabel; }
    [[nodiscard]] ui::Button *nameBtn() const { return _nameBtn; }

private:
    ui::Label *_nameLabel = nullptr;
    ui::Button *_nameBtn = nullptr;
};
