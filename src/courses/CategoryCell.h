// A row of the category list: the category's name at the left and its number of courses at
// the right, before the disclosure arrow.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"

class CategoryCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CategoryCell");
    static inline const QString kCountFormat = QStringLiteral("共%d门课程");
    static constexpr double kRowHeight = 55;

    explicit CategoryCell(const QString &reuseIdentifier = QStringLiteral("default"));

    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &ip);
    void setCellInfo(const sys::Value &info) override;
    sys::Value dicInfo() const { return _dicInfo; }

    void layoutSubviews() override;

private:
    sys::Value _dicInfo;
};
