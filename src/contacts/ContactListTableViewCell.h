// The row of every indexed contact list: a round avatar and the contact's name.
#pragma once

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

#include <QPointer>

class ContactListTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    // Serves both as the constructor's default and as the name makeIndexTable registers, so cells
    // made either way can be reused alike.
    static inline const QString kReuseIdentifier = QStringLiteral("ContactListTableViewCell");
    // Gives the name label its first height; layoutSubviews then follows the real content height.
    static constexpr double kRowHeight = 54;
    static constexpr double kAvatarSize = 40;

    explicit ContactListTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::ImageView *photoImageView() const { return _photoImageView; }
    ui::Label *nameLabel() const { return _nameLabel; }

    void layoutSubviews() override;

private:
    // Both views are children of the content view, so the cell does not delete them itself.
    QPointer<ui::ImageView> _photoImageView;
    QPointer<ui::Label> _nameLabel;
};
