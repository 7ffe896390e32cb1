// A row of the search history: the search icon, the word and a hairline along the bottom.
#pragma once

#include "framework/SearchHistoryModel.h"

#include "ui/ImageView.h"
#include "ui/Label.h"
// The table too: the cell header assigns a table pointer inline, which needs the whole class.
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <QPointer>

class HistoryTableViewCell final : public ui::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "HistoryTableViewCell";
    static constexpr const char *kIconImage = "ic_searchentry";
    static constexpr double kRowHeight = 40;

    HistoryTableViewCell(Style style, const QString &reuseIdentifier);

    SearchHistoryModelPtr data() const { return _data; }
    // Null keeps the word shown.
    void setData(const SearchHistoryModelPtr &data);

    ui::ImageView *iconView() const { return _iconView; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::View *lineView() const { return _lineView; }

    void layoutSubviews() override;

private:
    SearchHistoryModelPtr _data;
    QPointer<ui::ImageView> _iconView;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::View> _lineView;
};
