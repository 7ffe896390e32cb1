// The caption-and-field row of the sign-up form (editable) and of the sign-up voucher (with the
// field disabled).
#pragma once

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

#include <QPointer>

class EditTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("EditTableViewCell");
    static constexpr double kHeight = 45;

    explicit EditTableViewCell(const QString &reuseIdentifier = kNibName);

    ui::Label *leftLabel() const { return _leftLabel; }
    ui::TextField *rightTextField() const { return _rightTextField; }

    void layoutSubviews() override;

private:
    QPointer<ui::Label> _leftLabel;
    QPointer<ui::TextField> _rightTextField;
};
