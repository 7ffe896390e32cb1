// A row of the own-phone picker of the call-back: a bordered box with the phone's label above
// its number, grey while not chosen and orange once chosen.
#pragma once

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

class ZQReplyCallNumberTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("ZQReplyCallNumberTableViewCell");

    explicit ZQReplyCallNumberTableViewCell(
        Style style = Style::Default, const QString &reuseIdentifier = kReuseIdentifier);

    QString name() const { return _name; }
    void setName(const QString &name);
    QString phoneNumber() const { return _phoneNumber; }
    void setPhoneNumber(const QString &phoneNumber);

    // Made on first use.
    ui::View *borderView();
    ui::Label *nameLabel();
    ui::Label *numberLabel();

    void setSelected(bool selected, bool animated = false) override;
    void awakeFromNib() { }
    void layoutSubviews() override;

private:
    void applyColors();

    QString _name;
    QString _phoneNumber;
    QPointer<ui::View> _borderView;
    QPointer<ui::View> _container;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _numberLabel;
};
