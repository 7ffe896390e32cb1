// The settings row with a switch: a title and a subtitle on two lines at the left, the switch at
// the right and a thin separator along the bottom.
#pragma once

#include "ui/Label.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

#include <QPointer>

class SettingDoubleLineSwitchTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DoubleLineSwitch");

    explicit SettingDoubleLineSwitchTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    ui::Switch *receiveMsgSwitch() const { return _receiveMsgSwitch; }
    ui::Label *titleLabel() const { return _titleLabel; }
    ui::Label *subTitleLabel() const { return _subTitleLabel; }
    ui::View *separator() const { return _separator; }

    void setTitle(const QString &title, const QString &subTitle);
    // Without animation.
    void setSwitch(bool on);

    void layoutSubviews() override;

private:
    QPointer<ui::Switch> _receiveMsgSwitch;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _subTitleLabel;
    QPointer<ui::View> _separator;
};
