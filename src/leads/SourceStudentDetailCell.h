// A row of the lead detail for a long value: a fixed-width title on the left and the value
// wrapped over as many lines as it needs on the right, with the row height for a value.
#pragma once

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class SourceStudentDetailCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("SourceStudentDetailCell");
    static constexpr double kMinimumHeight = 44;

    explicit SourceStudentDetailCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    void setTitle(const QString &title, const QString &subTitle);
    // The value's height in 13-point text wrapped at the screen width less 120, plus 10, but at
    // least 44.
    static double heightWithString(const QString &value);

    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString subTitle() const { return _subTitle; }
    void setSubTitle(const QString &subTitle);

    // Made on first use.
    ui::Label *titleLabel();
    ui::Label *subTitleLabel();
    ui::View *line();

    void layoutSubviews() override;

private:
    QString _title;
    QString _subTitle;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _subTitleLabel;
    QPointer<ui::View> _line;
};
