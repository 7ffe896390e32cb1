// The settings screen's two-line row: the title with the grey subtitle below it.
#pragma once

#include "framework/SettingSingleLineTableViewCell.h"

class SettingDoubleLineTableViewCell : public SettingSingleLineTableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("DoubleLine");
    static constexpr double kHeight = 60;

    explicit SettingDoubleLineTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier)
        : SettingSingleLineTableViewCell(style, reuseIdentifier, true)
    { }
};
