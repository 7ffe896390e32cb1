// The row of the contact pickers: a round picture before the name and check mark of the
// selection row.
#pragma once

#include "framework/SimpleSelectCell.h"

#include "ui/ImageView.h"

#include <QPointer>

class ContactsCell : public SimpleSelectCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("ContactsCell");
    static constexpr double kPhotoSide = 30;
    static constexpr double kMargin = 15;

    explicit ContactsCell(const QString &reuseIdentifier = kNibName);
    // Registers the row with nibLoader under its name; again changes nothing.
    static void registerNib();

    ui::ImageView *photoImageView() const { return _photoImageView; }

    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> _photoImageView;
};
