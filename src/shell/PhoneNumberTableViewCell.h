// A row of the calling-code list: the country's name at the left, its calling code at the
// right and a hairline along the bottom.
#pragma once

#include "shell/CountryMobileModel.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class PhoneNumberTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 45;

    explicit PhoneNumberTableViewCell(const QString &reuseIdentifier);

    void setData(const CountryMobileModelPtr &data);
    const CountryMobileModelPtr &data() const { return _data; }

    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *phoneNumberLabel() const { return _phoneNumberLabel; }
    ui::View *lineLabel() const { return _lineLabel; }

    void layoutSubviews() override;

private:
    CountryMobileModelPtr _data;
    ui::Label *_nameLabel = nullptr;
    ui::Label *_phoneNumberLabel = nullptr;
    ui::View *_lineLabel = nullptr;
};
