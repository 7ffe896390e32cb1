// The base row of the paged list screens: keeps the item it shows; derived rows draw it and
// give their height.
#pragma once

#include "framework/ZQListDataCellProtocol.h"

#include "ui/IndexPath.h"
#include "ui/TableView.h"

class ZQListDataCell : public ui::TableViewCell, public ZQListDataCellProtocol {
    Q_OBJECT
public:
    explicit ZQListDataCell(
        Style style = Style::Default, const QString &reuseIdentifier = QString());

    void setCellInfo(const sys::Value &info) override { _infoDic = info; }
    sys::Value infoDic() const { return _infoDic; }
    // Derived rows answer their own height.
    static double cellHeightWithInfo(const sys::Value &info, const ui::IndexPath &indexPath);

private:
    sys::Value _infoDic;
};

// A row class with a content holder, download addresses and a highlight colour; it draws
// nothing of its own.
class ZQCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit ZQCell(Style style = Style::Default, const QString &reuseIdentifier = QString())
        : ui::TableViewCell(style, reuseIdentifier)
    { }
    // Takes nothing: the row shows no item.
    void setCellInfo(const sys::Value &) { }
    ui::View *cellContentView() const { return _cellContentView; }
    void setCellContentView(ui::View *view) { _cellContentView = view; }
    sys::Value downloadUrls() const { return _downloadUrls; }
    void setDownloadUrls(const sys::Value &urls) { _downloadUrls = urls; }
    ui::Color hightlightedColor() const { return _hightlightedColor; }
    void setHightlightedColor(const ui::Color &color) { _hightlightedColor = color; }

private:
    QPointer<ui::View> _cellContentView;
    sys::Value _downloadUrls;
    ui::Color _hightlightedColor;
};
